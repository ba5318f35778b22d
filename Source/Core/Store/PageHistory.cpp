#include "Core/Store/PageHistory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <xxhash.h>
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace {

constexpr qint64 MinuteMs = 60 * 1000;
constexpr qint64 HourMs = 60 * MinuteMs;
constexpr qint64 DayMs = 24 * HourMs;
constexpr qint64 WeekMs = 7 * DayMs;

// The length of one period of the keeping rule for a version of that age.
qint64 PeriodFor(qint64 AgeMs) {
    if (AgeMs < DayMs)
        return MinuteMs;
    if (AgeMs < 7 * DayMs)
        return HourMs;
    if (AgeMs < 90 * DayMs)
        return DayMs;
    return WeekMs;
}

} // namespace

QList<bool> VersionsToKeep(const QList<THistoryStamp>& Versions, qint64 NowMs) {
    QList<bool> Keep(Versions.size(), false);
    QSet<QPair<qint64, qint64>> Taken; // (period, number of the period since the epoch)
    for (qsizetype I = 0; I < Versions.size(); ++I) {
        const THistoryStamp& V = Versions.at(I);
        const qint64 Age = NowMs - V.TimeMs;
        const qint64 Period = PeriodFor(Age);
        const QPair<qint64, qint64> Slot(Period, V.TimeMs / Period);
        const bool Free = !Taken.contains(Slot);
        Taken.insert(Slot);
        Keep[I] = I == 0 || Free || (V.Immediate && Age < DayMs);
    }
    return Keep;
}

// ---- texts read piece by piece ----

namespace {

// Texts are stored in pieces of this many characters: a page of hundreds of megabytes is
// recorded and compared with a piece or two of each text in memory beside it.
constexpr qsizetype ChunkChars = 2 * 1024 * 1024;

// A text as its pieces: every piece but the last has ChunkChars characters.
class TPieces {
public:
    virtual ~TPieces() = default;
    virtual qint64 Length() const = 0;
    // Valid until the next call; shorter than it should be only when stored data is damaged.
    virtual QStringView Piece(qint64 Seq) = 0;
};

class TTextPieces : public TPieces {
public:
    explicit TTextPieces(QStringView Text) : FText(Text) {}
    qint64 Length() const override { return FText.size(); }
    QStringView Piece(qint64 Seq) override {
        return FText.mid(qsizetype(Seq * ChunkChars), ChunkChars);
    }

private:
    QStringView FText;
};

// How many characters A and B (of N characters each at least) have in common at their start, or
// at their end: compared a block at a time by memcmp, which is many times faster than a
// character at a time, then within the block that differs.
qsizetype SamePrefix(const QChar* A, const QChar* B, qsizetype N) {
    constexpr qsizetype Block = 512;
    qsizetype At = 0;
    while (At + Block <= N && std::memcmp(A + At, B + At, Block * sizeof(QChar)) == 0)
        At += Block;
    return std::mismatch(A + At, A + N, B + At).first - A;
}

qsizetype SameSuffix(const QChar* AEnd, const QChar* BEnd, qsizetype N) {
    constexpr qsizetype Block = 512;
    qsizetype Back = 0;
    while (Back + Block <= N &&
           std::memcmp(AEnd - Back - Block, BEnd - Back - Block, Block * sizeof(QChar)) == 0)
        Back += Block;
    const auto Stop =
        std::mismatch(std::make_reverse_iterator(AEnd - Back), std::make_reverse_iterator(AEnd - N),
                      std::make_reverse_iterator(BEnd - Back));
    return Back + (Stop.first - std::make_reverse_iterator(AEnd - Back));
}

// How many characters two texts have in common at their start (Head) and, after that, at their
// end (Tail): what a change from one to the other kept.
struct TCommonEnds {
    qint64 Head = 0;
    qint64 Tail = 0;
};

TCommonEnds CommonEnds(TPieces& A, TPieces& B) {
    const qint64 Shorter = qMin(A.Length(), B.Length());
    TCommonEnds Ends;
    while (Ends.Head < Shorter) {
        const qint64 Seq = Ends.Head / ChunkChars;
        const qsizetype At = qsizetype(Ends.Head % ChunkChars);
        const QStringView PA = A.Piece(Seq).mid(At), PB = B.Piece(Seq).mid(At);
        const qsizetype N =
            qsizetype(qMin<qint64>(qMin(PA.size(), PB.size()), Shorter - Ends.Head));
        const qsizetype Same = SamePrefix(PA.data(), PB.data(), N);
        Ends.Head += Same;
        if (N == 0 || Same != N)
            break;
    }
    // The two texts' pieces do not line up from the end: each side walks its own.
    while (Ends.Tail < Shorter - Ends.Head) {
        const qint64 EndA = A.Length() - Ends.Tail, EndB = B.Length() - Ends.Tail;
        const qint64 SeqA = (EndA - 1) / ChunkChars, SeqB = (EndB - 1) / ChunkChars;
        const QStringView PA =
            A.Piece(SeqA).first(qMin(A.Piece(SeqA).size(), qsizetype(EndA - SeqA * ChunkChars)));
        const QStringView PB =
            B.Piece(SeqB).first(qMin(B.Piece(SeqB).size(), qsizetype(EndB - SeqB * ChunkChars)));
        const qsizetype N =
            qsizetype(qMin<qint64>(qMin(PA.size(), PB.size()), Shorter - Ends.Head - Ends.Tail));
        const qsizetype Same = SameSuffix(PA.data() + PA.size(), PB.data() + PB.size(), N);
        Ends.Tail += Same;
        if (N == 0 || Same != N)
            break;
    }
    return Ends;
}

// The change from a text of OldLength characters to one of NewLength.
TTextChange ChangeOf(qint64 OldLength, qint64 NewLength, TCommonEnds Ends) {
    return {NewLength - Ends.Head - Ends.Tail, OldLength - Ends.Head - Ends.Tail};
}

} // namespace

