#include "Platform/Core/AtomicFile.h"

#include "Platform/Core/AppExceptions.h"
#include "Platform/Core/FileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

[[noreturn]] void RaiseFileError(const char* What, const QString& FileName, int Error) {
    throw EFileError(
        QStringLiteral("%1 \"%2\". %3")
            .arg(QLatin1String(What), FileName, QString::fromLocal8Bit(std::strerror(Error))));
}

// The file a write to FileName should replace: symbolic links are followed, so a page kept
// elsewhere through a link stays there and the link stays a link.
QString ResolveTarget(const QString& FileName) {
    QFileInfo Info(FileName);
    for (int Hops = 0; Hops < 40 && Info.isSymLink(); ++Hops)
        Info.setFile(Info.symLinkTarget());
    return Info.isSymLink() ? FileName : Info.absoluteFilePath();
}

constexpr int SuffixLetters = 6;

bool IsSuffixLetter(QChar C) {
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9');
}

QByteArray RandomSuffix() {
    static const char Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray Suffix = '.' + QByteArray(SuffixLetters, 'X');
    for (qsizetype I = 1; I < Suffix.size(); ++I)
        Suffix[I] = Chars[QRandomGenerator::global()->bounded(int(sizeof(Chars) - 1))];
    return Suffix;
}

// A new temporary file beside Target with the permissions the target has (or a new file gets).
int CreateTempFile(const QByteArray& Target, QByteArray& TempName) {
    struct stat Old;
    const bool HadTarget = ::stat(Target.constData(), &Old) == 0 && S_ISREG(Old.st_mode);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        TempName = Target + RandomSuffix();
        const int Fd = ::open(TempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd >= 0) {
            if (HadTarget)
                ::fchmod(Fd, Old.st_mode & 07777);
            return Fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int Fd, const char* Data, qsizetype Size) {
    while (Size > 0) {
        const ssize_t Done = ::write(Fd, Data, static_cast<size_t>(Size));
        if (Done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data += Done;
        Size -= Done;
    }
    return true;
}

// Waits until every file's data is on the disk; the error of each (0 when it went well).
// Several waits at once let the file system put them into one journal commit: on a busy disk
// a thousand waits one after another take seconds, side by side a small part of that.
std::vector<int> FlushAll(const std::vector<int>& Fds) {
    constexpr std::size_t MaxThreads = 8;
    std::vector<int> Errors(Fds.size(), 0);
    std::atomic<std::size_t> Next{0};
    auto Flush = [&] {
        for (std::size_t I; (I = Next++) < Fds.size();)
            if (::fdatasync(Fds[I]) != 0)
                Errors[I] = errno;
    };
    std::vector<std::thread> Helpers;
    try {
        while (Helpers.size() + 1 < std::min(Fds.size(), MaxThreads))
            Helpers.emplace_back(Flush);
    } catch (const std::system_error&) {
        // Fewer helpers: this thread flushes the rest.
    }
    Flush();
    for (std::thread& Helper : Helpers)
        Helper.join();
    return Errors;
}

// Makes the renames themselves survive a power failure; a failure here loses nothing (the old
// content would come back whole), so it is not reported.
void SyncFolders(const std::set<QByteArray>& Folders) {
    for (const QByteArray& Folder : Folders) {
        const int Fd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd >= 0) {
            ::fsync(Fd);
            ::close(Fd);
        }
    }
}

// Whether the entry Name is a regular file that passes Check.
bool PassesCheck(const QByteArray& Name, const TAtomicFileWriter::TReplacedCheck& Check) {
    struct stat Info;
    if (::lstat(Name.constData(), &Info) != 0 || !S_ISREG(Info.st_mode))
        return false;
    try {
        return Check(ReadRegularFile(QFile::decodeName(Name)));
    } catch (const EFileError&) {
        return false;
    }
}

// Puts Temp in Target's place unless what is there fails Check; Kept tells that it did and
// stays. A check and a rename after it would leave a moment in which another program's rename
// onto Target goes unseen; exchanging the two names instead and looking at what came out
// leaves none. 0 when done, else the error.
int ReplaceChecked(const QByteArray& Temp, const QByteArray& Target,
                   const TAtomicFileWriter::TReplacedCheck& Check, bool& Kept) {
    Kept = false;
    const char* From = Temp.constData();
    const char* To = Target.constData();
    for (int Attempt = 0; Attempt < 8; ++Attempt) {
        if (::renameat2(AT_FDCWD, From, AT_FDCWD, To, RENAME_EXCHANGE) == 0) {
            // Temp now holds what stood in the target's place at that instant.
            if (PassesCheck(Temp, Check)) {
                ::unlink(From);
                return 0;
            }
            Kept = true;
            if (::renameat2(AT_FDCWD, From, AT_FDCWD, To, RENAME_EXCHANGE) == 0) {
                ::unlink(From);
                return 0;
            }
            return ::rename(From, To) == 0 ? 0 : errno;
        }
        if (errno == ENOENT) {
            if (::renameat2(AT_FDCWD, From, AT_FDCWD, To, RENAME_NOREPLACE) == 0)
                return 0;
            if (errno == EEXIST)
                continue; // another program put a file there in the meantime
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return errno;
        break;
    }
    // A file system that cannot exchange names: the check right before the rename leaves a
    // short moment only.
    struct stat Info;
    if (::lstat(To, &Info) == 0 && !PassesCheck(Target, Check)) {
        Kept = true;
        ::unlink(From);
        return 0;
    }
    return ::rename(From, To) == 0 ? 0 : errno;
}

} // namespace

bool IsAtomicTempName(const QString& Name, QString* Target) {
    const qsizetype Dot = Name.size() - SuffixLetters - 1;
    if (Dot < 1 || Name.at(Dot) != u'.')
        return false;
    for (qsizetype I = Dot + 1; I < Name.size(); ++I)
        if (!IsSuffixLetter(Name.at(I)))
            return false;
    if (Target)
        *Target = Name.left(Dot);
    return true;
}

TAtomicFileWriter::~TAtomicFileWriter() {
    DiscardFrom(0);
}

void TAtomicFileWriter::Add(const QString& FileName, const QByteArray& Bytes,
                            TReplacedCheck Check) {
    const QString Target = ResolveTarget(FileName);
    const QString Folder = QFileInfo(Target).absolutePath();
    if (!QDir().mkpath(Folder))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". The folder \"%2\" cannot be "
                                        "created.")
                             .arg(FileName, Folder));
    TPending Pending{FileName, QFile::encodeName(Target), {}, -1, std::move(Check)};
    // A read-only page stays as it is, as it would if it were written in place.
    if (::access(Pending.Target.constData(), F_OK) == 0 &&
        ::access(Pending.Target.constData(), W_OK) != 0)
        RaiseFileError("Cannot create file", FileName, errno);
    Pending.Fd = CreateTempFile(Pending.Target, Pending.TempName);
    if (Pending.Fd < 0)
        RaiseFileError("Cannot create file", FileName, errno);
    if (!WriteAll(Pending.Fd, Bytes.constData(), Bytes.size())) {
        const int Error = errno;
        ::close(Pending.Fd);
        ::unlink(Pending.TempName.constData());
        RaiseFileError("Cannot write file", FileName, Error);
    }
    // Start the write-back now so that Commit's waits overlap.
    ::sync_file_range(Pending.Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    FPending.push_back(std::move(Pending));
}

