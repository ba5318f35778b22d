#include "PageHeadCache.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryFile>

#include <chrono>

#include <cstdio>

namespace {

constexpr quint32 CacheMagic = 0x4E4C4843; // "NLHC"
constexpr quint16 CacheVersion = 1;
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

void TPageHeadCache::Load() {
    QFile File(FFileName);
    if (!File.open(QIODevice::ReadOnly) || File.size() > MaxCacheSize)
        return;
    const QByteArray Bytes = File.readAll();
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
    // A file cut short or with anything after the heads is not one this program wrote whole.
    if (Stream.status() == QDataStream::Ok && Stream.atEnd())
        FKept = std::move(Kept);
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
    if (FNoted.isEmpty() && FSeen == FKept.size())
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
    // Whole or not at all, but without waiting for the disk: a cache lost in a crash only
    // makes the next start read the heads.
    QTemporaryFile File(FFileName + QStringLiteral(".XXXXXX"));
    if (!File.open() || File.write(Bytes) != Bytes.size() || !File.flush())
        return;
    if (std::rename(QFile::encodeName(File.fileName()).constData(),
                    QFile::encodeName(FFileName).constData()) == 0)
        File.setAutoRemove(false);
}
