/*
 * Gives dialogs a shared font and title bar: TBaseForm passes the window flags to QDialog, then
 * sets the font on itself.
 */
#include "UI/BaseFrm.h"

QFont BaseFormFont(int PixelHeight) {
    QFont Font;
    Font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("sans-serif")});
    Font.setPixelSize(PixelHeight);
    return Font;
}

void ApplyBaseFormFont(QWidget* Window, int PixelHeight) {
    Window->setFont(BaseFormFont(PixelHeight));
}

Qt::WindowFlags DialogWindowFlags(bool Sizeable) {
    // CustomizeWindowHint turns off the default title bar hints, so each button wanted must be
    // named.
    Qt::WindowFlags Flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (Sizeable)
        Flags |= Qt::WindowMaximizeButtonHint;
    return Flags;
}

// Takes the flags without the maximise button; a sizeable dialog has to set its own.
TBaseForm::TBaseForm(QWidget* Parent, int FontPixelHeight) : QDialog(Parent, DialogWindowFlags()) {
    ApplyBaseFormFont(this, FontPixelHeight);
}