TTextChange CompareTexts(QStringView Old, QStringView New) {
    TTextPieces OldPieces(Old), NewPieces(New);
    return ChangeOf(Old.size(), New.size(), CommonEnds(OldPieces, NewPieces));
}

// ---- the database, used on the history's thread only ----

namespace {

// Marks the file as this program's history ("NLKH"); any other value is a foreign database.
constexpr qint64 ApplicationId = 0x4E4C4B48;
// The layout of the tables (PRAGMA user_version). 0: the first one, with SHA-256 keys and
// qCompress pieces; 2: each version keeps what it added and removed against the next newer one,
// texts are keyed by XXH3-128 and new pieces are zstd frames (old pieces stay readable).
constexpr int FormatVersion = 2;
// zstd's fastest levels: a version of a page of megabytes is recorded in milliseconds, and page
// texts still shrink to a third or less.
constexpr int PackLevel = 1;
// The first bytes of every zstd frame. A qCompress piece starts with its length, big-endian,
// which for a piece of ChunkChars characters never starts with this byte.
constexpr char ZstdMagic[] = {'\x28', '\xB5', '\x2F', '\xFD'};

// SQLite's result codes for a file that is no database of its kind, or a damaged one.
bool IsDamage(const QSqlError& Error) {
    const int Code = Error.nativeErrorCode().toInt();
    return (Code & 0xFF) == 26 || (Code & 0xFF) == 11;
}

QByteArrayView Bytes(QStringView Text) {
    return {reinterpret_cast<const char*>(Text.utf16()), Text.size() * qsizetype(sizeof(char16_t))};
}

// The key of a text: a hash to find texts that may be the same; a full comparison decides.
QByteArray HashOf(QStringView Text) {
    const QByteArrayView Raw = Bytes(Text);
    XXH128_canonical_t Canonical;
    XXH128_canonicalFromHash(&Canonical, XXH3_128bits(Raw.data(), size_t(Raw.size())));
    return QByteArray(reinterpret_cast<const char*>(Canonical.digest), sizeof(Canonical.digest));
}

// A piece as stored: a zstd frame that knows its own size. Packed in Buffer, kept from piece to
// piece: a new buffer of megabytes each time costs as much in page faults as the packing.
QByteArray Pack(ZSTD_CCtx* Context, std::vector<char>& Buffer, QByteArrayView Raw) {
    Buffer.resize(ZSTD_compressBound(size_t(Raw.size())));
    const size_t Size = ZSTD_compressCCtx(Context, Buffer.data(), Buffer.size(), Raw.data(),
                                          size_t(Raw.size()), PackLevel);
    if (ZSTD_isError(Size))
        return QByteArray();
    return QByteArray(Buffer.data(), qsizetype(Size));
}

// A stored piece's text, in either form; a damaged piece gives what can be read of it (nothing
// beyond the size a piece can have).
QString Unpack(ZSTD_DCtx* Context, const QByteArray& Packed) {
    if (!Packed.startsWith(QByteArrayView(ZstdMagic, sizeof(ZstdMagic)))) {
        const QByteArray Raw = qUncompress(Packed);
        return QString(reinterpret_cast<const QChar*>(Raw.constData()),
                       Raw.size() / qsizetype(sizeof(char16_t)));
    }
    const unsigned long long Size =
        ZSTD_getFrameContentSize(Packed.constData(), size_t(Packed.size()));
    if (Size == 0 || Size == ZSTD_CONTENTSIZE_UNKNOWN || Size == ZSTD_CONTENTSIZE_ERROR ||
        Size > ChunkChars * sizeof(char16_t))
        return QString();
    QString Text(qsizetype(Size / sizeof(char16_t)), Qt::Uninitialized);
    const size_t Got =
        ZSTD_decompressDCtx(Context, Text.data(), size_t(Text.size()) * sizeof(char16_t),
                            Packed.constData(), size_t(Packed.size()));
    if (ZSTD_isError(Got))
        return QString();
    Text.truncate(qsizetype(Got / sizeof(char16_t)));
    return Text;
}

qint64 NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

class TPageHistory::TDb {
public:
    TDb(QString FileName, qint64 Limit)
        : Limit(Limit), FFileName(std::move(FileName)), FPacker(ZSTD_createCCtx()),
          FUnpacker(ZSTD_createDCtx()) {}
    ~TDb() {
        Close();
        ZSTD_freeCCtx(FPacker);
        ZSTD_freeDCtx(FUnpacker);
    }

    std::atomic<bool> Off = false;
    qint64 Limit;
    std::function<void(const QString&)> OnNotice;