QStringList TAtomicFileWriter::Commit() {
    QStringList Kept;
    std::vector<int> Fds;
    for (const TPending& P : FPending)
        Fds.push_back(P.Fd);
    const std::vector<int> Errors = FlushAll(Fds);
    std::set<QByteArray> Folders;
    for (std::size_t I = 0; I < FPending.size(); ++I) {
        TPending& P = FPending[I];
        int Error = Errors[I];
        if (::close(std::exchange(P.Fd, -1)) != 0 && Error == 0)
            Error = errno;
        bool WasKept = false;
        if (Error == 0 && P.Check)
            Error = ReplaceChecked(P.TempName, P.Target, P.Check, WasKept);
        else if (Error == 0 && ::rename(P.TempName.constData(), P.Target.constData()) != 0)
            Error = errno;
        if (Error != 0) {
            const QString FileName = P.FileName;
            DiscardFrom(I);
            SyncFolders(Folders);
            RaiseFileError("Cannot write file", FileName, Error);
        }
        P.TempName.clear();
        if (WasKept)
            Kept.append(P.FileName);
        Folders.insert(P.Target.left(P.Target.lastIndexOf('/')));
    }
    FPending.clear();
    SyncFolders(Folders);
    return Kept;
}

void TAtomicFileWriter::DiscardFrom(std::size_t First) {
    for (std::size_t I = First; I < FPending.size(); ++I) {
        if (FPending[I].Fd >= 0)
            ::close(FPending[I].Fd);
        if (!FPending[I].TempName.isEmpty())
            ::unlink(FPending[I].TempName.constData());
    }
    FPending.clear();
}
