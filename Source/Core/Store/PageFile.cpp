#include "Core/Store/PageFile.h"

#include "Core/AppUtils.h"
#include "Platform/Core/AppExceptions.h"
#include "Platform/Core/FileRead.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QtEndian>

#include <utility>

namespace {

bool NoFileThere(const QByteArray&) {
    return false;
}

QStringList PageLines(int PageIndex, const QString& PageTitle, const QStringList& TextLines) {
    return QStringList{QString::number(PageIndex), TitleLine(PageTitle), QString()} + TextLines;
}

// The number of line breaks in S if every one of them is CR LF, -1 if a CR or an LF stands
// alone. One look for each LF: page files are read at every start, a thousand of them.
qsizetype CountCrLfBreaks(QStringView S) {
    qsizetype Breaks = 0;
    for (qsizetype At = S.indexOf(u'\n'); At >= 0; At = S.indexOf(u'\n', At + 1)) {
        if (At == 0 || S[At - 1] != u'\r')
            return -1;
        ++Breaks;
    }
    return S.count(u'\r') == Breaks ? Breaks : -1;
}

// Where the title of a page file in the store's own form (index, title, empty line, text, every
// line break CR LF) ends: its text starts two line breaks further on. -1 for any other file.
qsizetype StoredTitleEnd(QStringView Content) {
    const QLatin1StringView CrLf("\r\n");
    if (CountCrLfBreaks(Content) < 3)
        return -1;
    const qsizetype TitleStart = Content.indexOf(CrLf) + 2;
    const qsizetype TitleEnd = Content.indexOf(CrLf, TitleStart);
    if (!IsIntStr(Content.first(TitleStart - 2).toString()) || Content.mid(TitleEnd + 2, 2) != CrLf)
        return -1;
    return TitleEnd;
}

} // namespace

QString JoinText(const QStringList& Lines) {
    qsizetype Size = 0;
    for (const QString& Line : Lines)
        Size += Line.size() + 2;
    QString Text;
    Text.reserve(Size);
    for (const QString& Line : Lines) {
        Text += Line;
        Text += QStringLiteral("\r\n");
    }
    return Text;
}

QByteArray EncodePageText(const QString& Text) {
    // One buffer, written once: the file of a big page is tens of megabytes.
    QByteArray Bytes(2 + 2 * Text.size(), Qt::Uninitialized);
    Bytes[0] = '\xFF';
    Bytes[1] = '\xFE';
    qToLittleEndian<char16_t>(Text.utf16(), Text.size(), Bytes.data() + 2);
    return Bytes;
}

size_t ContentHash(QStringView Content) {
    return qHash(Content, 0);
}

// The file a page's write displaces is as large as the page: in the store's own encoding its
// text is read where it lies, not decoded into a copy (UTF-16 keeps the code units as they are).
TAtomicFileWriter::TReplacedCheck ContentCheck(size_t Hash, TReplacing Replacing) {
    return [Hash, Replacing = std::move(Replacing)](const QByteArray& Replaced) {
        QString Decoded;
        QStringView Content;
        if (QSysInfo::ByteOrder == QSysInfo::LittleEndian && Replaced.startsWith("\xFF\xFE") &&
            Replaced.size() % 2 == 0)
            Content = QStringView(reinterpret_cast<const char16_t*>(Replaced.constData() + 2),
                                  (Replaced.size() - 2) / 2);
        else
            Content = Decoded = DecodeTextFile(Replaced);
        if (ContentHash(Content) != Hash)
            return false;
        if (Replacing)
            Replacing(Content);
        return true;
    };
}

QString TitleOfName(const QString& FileName) {
    return QFileInfo(FileName).completeBaseName();
}

QString TitleLine(QString Title) {
    Title.replace(u'\r', u' ');
    Title.replace(u'\n', u' ');
    return Title;
}

QStringList InPageForm(QStringList Lines, int PageIndex, const QString& FileName) {
    if (Lines.size() < 3 || !IsIntStr(Lines.at(0)))
        return PageLines(PageIndex, TitleOfName(FileName), Lines);
    if (!Lines.at(2).isEmpty())
        Lines.insert(2, QString());
    return Lines;
}

bool StoredPageParts(QStringView Content, QStringView& Title, QStringView& Text) {
    const qsizetype TitleEnd = StoredTitleEnd(Content);
    if (TitleEnd < 0)
        return false;
    const qsizetype TitleStart = Content.indexOf(u'\n') + 1;
    Title = Content.sliced(TitleStart, TitleEnd - TitleStart);
    Text = Content.sliced(TitleEnd + 4);
    return true;
}

