#include "Core/ModuleObjects.h"

#include "Core/Expr/ExprParser.h"
#include "Core/Expr/PadMemoCalc.h"
#include "Core/Settings/AppConfigMgr.h"

namespace {

TModuleObjects* Current = nullptr;

} // namespace

TModuleObjects::TModuleObjects() {
    Current = this;
    FExprParser = std::make_unique<TExprParser>();
    SharedExprParser = FExprParser.get();
    FAppConfig = std::make_unique<TAppConfigMgr>();
    AppConfig = FAppConfig.get();
    // Only this thread touches the store until TakePages() has waited for it. Of the texts,
    // it reads only the one of the page the window shows first.
    FOpening = std::async(std::launch::async, [this, ShownIndex = AppConfig->PageIndex()] {
        FDataMgr = std::make_unique<TDataManager>();
        TPageItems Pages;
        FDataMgr->GetStartPages(Pages, ShownIndex);
        return Pages;
    });
}

TModuleObjects::~TModuleObjects() {
    AppConfig = nullptr;
    FAppConfig.reset();
    if (FOpening.valid())
        FOpening.wait();
    DataMgr = nullptr;
    FDataMgr.reset();
    SharedExprParser = nullptr;
    FExprParser.reset();
    Current = nullptr;
}

TPageItems TModuleObjects::TakePages() {
    if (!FOpening.valid()) {
        TPageItems Pages;
        DataMgr->GetPageList(Pages);
        return Pages;
    }
    // The store is there also when reading a page failed.
    FOpening.wait();
    DataMgr = FDataMgr.get();
    return FOpening.get();
}

TPageItems TakeStartPages() {
    Q_ASSERT(Current);
    return Current->TakePages();
}
