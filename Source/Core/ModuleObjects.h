#pragma once

#include <memory>

class TAppConfigMgr;
class TDataManager;
class TExprParser;

// The objects that live for the whole run: the editors' shared parser, the page store and the
// settings, reachable through SharedExprParser, DataMgr and AppConfig while this lives. They
// come into being before the note window and go after it, in reverse order: the settings are
// written last, with everything the window stored into them while it was destroyed.
class TModuleObjects {
public:
    TModuleObjects();
    ~TModuleObjects();
    TModuleObjects(const TModuleObjects&) = delete;
    TModuleObjects& operator=(const TModuleObjects&) = delete;

private:
    std::unique_ptr<TExprParser> FExprParser;
    std::unique_ptr<TDataManager> FDataMgr;
    std::unique_ptr<TAppConfigMgr> FAppConfig;
};
