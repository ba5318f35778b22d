/*
 * Chooses a hot key backend by the Qt platform the program runs on and installs it as a factory,
 * so the bus or the X server is first used when a component asks for its backend. Under Wayland
 * the factory carries a session token derived from the program folder; elsewhere it needs Qt's xcb
 * connection.
 */
#include "Platform/Gui/DesktopHotKeys.h"

#include "Platform/Gui/PortalHotKeyBackend.h"
#include "Platform/Gui/X11HotKeyBackend.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>

namespace {

// The note window's show/hide hot key is item 0; the desktop lists it under these words.
TPortalHotKeyBackend::TShortcutName ShortcutName(int Id) {
    if (Id == 0)
        return {QStringLiteral("show-hide"),
                QCoreApplication::translate("DesktopHotKeys", "显示或隐藏 Notelark窗口")};
    return {QStringLiteral("hotkey-%1").arg(Id), QStringLiteral("Notelark")};
}

} // namespace

QString PortalSessionToken(const QString& ProgramFolder) {
    constexpr int HexDigits = 16;
    // The hash leaves only hex digits, whatever characters the folder has. The path is hashed as
    // given, so another spelling of the same folder makes another token.
    const QByteArray Hash =
        QCryptographicHash::hash(ProgramFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("notelark_") + QString::fromLatin1(Hash.left(HexDigits));
}

bool InstallDefaultHotKeyBackend(const QString& ProgramFolder) {
    if (!qGuiApp)
        return false;
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        SetHotKeyBackendFactory([Token = PortalSessionToken(ProgramFolder)] {
            return std::make_unique<TPortalHotKeyBackend>(QDBusConnection::sessionBus(),
                                                          ShortcutName, Token);
        });
        return true;
    }
    const auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* Connection = X11 ? X11->connection() : nullptr;
    if (!Connection)
        return false;
    SetHotKeyBackendFactory(
        [Connection] { return std::make_unique<TX11HotKeyBackend>(Connection); });
    return true;
}
