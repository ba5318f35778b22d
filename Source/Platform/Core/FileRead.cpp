#include "FileRead.h"

#include "AppExceptions.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseReadError(const char* What, const QString& FileName, const QString& Why) {
    throw EFileError(QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(What), FileName, Why));
}

[[noreturn]] void RaiseErrno(const char* What, const QString& FileName) {
    RaiseReadError(What, FileName, QString::fromLocal8Bit(std::strerror(errno)));
}

// An open file that closes itself.
class TReadFd {
public:
    explicit TReadFd(const QString& FileName)
        // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer.
        : FFd(::open(QFile::encodeName(FileName).constData(),
                     O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
        if (FFd < 0)
            RaiseErrno("Cannot open file", FileName);
    }
    ~TReadFd() { ::close(FFd); }
    TReadFd(const TReadFd&) = delete;
    TReadFd& operator=(const TReadFd&) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

// Reads up to Max bytes; fewer only at the end of the file. Expected (the size fstat gave) is
// what the buffer starts with, so a small file costs no more than its size.
QByteArray ReadUpTo(int Fd, qint64 Max, qint64 Expected, const QString& FileName) {
    QByteArray Bytes(qMin(Max, Expected + 1), Qt::Uninitialized);
    qint64 Done = 0;
    while (Done < Max) {
        if (Done == Bytes.size())
            Bytes.resize(qMin(Max, Bytes.size() * 2 + 4096));
        const ssize_t Got = ::read(Fd, Bytes.data() + Done, size_t(Bytes.size() - Done));
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            RaiseErrno("Cannot read file", FileName);
        if (Got == 0)
            break;
        Done += Got;
    }
    Bytes.truncate(Done);
    return Bytes;
}

} // namespace

namespace {

// Opens FileName and reads the beginning of a regular file: MaxBytes of it, or all of it when
// it is at most WholeUpTo bytes long and nothing otherwise.
TFileHead ReadHead(const QString& FileName, qint64 MaxBytes, qint64 WholeUpTo) {
    const TReadFd File(FileName);
    struct stat Info;
    if (::fstat(File.Fd(), &Info) != 0)
        RaiseErrno("Cannot open file", FileName);
    TFileHead Head;
    Head.Regular = S_ISREG(Info.st_mode);
    if (!Head.Regular)
        return Head;
    Head.Size = Info.st_size;
    Head.ModifiedNs = qint64(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec;
    Head.Inode = quint64(Info.st_ino);
    if (WholeUpTo < 0) {
        Head.Bytes = ReadUpTo(File.Fd(), MaxBytes, Head.Size, FileName);
        return Head;
    }
    if (Head.Size > WholeUpTo)
        return Head;
    // One byte more than the limit tells a file that grew since fstat.
    Head.Bytes = ReadUpTo(File.Fd(), WholeUpTo + 1, Head.Size, FileName);
    if (Head.Bytes.size() > WholeUpTo) {
        Head.Size = Head.Bytes.size();
        Head.Bytes.clear();
    }
    return Head;
}

} // namespace

TFileHead ReadFileHead(const QString& FileName, qint64 MaxBytes) {
    return ReadHead(FileName, MaxBytes, -1);
}

TFileHead ReadSmallFile(const QString& FileName, qint64 MaxSize) {
    return ReadHead(FileName, 0, MaxSize);
}

QByteArray ReadRegularFile(const QString& FileName, qint64 MaxSize) {
    const TReadFd File(FileName);
    struct stat Info;
    if (::fstat(File.Fd(), &Info) != 0)
        RaiseErrno("Cannot open file", FileName);
    if (!S_ISREG(Info.st_mode))
        RaiseReadError("Cannot open file", FileName, QStringLiteral("It is not a regular file."));
    if (Info.st_size > MaxSize)
        RaiseReadError("Cannot open file", FileName,
                       QStringLiteral("It is larger than %1 MB.").arg(MaxSize / (1024 * 1024)));
    // One byte more than allowed tells a file that grew since fstat.
    QByteArray Bytes = ReadUpTo(File.Fd(), MaxSize + 1, Info.st_size, FileName);
    if (Bytes.size() > MaxSize)
        RaiseReadError("Cannot read file", FileName,
                       QStringLiteral("It is larger than %1 MB.").arg(MaxSize / (1024 * 1024)));
    return Bytes;
}