    bool Ready() {
        if (!FOpened) {
            FOpened = true;
            Open();
        }
        return !Off;
    }
    // Opens what is in the database's place, if anything, and checks it once; a new one waits
    // for the first work.
    void OpenExisting() {
        if (QFileInfo::exists(FFileName) && Ready())
            CheckOnce();
    }
    void Close();
    void Record(const QString& Key, const QString& Title, const QString& Text, bool Immediate,
                qint64 Time);
    void PageDeleted(const QString& Key, qint64 Time);
    void PageRestored(const QString& OldKey, const QString& NewKey);
    THistoryVersions Versions(const QString& Key);
    QString VersionText(qint64 Id);
    THistoryDeletedPages DeletedPages();
    void ApplyLimit();

private:
    class TStoredPieces;
    // A page's newest version as the next recording compares with it.
    struct TNewest {
        qint64 Id = -1;
        QString Title;
        qint64 TextId = -1;
        qint64 Length = 0;
        qint64 Time = 0;
    };

    QString FFileName;
    QString FConnection;
    bool FOpened = false;
    bool FChecked = false;
    bool FWriteFailed = false;
    // The last text read or recorded, for the next comparison (a page edited again is compared
    // with its newest version without unpacking it).
    QHash<qint64, QString> FTextCache;
    // When each page's versions were last all put to the keeping rule.
    QHash<QString, qint64> FThinnedAt;
    QSqlError FLastError;
    ZSTD_CCtx* FPacker;
    std::vector<char> FPackBuffer;
    ZSTD_DCtx* FUnpacker;

