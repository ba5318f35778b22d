#include "DataManager.h"

TDataManager* DataMgr = nullptr;

#include "AppExceptions.h"
#include "AppUtils.h"
#include "AtomicFile.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUuid>

namespace {

// Files a renumbering flushes to the disk together; it also bounds the files open at once.
constexpr qsizetype RenumberBatchSize = 64;

QString DataFolder() {
    return GetAppSubPath(QStringLiteral("Data"));
}

// Text in an encoding that not every byte sequence is valid in (UTF-8, the locale's). Bytes
// that are no valid text in it are taken one character per byte instead, so that writing the
// page back keeps every byte of it (and a Latin-1 or Windows-1252 note reads right).
QString DecodeKeepingBytes(QStringConverter::Encoding Encoding, QByteArrayView Bytes) {
    const QStringConverter::Flags Flags =
        QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;
    QStringDecoder Decoder(Encoding, Flags);
    const QString Text = Decoder.decode(Bytes);
    QStringEncoder Encoder(Encoding, Flags);
    if (Decoder.hasError() || QByteArray(Encoder.encode(Text)) != Bytes)
        return QString::fromLatin1(Bytes);
    return Text;
}

// UTF-16 keeps whatever code units the file holds; a lone last byte becomes U+FFFD.
QString DecodeUtf16(QStringConverter::Encoding Encoding, QByteArrayView Bytes) {
    QStringDecoder Decoder(Encoding, QStringConverter::Flag::ConvertInitialBom |
                                         QStringConverter::Flag::Stateless);
    return Decoder.decode(Bytes);
}

QByteArray EncodePageFile(const QStringList& Lines) {
    qsizetype Size = 1;
    for (const QString& Line : Lines)
        Size += Line.size() + 2;
    QString Text;
    Text.reserve(Size);
    Text += QChar(0xFEFF);
    for (const QString& Line : Lines) {
        Text += Line;
        Text += QStringLiteral("\r\n");
    }
    QStringEncoder Encoder(QStringConverter::Utf16LE);
    return Encoder.encode(Text);
}

QStringList ReadPageLines(const QString& FileName) {
    return SplitLines(DecodeTextFile(ReadFileBytes(FileName)));
}

// A title is one line of the file: a line break in it would shift the text into the title.
QString TitleLine(QString Title) {
    Title.replace('\r', ' ');
    Title.replace('\n', ' ');
    return Title;
}

QStringList PageLines(int PageIndex, const QString& PageTitle, const QStringList& TextLines) {
    return QStringList{QString::number(PageIndex), TitleLine(PageTitle), QString()} + TextLines;
}

// The store always writes index, title and an empty line; a shorter file was made by hand or
// by another program, and all of it is taken as the text of an untitled page.
QStringList InPageForm(const QStringList& Lines, int PageIndex) {
    if (Lines.size() >= 3)
        return Lines;
    return PageLines(PageIndex, QString(), Lines);
}

// Title and text of a page file whose line breaks are all CR LF, as the store writes them,
// taken from the decoded file without splitting it into lines. False for any other file.
bool SplitStoredPage(const QString& Content, QString& Title, QString& Text) {
    const QLatin1StringView CrLf("\r\n");
    const qsizetype Breaks = Content.count(CrLf);
    if (Content.count(u'\r') != Breaks || Content.count(u'\n') != Breaks || Breaks < 3)
        return false;
    const qsizetype TitleStart = Content.indexOf(CrLf) + 2;
    const qsizetype TitleEnd = Content.indexOf(CrLf, TitleStart);
    const qsizetype TextStart = Content.indexOf(CrLf, TitleEnd + 2) + 2;
    Title = Content.mid(TitleStart, TitleEnd - TitleStart);
    Text = Content.mid(TextStart);
    if (!Text.isEmpty() && !Text.endsWith(CrLf))
        Text += CrLf;
    return true;
}

QString JoinText(const QStringList& Lines) {
    QString Text;
    for (const QString& Line : Lines) {
        Text += Line;
        Text += QStringLiteral("\r\n");
    }
    return Text;
}

} // namespace

QString DecodeTextFile(const QByteArray& Bytes) {
    const QByteArrayView View(Bytes);
    if (View.startsWith("\xEF\xBB\xBF"))
        return DecodeKeepingBytes(QStringConverter::Utf8, View.sliced(3));
    if (View.startsWith("\xFF\xFE"))
        return DecodeUtf16(QStringConverter::Utf16LE, View.sliced(2));
    if (View.startsWith("\xFE\xFF"))
        return DecodeUtf16(QStringConverter::Utf16BE, View.sliced(2));
    return DecodeKeepingBytes(QStringConverter::System, View);
}

TDataManager::TDataManager() {
    LoadFileNames();
}

