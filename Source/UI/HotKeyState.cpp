#include "UI/HotKeyState.h"

#include <utility>

#include <QCoreApplication>

namespace {

THotKeyStateSource& Source() {
    static THotKeyStateSource Instance;
    return Instance;
}

THotKeyTriggerSource& TriggerSource() {
    static THotKeyTriggerSource Instance;
    return Instance;
}

THotKeyProbe& Probe() {
    static THotKeyProbe Instance;
    return Instance;
}

} // namespace

void SetHotKeyProbe(THotKeyProbe NewProbe) {
    Probe() = std::move(NewProbe);
}

std::optional<bool> ProbeHotKey(quint32 Modifiers, quint8 VirtualKeyCode) {
    return Probe() ? Probe()(Modifiers, VirtualKeyCode) : std::nullopt;
}

void SetHotKeyStateSource(THotKeyStateSource NewSource) {
    Source() = std::move(NewSource);
}

bool HotKeyActive() {
    return Source() && Source()();
}

void SetHotKeyTriggerSource(THotKeyTriggerSource NewSource) {
    TriggerSource() = std::move(NewSource);
}

QString HotKeyDesktopTrigger() {
    return TriggerSource() ? TriggerSource()() : QString();
}

QString HotKeyStateText(bool Active, const QString& DesktopTrigger) {
    // Without the hot key a second start still shows the running window: a shortcut of the
    // desktop's own that runs the program does the hot key's work.
    if (!Active)
        return QCoreApplication::translate(
            "HotKeyState", "热键未生效：可在桌面设置中添加运行 notelark 的快捷键来显示窗口。");
    // A desktop that decides the keys itself may have bound others than the ones set here.
    if (!DesktopTrigger.isEmpty())
        return QCoreApplication::translate("HotKeyState", "热键已生效：桌面设置的按键为 %1。")
            .arg(DesktopTrigger);
    return QCoreApplication::translate("HotKeyState", "热键已生效。");
}
