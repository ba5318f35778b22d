#include "DataManager.h"

TDataManager* DataMgr = nullptr;

#include "AppExceptions.h"
#include "AppUtils.h"
#include "AtomicFile.h"
#include "FileRead.h"
#include "PageHeadCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QUuid>

#include <algorithm>
#include <numeric>

#include <sys/stat.h>

namespace {

// Files a renumbering flushes to the disk together; it also bounds the files open at once.
constexpr qsizetype RenumberBatchSize = 64;
// The scan orders the pages by what the first bytes of each file say.
constexpr qint64 IndexHeadSize = 16;
// ... and takes their titles from a little more: a file this short is read whole at once.
constexpr qint64 PageHeadSize = 512;

QString DataFolder() {
    return GetAppSubPath(QStringLiteral("Data"));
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

// A title is one line of the file: a line break in it would shift the text into the title.
QString TitleLine(QString Title) {
    Title.replace('\r', ' ');
    Title.replace('\n', ' ');
    return Title;
}

QStringList PageLines(int PageIndex, const QString& PageTitle, const QStringList& TextLines) {
    return QStringList{QString::number(PageIndex), TitleLine(PageTitle), QString()} + TextLines;
}

// The store always writes index, title and an empty line. A file whose first line is no index,
// or that has fewer than three lines, was made by hand or by another program: all of it is the
// text of an untitled page, so renumbering never writes over its first line. A third line that
// is not empty is kept as the first line of the text.
QStringList InPageForm(QStringList Lines, int PageIndex) {
    if (Lines.size() < 3 || !IsIntStr(Lines.at(0)))
        return PageLines(PageIndex, QString(), Lines);
    if (!Lines.at(2).isEmpty())
        Lines.insert(2, QString());
    return Lines;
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
qsizetype StoredTitleEnd(const QString& Content) {
    const QLatin1StringView CrLf("\r\n");
    if (CountCrLfBreaks(Content) < 3)
        return -1;
    const qsizetype TitleStart = Content.indexOf(CrLf) + 2;
    const qsizetype TitleEnd = Content.indexOf(CrLf, TitleStart);
    if (!IsIntStr(Content.first(TitleStart - 2)) || Content.mid(TitleEnd + 2, 2) != CrLf)
        return -1;
    return TitleEnd;
}

// Title and text of a page file in the store's own form, taken from the decoded file without
// splitting it into lines; the text takes Content's place in memory. False, leaving Content as
// it is, for any other file.
bool SplitStoredPage(QString& Content, QString& Title, QString& Text) {
    const qsizetype TitleEnd = StoredTitleEnd(Content);
    if (TitleEnd < 0)
        return false;
    const qsizetype TitleStart = Content.indexOf(u'\n') + 1;
    Title = Content.mid(TitleStart, TitleEnd - TitleStart);
    Text = SharedTail(std::move(Content), TitleEnd + 4);
    if (!Text.isEmpty() && !Text.endsWith(QLatin1StringView("\r\n")))
        Text += QLatin1StringView("\r\n");
    return true;
}

// Bytes exactly as the store writes a page: what it finds this way it wrote itself.
bool IsStoreForm(const QByteArray& Bytes, const QString& Content) {
    return Bytes.startsWith("\xFF\xFE") && Bytes.size() % 2 == 0 &&
           Content.endsWith(QLatin1StringView("\r\n")) && StoredTitleEnd(Content) >= 0;
}

// Positions 0 to n-1, each once: the store's own order, nothing to renumber.
bool IsOnePositionPerPage(QList<int> Indexes) {
    std::sort(Indexes.begin(), Indexes.end());
    for (qsizetype I = 0; I < Indexes.size(); ++I)
        if (Indexes.at(I) != I)
            return false;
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

TDataManager::TDataManager() {
    LoadFileNames();
}

void TDataManager::LoadFileNames() {
    TPageHeadCache Heads(GetAppPath() + QStringLiteral("PageHeads.cache"));
    QList<int> Indexes = ScanFolder(Heads);
    // The kept heads only spare reading the files. Positions taken from them that do not give
    // each page one of its own (a cache that lies, or files changed in a way their stamps do
    // not show) are read again from the files: the order, and any renumbering, is theirs.
    if (Heads.Used() > 0 && !IsOnePositionPerPage(Indexes)) {
        Heads.Forget();
        Indexes = ScanFolder(Heads);
    }
    Heads.Save();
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

// The page files in the file system's order, with the position each gives.
QList<int> TDataManager::ScanFolder(TPageHeadCache& Heads) {
    FFileNames.clear();
    FOwnFiles.clear();
    FScanNotices.clear();
    FStamps.clear();
    FHeadTitles.clear();
    FScanned.clear();
    // One look at the folder: leftovers of interrupted writes go, and every "*.txt" is judged
    // on the file it opens. Hidden files are left out (the copies in .originals too). The order
    // is the file system's; a missing folder (or a file named Data) yields none.
    TFolderFiles Files(DataFolder());
    QList<int> Indexes;
    FStamps.reserve(Heads.Count());
    FHeadTitles.reserve(Heads.Count());
    while (Files.Next()) {
        if (RemoveLeftover(Files) ||
            !Files.Name().endsWith(QLatin1StringView(".txt"), Qt::CaseInsensitive))
            continue;
        int Index = 0;
        // One string for the name wherever it is kept: a thousand pages, a thousand names.
        const QString FileName = Files.FilePath();
        if (AcceptPageFile(Files, FileName, Index, Heads)) {
            FFileNames.append(FileName);
            Indexes.append(Index);
        }
    }
    return Indexes;
}

// Only a regular file, judged on the opened file, is a page: a pipe would hang the start and a
// device behind a link would fill the memory. A file too large to read is left alone, and
// the user is told. Only the first bytes are read here: the position and the title, unless the
// file is still the one the last start read them from.
bool TDataManager::AcceptPageFile(const TFolderFiles& Files, const QString& FileName, int& Index,
                                  TPageHeadCache& Heads) {
    if (Heads.Count() > 0) {
        const TFileHead File = Files.Stat();
        if (const TPageHeadCache::THead* Kept = Heads.Find(Files.Name(), File)) {
            Index = Kept->Index;
            FStamps.insert(FileName, {File.Size, File.ModifiedNs, File.Inode});
            FHeadTitles.insert(FileName, Kept->Title);
            return true;
        }
    }
    TFileHead Head;
    try {
        Head = Files.ReadHead(PageHeadSize);
    } catch (const EFileError&) {
        // Unreadable: still a page, so that reading its text reports the error instead of
        // the page silently going missing.
        return true;
    }
    if (!Head.Regular)
        return false;
    if (Head.Size > MaxTextFileSize) {
        FScanNotices.append(QStringLiteral("文件“%1”大于 %2 MB，没有作为页面载入；文件保持原样。")
                                .arg(QDir::toNativeSeparators(FileName))
                                .arg(MaxTextFileSize / (1024 * 1024)));
        return false;
    }
    IndexFromHead(Head.Bytes.first(qMin(IndexHeadSize, Head.Bytes.size())), Index);
    const TFileStamp Stamp{Head.Size, Head.ModifiedNs, Head.Inode};
    FStamps.insert(FileName, Stamp);
    QString Title;
    if (Head.Bytes.size() == Head.Size)
        FScanned.insert(FileName, {FileName, Stamp, DecodeTextFile(Head.Bytes), true});
    else if (TitleFromHead(Head.Bytes, Title)) {
        FHeadTitles.insert(FileName, Title);
        Heads.Note(Files.Name(), Head, Index, Title);
    }
    return true;
}

// A crash between writing a temporary file and renaming it over its page leaves the temporary
// file behind: whole copies of pages, deleted ones included, that pile up. Only names of the
// store's own pattern ("page.txt" + ".XXXXXX") holding what the store writes (UTF-16 with the
// mark, or nothing yet) are removed; anything else in the folder is the user's. True for a name
// of that pattern, which is never a page.
bool TDataManager::RemoveLeftover(const TFolderFiles& Files) {
    QString Target;
    // The name first: looking at the file itself costs a call for every page.
    if (!IsAtomicTempName(Files.Name(), &Target) ||
        !Target.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) || Files.IsSymLink())
        return false;
    try {
        const TFileHead Head = Files.ReadHead(2);
        if (Head.Regular && (Head.Size == 0 || Head.Bytes.startsWith("\xFF\xFE")))
            QFile::remove(Files.FilePath());
    } catch (const EFileError&) {
        // Gone already, or not ours to read: left as it is.
    }
    return true;
}

bool TDataManager::TitleFromHead(const QByteArray& Head, QString& Title) {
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

bool TDataManager::ReadFileIndex(const QString& FileName, int& Index) {
    try {
        const TFileHead Head = ReadFileHead(FileName, IndexHeadSize);
        return Head.Regular && IndexFromHead(Head.Bytes, Index);
    } catch (const EFileError&) {
        return false;
    }
}

bool TDataManager::IndexFromHead(const QByteArray& Head, int& Index) {
    // Only UTF-16 little-endian is told by its mark here; a lone last byte is no character.
    QString Text = Head.startsWith("\xFF\xFE")
                       ? DecodeTextFile(Head.first(2 + ((Head.size() - 2) & ~qsizetype(1))))
                       : DecodeAnsi(Head);
    Text.truncate(Text.indexOf('\r') < 0 ? Text.size() : Text.indexOf('\r'));
    Text.truncate(Text.indexOf('\n') < 0 ? Text.size() : Text.indexOf('\n'));
    return IsIntStr(Text, &Index);
}

void TDataManager::SortByIndex(QStringList& FileNames, QList<int>& Indexes) {
    const qsizetype N = Indexes.size();
    // Distinct indexes, as the store writes them, have one order only: sorted quickly. The
    // exchange below decides where equal ones go, as it always has.
    QList<qsizetype> Order(N);
    std::iota(Order.begin(), Order.end(), 0);
    std::sort(Order.begin(), Order.end(),
              [&Indexes](qsizetype A, qsizetype B) { return Indexes.at(A) < Indexes.at(B); });
    if (std::adjacent_find(Order.begin(), Order.end(), [&Indexes](qsizetype A, qsizetype B) {
            return Indexes.at(A) == Indexes.at(B);
        }) == Order.end()) {
        QStringList SortedNames;
        QList<int> SortedIndexes;
        SortedNames.reserve(N);
        SortedIndexes.reserve(N);
        for (const qsizetype I : Order) {
            SortedNames.append(FileNames.at(I));
            SortedIndexes.append(Indexes.at(I));
        }
        FileNames = std::move(SortedNames);
        Indexes = std::move(SortedIndexes);
        return;
    }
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
    FScanned.clear();
    TAtomicFileWriter Writer;
    try {
        for (qsizetype I = 0; I < FFileNames.size(); ++I) {
            const QString& FileName = FFileNames.at(I);
            const QByteArray Bytes = ReadFileBytes(FileName);
            const QString Content = DecodeTextFile(Bytes);
            KeepOriginal(FileName, Bytes, Content);
            QStringList Lines = InPageForm(SplitLines(Content), int(I));
            Lines[0] = QString::number(I);
            Writer.Add(FileName, EncodePageFile(Lines));
            if (Writer.Count() == RenumberBatchSize)
                Writer.Commit();
        }
    } catch (const EFileError&) {
        // The files before the one that failed are renumbered all the same.
        Writer.Commit();
        NoteAllFiles();
        throw;
    }
    Writer.Commit();
    NoteAllFiles();
}

void TDataManager::KeepOriginal(const QString& FileName, const QByteArray& Bytes,
                                const QString& Content) {
    if (FOwnFiles.contains(FileName))
        return;
    if (!IsStoreForm(Bytes, Content))
        KeepOriginalCopy(FileName, Bytes);
    FOwnFiles.insert(FileName);
}

void TDataManager::KeepOriginal(const QString& FileName) {
    if (FOwnFiles.contains(FileName))
        return;
    if (!QFileInfo::exists(FileName)) {
        // Nothing to keep: a new page, or one whose file went away.
        FOwnFiles.insert(FileName);
        return;
    }
    const QByteArray Bytes = ReadFileBytes(FileName);
    KeepOriginal(FileName, Bytes, DecodeTextFile(Bytes));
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
    KeepOriginal(FFileNames.at(PageIndex));
    WriteFileAtomic(FFileNames.at(PageIndex),
                    EncodePageFile(PageLines(PageIndex, PageTitle, SplitLines(PageText))));
    NoteFile(FFileNames.at(PageIndex));
}

void TDataManager::RemovePage(int PageIndex, bool RemoveToRecycle) {
    if (!IsValidIndex(PageIndex))
        return;
    const QString FileName = FFileNames.takeAt(PageIndex);
    FOwnFiles.remove(FileName);
    FStamps.remove(FileName);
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
    const QByteArray Bytes = ReadFileBytes(FileName);
    const QString Content = DecodeTextFile(Bytes);
    KeepOriginal(FileName, Bytes, Content);
    QStringList Lines = InPageForm(SplitLines(Content), PageIndex);
    Lines[1] = TitleLine(NewPageTitle);
    WriteFileAtomic(FileName, EncodePageFile(Lines));
    NoteFile(FileName);
}

void TDataManager::MovePage(int CurPageIndex, int NewPageIndex) {
    if (!IsValidIndex(CurPageIndex) || !IsValidIndex(NewPageIndex) || CurPageIndex == NewPageIndex)
        return;
    FFileNames.move(CurPageIndex, NewPageIndex);
    RenumberFiles();
}

TPageItem TDataManager::ReadPageItem(int PageIndex) const {
    const QString& FileName = FFileNames.at(PageIndex);
    QString Content;
    if (const auto Scanned = FScanned.find(FileName); Scanned != FScanned.end()) {
        FStamps.insert(FileName, Scanned->Stamp);
        Content = std::move(Scanned->Content);
        FScanned.erase(Scanned);
    } else {
        NoteFile(FileName);
        Content = DecodeTextFile(ReadFileBytes(FileName));
    }
    TPageItem Item{PageIndex, FileName, QString(), QString()};
    if (!SplitStoredPage(Content, Item.PageTitle, Item.PageText)) {
        const QStringList Lines = InPageForm(SplitLines(Content), PageIndex);
        Item.PageTitle = Lines.at(1);
        Item.PageText = JoinText(Lines.mid(3));
    }
    return Item;
}

void TDataManager::GetPageList(TPageItems& List) const {
    TPageItems Items;
    Items.reserve(FFileNames.size());
    for (qsizetype I = 0; I < FFileNames.size(); ++I)
        Items.append(ReadPageItem(int(I)));
    List = std::move(Items);
}

void TDataManager::GetStartPages(TPageItems& List, int ShownIndex) {
    if (!IsValidIndex(ShownIndex))
        ShownIndex = 0;
    // The scan has either a file's title or all of it. The page to be shown, and any file
    // whose head told no title, are read whole now.
    const auto TitleOnly = [this, ShownIndex](qsizetype I) {
        return I != ShownIndex && FHeadTitles.contains(FFileNames.at(I));
    };
    QStringList ToRead;
    for (qsizetype I = 0; I < FFileNames.size(); ++I)
        if (!TitleOnly(I) && !FScanned.contains(FFileNames.at(I)))
            ToRead.append(FFileNames.at(I));
    AddPageFiles(ReadPageFiles(ToRead));
    TPageItems Items;
    Items.reserve(FFileNames.size());
    for (qsizetype I = 0; I < FFileNames.size(); ++I) {
        const QString& FileName = FFileNames.at(I);
        if (TitleOnly(I))
            Items.append({int(I), FileName, FHeadTitles.value(FileName), QString(), false});
        else
            Items.append(ReadPageItem(int(I)));
    }
    FHeadTitles.clear();
    List = std::move(Items);
}

TDataManager::TPageFile TDataManager::ReadPageFile(const QString& FileName, TTextBlocks& Blocks) {
    TPageFile File{FileName, {}, {}, false};
    try {
        QString Text;
        const TFileHead Head = ReadSmallUtf16File(FileName, Blocks, Text, 0);
        // Anything else is left to ReadPage, which reads it again and tells what is wrong.
        if (!Head.Regular || Head.Size > MaxTextFileSize)
            return File;
        File.Stamp = {Head.Size, Head.ModifiedNs, Head.Inode};
        File.Content = Text.isNull() ? DecodeTextFile(Head.Bytes) : std::move(Text);
        File.Read = true;
    } catch (const EFileError&) {
        // Likewise.
    }
    return File;
}

TDataManager::TPageFiles TDataManager::ReadPageFiles(const QStringList& FileNames) {
    TPageFiles Files;
    Files.reserve(FileNames.size());
    TTextBlocks Blocks;
    for (const QString& FileName : FileNames)
        Files.append(ReadPageFile(FileName, Blocks));
    return Files;
}

void TDataManager::AddPageFiles(TPageFiles&& Files) {
    for (TPageFile& File : Files)
        if (File.Read)
            FScanned.insert(File.FileName, std::move(File));
}

void TDataManager::ReadPage(int PageIndex, TPageItem& Item) {
    if (IsValidIndex(PageIndex))
        Item = ReadPageItem(PageIndex);
}

// Taken before the file is read: a change made while it is read shows as a change next time.
void TDataManager::NoteFile(const QString& FileName) const {
    FStamps.insert(FileName, StampOf(FileName));
}

void TDataManager::NoteAllFiles() const {
    for (const QString& FileName : FFileNames)
        NoteFile(FileName);
}

TDataManager::TFileStamp TDataManager::StampOf(const QString& FileName) {
    struct stat Info;
    if (::stat(QFile::encodeName(FileName).constData(), &Info) != 0)
        return {};
    return {qint64(Info.st_size), qint64(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec,
            quint64(Info.st_ino)};
}

TOutsideChange TDataManager::OutsideChange(int PageIndex) const {
    if (!IsValidIndex(PageIndex))
        return ocNone;
    const QString& FileName = FFileNames.at(PageIndex);
    const TFileStamp Now = StampOf(FileName);
    if (Now == FStamps.value(FileName))
        return ocNone;
    return Now.Size < 0 ? ocDeleted : ocChanged;
}
