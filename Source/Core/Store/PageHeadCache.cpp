#include "Core/Store/PageHeadCache.h"

#include "Platform/Core/AppExceptions.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QSet>
#include <QTemporaryFile>

#include <chrono>

#include <cstdio>

namespace {

constexpr quint32 CacheMagic = 0x4E4C4843; // "NLHC"
constexpr quint16 CacheVersion = 2;
// What follows the heads: a hash of everything before it.
constexpr QCryptographicHash::Algorithm ChecksumAlgorithm = QCryptographicHash::Sha256;
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;
// Far more than any cache of real pages; a larger file is not this program's.
constexpr qint64 MaxCacheSize = qint64(64) * 1024 * 1024;
// The coarsest clock of a file system in use (FAT's two seconds), and some room.
constexpr qint64 SettledNs = qint64(3) * 1000 * 1000 * 1000;

qint64 NowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

QDataStream& operator<<(QDataStream& Stream, const TPageHeadCache::THead& Head) {
    return Stream << Head.Size << Head.ModifiedNs << Head.Inode << qint32(Head.Index) << Head.Title;
}

QDataStream& operator>>(QDataStream& Stream, TPageHeadCache::THead& Head) {
    qint32 Index = 0;
    Stream >> Head.Size >> Head.ModifiedNs >> Head.Inode >> Index >> Head.Title;
    Head.Index = Index;
    return Stream;
}

} // namespace

TPageHeadCache::TPageHeadCache(QString FileName)
    : FFileName(std::move(FileName)), FStartNs(NowNs()) {
    Load();
}

QByteArray TPageHeadCache::Checksum(QByteArrayView Bytes) {
    return QCryptographicHash::hash(Bytes, ChecksumAlgorithm);
}

void TPageHeadCache::Load() {
    QByteArray Bytes;
    try {
        // Never a link, pipe or device and never more than a cache of real pages takes: the
        // start must neither wait for a writer nor fill the memory.
        Bytes = ReadRegularFile(FFileName, MaxCacheSize, TLinks::Refuse);
    } catch (const EFileError&) {
        return;
    }
    // Damage anywhere, even where the heads would still read, shows in the hash.
    const qsizetype ChecksumSize = QCryptographicHash::hashLength(ChecksumAlgorithm);
    if (Bytes.size() < ChecksumSize ||
        Checksum(QByteArrayView(Bytes).first(Bytes.size() - ChecksumSize)) !=
            QByteArrayView(Bytes).last(ChecksumSize))
        return;
    Bytes.chop(ChecksumSize);
    QDataStream Stream(Bytes);
    Stream.setVersion(StreamVersion);
    quint32 Magic = 0;
    quint16 Version = 0;
    quint32 Count = 0;
    Stream >> Magic >> Version >> Count;
    if (Stream.status() != QDataStream::Ok || Magic != CacheMagic || Version != CacheVersion)
        return;
    QHash<QString, THead> Kept;
    // Each head takes more than 32 bytes: a count beyond that is damage.
    Kept.reserve(qMin(qsizetype(Count), Bytes.size() / 32));
    for (quint32 I = 0; I < Count && Stream.status() == QDataStream::Ok; ++I) {
        QString Name;
        THead Head;
        Stream >> Name >> Head;
        Kept.insert(Name, Head);
    }
    // A file cut short or with anything after the heads is not one this program wrote whole;
    // two files at one position, or one before the first, are no store's.
    if (Stream.status() == QDataStream::Ok && Stream.atEnd() && Kept.size() == qsizetype(Count) &&
        HasDistinctIndexes(Kept))
        FKept = std::move(Kept);
}

bool TPageHeadCache::HasDistinctIndexes(const QHash<QString, THead>& Heads) {
    QSet<int> Indexes;
    Indexes.reserve(Heads.size());
    for (const THead& Head : Heads) {
        if (Head.Index < 0 || Indexes.contains(Head.Index))
            return false;
        Indexes.insert(Head.Index);
    }
    return true;
}

void TPageHeadCache::Forget() {
    FKept.clear();
    FSeen = 0;
    FForgotten = true;
}

const TPageHeadCache::THead* TPageHeadCache::Find(const QString& Name, const TFileHead& File) {
    const auto Kept = FKept.find(Name);
    if (!File.Regular || Kept == FKept.end() || Kept->Size != File.Size ||
        Kept->ModifiedNs != File.ModifiedNs || Kept->Inode != File.Inode)
        return nullptr;
    if (!Kept->Seen) {
        Kept->Seen = true;
        ++FSeen;
    }
    return &*Kept;
}

void TPageHeadCache::Note(const QString& Name, const TFileHead& File, int Index,
                          const QString& Title) {
    if (File.ModifiedNs <= FStartNs - SettledNs)
        FNoted.insert(Name, {File.Size, File.ModifiedNs, File.Inode, Index, Title});
}

void TPageHeadCache::Save() const {
    // Every file as the last start left it, and no other: nothing to write.
    if (FNoted.isEmpty() && FSeen == FKept.size() && !FForgotten)
        return;
    QByteArray Bytes;
    {
        QDataStream Stream(&Bytes, QIODevice::WriteOnly);
        Stream.setVersion(StreamVersion);
        Stream << CacheMagic << CacheVersion << quint32(FSeen + FNoted.size());
        for (auto Head = FKept.constBegin(); Head != FKept.constEnd(); ++Head)
            if (Head->Seen)
                Stream << Head.key() << Head.value();
        for (auto Head = FNoted.constBegin(); Head != FNoted.constEnd(); ++Head)
            Stream << Head.key() << Head.value();
    }
    Bytes += Checksum(Bytes);
    // Whole or not at all, but without waiting for the disk: a cache lost in a crash only
    // makes the next start read the heads.
    QTemporaryFile File(FFileName + QStringLiteral(".XXXXXX"));
    if (!File.open() || File.write(Bytes) != Bytes.size() || !File.flush())
        return;
    if (std::rename(QFile::encodeName(File.fileName()).constData(),
                    QFile::encodeName(FFileName).constData()) == 0)
        File.setAutoRemove(false);
}
