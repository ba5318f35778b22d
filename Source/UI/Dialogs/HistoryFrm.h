#pragma once

#include "Core/Store/PageHistory.h"
#include "UI/BaseFrm.h"

#include <QDateTime>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class TMainPages;
class TPageRecorder;

// The page history of one page: its versions, newest first (time, length, what each added and
// removed against the next newer one), the selected one's text with its differences from the
// page's current text marked, and the commands to bring a version back; beside it, the pages
// deleted in the last days, each of which can come back as a page.
class THistoryForm : public TBaseForm {
    Q_OBJECT
public:
    THistoryForm(QWidget* Owner, TMainPages* Pages, int PageIndex);

    QTabWidget* Tabs = nullptr;
    QListWidget* VersionList = nullptr;
    QTextBrowser* VersionView = nullptr;
    QPushButton* RestoreButton = nullptr;
    QPushButton* NewPageButton = nullptr;
    QPushButton* CopyButton = nullptr;
    QListWidget* DeletedList = nullptr;
    QTextBrowser* DeletedView = nullptr;
    QPushButton* BringBackButton = nullptr;

    // "今天 14:32", "昨天 09:05", a date with the time for older ones.
    static QString TimeText(qint64 TimeMs, const QDateTime& Now);
    // Text (a version) as HTML, its lines marked against Current: lines only the version has
    // in green, lines only Current has in red, the changed words inside them stronger.
    static QString DifferenceHtml(const QString& Current, const QString& Text);

Q_SIGNALS:
    // The list and the first version's text are shown (tests, benchmarks).
    void VersionShown();

private:
    TMainPages* FPages;
    TPageRecorder* FRecorder;
    TPageHistory* FHistory;
    QString FKey;
    THistoryVersions FVersions;
    THistoryDeletedPages FDeleted;
    // The text of the version shown, once it has come.
    QString FShownText;
    qint64 FShownId = -1;

    QWidget* CreateVersionsTab();
    QWidget* CreateDeletedTab();
    void ShowVersions(const THistoryVersions& Versions);
    void VersionSelected();
    void ShowDeleted(const THistoryDeletedPages& Pages);
    void DeletedSelected();
    // The page's position now (it may have moved); -1 when it is gone.
    int PageIndex() const;
    void RestoreVersion();
    void OpenAsNewPage();
    void CopyVersion();
    void BringBackDeleted();
    const THistoryVersion* SelectedVersion() const;
};

// Opens the history window of page PageIndex, or says that the history is off.
void ShowPageHistory(QWidget* Owner, TMainPages* Pages, int PageIndex);
