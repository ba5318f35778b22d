// libFuzzer target: whatever a user types on a line (or into an insert text) must end in a
// result or in an EException, never in a crash, a hang or undefined behaviour.
#include "Core/Expr/ExprParser.h"
#include "Core/Expr/PadMemoCalc.h"
#include "Core/FormatSettings.h"
#include "Platform/Core/AppExceptions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0)
        return 0;
    // The first byte picks the locale's separators and the comparison option, so that both
    // number forms are explored.
    const uint8_t Mode = Data[0];
    TFormatSettings Settings;
    Settings.DecimalSeparator = (Mode & 1) ? u',' : u'.';
    Settings.TimeSeparator = (Mode & 2) ? u'.' : u':';
    SetFormatSettings(Settings);
    const QString Text =
        QString::fromUtf8(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));

    TExprParser Parser;
    if (Mode & 4)
        Parser.SetStrCompOptions(scCaseInsensitive);
    try {
        Parser.Execute(Text);
        (void)Parser.GetResultAsString();
        (void)Parser.GetResultForDisplay();
    } catch (const EException&) {
    }
    // The same text as a page with the caret at the end, as Ctrl+Enter sees it.
    try {
        (void)CalculateLineText(GetLineBeforeCaret(Text, Text.size()), Parser);
    } catch (const EException&) {
    }
    return 0;
}
