#include "Platform/Core/FileRead.h"

#include "Platform/Core/AppExceptions.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TReason = EFileReadError::TReason;

[[noreturn]] void RaiseReadError(const char* What, const QString& FileName, const QString& Why,
                                 TReason Reason, int ErrorCode = 0) {
    throw EFileReadError(QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(What), FileName, Why),
                         Reason, ErrorCode);
}

// The failed call's errno, for CannotOpen or CannotRead.
[[noreturn]] void RaiseErrno(TReason Reason, const QString& FileName) {
    const int Code = errno;
    RaiseReadError(Reason == TReason::CannotRead ? "Cannot read file" : "Cannot open file",
                   FileName, QString::fromLocal8Bit(std::strerror(Code)), Reason, Code);
}

// An open file that closes itself.
class TReadFd {
public:
    explicit TReadFd(const QString& FileName, TLinks Links = TLinks::Follow)
        : TReadFd(AT_FDCWD, QFile::encodeName(FileName).constData(), FileName, Links) {}
    // Name relative to the open folder DirFd; FileName is the whole name, for errors.
    TReadFd(int DirFd, const char* Name, const QString& FileName, TLinks Links = TLinks::Follow)
        // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer.
        : FFd(::openat(DirFd, Name,
                       O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
                           (Links == TLinks::Refuse ? O_NOFOLLOW : 0))) {
        if (FFd < 0)
            RaiseErrno(TReason::CannotOpen, FileName);
    }
    ~TReadFd() { ::close(FFd); }
    TReadFd(const TReadFd&) = delete;
    TReadFd& operator=(const TReadFd&) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

// Reads into Buffer, after the Done bytes already there, until it is full or the file ends.
// A short read that brings the count to Expected (the size fstat gave) is the end, so a file
// that did not change takes one call; after any other short read the next call tells.
qint64 ReadInto(int Fd, char* Buffer, qint64 Capacity, qint64 Done, qint64 Expected,
                const QString& FileName) {
    while (Done < Capacity) {
        const qint64 Asked = Capacity - Done;
        const ssize_t Got = ::read(Fd, Buffer + Done, size_t(Asked));
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            RaiseErrno(TReason::CannotRead, FileName);
        if (Got == 0)
            break;
        Done += Got;
        if (Got < Asked && Done == Expected)
            break;
    }
    return Done;
}

// Reads up to Max bytes; fewer only at the end of the file. Expected (the size fstat gave) is
// what the buffer starts with, so a small file costs no more than its size.
QByteArray ReadUpTo(int Fd, qint64 Max, qint64 Expected, const QString& FileName) {
    QByteArray Bytes(qMin(Max, Expected + 1), Qt::Uninitialized);
    qint64 Done = 0;
    for (;;) {
        Done = ReadInto(Fd, Bytes.data(), Bytes.size(), Done, Expected, FileName);
        if (Done < Bytes.size() || Done >= Max)
            break;
        Bytes.resize(qMin(Max, Bytes.size() * 2 + 4096));
    }
    Bytes.truncate(Done);
    return Bytes;
}

// The kind of a file, and size and stamp for a regular one.
TFileHead HeadOfInfo(const struct stat& Info) {
    TFileHead Head;
    Head.Regular = S_ISREG(Info.st_mode);
    if (Head.Regular) {
        Head.Size = Info.st_size;
        Head.ModifiedNs = qint64(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec;
        Head.ChangedNs = qint64(Info.st_ctim.tv_sec) * 1000000000 + Info.st_ctim.tv_nsec;
        Head.Inode = quint64(Info.st_ino);
    }
    return Head;
}

// What the open file is.
TFileHead HeadOfOpened(int Fd, const QString& FileName) {
    struct stat Info;
    if (::fstat(Fd, &Info) != 0)
        RaiseErrno(TReason::CannotOpen, FileName);
    return HeadOfInfo(Info);
}

// Bytes that are UTF-16 little-endian text with its mark, and can be taken as they are.
bool IsPlainUtf16Le(const char* Bytes, qint64 Size) {
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian && Size >= 2 && Size % 2 == 0 &&
           Bytes[0] == '\xFF' && Bytes[1] == '\xFE';
}

constexpr qsizetype BlockUnits = 512 * 1024;       // a megabyte
constexpr qsizetype OwnBlockFrom = BlockUnits / 4; // a text this long gets a block of its own
constexpr qsizetype ResidentStep = 32 * 1024;      // units made resident at least at a time

TFileHead ReadHeadOfOpened(const TReadFd& File, qint64 MaxBytes, const QString& FileName) {
    TFileHead Head = HeadOfOpened(File.Fd(), FileName);
    if (Head.Regular)
        Head.Bytes = ReadUpTo(File.Fd(), MaxBytes, Head.Size, FileName);
    return Head;
}

} // namespace

TFileHead ReadFileHead(const QString& FileName, qint64 MaxBytes) {
    return ReadHeadOfOpened(TReadFd(FileName), MaxBytes, FileName);
}

TFolderFiles::TFolderFiles(const QString& Folder)
    : FFolder(Folder), FDir(::opendir(QFile::encodeName(Folder).constData())) {
    if (!FFolder.isEmpty() && !FFolder.endsWith(u'/'))
        FFolder += u'/';
}

TFolderFiles::~TFolderFiles() {
    if (FDir)
        ::closedir(FDir);
}

bool TFolderFiles::Next() {
    while (const dirent* Entry = FDir ? ::readdir(FDir) : nullptr) {
        if (Entry->d_name[0] == '.')
            continue;
        FSymLink = Entry->d_type == DT_LNK;
        if (Entry->d_type != DT_REG && !IsFileBehind(Entry))
            continue;
        FRawName = Entry->d_name;
        FName = QFile::decodeName(FRawName);
        return true;
    }
    return false;
}

// A link, or an entry of a file system that does not tell the kind: what it leads to decides.
bool TFolderFiles::IsFileBehind(const dirent* Entry) {
    if (Entry->d_type != DT_LNK && Entry->d_type != DT_UNKNOWN)
        return false;
    struct stat Info;
    if (::fstatat(::dirfd(FDir), Entry->d_name, &Info, 0) != 0 || !S_ISREG(Info.st_mode))
        return false;
    if (Entry->d_type == DT_UNKNOWN)
        FSymLink = ::fstatat(::dirfd(FDir), Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) == 0 &&
                   S_ISLNK(Info.st_mode);
    return true;
}

TFileHead TFolderFiles::Stat() const {
    struct stat Info;
    if (::fstatat(::dirfd(FDir), FRawName, &Info, 0) != 0)
        return TFileHead();
    return HeadOfInfo(Info);
}

TFileHead TFolderFiles::ReadHead(qint64 MaxBytes) const {
    const QString FileName = FilePath();
    return ReadHeadOfOpened(TReadFd(::dirfd(FDir), FRawName, FileName), MaxBytes, FileName);
}

QByteArray ReadRegularFile(const QString& FileName, qint64 MaxSize, TLinks Links) {
    const TReadFd File(FileName, Links);
    struct stat Info;
    if (::fstat(File.Fd(), &Info) != 0)
        RaiseErrno(TReason::CannotOpen, FileName);
    if (!S_ISREG(Info.st_mode))
        RaiseReadError("Cannot open file", FileName, QStringLiteral("It is not a regular file."),
                       TReason::NotRegular);
    if (Info.st_size > MaxSize)
        RaiseReadError("Cannot open file", FileName,
                       QStringLiteral("It is larger than %1 MB.").arg(MaxSize / (1024 * 1024)),
                       TReason::TooLarge);
    // One byte more than allowed tells a file that grew since fstat.
    QByteArray Bytes = ReadUpTo(File.Fd(), MaxSize + 1, Info.st_size, FileName);
    if (Bytes.size() > MaxSize)
        RaiseReadError("Cannot read file", FileName,
                       QStringLiteral("It is larger than %1 MB.").arg(MaxSize / (1024 * 1024)),
                       TReason::TooLarge);
    return Bytes;
}

TFileHead ReadSmallUtf16File(const QString& FileName, TTextBlocks& Blocks, QString& Text,
                             qint64 HeadBytes, qint64 MaxSize) {
    Text = QString();
    const TReadFd File(FileName);
    TFileHead Head = HeadOfOpened(File.Fd(), FileName);
    if (!Head.Regular || Head.Size > MaxSize)
        return Head;
    // The whole file, one byte more to tell a file that grew, and the terminating 0.
    const qint64 Room = Head.Size + 1;
    char16_t* Units = Blocks.Reserve(qsizetype(Room / 2 + 2));
    auto* Buffer = reinterpret_cast<char*>(Units);
    const qint64 Done = ReadInto(File.Fd(), Buffer, Room, 0, Head.Size, FileName);
    if (Done <= Head.Size && IsPlainUtf16Le(Buffer, Done)) {
        Head.Bytes = QByteArray(Buffer, qMin(Done, HeadBytes));
        Text = Blocks.Take(Units + 1, qsizetype(Done / 2 - 1));
        return Head;
    }
    // Another form, or a file that grew while it was read: its bytes as they are.
    Head.Bytes = QByteArray(Buffer, Done);
    if (Done > Head.Size) {
        Head.Bytes += ReadUpTo(File.Fd(), MaxSize + 1 - Done, 0, FileName);
        if (Head.Bytes.size() > MaxSize) {
            Head.Size = Head.Bytes.size();
            Head.Bytes.clear();
        }
    }
    return Head;
}

char16_t* TTextBlocks::Reserve(qsizetype Units) {
    const bool Long = Units > OwnBlockFrom;
    TBlock& Block = Long ? FOwn : FShared;
    if (Block.Size - Block.Used < Units)
        NewBlock(Block, Long ? Units : BlockUnits);
    MakeResident(Block, Block.Used + Units);
    FLast = &Block;
    return Block.Base + Block.Used;
}

QString TTextBlocks::Take(char16_t* Begin, qsizetype Units) {
    Q_ASSERT(FLast && Begin >= FLast->Base && Begin + Units < FLast->Base + FLast->Size + 1);
    TBlock& Block = *FLast;
    Begin[Units] = 0;
    Block.Used = (Begin - Block.Base) + Units + 1;
    QString::DataPointer& Shared = Block.Memory.data_ptr();
    Shared.ref();
    return QString(QString::DataPointer(Shared.d_ptr(), Begin, Units));
}

void TTextBlocks::NewBlock(TBlock& Block, qsizetype Units) {
    Block = TBlock();
    Block.Memory = QString(Units, Qt::Uninitialized);
    Block.Base = Block.Memory.data_ptr().data();
    Block.Size = Units;
}

// The advice asks the kernel for the pages at once (Linux 5.14 and later); without it every
// page comes as it is first written, as usual.
void TTextBlocks::MakeResident(TBlock& Block, qsizetype UpTo) {
    if (UpTo <= Block.Resident)
        return;
    Block.Resident = qMin(Block.Size, qMax(UpTo, Block.Resident + ResidentStep));
#ifdef MADV_POPULATE_WRITE
    // Whole pages of the block only.
    const auto Page = quintptr(getpagesize());
    const quintptr From = qMax(Block.ResidentEnd, (quintptr(Block.Base) + Page - 1) & ~(Page - 1));
    const quintptr To = quintptr(Block.Base + Block.Resident) & ~(Page - 1);
    if (To > From) {
        ::madvise(reinterpret_cast<void*>(From), To - From, MADV_POPULATE_WRITE);
        Block.ResidentEnd = To;
    }
#endif
}

QString SharedTail(QString Text, qsizetype From) {
    Q_ASSERT(From >= 0 && From <= Text.size());
    QString::DataPointer& Data = Text.data_ptr();
    if (!Data.isMutable())
        return Text.sliced(From);
    Data.ref();
    return QString(QString::DataPointer(Data.d_ptr(), Data.data() + From, Data.size - From));
}
