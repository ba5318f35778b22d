#include "WidgetTestSupport.h"

#include "AppUtils.h"

TTestAppFolder::TTestAppFolder() { SetAppPathOverride(FDir.path()); }

TTestAppFolder::~TTestAppFolder() { SetAppPathOverride(QString()); }
