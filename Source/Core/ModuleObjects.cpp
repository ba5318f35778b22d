#include "ModuleObjects.h"

#include "AppConfigMgr.h"
#include "DataManager.h"
#include "ExprParser.h"
#include "PadMemoCalc.h"

TModuleObjects::TModuleObjects() {
    FExprParser = std::make_unique<TExprParser>();
    SharedExprParser = FExprParser.get();
    FDataMgr = std::make_unique<TDataManager>();
    DataMgr = FDataMgr.get();
    FAppConfig = std::make_unique<TAppConfigMgr>();
    AppConfig = FAppConfig.get();
}

TModuleObjects::~TModuleObjects() {
    AppConfig = nullptr;
    FAppConfig.reset();
    DataMgr = nullptr;
    FDataMgr.reset();
    SharedExprParser = nullptr;
    FExprParser.reset();
}
