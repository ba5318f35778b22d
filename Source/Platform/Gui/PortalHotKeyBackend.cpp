/*
 * Keeps the desktop's global shortcuts in step with the wanted keys through D-Bus calls to the
 * portal. RegisterHotKey and UnregisterHotKey edit FWanted and schedule Sync, which closes an
 * outdated session or creates a new one. Creation leads on to ListShortcuts and, if that list
 * lacks a wanted key, to BindShortcuts; TakeShortcuts then enters the granted keys in FBound and
 * reports the others as lost. FBusy and FClosing hold Sync back while a request or a close is
 * under way. Activated turns the portal's signal into HotKeyPressed for keys in FBound.
 */
#include "Platform/Gui/PortalHotKeyBackend.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// A response code of the portal's requests: anything else is a refusal or an error.
constexpr uint ResponseSuccess = 0;
// Request also passes this to a handler itself when the call fails, as no Response signal follows
// then.
constexpr uint ResponseFailed = 2;

// One entry of a bind request or of its answer: a(sa{sv}).
struct TPortalShortcut {
    QString Id;
    QVariantMap Properties;
};

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace, which is
// closed before it and reopened after.
Q_DECLARE_METATYPE(TPortalShortcut)

namespace {

// D-Bus structures carry no member names, so the order here and in the reader below must both
// follow (sa{sv}).
QDBusArgument& operator<<(QDBusArgument& Argument, const TPortalShortcut& Shortcut) {
    Argument.beginStructure();
    Argument << Shortcut.Id << Shortcut.Properties;
    Argument.endStructure();
    return Argument;
}

const QDBusArgument& operator>>(const QDBusArgument& Argument, TPortalShortcut& Shortcut) {
    Argument.beginStructure();
    Argument >> Shortcut.Id >> Shortcut.Properties;
    Argument.endStructure();
    return Argument;
}

// The static's initialiser runs once per process, however many backends are made. Without it
// QtDBus could not marshal the shortcut list of a request.
void RegisterPortalTypes() {
    static const bool Registered = [] {
        qDBusRegisterMetaType<TPortalShortcut>();
        qDBusRegisterMetaType<QList<TPortalShortcut>>();
        return true;
    }();
    Q_UNUSED(Registered);
}

// Key names of the desktop's notation (the X keysym names) by Windows virtual-key code: runs of
// codes whose names count along (a prefix and a first number or letter), and single keys.
struct TNameRun {
    quint8 FirstCode;
    quint8 LastCode;
    const char* Prefix;
    char First; // counted along from here; 0 for a single named key
};
constexpr TNameRun NameRuns[] = {
    {0x03, 0x03, "Cancel", 0},      {0x08, 0x08, "BackSpace", 0},   {0x09, 0x09, "Tab", 0},
    {0x0C, 0x0C, "Clear", 0},       {0x0D, 0x0D, "Return", 0},      {0x13, 0x13, "Pause", 0},
    {0x14, 0x14, "Caps_Lock", 0},   {0x1B, 0x1B, "Escape", 0},      {0x20, 0x20, "space", 0},
    {0x21, 0x21, "Prior", 0},       {0x22, 0x22, "Next", 0},        {0x23, 0x23, "End", 0},
    {0x24, 0x24, "Home", 0},        {0x25, 0x25, "Left", 0},        {0x26, 0x26, "Up", 0},
    {0x27, 0x27, "Right", 0},       {0x28, 0x28, "Down", 0},        {0x29, 0x29, "Select", 0},
    {0x2B, 0x2B, "Execute", 0},     {0x2C, 0x2C, "Print", 0},       {0x2D, 0x2D, "Insert", 0},
    {0x2E, 0x2E, "Delete", 0},      {0x2F, 0x2F, "Help", 0},        {0x30, 0x39, "", '0'},
    {0x41, 0x5A, "", 'a'},          {0x5D, 0x5D, "Menu", 0},        {0x60, 0x69, "KP_", '0'},
    {0x6A, 0x6A, "KP_Multiply", 0}, {0x6B, 0x6B, "KP_Add", 0},      {0x6C, 0x6C, "KP_Separator", 0},
    {0x6D, 0x6D, "KP_Subtract", 0}, {0x6E, 0x6E, "KP_Decimal", 0},  {0x6F, 0x6F, "KP_Divide", 0},
    {0x90, 0x90, "Num_Lock", 0},    {0x91, 0x91, "Scroll_Lock", 0},
};

// Empty for a code outside both the F range and the table. 0x7B gives 0x7B - 0x70 + 1 = 12, so
// "F12".
QString KeyName(quint8 Code) {
    // F1 to F24 count in numbers of two digits.
    if (Code >= 0x70 && Code <= 0x87)
        return QStringLiteral("F%1").arg(Code - 0x70 + 1);
    for (const TNameRun& Run : NameRuns)
        if (Code >= Run.FirstCode && Code <= Run.LastCode) {
            QString Name = QString::fromLatin1(Run.Prefix);
            // 0x43 lies in the run from 0x41 and gives 'a' + 2, so "c"; 0x65 gives "KP_" and '0' +
            // 5, so "KP_5".
            if (Run.First)
                Name += QChar(Run.First + (Code - Run.FirstCode));
            return Name;
        }
    return {};
}

// The portal names the object that answers a request after the caller and a token of its choice,
// so the answer can be listened for before the request is made.
QString RequestPath(const QDBusConnection& Bus, const QString& Token) {
    // The unique name ":1.42" becomes "1_42": the colon is cut off and dots turn into underscores,
    // as an object path may hold neither.
    QString Sender = Bus.baseService().mid(1);
    Sender.replace(u'.', u'_');
    return PortalPath + QStringLiteral("/request/") + Sender + u'/' + Token;
}

QList<TPortalShortcut> ShortcutsOf(const QVariant& Shortcuts) {
    // A list inside the answer's map arrives still packed as a QDBusArgument. A missing entry or
    // another type gives an empty list, which callers read as nothing granted.
    if (!Shortcuts.canConvert<QDBusArgument>())
        return {};
    return qdbus_cast<QList<TPortalShortcut>>(Shortcuts.value<QDBusArgument>());
}

QStringList ShortcutIds(const QVariant& Shortcuts) {
    QStringList Ids;
    for (const TPortalShortcut& Shortcut : ShortcutsOf(Shortcuts))
        Ids << Shortcut.Id;
    return Ids;
}

} // namespace