bool SplitStoredPage(QString& Content, QString& Title, QString& Text) {
    QStringView TitlePart, TextPart;
    if (!StoredPageParts(Content, TitlePart, TextPart))
        return false;
    Title = TitlePart.toString();
    Text = SharedTail(std::move(Content), Content.size() - TextPart.size());
    if (!Text.isEmpty() && !Text.endsWith(QLatin1StringView("\r\n")))
        Text += QLatin1StringView("\r\n");
    return true;
}

bool IsStoreForm(const QByteArray& Bytes, const QString& Content) {
    return Bytes.startsWith("\xFF\xFE") && Bytes.size() % 2 == 0 &&
           Content.endsWith(QLatin1StringView("\r\n")) && StoredTitleEnd(Content) >= 0;
}

bool MarkedIndex(const QByteArray& Head, int& Index) {
    if (!Head.startsWith("\xEF\xBB\xBF") && !Head.startsWith("\xFE\xFF"))
        return false;
    QString Text = DecodeTextFile(Head);
    for (const QChar Break : {u'\r', u'\n'})
        if (const qsizetype At = Text.indexOf(Break); At >= 0)
            Text.truncate(At);
    return IsIntStr(Text, &Index);
}

bool ReadFileIndex(const QString& FileName, int& Index) {
    try {
        const TFileHead Head = ReadFileHead(FileName, IndexHeadSize);
        return Head.Regular && IndexFromHead(Head.Bytes, Index);
    } catch (const EFileError&) {
        return false;
    }
}

bool IndexFromHead(const QByteArray& Head, int& Index) {
    // Only UTF-16 little-endian is told by its mark here; a lone last byte is no character.
    QString Text = Head.startsWith("\xFF\xFE")
                       ? DecodeTextFile(Head.first(2 + ((Head.size() - 2) & ~qsizetype(1))))
                       : DecodeAnsi(Head);
    Text.truncate(Text.indexOf(u'\r') < 0 ? Text.size() : Text.indexOf(u'\r'));
    Text.truncate(Text.indexOf(u'\n') < 0 ? Text.size() : Text.indexOf(u'\n'));
    return IsIntStr(Text, &Index);
}

bool TitleFromHead(const QByteArray& Head, QString& Title) {
    if (!Head.startsWith("\xFF\xFE"))
        return false;
    const QString Text = DecodeTextFile(QByteArrayView(Head).first(Head.size() & ~qsizetype(1)));
    const QLatin1StringView CrLf("\r\n");
    const qsizetype IndexEnd = Text.indexOf(CrLf);
    const qsizetype TitleEnd = IndexEnd < 0 ? -1 : Text.indexOf(CrLf, IndexEnd + 2);
    // A third line must follow, and no lone CR or LF may split the first two elsewhere.
    if (TitleEnd < 0 || TitleEnd + 2 >= Text.size() || Text.first(TitleEnd).count(u'\r') != 1 ||
        Text.first(TitleEnd).count(u'\n') != 1)
        return false;
    Title = IsIntStr(Text.first(IndexEnd)) ? Text.sliced(IndexEnd + 2, TitleEnd - IndexEnd - 2)
                                           : QString();
    return true;
}

// The whole file as text. A page's text from the editor has only CR LF breaks and goes in as
// one piece; only another form is taken apart into lines, which costs an allocation for each.
QString PageFileContent(int PageIndex, const QString& PageTitle, const QString& PageText) {
    if (CountCrLfBreaks(PageText) < 0)
        return JoinText(PageLines(PageIndex, PageTitle, SplitLines(PageText)));
    const QLatin1StringView CrLf("\r\n");
    QString Text = QString::number(PageIndex) + CrLf + TitleLine(PageTitle) + CrLf + CrLf;
    Text.reserve(Text.size() + PageText.size() + 2);
    Text += PageText;
    if (!PageText.isEmpty() && !PageText.endsWith(CrLf))
        Text += CrLf;
    return Text;
}

std::optional<size_t> WritePageFile(const QString& FileName, int PageIndex,
                                    const QString& PageTitle, const QString& PageText,
                                    std::optional<size_t> Known, TReplacing Replacing) {
    QString Text = PageFileContent(PageIndex, PageTitle, PageText);
    const size_t Written = ContentHash(Text);
    TAtomicFileWriter Writer;
    // Only the file as the store last wrote or read it is written over; a file it never saw
    // (a new page's name) only where there is none.
    // The file is written by Add; the content goes before the check reads the displaced file,
    // which for a long page is as large.
    Writer.Add(FileName, EncodePageText(std::exchange(Text, QString())),
               Known ? ContentCheck(*Known, std::move(Replacing))
                     : TAtomicFileWriter::TReplacedCheck(NoFileThere));
    if (!Writer.Commit().isEmpty())
        return std::nullopt;
    return Written;
}