void TDataManager::LoadFileNames() {
    FFileNames.clear();
    const QString Folder = DataFolder();
    // Without QDir::Hidden and QDir::System, hidden files, folders, pipes and devices are left
    // out. The order is the file system's; a missing folder (or a file named Data) yields none.
    QDirIterator It(Folder, {QStringLiteral("*.txt")}, QDir::Files);
    while (It.hasNext()) {
        It.next();
        FFileNames.append(Folder + It.fileName());
    }
    QList<int> Indexes(FFileNames.size(), 0);
    for (qsizetype I = 0; I < FFileNames.size(); ++I)
        ReadFileIndex(FFileNames.at(I), Indexes[I]);
    SortByIndex(FFileNames, Indexes);
    for (qsizetype I = 0; I < Indexes.size(); ++I) {
        if (Indexes.at(I) == I)
            continue;
        try {
            RenumberFiles();
        } catch (const EFileError&) {
            // A read-only folder must not keep the program from starting: the order in memory
            // is right, and the next renumbering puts it into the files.
        }
        break;
    }
}

bool TDataManager::ReadFileIndex(const QString& FileName, int& Index) {
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return false;
    const QByteArray Head = File.read(16);
    QString Text;
    if (Head.startsWith("\xFF\xFE"))
        Text = DecodeUtf16(QStringConverter::Utf16LE,
                           QByteArrayView(Head).sliced(2, (Head.size() - 2) & ~qsizetype(1)));
    else
        Text = DecodeAnsi(Head);
    Text.truncate(Text.indexOf('\r') < 0 ? Text.size() : Text.indexOf('\r'));
    Text.truncate(Text.indexOf('\n') < 0 ? Text.size() : Text.indexOf('\n'));
    return IsIntStr(Text, &Index);
}

void TDataManager::SortByIndex(QStringList& FileNames, QList<int>& Indexes) {
    const qsizetype N = Indexes.size();
    for (qsizetype I = 0; I + 1 < N; ++I)
        for (qsizetype J = I + 1; J < N; ++J)
            if (Indexes.at(J) < Indexes.at(I)) {
                FileNames.swapItemsAt(I, J);
                SwapInt(Indexes[I], Indexes[J]);
            }
}

QString TDataManager::NewFileName(const QString& Folder) {
    const QString Base = PathWithDelimiter(Folder);
    QString Name;
    do
        Name = Base + QUuid::createUuid().toString(QUuid::WithBraces).toUpper() +
               QStringLiteral(".txt");
    while (QFileInfo::exists(Name));
    return Name;
}

void TDataManager::RenumberFiles() {
    TAtomicFileWriter Writer;
    try {
        for (qsizetype I = 0; I < FFileNames.size(); ++I) {
            QStringList Lines = InPageForm(ReadPageLines(FFileNames.at(I)), int(I));
            Lines[0] = QString::number(I);
            Writer.Add(FFileNames.at(I), EncodePageFile(Lines));
            if (Writer.Count() == RenumberBatchSize)
                Writer.Commit();
        }
    } catch (const EFileError&) {
        // The files before the one that failed are renumbered all the same.
        Writer.Commit();
        throw;
    }
    Writer.Commit();
}

int TDataManager::AddPage(const QString& PageTitle) {
    FFileNames.append(NewFileName(DataFolder()));
    const int PageIndex = int(FFileNames.size() - 1);
    try {
        UpdatePage(PageIndex, PageTitle, QString());
    } catch (const EFileError&) {
        // A page without a file would put every later index out of step with the tabs.
        FFileNames.removeLast();
        throw;
    }
    return PageIndex;
}

void TDataManager::UpdatePage(int PageIndex, const QString& PageTitle, const QString& PageText) {
    if (!IsValidIndex(PageIndex))
        return;
    WriteFileAtomic(FFileNames.at(PageIndex),
                    EncodePageFile(PageLines(PageIndex, PageTitle, SplitLines(PageText))));
}

void TDataManager::RemovePage(int PageIndex, bool RemoveToRecycle) {
    if (!IsValidIndex(PageIndex))
        return;
    const QString FileName = FFileNames.takeAt(PageIndex);
    if (RemoveToRecycle)
        DeleteToRecycleBin(FileName);
    else
        QFile::remove(FileName);
    RenumberFiles();
}

void TDataManager::RenamePage(int PageIndex, const QString& NewPageTitle) {
    if (!IsValidIndex(PageIndex))
        return;
    const QString& FileName = FFileNames.at(PageIndex);
    QStringList Lines = InPageForm(ReadPageLines(FileName), PageIndex);
    Lines[1] = TitleLine(NewPageTitle);
    WriteFileAtomic(FileName, EncodePageFile(Lines));
}

void TDataManager::MovePage(int CurPageIndex, int NewPageIndex) {
    if (!IsValidIndex(CurPageIndex) || !IsValidIndex(NewPageIndex) || CurPageIndex == NewPageIndex)
        return;
    FFileNames.move(CurPageIndex, NewPageIndex);
    RenumberFiles();
}

void TDataManager::GetPageList(TPageItems& List) const {
    TPageItems Items;
    Items.reserve(FFileNames.size());
    for (qsizetype I = 0; I < FFileNames.size(); ++I) {
        const QString Content = DecodeTextFile(ReadFileBytes(FFileNames.at(I)));
        TPageItem Item{int(I), FFileNames.at(I), QString(), QString()};
        if (!SplitStoredPage(Content, Item.PageTitle, Item.PageText)) {
            const QStringList Lines = InPageForm(SplitLines(Content), int(I));
            Item.PageTitle = Lines.at(1);
            Item.PageText = JoinText(Lines.mid(3));
        }
        Items.append(std::move(Item));
    }
    List = std::move(Items);
}
