#include "Core/Store/PageHistory.h"

#include <QCryptographicHash>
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

#include <atomic>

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

TTextChange CompareTexts(QStringView Old, QStringView New) {
    const qsizetype Shorter = qMin(Old.size(), New.size());
    qsizetype Head = 0;
    while (Head < Shorter && Old[Head] == New[Head])
        ++Head;
    qsizetype Tail = 0;
    while (Tail < Shorter - Head && Old[Old.size() - 1 - Tail] == New[New.size() - 1 - Tail])
        ++Tail;
    return {New.size() - Head - Tail, Old.size() - Head - Tail};
}

// ---- the database, used on the history's thread only ----

namespace {

// Marks the file as this program's history ("NLKH"); any other value is a foreign database.
constexpr qint64 ApplicationId = 0x4E4C4B48;
// Texts are compressed in pieces of this many characters: a page of hundreds of megabytes is
// recorded with one piece in memory beside it.
constexpr qsizetype ChunkChars = 2 * 1024 * 1024;

// SQLite's result codes for a file that is no database of its kind, or a damaged one.
bool IsDamage(const QSqlError& Error) {
    const int Code = Error.nativeErrorCode().toInt();
    return (Code & 0xFF) == 26 || (Code & 0xFF) == 11;
}

QByteArrayView Bytes(QStringView Text) {
    return {reinterpret_cast<const char*>(Text.utf16()), Text.size() * qsizetype(sizeof(char16_t))};
}

QByteArray HashOf(QStringView Text) {
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    for (qsizetype At = 0; At < Text.size(); At += ChunkChars)
        Hash.addData(Bytes(Text.mid(At, ChunkChars)));
    return Hash.result();
}

qint64 NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

class TPageHistory::TDb {
public:
    TDb(QString FileName, qint64 Limit) : Limit(Limit), FFileName(std::move(FileName)) {}
    ~TDb() { Close(); }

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
    // Opens what is in the database's place, if anything; a new one waits for the first work.
    void OpenExisting() {
        if (QFileInfo::exists(FFileName))
            Ready();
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
    QString FFileName;
    QString FConnection;
    bool FOpened = false;
    bool FWriteFailed = false;
    QHash<qint64, QString> FTextCache; // the last text read, for the next comparison
    QSqlError FLastError;

    void Open();
    bool TryOpen(QSqlError& Error);
    bool MoveAside(QString& Moved);
    void TurnOff();
    QSqlDatabase Db() const { return QSqlDatabase::database(FConnection, false); }
    QSqlQuery Exec(const QString& Sql, const QVariantList& Values = {});
    bool Run(QSqlQuery& Query, const QString& Sql, const QVariantList& Values);
    qint64 StoreText(const QString& Text);
    QString ReadText(qint64 TextId);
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
    if (!Moved.isEmpty() && OnNotice)
        OnNotice(tr("页面历史数据库 “%1” 已损坏或不是本程序的文件，已改名为 “%2” "
                    "保留，并开始了新的页面历史。")
                     .arg(QDir::toNativeSeparators(FFileName), QDir::toNativeSeparators(Moved)));
    PurgeDeleted(NowMs());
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
    if (!Empty) {
        if (!Step(QStringLiteral("PRAGMA quick_check")) || !Q.next())
            return false;
        if (Q.value(0).toString() != QStringLiteral("ok")) {
            Error = QSqlError(QString(), Q.value(0).toString(), QSqlError::UnknownError,
                              QStringLiteral("11"));
            return false;
        }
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
        QStringLiteral("CREATE TABLE IF NOT EXISTS versions(id INTEGER PRIMARY KEY, page TEXT NOT "
                       "NULL, time INTEGER NOT NULL, immediate INTEGER NOT NULL, title TEXT NOT "
                       "NULL, text INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS versions_page ON versions(page, time)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS versions_text ON versions(text)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS deleted(page TEXT PRIMARY KEY, time INTEGER "
                       "NOT NULL)"),
    };
    for (const QString& Sql : Setup)
        if (!Step(Sql))
            return false;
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

// The text's row, stored now unless the same text is stored already.
qint64 TPageHistory::TDb::StoreText(const QString& Text) {
    const QByteArray Hash = HashOf(Text);
    QSqlQuery Found = Exec(QStringLiteral("SELECT id FROM texts WHERE hash = ?"), {Hash});
    if (Found.next())
        return Found.value(0).toLongLong();
    QSqlQuery Insert(Db());
    if (!Run(Insert, QStringLiteral("INSERT INTO texts(hash, length) VALUES (?, ?)"),
             {Hash, qint64(Text.size())}))
        return -1;
    const qint64 Id = Insert.lastInsertId().toLongLong();
    QSqlQuery Chunk(Db());
    Chunk.prepare(QStringLiteral("INSERT INTO chunks(text, seq, data) VALUES (?, ?, ?)"));
    for (qsizetype At = 0, Seq = 0; At < Text.size() || Seq == 0; At += ChunkChars, ++Seq) {
        const QByteArrayView Piece = Bytes(QStringView(Text).mid(At, ChunkChars));
        Chunk.addBindValue(Id);
        Chunk.addBindValue(qint64(Seq));
        Chunk.addBindValue(
            qCompress(reinterpret_cast<const uchar*>(Piece.data()), qsizetype(Piece.size())));
        if (!Chunk.exec()) {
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
    while (Q.next()) {
        const QByteArray Raw = qUncompress(Q.value(0).toByteArray());
        Text.append(QStringView(reinterpret_cast<const char16_t*>(Raw.constData()),
                                Raw.size() / qsizetype(sizeof(char16_t))));
    }
    FTextCache.clear();
    FTextCache.insert(TextId, Text);
    return Text;
}

void TPageHistory::TDb::Record(const QString& Key, const QString& Title, const QString& Text,
                               bool Immediate, qint64 Time) {
    if (!Ready())
        return;
    QSqlDatabase D = Db();
    D.transaction();
    const qint64 TextId = StoreText(Text);
    QSqlQuery Newest = Exec(QStringLiteral("SELECT title, text, id FROM versions WHERE page = ? "
                                           "ORDER BY time DESC, id DESC LIMIT 1"),
                            {Key});
    const bool Same = Newest.next() && Newest.value(0).toString() == Title &&
                      Newest.value(1).toLongLong() == TextId;
    const qint64 NewestId = Same ? Newest.value(2).toLongLong() : -1;
    Newest.finish();
    bool Ok = TextId >= 0;
    // The state before a big change must outlive the thinning, also when it was recorded
    // already as an ordinary version.
    if (Ok && Same && Immediate)
        Ok = Exec(QStringLiteral("UPDATE versions SET immediate = 1 WHERE id = ?"), {NewestId})
                 .isActive();
    if (Ok && !Same) {
        QSqlQuery Insert(Db());
        Ok = Run(Insert,
                 QStringLiteral("INSERT INTO versions(page, time, immediate, title, text) VALUES "
                                "(?, ?, ?, ?, ?)"),
                 {Key, Time, int(Immediate), Title.isNull() ? QStringLiteral("") : Title, TextId});
        if (Ok)
            Thin(Key, Time);
    }
    if (!Ok || !D.commit()) {
        const QSqlError Error = Ok ? D.lastError() : FLastError;
        D.rollback();
        ReportWriteFailure(Error);
        return;
    }
    if (!Same)
        ApplyLimit();
}

void TPageHistory::TDb::Thin(const QString& Key, qint64 Now) {
    QSqlQuery Q = Exec(QStringLiteral("SELECT id, time, immediate, text FROM versions WHERE page "
                                      "= ? ORDER BY time DESC, id DESC"),
                       {Key});
    QList<qint64> Ids, TextIds;
    QList<THistoryStamp> Stamps;
    while (Q.next()) {
        Ids.append(Q.value(0).toLongLong());
        Stamps.append({Q.value(1).toLongLong(), Q.value(2).toBool()});
        TextIds.append(Q.value(3).toLongLong());
    }
    Q.finish();
    const QList<bool> Keep = VersionsToKeep(Stamps, Now);
    QList<qint64> Dropped;
    for (qsizetype I = 0; I < Ids.size(); ++I) {
        if (Keep.at(I))
            continue;
        Exec(QStringLiteral("DELETE FROM versions WHERE id = ?"), {Ids.at(I)});
        Dropped.append(TextIds.at(I));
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

THistoryVersions TPageHistory::TDb::Versions(const QString& Key) {
    THistoryVersions List;
    if (!Ready())
        return List;
    QSqlQuery Q = Exec(QStringLiteral("SELECT v.id, v.time, v.title, t.length, v.text FROM "
                                      "versions v JOIN texts t ON t.id = v.text WHERE v.page = ? "
                                      "ORDER BY v.time DESC, v.id DESC"),
                       {Key});
    QList<qint64> TextIds;
    while (Q.next()) {
        List.append({Q.value(0).toLongLong(), Q.value(1).toLongLong(), Q.value(2).toString(),
                     Q.value(3).toLongLong()});
        TextIds.append(Q.value(4).toLongLong());
    }
    Q.finish();
    // Each text is read once, as the list goes from the newest to the oldest. Texts of more
    // than a million characters are not read for the list: their lengths tell the change.
    constexpr qint64 MaxCompared = 1024 * 1024;
    QString Newer;
    for (qsizetype I = 0; I < List.size(); ++I) {
        THistoryVersion& V = List[I];
        const QString Text = V.Length <= MaxCompared ? ReadText(TextIds.at(I)) : QString();
        if (I > 0 && TextIds.at(I) != TextIds.at(I - 1)) {
            const qint64 NewerLength = List.at(I - 1).Length;
            const TTextChange Change = V.Length <= MaxCompared && NewerLength <= MaxCompared
                                           ? CompareTexts(Newer, Text)
                                           : TTextChange{qMax<qint64>(V.Length - NewerLength, 0),
                                                         qMax<qint64>(NewerLength - V.Length, 0)};
            V.Added = Change.Added;
            V.Removed = Change.Removed;
        }
        Newer = Text;
    }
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
