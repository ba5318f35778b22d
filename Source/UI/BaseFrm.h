#pragma once

#include <QDialog>
#include <QFont>

// The font of every window of the program: "微软雅黑" at a pixel height, falling back through
// fontconfig to the installed CJK font where that face is missing.
QFont BaseFormFont(int PixelHeight = 12);
void ApplyBaseFormFont(QWidget* Window, int PixelHeight = 12);

// The title bar of a dialog: the window menu and the close button, never a minimise button;
// a sizeable dialog adds the maximise button. Fixed sizes are the dialogs' own (setFixedSize),
// which also tells the window manager that there is nothing to maximise.
Qt::WindowFlags DialogWindowFlags(bool Sizeable = false);

// Base of the program's dialogs: carries the program's font and a dialog's title bar. The note
// window applies the same font rule with ApplyBaseFormFont, as it stays a QMainWindow.
class TBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget* Parent = nullptr, int FontPixelHeight = 12);
};
