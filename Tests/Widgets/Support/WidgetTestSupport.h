#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <QTemporaryDir>

// A program folder of its own for one widget test: GetAppPath() points here while it lives,
// so Data/ and Config.ini of the test never touch anything else.
class TTestAppFolder {
public:
    TTestAppFolder();
    ~TTestAppFolder();
    QString Path() const { return FDir.path() + u'/'; }

private:
    QTemporaryDir FDir;
};

// The part of a window named Name (a panel, a menu, its save timer), found as the user's view of
// it would be, by name and not through the window's members; null when there is none.
template <class T> T* Named(const QObject& Window, QStringView Name) {
    return Window.findChild<T*>(Name.toString());
}
