#pragma once

#include "Core/Store/DataManager.h"

#include <future>
#include <memory>

class TAppConfigMgr;
class TExprParser;

// The objects that live for the whole run: the editors' shared parser, the page store and the
// settings, reachable through SharedExprParser, DataMgr and AppConfig while this lives. They
// come into being before the note window and go after it, in reverse order: the settings are
// written last, with everything the window stored into them while it was destroyed.
//
// Opening the store (the scan of Data, the titles and the text of the page shown first) needs
// nothing of the window: it runs on a thread of its own while the window is being built.
// DataMgr is reachable once TakeStartPages() has returned.
class TModuleObjects {
public:
    TModuleObjects();
    ~TModuleObjects();
    TModuleObjects(const TModuleObjects&) = delete;
    TModuleObjects& operator=(const TModuleObjects&) = delete;

private:
    friend TPageItems TakeStartPages();
    TPageItems TakePages();

    std::unique_ptr<TExprParser> FExprParser;
    std::unique_ptr<TDataManager> FDataMgr;
    std::unique_ptr<TAppConfigMgr> FAppConfig;
    // The pages as the opening read them, until taken.
    std::future<TPageItems> FOpening;
};

// Waits for the store to be open and returns every page as it was read then (the store's
// read error, if any, is raised here): the texts of pages not shown first are left out
// (TextRead false). Later calls read all pages anew. The window calls it once, where it
// fills its tabs.
TPageItems TakeStartPages();
