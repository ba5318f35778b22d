#pragma once

#include "Core/AppUtils.h"
#include "Core/ModuleObjects.h"
#include "UI/MainWindow/MainFrm.h"

#include <QTemporaryDir>
#include <QTimer>

#include <memory>

// A shown note window on a program folder of its own, with the module objects it needs; its
// save timer is stopped, so that no page is written while something else is timed.
class TBenchNoteWindow {
public:
    TBenchNoteWindow() {
        SetAppPathOverride(FFolder.path());
        FModules = std::make_unique<TModuleObjects>();
        FWindow = std::make_unique<TMainForm>();
        FWindow->findChild<QTimer*>(QStringLiteral("SaveTimer"))->stop();
        FWindow->show();
    }
    ~TBenchNoteWindow() {
        FWindow.reset();
        FModules.reset();
        SetAppPathOverride(QString());
    }
    TBenchNoteWindow(const TBenchNoteWindow&) = delete;
    TBenchNoteWindow& operator=(const TBenchNoteWindow&) = delete;

    TMainForm& Window() { return *FWindow; }

private:
    QTemporaryDir FFolder;
    std::unique_ptr<TModuleObjects> FModules;
    std::unique_ptr<TMainForm> FWindow;
};
