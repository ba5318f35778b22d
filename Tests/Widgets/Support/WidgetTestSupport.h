#pragma once

#include <QString>
#include <QTemporaryDir>

// A program folder of its own for one widget test: GetAppPath() points here while it lives,
// so Data/ and Config.ini of the test never touch anything else.
class TTestAppFolder {
public:
    TTestAppFolder();
    ~TTestAppFolder();
    QString Path() const { return FDir.path() + '/'; }

private:
    QTemporaryDir FDir;
};
