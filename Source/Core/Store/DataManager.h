#pragma once

#include "Core/AppUtils.h"
#include "Core/Store/PageFile.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <optional>

// One stored page as GetPageList delivers it.
struct TPageItem {
    int PageIndex = 0;    // position of the page; equals the item's position in the list
    QString FileName;     // full path of the page file
    QString PageTitle;    // line 2 of the file
    QString PageText;     // lines 4 and following, each followed by CR LF
    bool TextRead = true; // false: only the title has been read so far (GetStartPages)
    // TextRead false: PageText is the beginning of the text (whole lines, maybe none), read so
    // that a long page shows its first screen while the rest is read on a thread of its own.
    bool HeadOnly = false;
};
using TPageItems = QList<TPageItem>;

// What another program did to a page's file since the store last wrote or read it.
enum TOutsideChange { ocNone, ocChanged, ocDeleted };

// The page store: one text file per page in the Data folder beside the program. A page is
// known only by its position (0 to n-1, the order of the tabs); nothing but the ordered file
// names is kept in memory.
//
// A start reads every page's position and title from the first bytes of its file (or takes
// them from what the last start read, for a file not changed since: TPageHeadCache), and the
// text of the page to be shown; the other texts are read whole later (ReadPageFiles, on a
// thread of its own) and handed to the store (AddPageFiles), where ReadPage takes them.
//
// A page file, as the store writes it: see PageFile.h. Each file is replaced whole or not at all.
// Any regular *.txt file in Data (not hidden, not a folder, not a pipe or device, at most 256 MB)
// is a page; files in UTF-8, UTF-16 big-endian or the locale's encoding are read too
// (DecodeTextFile) and converted when next written.
//
// Nothing the user put into Data is lost: a file whose first line is no index (or that has
// fewer than three lines) was not written by the store, and all of it is taken as the text of a
// page titled by the file's name, placed after the pages that have an index; before the store first
// rewrites a file it did not write itself, the original bytes are kept in Data/.originals
// (KeepOriginalCopy).
//
// Indexes out of range are ignored. Files that cannot be read or written raise EFileError.
struct TFileHead;
class TFolderFiles;
class TPageHeadCache;
class TTextBlocks;

class TDataManager {
public:
    // When and how a page file was last seen: what tells another program's change.
    struct TFileStamp {
        qint64 Size = -1; // -1: no such file
        qint64 ModifiedNs = 0;
        qint64 ChangedNs = 0; // no program can set it back, as it can the time of modification
        quint64 Inode = 0;
        bool operator==(const TFileStamp&) const = default;
    };
    // A page file read whole, as it was when it was opened.
    struct TPageFile {
        QString FileName;
        TFileStamp Stamp;
        QString Content;   // decoded
        bool Read = false; // false: it could not be read (ReadPage reads it again and reports)
    };
    using TPageFiles = QList<TPageFile>;

    // Removes what crashes left of the store's own temporary files, scans Data and brings the
    // pages' stored positions into order (0 to n-1) if they were not. A failure to rewrite a
    // file here is not raised: the pages are in order in memory all the same, and the next
    // renumbering fixes the files. Run it only while the program folder is locked to this
    // process: the temporary files of another instance would look like leftovers.
    TDataManager();
    // Leaves every file as it is; a write under way in the background is finished first.
    ~TDataManager();

    // Creates the file of a new last page with the title and no text; returns its index. When
    // the file cannot be written, nothing is added.
    int AddPage(const QString& PageTitle);
    // Rewrites the page's file with its index, the title and the text. Only the file as the
    // store last wrote or read it is written over, judged by its content: false, and nothing
    // written, when another program's version is there (see ReadPage). Replacing is given the
    // file's content as the store knew it, just before it is written over.
    bool UpdatePage(int PageIndex, const QString& PageTitle, const QString& PageText,
                    TReplacing Replacing = {});

    // How a write in the background ended.
    struct TWriteResult {
        QString FileName;     // empty: no write was started since the last result was taken
        bool Written = false; // false with no Failure: another program's version was in the way
        QString Failure;      // the message of an EFileError
    };
    // UpdatePage on a thread of its own, for a page too long to be written while the user
    // waits: the text is taken as it is now (a copy shares its characters), the file is
    // replaced by the same rules, and Done is called on that thread once it is over. One
    // write at a time, so that an older text never replaces a newer one: false, and nothing
    // started, while the last one's result has not been taken. Every other call that touches
    // the file waits for the write first; OutsideChange does not count it as another
    // program's change. Replacing is as for UpdatePage, called on that thread.
    bool UpdatePageInBackground(int PageIndex, const QString& PageTitle, const QString& PageText,
                                std::function<void()> Done, TReplacing Replacing = {});
    // A write started in the background whose result has not been taken yet.
    bool WriteUnderWay() const { return FWrite.valid() || FWriteResult.has_value(); }
    // Whether that write is over (its result can be taken without waiting).
    bool WriteFinished() const;
    // The result of the write started in the background, waiting for it if need be.
    TWriteResult TakeWriteResult();
    // Deletes the page's file (to the trash or for good, failures ignored: a file that survives
    // comes back at the next start), closes the gap and renumbers every file.
    void RemovePage(int PageIndex, bool RemoveToRecycle);
    // Replaces the title in the page's file.
    void RenamePage(int PageIndex, const QString& NewPageTitle);
    // Moves a page to another position (the ones between shift toward the old one) and
    // renumbers every file.
    void MovePage(int CurPageIndex, int NewPageIndex);
    // All pages in order, read from their files.
    void GetPageList(TPageItems& List) const;
    // All pages in order for the start: the titles the scan found, the text of page ShownIndex
    // (page 0 when there is no such page) and of the files the scan read whole; the other
    // pages come with TextRead false. A long page ShownIndex in the store's own form comes
    // with only the beginning of its text (HeadOnly): its file is read whole with the others.
    // Raises EFileError for a file that cannot be read.
    void GetStartPages(TPageItems& List, int ShownIndex);
    // The files read whole, each as it is when it is opened. Touches no store: it runs on a
    // thread of its own while the window is up.
    static TPageFiles ReadPageFiles(const QStringList& FileNames);
    // Title and text of a page file's content as the store writes it, or of any other text
    // file as ReadPage takes it; FileName gives the title of a file that has none.
    static void SplitPageContent(QString Content, const QString& FileName, QString& Title,
                                 QString& Text);
    // The title and text of the page file as it is now; false when it cannot be read. Touches
    // no store: any thread may call it.
    static bool ReadPageContent(const QString& FileName, QString& Title, QString& Text);
    // Takes in what ReadPageFiles read: ReadPage gives each page's text from here (once),
    // and the file counts as known as it was read.
    void AddPageFiles(TPageFiles&& Files);
    // What the scan has to tell the user (files too large to be pages), ready to show.
    const QStringList& ScanNotices() const { return FScanNotices; }

