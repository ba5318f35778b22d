#include "BaseFrm.h"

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

TBaseForm::TBaseForm(QWidget* Parent, int FontPixelHeight) : QDialog(Parent) {
    ApplyBaseFormFont(this, FontPixelHeight);
}