    void Open();
    bool TryOpen(QSqlError& Error);
    bool Migrate(QSqlQuery& Query, QSqlError& Error);
    void CheckOnce();
    bool MoveAside(QString& Moved);
    void TellMovedAside(const QString& Moved);
    void TurnOff();
    QSqlDatabase Db() const { return QSqlDatabase::database(FConnection, false); }
    QSqlQuery Exec(const QString& Sql, const QVariantList& Values = {});
    bool Run(QSqlQuery& Query, const QString& Sql, const QVariantList& Values);
    TNewest NewestOf(const QString& Key);
    qint64 StoreText(const QString& Text, const QByteArray& Hash, const TNewest& Newest,
                     TCommonEnds Ends);
    qint64 FindText(const QString& Text, const QByteArray& Hash, qsizetype& Candidates);
    QString ReadText(qint64 TextId);
    TCommonEnds CommonEndsOf(qint64 TextA, qint64 LengthA, qint64 TextB, qint64 LengthB);
    bool SetChange(qint64 VersionId, TTextChange Change);
    void Thin(const QString& Key, qint64 Now);
    void DropUnusedTexts(const QList<qint64>& TextIds);
    void PurgeDeleted(qint64 Now);
    void ReportWriteFailure(const QSqlError& Error);
};

void TPageHistory::TDb::Open() {
    QFileInfo Info(FFileName);
    QString Moved;
    if (Info.isDir() || (Info.exists() && !Info.isFile())) {
        if (!MoveAside(Moved))
            return TurnOff();
    }
    QSqlError Error;
    if (!TryOpen(Error)) {
        Close();
        if (!IsDamage(Error) || !Moved.isEmpty() || !MoveAside(Moved))
            return TurnOff();
        if (!TryOpen(Error)) {
            Close();
            return TurnOff();
        }
    }
    if (!Moved.isEmpty())
        TellMovedAside(Moved);
    PurgeDeleted(NowMs());
}

void TPageHistory::TDb::TellMovedAside(const QString& Moved) {
    if (OnNotice)
        OnNotice(tr("页面历史数据库 “%1” 已损坏或不是本程序的文件，已改名为 “%2” "
                    "保留，并开始了新的页面历史。")
                     .arg(QDir::toNativeSeparators(FFileName), QDir::toNativeSeparators(Moved)));
}

// Reading every page of the file takes long for a big history: done once a run, on this thread,
// after the start (a header that is no database's is found by the open itself). A damaged file
// is put aside and a new history started, as at the open.
void TPageHistory::TDb::CheckOnce() {
    if (std::exchange(FChecked, true) || Off)
        return;
    QSqlQuery Q = Exec(QStringLiteral("PRAGMA quick_check"));
    const bool Damaged =
        Q.next() ? Q.value(0).toString() != QStringLiteral("ok") : IsDamage(FLastError);
    Q.finish();
    if (!Damaged)
        return;
    Close();
    QString Moved;
    QSqlError Error;
    if (!MoveAside(Moved) || !TryOpen(Error)) {
        Close();
        return TurnOff();
    }
    FTextCache.clear();
    TellMovedAside(Moved);
}

// Opens the file and makes sure it is a history this program can write. Error: why not.
bool TPageHistory::TDb::TryOpen(QSqlError& Error) {
    static std::atomic<int> Count = 0;
    FConnection = QStringLiteral("PageHistory%1").arg(++Count);
    QSqlDatabase D = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    D.setDatabaseName(FFileName);
    if (!D.open()) {
        Error = D.lastError();
        return false;
    }
    QSqlQuery Q(D);
    const auto Step = [&Q, &Error](const QString& Sql) {
        if (Q.exec(Sql))
            return true;
        Error = Q.lastError();
        return false;
    };
    // A foreign database: any other application id on a file that holds tables.
    if (!Step(QStringLiteral("PRAGMA application_id")) || !Q.next())
        return false;
    const qint64 Id = Q.value(0).toLongLong();
    if (!Step(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !Q.next())
        return false;
    const bool Empty = Q.value(0).toLongLong() == 0;
    if (!Empty && Id != ApplicationId) {
        Error = QSqlError(QString(), QStringLiteral("foreign"), QSqlError::UnknownError,
                          QStringLiteral("26"));
        return false;
    }
    const QStringList Setup = {
        QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"),
        QStringLiteral("PRAGMA journal_mode = WAL"),
        QStringLiteral("PRAGMA synchronous = NORMAL"),
        QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId),
        QStringLiteral("CREATE TABLE IF NOT EXISTS texts(id INTEGER PRIMARY KEY, hash BLOB NOT "
                       "NULL UNIQUE, length INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS chunks(text INTEGER NOT NULL, seq INTEGER NOT "
                       "NULL, data BLOB NOT NULL, PRIMARY KEY(text, seq))"),
        // added, removed: against the next newer version; null while there is none (and for
        // versions recorded before they were kept).
        QStringLiteral("CREATE TABLE IF NOT EXISTS versions(id INTEGER PRIMARY KEY, page TEXT NOT "
                       "NULL, time INTEGER NOT NULL, immediate INTEGER NOT NULL, title TEXT NOT "
                       "NULL, text INTEGER NOT NULL, added INTEGER, removed INTEGER)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS versions_page ON versions(page, time)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS versions_text ON versions(text)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS deleted(page TEXT PRIMARY KEY, time INTEGER "
                       "NOT NULL)"),
    };
    for (const QString& Sql : Setup)
        if (!Step(Sql))
            return false;
    if (Empty)
        return Step(QStringLiteral("PRAGMA user_version = %1").arg(FormatVersion));
    return Migrate(Q, Error);
}

// A history of an earlier layout gets the columns of this one; what they hold for its versions
// is worked out when a page's list is first asked for.
bool TPageHistory::TDb::Migrate(QSqlQuery& Q, QSqlError& Error) {
    if (!Q.exec(QStringLiteral("PRAGMA user_version")) || !Q.next()) {
        Error = Q.lastError();
        return false;
    }
    if (Q.value(0).toInt() >= FormatVersion)
        return true;
    const QStringList Steps = {
        QStringLiteral("BEGIN"),
        QStringLiteral("ALTER TABLE versions ADD COLUMN added INTEGER"),
        QStringLiteral("ALTER TABLE versions ADD COLUMN removed INTEGER"),
        QStringLiteral("PRAGMA user_version = %1").arg(FormatVersion),
        QStringLiteral("COMMIT"),
    };
    for (const QString& Sql : Steps)
        if (!Q.exec(Sql)) {
            Error = Q.lastError();
            Q.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    return true;
}

// Puts whatever is in the database's place aside under a name with the time, with its journal.
bool TPageHistory::TDb::MoveAside(QString& Moved) {
    Moved = FFileName + QStringLiteral(".damaged-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QDir().rename(FFileName, Moved)) {
        Moved.clear();
        return false;
    }
    for (const QString& Suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFileInfo::exists(FFileName + Suffix))
            QDir().rename(FFileName + Suffix, Moved + Suffix);
    return true;
}

void TPageHistory::TDb::TurnOff() {
    Close();
    Off = true;
    if (OnNotice)
        OnNotice(tr("页面历史数据库 “%1” 无法写入，本次运行不记录页面历史。")
                     .arg(QDir::toNativeSeparators(FFileName)));
}

void TPageHistory::TDb::Close() {
    if (FConnection.isEmpty())
        return;
    {
        QSqlDatabase D = Db();
        if (D.isOpen())
            D.close();
    }
    QSqlDatabase::removeDatabase(FConnection);
    FConnection.clear();
}

bool TPageHistory::TDb::Run(QSqlQuery& Query, const QString& Sql, const QVariantList& Values) {
    Query.setForwardOnly(true);
    if (!Query.prepare(Sql)) {
        FLastError = Query.lastError();
        return false;
    }
    for (const QVariant& Value : Values)
        Query.addBindValue(Value);
    if (Query.exec())
        return true;
    FLastError = Query.lastError();
    return false;
}

QSqlQuery TPageHistory::TDb::Exec(const QString& Sql, const QVariantList& Values) {
    QSqlQuery Query(Db());
    Run(Query, Sql, Values);
    return Query;
}

void TPageHistory::TDb::ReportWriteFailure(const QSqlError& Error) {
    if (FWriteFailed)
        return;
    FWriteFailed = true;
    if (OnNotice)
        OnNotice(tr("页面历史无法写入：%1").arg(Error.text()));
}

// A stored text, one or two of its pieces unpacked at a time.
class TPageHistory::TDb::TStoredPieces : public TPieces {
public:
    TStoredPieces(TDb& Db, qint64 TextId, qint64 Length) : FDb(Db), FLength(Length) {
        FQuery = QSqlQuery(Db.Db());
        FQuery.setForwardOnly(true);
        FQuery.prepare(QStringLiteral("SELECT data FROM chunks WHERE text = ? AND seq = ?"));
        FQuery.bindValue(0, TextId);
    }
    qint64 Length() const override { return FLength; }
    QStringView Piece(qint64 Seq) override {
        for (TCached& C : FCache)
            if (C.Seq == Seq)
                return C.Text;
        // The piece asked for least recently goes.
        std::swap(FCache[0], FCache[1]);
        TCached& C = FCache[0];
        C.Seq = Seq;
        FQuery.bindValue(1, Seq);
        C.Text = FQuery.exec() && FQuery.next()
                     ? Unpack(FDb.FUnpacker, FQuery.value(0).toByteArray())
                     : QString();
        FQuery.finish();
        return C.Text;
    }

private:
    struct TCached {
        qint64 Seq = -1;
        QString Text;
    };
    TDb& FDb;
    qint64 FLength;
    QSqlQuery FQuery;
    TCached FCache[2];
};

TPageHistory::TDb::TNewest TPageHistory::TDb::NewestOf(const QString& Key) {
    QSqlQuery Q =
        Exec(QStringLiteral("SELECT v.id, v.title, v.text, t.length, v.time FROM versions v JOIN "
                            "texts t ON t.id = v.text WHERE v.page = ? ORDER BY v.time "
                            "DESC, v.id DESC LIMIT 1"),
             {Key});
    if (!Q.next())
        return {};
    return {Q.value(0).toLongLong(), Q.value(1).toString(), Q.value(2).toLongLong(),
            Q.value(3).toLongLong(), Q.value(4).toLongLong()};
}

// A stored text equal to Text, found by its hash and compared in full, so that two texts that
// share a hash are never taken for one; -1 when there is none. Candidates: how many share it.
qint64 TPageHistory::TDb::FindText(const QString& Text, const QByteArray& Hash,
                                   qsizetype& Candidates) {
    // Texts that share a hash with one stored earlier carry a byte more in their key.
    QSqlQuery Q = Exec(QStringLiteral("SELECT id, length FROM texts WHERE hash >= ? AND hash < ?"),
                       {Hash, QByteArray(Hash + '\xFF')});
    QList<QPair<qint64, qint64>> Found;
    while (Q.next())
        Found.append({Q.value(0).toLongLong(), Q.value(1).toLongLong()});
    Q.finish();
    Candidates = Found.size();
    for (const auto& [Id, Length] : Found) {
        if (Length != Text.size())
            continue;
        TStoredPieces Stored(*this, Id, Length);
        TTextPieces Given(Text);
        if (CommonEnds(Stored, Given).Head == Length)
            return Id;
    }
    return -1;
}

// The text's row, stored now unless the same text is stored already. A piece that the page's
// newest version has as it is (before the first change, or after the last one when the length
// stayed) is copied as stored rather than packed again: a small edit of a page of megabytes
// packs a piece or two.
qint64 TPageHistory::TDb::StoreText(const QString& Text, const QByteArray& Hash,
                                    const TNewest& Newest, TCommonEnds Ends) {
    qsizetype Candidates = 0;
    if (const qint64 Found = FindText(Text, Hash, Candidates); Found >= 0)
        return Found;
    QByteArray Key = Hash;
    if (Candidates > 0)
        Key.append(char(Candidates));
    QSqlQuery Insert(Db());
    if (!Run(Insert, QStringLiteral("INSERT INTO texts(hash, length) VALUES (?, ?)"),
             {Key, qint64(Text.size())}))
        return -1;
    const qint64 Id = Insert.lastInsertId().toLongLong();
    const qint64 SameFrom = Newest.Id >= 0 && Newest.Length == Text.size()
                                ? Text.size() - Ends.Tail
                                : std::numeric_limits<qint64>::max();
    QSqlQuery Chunk(Db());
    QSqlQuery Copy(Db());
    Chunk.prepare(QStringLiteral("INSERT INTO chunks(text, seq, data) VALUES (?, ?, ?)"));
    Copy.prepare(QStringLiteral("INSERT INTO chunks(text, seq, data) SELECT ?, seq, data FROM "
                                "chunks WHERE text = ? AND seq = ?"));
    for (qsizetype At = 0, Seq = 0; At < Text.size() || Seq == 0; At += ChunkChars, ++Seq) {
        const bool Kept =
            Newest.Id >= 0 && Text.size() > 0 && (At + ChunkChars <= Ends.Head || At >= SameFrom);
        if (Kept) {
            Copy.bindValue(0, Id);
            Copy.bindValue(1, Newest.TextId);
            Copy.bindValue(2, qint64(Seq));
            if (Copy.exec() && Copy.numRowsAffected() == 1)
                continue;
        }
        // Packed when the piece is new, or (a damaged history) missing where it was expected.
        const QByteArray Packed =
            Pack(FPacker, FPackBuffer, Bytes(QStringView(Text).mid(At, ChunkChars)));
        Chunk.addBindValue(Id);
        Chunk.addBindValue(qint64(Seq));
        Chunk.addBindValue(Packed);
        if (Packed.isEmpty() || !Chunk.exec()) {
            FLastError = Chunk.lastError();
            return -1;
        }
    }
    return Id;
}

QString TPageHistory::TDb::ReadText(qint64 TextId) {
    if (auto It = FTextCache.constFind(TextId); It != FTextCache.cend())
        return *It;
    QString Text;
    QSqlQuery Q =
        Exec(QStringLiteral("SELECT data FROM chunks WHERE text = ? ORDER BY seq"), {TextId});
    while (Q.next())
        Text.append(Unpack(FUnpacker, Q.value(0).toByteArray()));
    FTextCache.clear();
    FTextCache.insert(TextId, Text);
    return Text;
}

TCommonEnds TPageHistory::TDb::CommonEndsOf(qint64 TextA, qint64 LengthA, qint64 TextB,
                                            qint64 LengthB) {
    if (TextA == TextB)
        return {LengthA, 0};
    TStoredPieces A(*this, TextA, LengthA), B(*this, TextB, LengthB);
    return CommonEnds(A, B);
}

bool TPageHistory::TDb::SetChange(qint64 VersionId, TTextChange Change) {
    return Exec(QStringLiteral("UPDATE versions SET added = ?, removed = ? WHERE id = ?"),
                {Change.Added, Change.Removed, VersionId})
        .isActive();
}

// The new version is compared with the page's newest one as it is stored (a piece at a time):
// that tells whether it is new at all, and what the newest one added and removed against it,
// which the list of versions shows without reading any text.
void TPageHistory::TDb::Record(const QString& Key, const QString& Title, const QString& Text,
                               bool Immediate, qint64 GivenTime) {
    if (!Ready())
        return;
    const QByteArray Hash = HashOf(Text);
    QSqlDatabase D = Db();
    D.transaction();
    const TNewest Newest = NewestOf(Key);
    // A clock set back does not put the version behind the one it was compared with.
    const qint64 Time = qMax(GivenTime, Newest.Time);
    TCommonEnds Ends;
    if (const auto Cached = FTextCache.constFind(Newest.TextId); Cached != FTextCache.cend()) {
        TTextPieces Known(*Cached), Given(Text);
        Ends = CommonEnds(Known, Given);
    } else if (Newest.Id >= 0) {
        TStoredPieces Stored(*this, Newest.TextId, Newest.Length);
        TTextPieces Given(Text);
        Ends = CommonEnds(Stored, Given);
    }
    const bool SameText =
        Newest.Id >= 0 && Newest.Length == Text.size() && Ends.Head == Text.size();
    const bool Same = SameText && Newest.Title == Title;
    bool Ok = true;
    qint64 NewTextId = -1;
    // The state before a big change must outlive the thinning, also when it was recorded
    // already as an ordinary version.
    if (Same && Immediate)
        Ok = Exec(QStringLiteral("UPDATE versions SET immediate = 1 WHERE id = ?"), {Newest.Id})
                 .isActive();
    if (!Same) {
        const qint64 TextId = SameText ? Newest.TextId : StoreText(Text, Hash, Newest, Ends);
        QSqlQuery Insert(Db());
        Ok = TextId >= 0 &&
             Run(Insert,
                 QStringLiteral("INSERT INTO versions(page, time, immediate, title, text) VALUES "
                                "(?, ?, ?, ?, ?)"),
                 {Key, Time, int(Immediate), Title.isNull() ? QStringLiteral("") : Title, TextId});
        if (Ok && Newest.Id >= 0)
            Ok = SetChange(Newest.Id, ChangeOf(Text.size(), Newest.Length, Ends));
        if (Ok)
            Thin(Key, Time);
        NewTextId = TextId;
    }
    if (!Ok || !D.commit()) {
        const QSqlError Error = Ok ? D.lastError() : FLastError;
        D.rollback();
        ReportWriteFailure(Error);
        return;
    }
    if (NewTextId >= 0) {
        FTextCache.clear();
        FTextCache.insert(NewTextId, Text);
    }
    if (!Same)
        ApplyLimit();
}

// Whether a version stays depends only on the newer ones: a new version can take the place of
// the one before it, which the newest three show. The others change only as they age, which
// the whole list put to the rule every few minutes follows; a page with thousands of versions
// is thus not read through at every recording.
// A version whose next newer one goes is compared with the one that is its next newer now.
void TPageHistory::TDb::Thin(const QString& Key, qint64 Now) {
    constexpr qint64 AgeingMs = 10 * MinuteMs;
    const auto Last = FThinnedAt.constFind(Key);
    const bool All = Last == FThinnedAt.cend() || Now < *Last || Now - *Last >= AgeingMs;
    if (All)
        FThinnedAt.insert(Key, Now);
    QSqlQuery Q = Exec(QStringLiteral("SELECT v.id, v.time, v.immediate, v.text, t.length FROM "
                                      "versions v JOIN texts t ON t.id = v.text WHERE v.page = ? "
                                      "ORDER BY v.time DESC, v.id DESC LIMIT ?"),
                       {Key, All ? qint64(-1) : qint64(3)});
    QList<qint64> Ids, TextIds, Lengths;
    QList<THistoryStamp> Stamps;
    while (Q.next()) {
        Ids.append(Q.value(0).toLongLong());
        Stamps.append({Q.value(1).toLongLong(), Q.value(2).toBool()});
        TextIds.append(Q.value(3).toLongLong());
        Lengths.append(Q.value(4).toLongLong());
    }
    Q.finish();
    const QList<bool> Keep = VersionsToKeep(Stamps, Now);
    QList<qint64> Dropped;
    qsizetype Newer = -1; // the nearest newer version that stays
    for (qsizetype I = 0; I < Ids.size(); ++I) {
        if (!Keep.at(I)) {
            Exec(QStringLiteral("DELETE FROM versions WHERE id = ?"), {Ids.at(I)});
            Dropped.append(TextIds.at(I));
            continue;
        }
        if (Newer >= 0 && Newer != I - 1)
            SetChange(Ids.at(I), ChangeOf(Lengths.at(Newer), Lengths.at(I),
                                          CommonEndsOf(TextIds.at(I), Lengths.at(I),
                                                       TextIds.at(Newer), Lengths.at(Newer))));
        Newer = I;
    }
    DropUnusedTexts(Dropped);
}

void TPageHistory::TDb::DropUnusedTexts(const QList<qint64>& TextIds) {
    for (qint64 Id : TextIds) {
        QSqlQuery Used =
            Exec(QStringLiteral("SELECT 1 FROM versions WHERE text = ? LIMIT 1"), {Id});
        if (Used.next())
            continue;
        Used.finish();
        Exec(QStringLiteral("DELETE FROM chunks WHERE text = ?"), {Id});
        Exec(QStringLiteral("DELETE FROM texts WHERE id = ?"), {Id});
        FTextCache.remove(Id);
    }
}

// The oldest versions go (never a page's newest) until the database fits its limit again.
void TPageHistory::TDb::ApplyLimit() {
    const auto UsedBytes = [this] {
        QSqlQuery Q = Exec(QStringLiteral("SELECT (SELECT page_count FROM pragma_page_count()) - "
                                          "(SELECT freelist_count FROM pragma_freelist_count()), "
                                          "(SELECT page_size FROM pragma_page_size())"));
        return Q.next() ? Q.value(0).toLongLong() * Q.value(1).toLongLong() : 0;
    };
    if (UsedBytes() <= Limit)
        return;
    QSqlDatabase D = Db();
    while (UsedBytes() > Limit) {
        D.transaction();
        QSqlQuery Q = Exec(
            QStringLiteral("SELECT id, text FROM versions v WHERE EXISTS (SELECT 1 FROM versions n "
                           "WHERE n.page = v.page AND (n.time > v.time OR (n.time = v.time AND "
                           "n.id > v.id))) ORDER BY time, id LIMIT 16"));
        QList<qint64> Ids, TextIds;
        while (Q.next()) {
            Ids.append(Q.value(0).toLongLong());
            TextIds.append(Q.value(1).toLongLong());
        }
        Q.finish();
        for (qint64 Id : Ids)
            Exec(QStringLiteral("DELETE FROM versions WHERE id = ?"), {Id});
        DropUnusedTexts(TextIds);
        D.commit();
        if (Ids.isEmpty())
            break;
    }
    Exec(QStringLiteral("PRAGMA incremental_vacuum"));
}

void TPageHistory::TDb::PageDeleted(const QString& Key, qint64 Time) {
    if (!Ready())
        return;
    Exec(QStringLiteral("INSERT OR REPLACE INTO deleted(page, time) VALUES (?, ?)"), {Key, Time});
    PurgeDeleted(Time);
}

void TPageHistory::TDb::PageRestored(const QString& OldKey, const QString& NewKey) {
    if (!Ready())
        return;
    QSqlDatabase D = Db();
    D.transaction();
    Exec(QStringLiteral("UPDATE versions SET page = ? WHERE page = ?"), {NewKey, OldKey});
    Exec(QStringLiteral("DELETE FROM deleted WHERE page = ?"), {OldKey});
    D.commit();
}

void TPageHistory::TDb::PurgeDeleted(qint64 Now) {
    const qint64 Before = Now - DeletedDays * DayMs;
    QSqlQuery Q = Exec(QStringLiteral("SELECT DISTINCT v.text FROM versions v JOIN deleted d ON "
                                      "v.page = d.page WHERE d.time < ?"),
                       {Before});
    QList<qint64> TextIds;
    while (Q.next())
        TextIds.append(Q.value(0).toLongLong());
    Q.finish();
    if (TextIds.isEmpty())
        return;
    QSqlDatabase D = Db();
    D.transaction();
    Exec(QStringLiteral("DELETE FROM versions WHERE page IN (SELECT page FROM deleted WHERE time "
                        "< ?)"),
         {Before});
    Exec(QStringLiteral("DELETE FROM deleted WHERE time < ?"), {Before});
    DropUnusedTexts(TextIds);
    D.commit();
}

// Each version's change is kept with it; versions recorded before that was so are compared
// here, once, and keep what was found.
THistoryVersions TPageHistory::TDb::Versions(const QString& Key) {
    THistoryVersions List;
    if (!Ready())
        return List;
    QSqlQuery Q = Exec(QStringLiteral("SELECT v.id, v.time, v.title, t.length, v.added, v.removed, "
                                      "v.text FROM versions v JOIN texts t ON t.id = v.text WHERE "
                                      "v.page = ? ORDER BY v.time DESC, v.id DESC"),
                       {Key});
    QList<qsizetype> Unknown;
    QList<qint64> TextIds;
    while (Q.next()) {
        List.append({Q.value(0).toLongLong(), Q.value(1).toLongLong(), Q.value(2).toString(),
                     Q.value(3).toLongLong(), Q.value(4).toLongLong(), Q.value(5).toLongLong()});
        TextIds.append(Q.value(6).toLongLong());
        if (List.size() > 1 && Q.value(4).isNull())
            Unknown.append(List.size() - 1);
    }
    Q.finish();
    if (Unknown.isEmpty())
        return List;
    QSqlDatabase D = Db();
    D.transaction();
    for (qsizetype I : Unknown) {
        THistoryVersion& V = List[I];
        const qint64 NewerLength = List.at(I - 1).Length;
        const TTextChange Change =
            ChangeOf(NewerLength, V.Length,
                     CommonEndsOf(TextIds.at(I), V.Length, TextIds.at(I - 1), NewerLength));
        V.Added = Change.Added;
        V.Removed = Change.Removed;
        SetChange(V.Id, Change);
    }
    D.commit();
    return List;
}

QString TPageHistory::TDb::VersionText(qint64 Id) {
    if (!Ready())
        return QString();
    QSqlQuery Q = Exec(QStringLiteral("SELECT text FROM versions WHERE id = ?"), {Id});
    return Q.next() ? ReadText(Q.value(0).toLongLong()) : QString();
}

THistoryDeletedPages TPageHistory::TDb::DeletedPages() {
    THistoryDeletedPages List;
    if (!Ready())
        return List;
    PurgeDeleted(NowMs());
    QSqlQuery Q = Exec(QStringLiteral(
        "SELECT d.page, d.time, (SELECT v.id FROM versions v WHERE v.page = d.page ORDER BY "
        "v.time DESC, v.id DESC LIMIT 1) FROM deleted d ORDER BY d.time DESC"));
    QList<qint64> Newest;
    while (Q.next()) {
        List.append({Q.value(0).toString(), QString(), QString(), Q.value(1).toLongLong()});
        Newest.append(Q.value(2).isNull() ? -1 : Q.value(2).toLongLong());
    }
    Q.finish();
    for (qsizetype I = 0; I < List.size(); ++I) {
        QSqlQuery V =
            Exec(QStringLiteral("SELECT title, text FROM versions WHERE id = ?"), {Newest.at(I)});
        if (V.next()) {
            List[I].Title = V.value(0).toString();
            List[I].Text = ReadText(V.value(1).toLongLong());
        }
    }
    List.removeIf(
        [](const THistoryDeletedPage& P) { return P.Title.isEmpty() && P.Text.isEmpty(); });
    return List;
}

// ---- TPageHistory ----

TPageHistory::TPageHistory(const QString& FileName, qint64 LimitBytes, QObject* Parent)
    : QObject(Parent), FDb(std::make_shared<TDb>(FileName, LimitBytes)), FThread(new QThread(this)),
      FWorker(new QObject) {
    FThread->setObjectName(QStringLiteral("PageHistory"));
    FWorker->moveToThread(FThread);
    // Queued to this object's thread: whoever listens sits there.
    FDb->OnNotice = [this](const QString& Message) {
        QMetaObject::invokeMethod(
            this, [this, Message] { Q_EMIT Notice(Message); }, Qt::QueuedConnection);
    };
    FThread->start(QThread::LowPriority);
}

TPageHistory::~TPageHistory() {
    Flush();
    Post([](TDb& Db) { Db.Close(); });
    FDb->OnNotice = nullptr;
    Flush();
    FThread->quit();
    FThread->wait();
    delete FWorker;
}

void TPageHistory::Post(std::function<void(TDb&)> Work) {
    QMetaObject::invokeMethod(
        FWorker, [Db = FDb, Work = std::move(Work)] { Work(*Db); }, Qt::QueuedConnection);
}

void TPageHistory::Flush() {
    QMetaObject::invokeMethod(
        FWorker, [] {}, Qt::BlockingQueuedConnection);
}

bool TPageHistory::Enabled() const {
    return !FDb->Off;
}

void TPageHistory::Open() {
    Post([](TDb& Db) { Db.OpenExisting(); });
}

void TPageHistory::Record(const QString& Key, const QString& Title, const QString& Text,
                          bool Immediate, qint64 TimeMs) {
    const qint64 Time = TimeMs < 0 ? NowMs() : TimeMs;
    Post([=](TDb& Db) { Db.Record(Key, Title, Text, Immediate, Time); });
}

void TPageHistory::RecordRead(const QString& Key,
                              std::function<bool(QString& Title, QString& Text)> Read,
                              bool Immediate) {
    const qint64 Time = NowMs();
    Post([=, Read = std::move(Read)](TDb& Db) {
        QString Title, Text;
        if (Read(Title, Text))
            Db.Record(Key, Title, Text, Immediate, Time);
    });
}

void TPageHistory::PageDeleted(const QString& Key, qint64 TimeMs) {
    const qint64 Time = TimeMs < 0 ? NowMs() : TimeMs;
    Post([=](TDb& Db) { Db.PageDeleted(Key, Time); });
}

void TPageHistory::PageRestored(const QString& OldKey, const QString& NewKey) {
    Post([=](TDb& Db) { Db.PageRestored(OldKey, NewKey); });
}

void TPageHistory::SetLimit(qint64 Bytes) {
    Post([=](TDb& Db) {
        Db.Limit = Bytes;
        if (Db.Ready())
            Db.ApplyLimit();
    });
}

// Runs Done with the result on this object's thread, if Context still exists then. The
// destructor finishes the queued work before this object goes.
template <typename T>
void TPageHistory::Answer(QPointer<QObject> Context, std::function<void(const T&)> Done, T Result) {
    QMetaObject::invokeMethod(
        this,
        [Context, Done = std::move(Done), Result = std::move(Result)] {
            if (Context)
                Done(Result);
        },
        Qt::QueuedConnection);
}

void TPageHistory::Versions(const QString& Key, QObject* Context,
                            std::function<void(const THistoryVersions&)> Done) {
    QPointer<QObject> Guard(Context);
    Post([=, this](TDb& Db) { Answer(Guard, Done, Db.Versions(Key)); });
}

void TPageHistory::VersionText(qint64 Id, QObject* Context,
                               std::function<void(const QString&)> Done) {
    QPointer<QObject> Guard(Context);
    Post([=, this](TDb& Db) { Answer(Guard, Done, Db.VersionText(Id)); });
}

void TPageHistory::DeletedPages(QObject* Context,
                                std::function<void(const THistoryDeletedPages&)> Done) {
    QPointer<QObject> Guard(Context);
    Post([=, this](TDb& Db) { Answer(Guard, Done, Db.DeletedPages()); });
}
