#include "AppUtils.h"

#include <gtest/gtest.h>

TEST(AppUtils, SplitLinesTreatsEveryBreakKindAlike) {
    struct Case {
        QString Text;
        QStringList Lines;
    } Cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(SplitLines(C.Text), C.Lines) << C.Text.toStdString();
}