// Control and Shift with 0x41 give "CTRL+SHIFT+a". The fixed order of the parts matters: Sync and
// LoseAll compare these strings to tell whether a key has changed.
QString PortalTrigger(quint32 Modifiers, quint8 VirtualKeyCode) {
    const QString Key = KeyName(VirtualKeyCode);
    if (Key.isEmpty())
        return {};
    QStringList Parts;
    if (Modifiers & MOD_CONTROL)
        Parts << QStringLiteral("CTRL");
    if (Modifiers & MOD_ALT)
        Parts << QStringLiteral("ALT");
    if (Modifiers & MOD_SHIFT)
        Parts << QStringLiteral("SHIFT");
    if (Modifiers & MOD_WIN)
        Parts << QStringLiteral("LOGO");
    Parts << Key;
    return Parts.join(u'+');
}

// Waits for the Response signal of one request and hands it on once.
class TPortalResponse : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<void(uint, const QVariantMap&)>;
    // The parent is the backend, so a receiver whose answer never comes is deleted with it, and
    // its handler cannot run on a backend that is gone.
    TPortalResponse(QObject* Parent, THandler Handler)
        : QObject(Parent), FHandler(std::move(Handler)) {}

public Q_SLOTS:
    void Response(uint Code, const QVariantMap& Results) {
        // Taking the handler out first makes a second call do nothing, as the receiver lives on
        // until the event loop carries out deleteLater.
        THandler Handler = std::exchange(FHandler, nullptr);
        deleteLater();
        if (Handler)
            Handler(Code, Results);
    }

