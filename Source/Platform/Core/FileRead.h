#pragma once

#include "Platform/Core/AppExceptions.h"

#include <QByteArray>
#include <QString>

#include <dirent.h>

// Reading files that may not be what their names promise: a page name can lead through a
// symbolic link to a pipe (whose open would wait for a writer) or to a device that never ends.
// Files are opened without waiting and judged on what was opened, so a file swapped for another
// kind between a check and the read is caught too.

// Why a file could not be read, for a caller that words the message its own way; Message()
// says it all already.
class EFileReadError : public EFileError {
public:
    enum TReason { CannotOpen, CannotRead, NotRegular, TooLarge };
    EFileReadError(QString Msg, TReason Reason, int ErrorCode)
        : EFileError(std::move(Msg)), FReason(Reason), FErrorCode(ErrorCode) {}
    TReason Reason() const { return FReason; }
    // The errno of a failed call, 0 for NotRegular and TooLarge.
    int ErrorCode() const { return FErrorCode; }

private:
    TReason FReason;
    int FErrorCode;
};

// The largest text file the program reads into memory.
inline constexpr qint64 MaxTextFileSize = qint64(256) * 1024 * 1024;

struct TFileHead {
    bool Regular = false;  // a regular file (symbolic links followed)
    qint64 Size = 0;       // its size, for a regular file
    qint64 ModifiedNs = 0; // its time of last change, in nanoseconds
    qint64 ChangedNs = 0;  // when its content or state last changed: no program can set it back
    quint64 Inode = 0;
    QByteArray Bytes; // its first bytes, for a regular file
};

// What FileName opens to, with at most MaxBytes of its beginning. Throws EFileError when it
// cannot be opened (missing included).
TFileHead ReadFileHead(const QString& FileName, qint64 MaxBytes);

// The files of a folder, listed with the folder held open, so that each is opened relative to
// it: a thousand files cost no look-up of the whole path each. Left out are hidden entries
// (names beginning with a dot), folders, pipes, devices and sockets, and links to any of
// these or to nothing; what a file turns out to be when it is opened is judged again there.
class TFolderFiles {
public:
    // A folder that cannot be opened (missing, or a file) lists nothing.
    explicit TFolderFiles(const QString& Folder);
    ~TFolderFiles();
    TFolderFiles(const TFolderFiles&) = delete;
    TFolderFiles& operator=(const TFolderFiles&) = delete;

    // Moves to the next file; false after the last.
    bool Next();
    const QString& Name() const { return FName; }
    QString FilePath() const { return FFolder + FName; }
    bool IsSymLink() const { return FSymLink; }
    // Kind, size and stamp of what the current file leads to, without opening it; not Regular
    // when that cannot be told.
    TFileHead Stat() const;
    // ReadFileHead for the current file.
    TFileHead ReadHead(qint64 MaxBytes) const;

private:
    QString FFolder; // with a trailing slash
    DIR* FDir;
    const char* FRawName = nullptr;
    QString FName;
    bool FSymLink = false;

    bool IsFileBehind(const dirent* Entry);
};
// Whether a symbolic link at the name is followed (a page file may be one) or refused (a file
// only this program writes, always replacing it whole, is never a link).
enum class TLinks { Follow, Refuse };

// The whole of a regular file of at most MaxSize bytes. Throws EFileReadError, naming the file
// and the reason, for anything else: missing, unreadable, not a regular file, too large, a link
// where links are refused.
QByteArray ReadRegularFile(const QString& FileName, qint64 MaxSize = MaxTextFileSize,
                           TLinks Links = TLinks::Follow);

// Memory for the texts of many files read in a row, as the start reads every page. Each text is
// a string of its own that shares a large block with others, so a thousand pages cost a few
// allocations, and a block is made resident in large steps: a fresh page of memory faulted in
// on its first write costs more than reading a page of text. Changing a text copies it out, as
// with any shared string; a block goes when the last text in it does.
class TTextBlocks {
public:
    TTextBlocks() = default;
    TTextBlocks(const TTextBlocks&) = delete;
    TTextBlocks& operator=(const TTextBlocks&) = delete;

    // Room for Units code units, valid until the next call.
    char16_t* Reserve(qsizetype Units);
    // The Units code units written at Begin, within the last reservation, as a string that
    // shares the block. The unit after them becomes its terminating 0.
    QString Take(char16_t* Begin, qsizetype Units);

private:
    struct TBlock {
        QString Memory;
        char16_t* Base = nullptr;
        qsizetype Size = 0, Used = 0, Resident = 0;
        quintptr ResidentEnd = 0;
    };
    static void NewBlock(TBlock& Block, qsizetype Units);
    static void MakeResident(TBlock& Block, qsizetype UpTo);

    TBlock FShared; // the texts of ordinary files, one after the other
    TBlock FOwn;    // the text of a long file, alone
    TBlock* FLast = nullptr;
};

// The whole of a regular file that is most likely UTF-16 little-endian text with its mark, as
// the page files are. The text of such a file, without the mark, is read straight into Blocks and
// comes back in Text, and Head.Bytes holds only its first HeadBytes bytes. Any other regular
// file of at most MaxSize bytes comes back whole in Head.Bytes, and Text is null; for a larger
// one (also one that grew past MaxSize while it was read) Bytes stays empty. One opening where
// a look at the beginning would be followed by reading the whole.
TFileHead ReadSmallUtf16File(const QString& FileName, TTextBlocks& Blocks, QString& Text,
                             qint64 HeadBytes, qint64 MaxSize = MaxTextFileSize);

// The part of Text from From on, sharing Text's memory instead of copying it.
QString SharedTail(QString Text, qsizetype From);
