#include "UI/MainWindow/PageRecorder.h"

#include "Core/AppUtils.h"
#include "Core/Settings/AppConfigMgr.h"
#include "Core/Store/DataManager.h"
#include "Core/Store/PageHistory.h"
#include "UI/MainWindow/MainFrmPages.h"
#include "UI/MsgBox.h"

#include <QDateTime>
#include <QFileInfo>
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

void TPageRecorder::Loaded(int Index, const QString& Text) {
    FKnown.insert(KeyOf(Index), {FPages->PageTitle(Index), Text});
}

void TPageRecorder::BeforeSave(int Index, const QString& Text) {
    const auto It = FKnown.constFind(KeyOf(Index));
    if (!FHistory || It == FKnown.cend())
        return;
    const qint64 Removed = CompareTexts(It->Text, Text).Removed;
    if (Removed > BigRemoval || Removed * 10 > It->Text.size())
        FHistory->Record(It.key(), It->Title, It->Text, true);
}

void TPageRecorder::Saved(int Index, const QString& Text) {
    const QString Key = KeyOf(Index);
    const TState State{FPages->PageTitle(Index), Text, NowMs()};
    FKnown.insert(Key, State);
    if (!FHistory)
        return;
    FWaiting.insert(Key, State);
    if (!FIdleCheck->isActive())
        FIdleCheck->start();
}

// The text as the editor has it, the form every other version of the page is recorded in; an
// edit not saved yet is saved within a second, which records its state again.
void TPageRecorder::Renamed(int Index) {
    Saved(Index, FPages->PageText(Index));
}

void TPageRecorder::RecordNow(int Index) {
    RecordNow(Index, FPages->PageText(Index));
}

void TPageRecorder::RecordNow(int Index, const QString& Text) {
    const QString Key = KeyOf(Index);
    const TState State{FPages->PageTitle(Index), Text};
    FKnown.insert(Key, State);
    FWaiting.remove(Key);
    if (FHistory)
        FHistory->Record(Key, State.Title, State.Text, true);
}

void TPageRecorder::Deleting(int Index) {
    RecordNow(Index);
    const QString Key = KeyOf(Index);
    FKnown.remove(Key);
    if (FHistory)
        FHistory->PageDeleted(Key);
}

void TPageRecorder::Leave() {
    RecordWaiting(false);
}

void TPageRecorder::Finish() {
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
            FHistory->Record(It.key(), It->Title, It->Text, false);
        It = FWaiting.erase(It);
    }
    if (FWaiting.isEmpty())
        FIdleCheck->stop();
}