private:
    THandler FHandler;
};

TPortalHotKeyBackend::TPortalHotKeyBackend(QDBusConnection Bus, TShortcutNames Names,
                                           QString SessionToken)
    : FBus(std::move(Bus)), FNames(std::move(Names)), FSessionToken(std::move(SessionToken)) {
    RegisterPortalTypes();
    FBus.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(Activated(QDBusMessage)));
    // A portal that ends (a desktop restarting it) takes its sessions with it.
    FPortalWatcher = new QDBusServiceWatcher(PortalService, FBus,
                                             QDBusServiceWatcher::WatchForUnregistration, this);
    // The flags are cleared as well, since the answer to a request or close under way may never
    // come and Sync would stay blocked.
    connect(FPortalWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        FBusy = false;
        FClosing = false;
        FSession.clear();
        FBound.clear();
        // The copy is needed: LoseAll removes entries from FWanted while it walks the bindings it
        // was given.
        LoseAll(TBindings(FWanted));
    });
}

// Close is sent without waiting for its answer; the watcher for it is a child and goes with this
// object.
TPortalHotKeyBackend::~TPortalHotKeyBackend() {
    CloseSession();
}

bool TPortalHotKeyBackend::PortalAvailable(QDBusConnection Bus) {
    if (!Bus.isConnected())
        return false;
    QDBusMessage Get = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    Get << ShortcutsInterface << QStringLiteral("version");
    // A portal that is started on demand answers within this; a desktop without one at once.
    constexpr int PatienceMs = 3000;
    // Blocks the caller for up to three seconds. An error reply fails the type test, and a value
    // that is no number counts as version 0, so both mean no portal.
    const QDBusMessage Reply = Bus.call(Get, QDBus::Block, PatienceMs);
    return Reply.type() == QDBusMessage::ReplyMessage && !Reply.arguments().isEmpty() &&
           Reply.arguments().first().value<QDBusVariant>().variant().toUInt() >= 1;
}

// True means only that the key has been asked for; a refusal comes later as HotKeyLost.
// Registering an Id again replaces its trigger.
bool TPortalHotKeyBackend::RegisterHotKey(int Id, quint32 Modifiers, quint8 VirtualKeyCode) {
    const QString Trigger = PortalTrigger(Modifiers, VirtualKeyCode);
    FPortalSeen = PortalAvailable(FBus);
    if (Trigger.isEmpty() || !FPortalSeen)
        return false;
    FWanted.insert(Id, Trigger);
    ScheduleSync();
    return true;
}

// FBound is left as it is: its difference from FWanted is what makes Sync replace the session.
void TPortalHotKeyBackend::UnregisterHotKey(int Id) {
    if (FWanted.remove(Id))
        ScheduleSync();
}

// The desktop's own description of the key, which can differ from the trigger asked for; empty
// while it has named none.
QString TPortalHotKeyBackend::DesktopTrigger(int Id) const {
    return FTriggers.value(Id);
}

void TPortalHotKeyBackend::ScheduleSync() {
    // Changes made in one turn of the event loop share one Sync, so unregistering a key and
    // registering it anew costs one new session, not two.
    if (std::exchange(FSyncScheduled, true))
        return;
    QTimer::singleShot(0, this, &TPortalHotKeyBackend::Sync);
}

