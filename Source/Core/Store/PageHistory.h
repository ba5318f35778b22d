#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QThread;

// ---- the keeping rule ----

// One stored version as the keeping rule sees it.
struct THistoryStamp {
    qint64 TimeMs = 0;      // when it was recorded, milliseconds since the epoch
    bool Immediate = false; // recorded before a big change (see TPageHistory::Record)
};

// Which versions of one page stay, for versions ordered newest first: every version of the last
// 24 hours that was recorded immediately, and otherwise one a minute for 24 hours, one an hour
// for 7 days, one a day for 90 days and one a week after that (the newest of each such period;
// periods are counted from the epoch, so that thinning again later keeps what it kept before).
// The newest version is always kept.
QList<bool> VersionsToKeep(const QList<THistoryStamp>& Versions, qint64 NowMs);

// ---- what the history delivers ----

struct THistoryVersion {
    qint64 Id = 0;
    qint64 TimeMs = 0;
    QString Title;
    qint64 Length = 0;  // characters of the text
    qint64 Added = 0;   // characters this version has that the next newer one has not
    qint64 Removed = 0; // characters the next newer one has that this version has not
};
using THistoryVersions = QList<THistoryVersion>;

// A page deleted within the days its history is kept, with its last recorded state.
struct THistoryDeletedPage {
    QString Key;
    QString Title;
    QString Text;
    qint64 DeletedMs = 0;
};
using THistoryDeletedPages = QList<THistoryDeletedPage>;

// How many characters a change from Old to New removed and added, judged by what the two have in
// common at their start and end: a select-all-and-type removes all of Old.
struct TTextChange {
    qint64 Added = 0;
    qint64 Removed = 0;
};
TTextChange CompareTexts(QStringView Old, QStringView New);

// ---- the store ----

// The history of every page: a SQLite database (write-ahead logging) holding each recorded
// version of a page (title and text as saved), the texts compressed and each distinct text
// stored once. Pages are known by their file's name, which stays while the page is moved.
//
// All work runs on a thread of its own: every call here only queues it, and queries answer
// through a callback on the asker's thread. The database is opened by the first piece of work,
// so creating this object costs the start a thread and nothing more. A damaged or foreign file
// (or a folder) where the database should be is moved aside with the time in its name and a new
// one is started; where no database can be written, history is off for the run. Each of these
// is told once, through Notice.
class TPageHistory : public QObject {
    Q_OBJECT
public:
    // FileName: the database; LimitBytes: the size beyond which the oldest versions go.
    TPageHistory(const QString& FileName, qint64 LimitBytes, QObject* Parent = nullptr);
    // Finishes the queued work first.
    ~TPageHistory() override;

    // Opens the database now (on its thread) if there is one and checks it through, so that a
    // fault is told before the first version; a new database is created only by the first
    // version. The check reads the whole file: called once a run, after the start.
    void Open();

    // Records the page's state as a version unless it is the page's newest one already. An
    // immediate version (before a big change) is kept for 24 hours whatever the rule says.
    // TimeMs: now when negative.
    void Record(const QString& Key, const QString& Title, const QString& Text, bool Immediate,
                qint64 TimeMs = -1);
    // The same with the title and text that Read gives, on the history's thread: a page's
    // state read from its file there, so that its text is in memory only while it is recorded.
    // Nothing is recorded when Read returns false.
    void RecordRead(const QString& Key, std::function<bool(QString& Title, QString& Text)> Read,
                    bool Immediate);
    // The page was deleted: its history is kept for HistoryDeletedDays from now.
    void PageDeleted(const QString& Key, qint64 TimeMs = -1);
    // A deleted page came back as the page Key: its history follows it.
    void PageRestored(const QString& OldKey, const QString& NewKey);
    void SetLimit(qint64 Bytes);

    // The page's versions, newest first, and one version's text; Done runs on Context's thread
    // (not at all when Context is gone by then).
    void Versions(const QString& Key, QObject* Context,
                  std::function<void(const THistoryVersions&)> Done);
    void VersionText(qint64 Id, QObject* Context, std::function<void(const QString&)> Done);
    void DeletedPages(QObject* Context, std::function<void(const THistoryDeletedPages&)> Done);

    // Waits until everything queued so far is done (the end of the run, tests).
    void Flush();
    // False once history is off for the run (known after the first piece of work).
    bool Enabled() const;

    static constexpr int DeletedDays = 30;
    static constexpr qint64 DefaultLimitBytes = 256ll * 1024 * 1024;

Q_SIGNALS:
    // A message for the user (database moved aside, history off); at most one of each a run.
    void Notice(const QString& Message);

private:
    class TDb;
    std::shared_ptr<TDb> FDb;
    QThread* FThread;
    QObject* FWorker;

    void Post(std::function<void(TDb&)> Work);
    template <typename T>
    void Answer(QPointer<QObject> Context, std::function<void(const T&)> Done, T Result);
};