    // Other programs' changes (a text editor, a tool that keeps Data in step between machines).
    // The store remembers each page file as it last wrote or read it (size, times, file, and
    // what it held) and compares it with what is on the disk now. OutsideChange looks at the
    // stamps only; a write over the file compares the content too (UpdatePage).
    TOutsideChange OutsideChange(int PageIndex) const;
    // The page's file was last modified before the version the store knows of it: an old copy
    // put back (a sync tool keeps the times of what it copies).
    bool OlderThanKnown(int PageIndex) const;
    // Whether Outside holds every character of Own, in order: another program's version that
    // only added to what the store wrote, so that taking it in loses nothing.
    static bool KeepsAllOf(QStringView Outside, QStringView Own);
    // Files another program put into Data since the scan (any *.txt that is a page by the
    // scan's rules): each becomes a new last page, read as it is, in the order the folder
    // lists them. Its file is not rewritten until the page is: it may still be being written.
    TPageItems TakeNewFiles();
    // Page PageIndex as its file holds it now; the file counts as known from now on.
    void ReadPage(int PageIndex, TPageItem& Item);
    // Every page's file, in page order.
    const QStringList& FileNames() const { return FFileNames; }

    // The building blocks of the scan, public so that they can be checked on their own
    // (reading a file's position and title: PageFile.h).
    // Orders FileNames by their stored Indexes (both lists are exchanged alike) with the
    // exchange sort that fixes the order of equal indexes: found as A(1), B(1), C(0), the
    // files end up as C, B, A.
    static void SortByIndex(QStringList& FileNames, QList<int>& Indexes);
    // A file name for a new page: Folder + a new GUID in braces, upper case, + ".txt".
    static QString NewFileName(const QString& Folder);

private:
    static TFileStamp StampOf(const QString& FileName);
    static TFileStamp StampOfHead(const TFileHead& Head);
    std::optional<size_t> KnownHash(const QString& FileName) const;

    QStringList FFileNames;
    // Each page file as this run last wrote or read it, and a hash of what it held then.
    mutable QHash<QString, TFileStamp> FStamps;
    mutable QHash<QString, size_t> FHashes;
    // Files this run has written, or found in the store's own form: no original to keep.
    QSet<QString> FOwnFiles;
    QStringList FScanNotices;
    // Page files read whole (by the scan or ReadPageFiles), until the page list takes them.
    mutable QHash<QString, TPageFile> FScanned;
    // The titles the scan read from the first bytes of the files it did not read whole.
    QHash<QString, QString> FHeadTitles;
    // Page files whose first line does not give their position (put into Data by another
    // program), until the store writes them.
    QSet<QString> FUnplaced;
    // The write in the background, its file, and its result once taken in here.
    struct TWriteJob {
        std::optional<size_t> Hash; // none: the file was left as it was
        QString Failure;
    };
    mutable std::future<TWriteJob> FWrite;
    mutable QString FWriteFile;
    mutable std::optional<TWriteResult> FWriteResult;
    // Waits for the write in the background to FileName (to any file when empty) and takes in
    // its result: the file counts as known as written.
    void SettleWrite(const QString& FileName = QString()) const;
    // A write in the background to FileName is still under way (one that is over is taken in).
    bool WritingUnfinished(const QString& FileName) const;

    void LoadFileNames();
    QList<int> ScanFolder(TPageHeadCache& Heads);
    TPageItem ReadPageItem(int PageIndex) const;
    void NoteFile(const QString& FileName, size_t Hash);
    // True when the store knows no content of the file, or the content of that hash.
    bool IsKnownContent(const QString& FileName, size_t Hash) const;
    bool AcceptPageFile(const TFolderFiles& Files, const QString& FileName, int& Index,
                        TPageHeadCache& Heads);
    static TPageFile ReadPageFile(const QString& FileName, TTextBlocks& Blocks);
    static QString ReadTextHead(const QString& FileName);
    static bool RemoveLeftover(const TFolderFiles& Files);
    // Only the files in FUnplaced when OnlyUnplaced is true.
    void RenumberFiles(bool OnlyUnplaced = false);
    // Keeps the original of a file the store did not write before its first rewrite.
    void KeepOriginal(const QString& FileName, const QByteArray& Bytes, const QString& Content);
    void KeepOriginal(const QString& FileName);
    bool IsValidIndex(int PageIndex) const {
        return PageIndex >= 0 && PageIndex < FFileNames.size();
    }
};

// The page store of the run; main() creates it before any window and destroys it after the last.
extern TDataManager* DataMgr;