// Brings the desktop in line with what is wanted: a session of its own for every change, as
// a portal binds the shortcuts of a session once.
void TPortalHotKeyBackend::Sync() {
    FSyncScheduled = false;
    // The change is not dropped: it stays in FWanted, and Sync is scheduled again once the
    // shortcuts are taken or the close is answered.
    if (FBusy || FClosing)
        return;
    // With key 0 bound and key 1 added, the maps differ and the session is closed; the end of the
    // close schedules Sync again, which then finds no session and creates one for both keys.
    if (FWanted == FBound && (FWanted.isEmpty() || !FSession.isEmpty()))
        return;
    // The new session takes the old one's handle: it is created once the old one is gone.
    if (!FSession.isEmpty())
        CloseSession();
    else if (!FWanted.isEmpty())
        CreateSession();
}

// The counter gives each request of this backend its own path, so an answer reaches only the
// receiver made for it.
QString TPortalHotKeyBackend::NewRequestToken() {
    return QStringLiteral("notelark%1").arg(++FTokens);
}

// Response runs at most once, from the portal's signal or with ResponseFailed when the call fails.
// It has to clear FBusy, which otherwise stays set until the portal's service goes away.
void TPortalHotKeyBackend::Request(const QString& Method, QVariantList Arguments,
                                   QVariantMap Options,
                                   std::function<void(uint, const QVariantMap&)> Response) {
    const QString Token = NewRequestToken();
    Options.insert(QStringLiteral("handle_token"), Token);
    auto* Receiver = new TPortalResponse(this, std::move(Response));
    const QString Expected = RequestPath(FBus, Token);
    FBus.connect(PortalService, Expected, RequestInterface, QStringLiteral("Response"), Receiver,
                 SLOT(Response(uint, QVariantMap)));
    QDBusMessage Call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, Method);
    // The options are the last argument of each of the portal methods called here, after the
    // method's own.
    Arguments << Options;
    Call.setArguments(Arguments);
    auto* Watcher = new QDBusPendingCallWatcher(FBus.asyncCall(Call), this);
    connect(Watcher, &QDBusPendingCallWatcher::finished, this,
            [this, Receiver = QPointer<TPortalResponse>(Receiver),
             Expected](QDBusPendingCallWatcher* Done) {
                Done->deleteLater();
                // The signal can overtake the reply to the call; the receiver has then done its
                // work and may be deleted already.
                if (!Receiver)
                    return;
                const QDBusMessage Reply = Done->reply();
                if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty()) {
                    Receiver->Response(ResponseFailed, {});
                    return;
                }
                // An older portal chooses the path itself: listen there as well.
                const QString Path = Reply.arguments().first().value<QDBusObjectPath>().path();
                if (!Path.isEmpty() && Path != Expected)
                    FBus.connect(PortalService, Path, RequestInterface, QStringLiteral("Response"),
                                 Receiver, SLOT(Response(uint, QVariantMap)));
            });
    // Answers arrive through the event loop, so none can have cleared the flag before it is set
    // here.
    FBusy = true;
}

QVariant TPortalHotKeyBackend::ShortcutList(const TBindings& Bindings) const {
    QList<TPortalShortcut> Shortcuts;
    for (auto It = Bindings.cbegin(); It != Bindings.cend(); ++It) {
        const TShortcutName Name = FNames(It.key());
        QVariantMap Properties;
        Properties.insert(QStringLiteral("description"), Name.Description);
        // Only a wish: what the desktop really assigned comes back as trigger_description, which
        // TakeTriggers reads.
        Properties.insert(QStringLiteral("preferred_trigger"), It.value());
        Shortcuts.append({Name.Id, Properties});
    }
    return QVariant::fromValue(Shortcuts);
}

void TPortalHotKeyBackend::CreateSession() {
    QVariantMap Options;
    Options.insert(QStringLiteral("session_handle_token"), FSessionToken);
    Options.insert(QStringLiteral("shortcuts"), ShortcutList(FWanted));
    Request(QStringLiteral("CreateSession"), {}, Options,
            [this](uint Code, const QVariantMap& R) { SessionCreated(Code, R); });
}

