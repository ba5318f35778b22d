#include "HotKeyState.h"

#include <utility>

namespace {

THotKeyStateSource& Source() {
    static THotKeyStateSource Instance;
    return Instance;
}

} // namespace

void SetHotKeyStateSource(THotKeyStateSource NewSource) {
    Source() = std::move(NewSource);
}

bool HotKeyActive() {
    return Source() && Source()();
}

QString HotKeyStateText(bool Active) {
    // Without the hot key a second start still shows the running window: a shortcut of the
    // desktop's own that runs the program does the hot key's work.
    return Active
               ? QStringLiteral("热键已生效。")
               : QStringLiteral("热键未生效：可在桌面设置中添加运行 notelark 的快捷键来显示窗口。");
}
