/*
 * Redirects the program folder on construction, and clears the override on destruction.
 */
#include "WidgetTestSupport.h"

#include "Core/AppUtils.h"

TTestAppFolder::TTestAppFolder() {
    SetAppPathOverride(FDir.path());
}

TTestAppFolder::~TTestAppFolder() {
    SetAppPathOverride(QString());
}