void TPortalHotKeyBackend::SessionCreated(uint Response, const QVariantMap& Results) {
    FBusy = false;
    // The portal names the session as a string; accept an object path too.
    const QVariant Handle = Results.value(QStringLiteral("session_handle"));
    const QString Session = Handle.canConvert<QDBusObjectPath>()
                                ? Handle.value<QDBusObjectPath>().path()
                                : Handle.toString();
    if (Response != ResponseSuccess || Session.isEmpty()) {
        // There is no second attempt: the keys leave FWanted and are reported lost, and a new
        // session is tried only after another registration.
        LoseAll(TBindings(FWanted));
        return;
    }
    FSession = Session;
    FBus.connect(PortalService, FSession, SessionInterface, QStringLiteral("Closed"), this,
                 SLOT(SessionClosed()));
    ListShortcuts();
}

void TPortalHotKeyBackend::ListShortcuts() {
    // FWanted can change before the answer comes, so the answer is judged by this copy of what was
    // asked.
    const TBindings Asked = FWanted;
    Request(QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(FSession))}, {},
            [this, Asked](uint Code, const QVariantMap& R) {
                FBusy = false;
                const QVariant Shortcuts = R.value(QStringLiteral("shortcuts"));
                // Shortcuts the desktop already holds for this session are taken over without a
                // bind, which could put a question to the user. A failed listing just leads to the
                // bind.
                if (Code == ResponseSuccess && HoldsAll(Asked, Shortcuts))
                    TakeShortcuts(Asked, Shortcuts);
                else
                    BindShortcuts();
            });
}

// Compares ids only; the trigger the desktop has for an id plays no part.
bool TPortalHotKeyBackend::HoldsAll(const TBindings& Asked, const QVariant& Shortcuts) const {
    const QStringList Held = ShortcutIds(Shortcuts);
    return std::all_of(Asked.keyBegin(), Asked.keyEnd(),
                       [&](int Id) { return Held.contains(FNames(Id).Id); });
}

void TPortalHotKeyBackend::BindShortcuts() {
    const TBindings Asked = FWanted;
    // No parent window: the note window may be hidden, and a desktop's question about the
    // shortcut stands on its own.
    Request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(FSession)), ShortcutList(Asked), QString()}, {},
            [this, Asked](uint Code, const QVariantMap& R) {
                FBusy = false;
                // A failure is passed on as an empty value, so TakeShortcuts finds nothing granted
                // and counts every key asked for as refused.
                TakeShortcuts(Asked, Code == ResponseSuccess ? R.value(QStringLiteral("shortcuts"))
                                                             : QVariant());
            });
}

// Repeats the bind in the open session with the keys already bound. A refusal here loses no key,
// unlike in BindShortcuts. False when nothing is bound or a request or close is under way.
bool TPortalHotKeyBackend::OpenDesktopSettings() {
    if (FBusy || FClosing || FSession.isEmpty() || FBound.isEmpty())
        return false;
    // Asked for by the user: what the desktop answers only updates the keys it names.
    const TBindings Bound = FBound;
    Request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(FSession)), ShortcutList(Bound), QString()}, {},
            [this](uint Code, const QVariantMap& R) {
                FBusy = false;
                if (Code == ResponseSuccess)
                    TakeTriggers(R.value(QStringLiteral("shortcuts")));
                // Picks up registrations that FBusy held back while the desktop's dialog was open.
                ScheduleSync();
            });
    return true;
}

void TPortalHotKeyBackend::TakeTriggers(const QVariant& Shortcuts) {
    const QList<TPortalShortcut> List = ShortcutsOf(Shortcuts);
    bool Changed = false;
    // Goes through the wanted keys, not the bound ones, because TakeShortcuts calls this before it
    // fills FBound.
    for (const int Id : FWanted.keys())
        for (const TPortalShortcut& Shortcut : List)
            if (Shortcut.Id == FNames(Id).Id) {
                const QString Trigger =
                    Shortcut.Properties.value(QStringLiteral("trigger_description")).toString();
                // A key without an entry compares as empty text, so a first description that is
                // empty counts as no change.
                Changed |= FTriggers.value(Id) != Trigger;
                FTriggers.insert(Id, Trigger);
            }
    if (Changed)
        Q_EMIT DesktopTriggerChanged();
}

