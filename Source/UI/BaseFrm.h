#pragma once

#include <QDialog>
#include <QFont>

// The font of every window of the program: "微软雅黑" at a pixel height, falling back through
// fontconfig to the installed CJK font where that face is missing.
QFont BaseFormFont(int PixelHeight = 12);
void ApplyBaseFormFont(QWidget* Window, int PixelHeight = 12);

// Base of the program's dialogs: carries the program's font. The note window applies the same
// rule with ApplyBaseFormFont, as it stays a QMainWindow.
class TBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget* Parent = nullptr, int FontPixelHeight = 12);
};
