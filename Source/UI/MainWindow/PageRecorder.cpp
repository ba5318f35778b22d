#include "UI/MainWindow/PageRecorder.h"

#include "Core/AppUtils.h"
#include "Core/Settings/AppConfigMgr.h"
#include "Core/Store/DataManager.h"
#include "Core/Store/PageFile.h"
#include "Core/Store/PageHistory.h"
#include "UI/MainWindow/MainFrmPages.h"
#include "UI/MsgBox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// A page with no save for this long is recorded.
constexpr qint64 IdleMs = 60 * 1000;
// A save that removes more than this many characters, or more than a tenth of the page,
// records the state before it at once.
constexpr qint64 BigRemoval = 200;

qint64 NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// A saved file ends its text with a line break, which the editor's text may have or not (a
// page read from its file keeps it, typing at the end goes after it): versions are recorded
// without it, so that a state read from the file and the same state taken from the editor are
// one version, not two.
qsizetype TypedLength(QStringView Text) {
    return Text.endsWith(QLatin1StringView("\r\n")) ? Text.size() - 2 : Text.size();
}

} // namespace

TPageRecorder::TPageRecorder(QWidget* Window, TMainPages* Pages)
    : QObject(Pages), FWindow(Window), FPages(Pages), FIdleCheck(new QTimer(this)) {
    FIdleCheck->setInterval(5000);
    connect(FIdleCheck, &QTimer::timeout, this, [this] { RecordWaiting(true); });
}

QString TPageRecorder::KeyOf(int Index) {
    const QStringList& Files = DataMgr->FileNames();
    return Index >= 0 && Index < Files.size() ? QFileInfo(Files.at(Index)).fileName() : QString();
}

void TPageRecorder::Start() {
    FStarted = true;
    ApplyConfig();
}

void TPageRecorder::ApplyConfig() {
    if (!FStarted)
        return;
    const qint64 Limit = qint64(AppConfig->PageHistoryLimitMB()) * 1024 * 1024;
    if (!AppConfig->PageHistory()) {
        delete std::exchange(FHistory, nullptr);
        return;
    }
    if (FHistory) {
        FHistory->SetLimit(Limit);
        return;
    }
    FHistory = new TPageHistory(GetAppPath() + QStringLiteral("History.db"), Limit, this);
    connect(FHistory, &TPageHistory::Notice, this, &TPageRecorder::ShowNotice);
    // Opened once the window has been painted and the other pages read; a fault is told then
    // rather than at the first version.
    constexpr int OpenDelayMs = 1500;
    QTimer::singleShot(OpenDelayMs, FHistory, &TPageHistory::Open);
}

void TPageRecorder::ShowNotice(const QString& Message) {
    // Told when the window is free for it, never in the middle of a key.
    QTimer::singleShot(0, FWindow,
                       [Window = FWindow, Message] { MsgBox(Window, Message, mtWarning, {mbOK}); });
}

// Runs on the thread that writes: a page of megabytes is compared there, not while the user
// types. The state goes to the history from this object's thread.
TReplacing TPageRecorder::BeforeSave(int Index, const QString& Text) {
    if (!FHistory)
        return {};
    return [Self = QPointer<TPageRecorder>(this), Key = KeyOf(Index),
            FileName = DataMgr->FileNames().at(Index), Text](QStringView Content) {
        // The store's own form is compared where it lies; only a state to record is copied.
        QStringView Title, Stored;
        QString OtherTitle, OtherText;
        if (!StoredPageParts(Content, Title, Stored)) {
            TDataManager::SplitPageContent(Content.toString(), FileName, OtherTitle, OtherText);
            Title = OtherTitle;
            Stored = OtherText;
        }
        Stored = Stored.first(TypedLength(Stored));
        const qint64 Removed =
            CompareTexts(Stored, QStringView(Text).first(TypedLength(Text))).Removed;
        if (Removed <= BigRemoval && Removed * 10 <= Stored.size())
            return;
        const qint64 Time = NowMs();
        if (Self)
            QMetaObject::invokeMethod(
                Self, [Self, Key, Title = Title.toString(), Stored = Stored.toString(), Time] {
                    if (Self && Self->FHistory)
                        Self->FHistory->Record(Key, Title, Stored, true, Time);
                });
    };
}

void TPageRecorder::Saved(int Index) {
    if (!FHistory)
        return;
    FWaiting.insert(KeyOf(Index), {DataMgr->FileNames().at(Index), NowMs()});
    if (!FIdleCheck->isActive())
        FIdleCheck->start();
}

void TPageRecorder::RecordNow(int Index) {
    if (FHistory)
        RecordNow(Index, [Text = FPages->PageText(Index)] { return Text; });
    else
        FWaiting.remove(KeyOf(Index));
}

void TPageRecorder::RecordNow(int Index, std::function<QString()> MakeText) {
    const QString Key = KeyOf(Index);
    FWaiting.remove(Key);
    if (!FHistory)
        return;
    FHistory->RecordRead(
        Key,
        [Title = FPages->PageTitle(Index), MakeText = std::move(MakeText)](QString& ToTitle,
                                                                           QString& ToText) {
            ToTitle = Title;
            ToText = MakeText();
            ToText.truncate(TypedLength(ToText));
            return true;
        },
        true);
}

void TPageRecorder::Deleting(int Index) {
    RecordNow(Index);
    if (FHistory)
        FHistory->PageDeleted(KeyOf(Index));
}

void TPageRecorder::Leave() {
    RecordWaiting(false);
}

void TPageRecorder::Finish() {
    // States the store handed over while writing in the background, not taken in yet.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    Leave();
    if (FHistory)
        FHistory->Flush();
}

void TPageRecorder::RecordWaiting(bool OnlyIdle) {
    const qint64 Now = NowMs();
    for (auto It = FWaiting.begin(); It != FWaiting.end();) {
        if (OnlyIdle && Now - It->SavedMs < IdleMs) {
            ++It;
            continue;
        }
        if (FHistory)
            FHistory->RecordRead(
                It.key(),
                [FileName = It->FileName](QString& Title, QString& Text) {
                    if (!TDataManager::ReadPageContent(FileName, Title, Text))
                        return false;
                    Text.truncate(TypedLength(Text));
                    return true;
                },
                false);
        It = FWaiting.erase(It);
    }
    if (FWaiting.isEmpty())
        FIdleCheck->stop();
}