// Asked for keys 0 and 1 and answered with "show-hide" alone, it binds key 0 and reports key 1 as
// lost, given the names from DesktopHotKeys.cpp.
void TPortalHotKeyBackend::TakeShortcuts(const TBindings& Asked, const QVariant& Shortcuts) {
    const QStringList Granted = ShortcutIds(Shortcuts);
    TakeTriggers(Shortcuts);
    TBindings Refused;
    for (auto It = Asked.cbegin(); It != Asked.cend(); ++It)
        if (Granted.contains(FNames(It.key()).Id))
            FBound.insert(It.key(), It.value());
        else
            Refused.insert(It.key(), It.value());
    // Taking the refused keys out of FWanted makes it equal to FBound again; otherwise the next
    // Sync would close the session and ask for them over and over.
    LoseAll(Refused);
    if (FBound.isEmpty())
        CloseSession();
    // A key changed while the request ran still differs from FBound and gets its new session from
    // here.
    ScheduleSync();
}

void TPortalHotKeyBackend::CloseSession() {
    if (FSession.isEmpty())
        return;
    // Done before closing, so that the end of this session is not taken for one the desktop
    // decided on, nor for the end of the next session, which uses the same handle.
    FBus.disconnect(PortalService, FSession, SessionInterface, QStringLiteral("Closed"), this,
                    SLOT(SessionClosed()));
    // Built before FSession is cleared, as the message needs its path.
    const QDBusMessage Close = QDBusMessage::createMethodCall(
        PortalService, FSession, SessionInterface, QStringLiteral("Close"));
    FSession.clear();
    FBound.clear();
    FClosing = true;
    auto* Watcher = new QDBusPendingCallWatcher(FBus.asyncCall(Close), this);
    connect(Watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* Done) {
                Done->deleteLater();
                // Reached on an error reply too, so a failed close does not block Sync for good.
                FClosing = false;
                ScheduleSync();
            });
}

// The desktop ended the session itself. Its keys are given up, not bound again at once; their
// owner hears of it through HotKeyLost.
void TPortalHotKeyBackend::SessionClosed() {
    FSession.clear();
    LoseAll(std::exchange(FBound, {}));
}

void TPortalHotKeyBackend::LoseAll(const TBindings& Lost) {
    // Only what is still wanted as it was asked for: a key changed meanwhile is asked for anew.
    for (auto It = Lost.cbegin(); It != Lost.cend(); ++It)
        if (FWanted.contains(It.key()) && FWanted.value(It.key()) == It.value()) {
            // Removed before the signal, so a receiver that registers the same Id again at once
            // keeps its new entry.
            FWanted.remove(It.key());
            Q_EMIT HotKeyLost(It.key());
        }
}

void TPortalHotKeyBackend::Activated(const QDBusMessage& Signal) {
    // (session_handle o, shortcut_id s, timestamp t, options a{sv})
    const QVariantList Arguments = Signal.arguments();
    // The subscription covers the portal's whole shortcut interface, so signals for another
    // session have to be sorted out by their handle.
    if (Arguments.size() < 2 || Arguments.at(0).value<QDBusObjectPath>().path() != FSession)
        return;
    const QString ShortcutId = Arguments.at(1).toString();
    // A receiver that registers or unregisters a key changes FWanted only; FBound waits for a
    // later Sync, so the iterator stays valid during the signal.
    for (auto It = FBound.cbegin(); It != FBound.cend(); ++It)
        if (FNames(It.key()).Id == ShortcutId)
            Q_EMIT HotKeyPressed(It.key());
}

#include "PortalHotKeyBackend.moc"
