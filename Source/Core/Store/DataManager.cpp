#include "Core/Store/DataManager.h"

#include "Core/AppUtils.h"
#include "Core/Store/PageFile.h"
#include "Core/Store/PageHeadCache.h"
#include "Platform/Core/AppExceptions.h"
#include "Platform/Core/AtomicFile.h"
#include "Platform/Core/FileRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <limits>
#include <numeric>

#include <sys/stat.h>

TDataManager* DataMgr = nullptr;

namespace {

// Files a renumbering flushes to the disk together; it also bounds the files open at once.
constexpr qsizetype RenumberBatchSize = 64;
// The scan takes the pages' titles from the first bytes of each file: a file this short is read
// whole at once.
constexpr qint64 PageHeadSize = 512;
// A page file this long is not read while the window waits at start: decoding it, and putting
// it into the editor, would hold the window back. The start shows its first screen from this
// many bytes at its beginning.
constexpr qint64 LongPageFileSize = 512 * 1024;
constexpr qint64 ShownHeadSize = 64 * 1024;

QString DataFolder() {
    return GetAppSubPath(QStringLiteral("Data"));
}

// Where the scan puts a file whose first line is no index: after every page that has one.
constexpr int AfterLastPage = std::numeric_limits<int>::max();

// The beginning of the text that the first bytes of a page file in the store's own form hold:
// whole lines, or where they end inside the first line, as much of it as they hold (no half of
// a surrogate pair or of a CR LF). Empty for a file in another form.
QString TextOfHead(const QByteArray& Head) {
    if (!Head.startsWith("\xFF\xFE"))
        return QString();
    const QString Content = DecodeTextFile(Head.first(Head.size() & ~qsizetype(1)));
    const QLatin1StringView CrLf("\r\n");
    const qsizetype TitleStart = Content.indexOf(CrLf) + 2;
    const qsizetype TitleEnd = TitleStart < 2 ? -1 : Content.indexOf(CrLf, TitleStart);
    if (TitleEnd < 0)
        return QString();
    // A third line that is not empty is the text's first (InPageForm).
    const qsizetype TextStart = TitleEnd + (Content.mid(TitleEnd + 2, 2) == CrLf ? 4 : 2);
    qsizetype TextEnd = Content.lastIndexOf(u'\n') + 1;
    if (TextEnd <= TextStart) {
        TextEnd = Content.size();
        while (TextEnd > TextStart &&
               (Content.at(TextEnd - 1).isHighSurrogate() || Content.at(TextEnd - 1) == u'\r'))
            --TextEnd;
    }
    return Content.sliced(TextStart, TextEnd - TextStart);
}

// Positions 0 to n-1, each once: the store's own order, nothing to renumber.
bool IsOnePositionPerPage(QList<int> Indexes) {
    std::sort(Indexes.begin(), Indexes.end());
    for (qsizetype I = 0; I < Indexes.size(); ++I)
        if (Indexes.at(I) != I)
            return false;
    return true;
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
        // A file without an index beside pages gets its place written down; one alone has no
        // other place to take.
        if (Indexes.at(I) == I || (I == 0 && Indexes.at(I) == AfterLastPage))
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
    FUnplaced.clear();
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
            FStamps.insert(FileName, StampOfHead(File));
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
        FScanNotices.append(
            QCoreApplication::translate("TDataManager",
                                        "文件“%1”大于 %2 MB，没有作为页面载入；文件保持原样。")
                .arg(QDir::toNativeSeparators(FileName))
                .arg(MaxTextFileSize / (1024 * 1024)));
        return false;
    }
    // A file without an index was put here by hand or by another program: it goes after the
    // pages, which keep their places, and is titled by its name.
    const QByteArray IndexHead = Head.Bytes.first(qMin(IndexHeadSize, Head.Bytes.size()));
    const bool HasIndex = IndexFromHead(IndexHead, Index) || MarkedIndex(IndexHead, Index);
    if (!HasIndex) {
        Index = AfterLastPage;
        FUnplaced.insert(FileName);
    }
    const TFileStamp Stamp = StampOfHead(Head);
    FStamps.insert(FileName, Stamp);
    QString Title;
    if (Head.Bytes.size() == Head.Size)
        FScanned.insert(FileName, {FileName, Stamp, DecodeTextFile(Head.Bytes), true});
    else if (!HasIndex)
        FHeadTitles.insert(FileName, TitleOfName(FileName));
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

// Every file is read and written back with its new index, so whatever another program put
// into it stays. A file that did not hold what the store knew of it keeps that knowledge, so that
// the change still shows as one (OutsideChange), and one changed between the read and the write
// is left as it is.
void TDataManager::RenumberFiles(bool OnlyUnplaced) {
    SettleWrite();
    if (!OnlyUnplaced)
        FScanned.clear();
    TAtomicFileWriter Writer;
    QHash<QString, size_t> Written;
    const auto Commit = [this, &Writer, &Written] {
        const QStringList Kept = Writer.Commit();
        for (auto It = Written.cbegin(); It != Written.cend(); ++It)
            if (!Kept.contains(It.key()))
                NoteFile(It.key(), It.value());
        Written.clear();
    };
    try {
        for (qsizetype I = 0; I < FFileNames.size(); ++I) {
            const QString& FileName = FFileNames.at(I);
            if (OnlyUnplaced && !FUnplaced.contains(FileName))
                continue;
            FScanned.remove(FileName);
            const QByteArray Bytes = ReadFileBytes(FileName);
            const QString Content = DecodeTextFile(Bytes);
            KeepOriginal(FileName, Bytes, Content);
            QStringList Lines = InPageForm(SplitLines(Content), int(I), FileName);
            Lines[0] = QString::number(I);
            const QString Text = JoinText(Lines);
            const size_t Read = ContentHash(Content);
            if (IsKnownContent(FileName, Read))
                Written.insert(FileName, ContentHash(Text));
            Writer.Add(FileName, EncodePageText(Text), ContentCheck(Read));
            if (Writer.Count() == RenumberBatchSize)
                Commit();
        }
    } catch (const EFileError&) {
        // The files before the one that failed are renumbered all the same.
        Commit();
        throw;
    }
    Commit();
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
    // The new page comes after the files without an index: they get theirs first, or the
    // next start would put them after it.
    if (!FUnplaced.isEmpty())
        RenumberFiles(true);
    FFileNames.append(NewFileName(DataFolder()));
    const int PageIndex = int(FFileNames.size() - 1);
    try {
        if (!UpdatePage(PageIndex, PageTitle, QString()))
            throw EFileError(QStringLiteral("Cannot create file \"%1\". Another program has put "
                                            "a file of that name there.")
                                 .arg(FFileNames.last()));
    } catch (const EFileError&) {
        // A page without a file would put every later index out of step with the tabs.
        FFileNames.removeLast();
        throw;
    }
    return PageIndex;
}

bool TDataManager::UpdatePage(int PageIndex, const QString& PageTitle, const QString& PageText,
                              TReplacing Replacing) {
    if (!IsValidIndex(PageIndex))
        return true;
    const QString& FileName = FFileNames.at(PageIndex);
    SettleWrite(FileName);
    KeepOriginal(FileName);
    const std::optional<size_t> Written = WritePageFile(FileName, PageIndex, PageTitle, PageText,
                                                        KnownHash(FileName), std::move(Replacing));
    if (!Written)
        return false;
    NoteFile(FileName, *Written);
    return true;
}

std::optional<size_t> TDataManager::KnownHash(const QString& FileName) const {
    const auto Known = FHashes.constFind(FileName);
    return Known == FHashes.cend() ? std::nullopt : std::optional<size_t>(*Known);
}

bool TDataManager::UpdatePageInBackground(int PageIndex, const QString& PageTitle,
                                          const QString& PageText, std::function<void()> Done,
                                          TReplacing Replacing) {
    if (!IsValidIndex(PageIndex) || WriteUnderWay())
        return false;
    const QString& FileName = FFileNames.at(PageIndex);
    KeepOriginal(FileName);
    FWriteFile = FileName;
    FWrite = std::async(std::launch::async, [=, Known = KnownHash(FileName), Done = std::move(Done),
                                             Replacing = std::move(Replacing)]() mutable {
        TWriteJob Job;
        try {
            Job.Hash = WritePageFile(FileName, PageIndex, PageTitle, PageText, Known,
                                     std::move(Replacing));
        } catch (const EFileError& E) {
            Job.Failure = E.Message();
        }
        if (Done)
            Done();
        return Job;
    });
    return true;
}

bool TDataManager::WritingUnfinished(const QString& FileName) const {
    if (!FWrite.valid() || FileName != FWriteFile)
        return false;
    if (!WriteFinished())
        return true;
    SettleWrite();
    return false;
}

bool TDataManager::WriteFinished() const {
    if (!FWrite.valid())
        return FWriteResult.has_value();
    return FWrite.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

TDataManager::TWriteResult TDataManager::TakeWriteResult() {
    SettleWrite();
    return std::exchange(FWriteResult, std::nullopt).value_or(TWriteResult());
}

void TDataManager::SettleWrite(const QString& FileName) const {
    if (!FWrite.valid() || (!FileName.isEmpty() && FileName != FWriteFile))
        return;
    const TWriteJob Job = FWrite.get();
    // The file may have gone from the list in the meantime only by a call that waited here.
    if (Job.Hash)
        const_cast<TDataManager*>(this)->NoteFile(FWriteFile, *Job.Hash);
    FWriteResult = TWriteResult{FWriteFile, Job.Hash.has_value(), Job.Failure};
}

TDataManager::~TDataManager() {
    SettleWrite();
}

void TDataManager::RemovePage(int PageIndex, bool RemoveToRecycle) {
    if (!IsValidIndex(PageIndex))
        return;
    SettleWrite();
    const QString FileName = FFileNames.takeAt(PageIndex);
    FOwnFiles.remove(FileName);
    FStamps.remove(FileName);
    FHashes.remove(FileName);
    FUnplaced.remove(FileName);
    if (RemoveToRecycle)
        DeleteToRecycleBin(FileName);
    else
        QFile::remove(FileName);
    RenumberFiles();
}

// The title goes into the file as it is now. A file another program changed since the store
// knew it keeps that knowledge, so that the change still shows (OutsideChange); one changed
// between the read and the write is read again.
void TDataManager::RenamePage(int PageIndex, const QString& NewPageTitle) {
    if (!IsValidIndex(PageIndex))
        return;
    const QString& FileName = FFileNames.at(PageIndex);
    SettleWrite(FileName);
    for (int Attempt = 0;; ++Attempt) {
        const QByteArray Bytes = ReadFileBytes(FileName);
        const QString Content = DecodeTextFile(Bytes);
        KeepOriginal(FileName, Bytes, Content);
        QStringList Lines = InPageForm(SplitLines(Content), PageIndex, FileName);
        Lines[1] = TitleLine(NewPageTitle);
        const QString Text = JoinText(Lines);
        const size_t Read = ContentHash(Content);
        const bool Known = IsKnownContent(FileName, Read);
        TAtomicFileWriter Writer;
        Writer.Add(FileName, EncodePageText(Text), ContentCheck(Read));
        if (Writer.Commit().isEmpty()) {
            if (Known)
                NoteFile(FileName, ContentHash(Text));
            return;
        }
        if (Attempt == 2)
            throw EFileError(QStringLiteral("Cannot write file \"%1\". Another program keeps "
                                            "changing it.")
                                 .arg(FileName));
    }
}

void TDataManager::MovePage(int CurPageIndex, int NewPageIndex) {
    if (!IsValidIndex(CurPageIndex) || !IsValidIndex(NewPageIndex) || CurPageIndex == NewPageIndex)
        return;
    FFileNames.move(CurPageIndex, NewPageIndex);
    RenumberFiles();
}

TPageItem TDataManager::ReadPageItem(int PageIndex) const {
    const QString& FileName = FFileNames.at(PageIndex);
    SettleWrite(FileName);
    QString Content;
    TFileStamp Stamp;
    if (const auto Scanned = FScanned.find(FileName); Scanned != FScanned.end()) {
        Stamp = Scanned->Stamp;
        Content = std::move(Scanned->Content);
        FScanned.erase(Scanned);
    } else {
        Stamp = StampOf(FileName);
        Content = DecodeTextFile(ReadFileBytes(FileName));
    }
    FStamps.insert(FileName, Stamp);
    FHashes.insert(FileName, ContentHash(Content));
    TPageItem Item{PageIndex, FileName, QString(), QString()};
    SplitPageContent(std::move(Content), FileName, Item.PageTitle, Item.PageText);
    return Item;
}

void TDataManager::SplitPageContent(QString Content, const QString& FileName, QString& Title,
                                    QString& Text) {
    if (SplitStoredPage(Content, Title, Text))
        return;
    // Only the title and the text are taken, not the position line.
    const QStringList Lines = InPageForm(SplitLines(Content), 0, FileName);
    Title = Lines.at(1);
    Text = JoinText(Lines.mid(3));
}

bool TDataManager::ReadPageContent(const QString& FileName, QString& Title, QString& Text) {
    try {
        SplitPageContent(DecodeTextFile(ReadFileBytes(FileName)), FileName, Title, Text);
        return true;
    } catch (const EFileError&) {
        return false;
    }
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
    const auto HeadOnly = [this, ShownIndex](qsizetype I) {
        const QString& FileName = FFileNames.at(I);
        return I == ShownIndex && FHeadTitles.contains(FileName) && !FUnplaced.contains(FileName) &&
               FStamps.value(FileName).Size >= LongPageFileSize;
    };
    const auto TitleOnly = [this, ShownIndex, &HeadOnly](qsizetype I) {
        return (I != ShownIndex && FHeadTitles.contains(FFileNames.at(I))) || HeadOnly(I);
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
        if (HeadOnly(I))
            Items.append({int(I), FileName, FHeadTitles.value(FileName), ReadTextHead(FileName),
                          false, true});
        else if (TitleOnly(I))
            Items.append({int(I), FileName, FHeadTitles.value(FileName), QString(), false});
        else
            Items.append(ReadPageItem(int(I)));
    }
    FHeadTitles.clear();
    List = std::move(Items);
}

QString TDataManager::ReadTextHead(const QString& FileName) {
    try {
        return TextOfHead(ReadFileHead(FileName, ShownHeadSize).Bytes);
    } catch (const EFileError&) {
        // Shown empty for a moment: reading the whole file tells what is wrong.
        return QString();
    }
}

TDataManager::TPageFile TDataManager::ReadPageFile(const QString& FileName, TTextBlocks& Blocks) {
    TPageFile File{FileName, {}, {}, false};
    try {
        QString Text;
        const TFileHead Head = ReadSmallUtf16File(FileName, Blocks, Text, 0);
        // Anything else is left to ReadPage, which reads it again and tells what is wrong.
        if (!Head.Regular || Head.Size > MaxTextFileSize)
            return File;
        File.Stamp = StampOfHead(Head);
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

// After a write: the file holds its position now.
void TDataManager::NoteFile(const QString& FileName, size_t Hash) {
    FStamps.insert(FileName, StampOf(FileName));
    FHashes.insert(FileName, Hash);
    FUnplaced.remove(FileName);
}

bool TDataManager::IsKnownContent(const QString& FileName, size_t Hash) const {
    const auto Known = FHashes.constFind(FileName);
    return Known == FHashes.cend() || *Known == Hash;
}

TDataManager::TFileStamp TDataManager::StampOf(const QString& FileName) {
    struct stat Info;
    if (::stat(QFile::encodeName(FileName).constData(), &Info) != 0)
        return {};
    const auto Ns = [](const timespec& Time) {
        return qint64(Time.tv_sec) * 1000000000 + Time.tv_nsec;
    };
    return {qint64(Info.st_size), Ns(Info.st_mtim), Ns(Info.st_ctim), quint64(Info.st_ino)};
}

TDataManager::TFileStamp TDataManager::StampOfHead(const TFileHead& Head) {
    if (!Head.Regular)
        return {};
    return {Head.Size, Head.ModifiedNs, Head.ChangedNs, Head.Inode};
}

bool TDataManager::OlderThanKnown(int PageIndex) const {
    if (!IsValidIndex(PageIndex))
        return false;
    const QString& FileName = FFileNames.at(PageIndex);
    if (WritingUnfinished(FileName))
        return false;
    const auto Known = FStamps.constFind(FileName);
    const TFileStamp Now = StampOf(FileName);
    return Known != FStamps.cend() && Now.Size >= 0 && Now.ModifiedNs < Known->ModifiedNs;
}

bool TDataManager::KeepsAllOf(QStringView Outside, QStringView Own) {
    qsizetype At = 0;
    for (const QChar C : Own) {
        At = Outside.indexOf(C, At);
        if (At < 0)
            return false;
        ++At;
    }
    return true;
}

TPageItems TDataManager::TakeNewFiles() {
    TPageItems Added;
    const QSet<QString> Known(FFileNames.cbegin(), FFileNames.cend());
    TFolderFiles Files(DataFolder());
    while (Files.Next()) {
        if (!Files.Name().endsWith(QLatin1StringView(".txt"), Qt::CaseInsensitive))
            continue;
        const QString FileName = Files.FilePath();
        if (Known.contains(FileName))
            continue;
        if (const TFileHead Head = Files.Stat(); !Head.Regular || Head.Size > MaxTextFileSize)
            continue;
        FFileNames.append(FileName);
        const int PageIndex = int(FFileNames.size() - 1);
        try {
            Added.append(ReadPageItem(PageIndex));
        } catch (const EFileError&) {
            // Not readable (yet): looked at again at the next change in the folder.
            FFileNames.removeLast();
            continue;
        }
        if (int Index = 0; !ReadFileIndex(FileName, Index) || Index != PageIndex)
            FUnplaced.insert(FileName);
    }
    return Added;
}

TOutsideChange TDataManager::OutsideChange(int PageIndex) const {
    if (!IsValidIndex(PageIndex))
        return ocNone;
    const QString& FileName = FFileNames.at(PageIndex);
    // The store's own write changes the file until it is over.
    if (WritingUnfinished(FileName))
        return ocNone;
    const TFileStamp Now = StampOf(FileName);
    if (Now == FStamps.value(FileName))
        return ocNone;
    return Now.Size < 0 ? ocDeleted : ocChanged;
}
