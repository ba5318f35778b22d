#include "UI/MainWindow/EditorLook.h"

#include <QFontInfo>

namespace {

// The desktop's counterparts of the system colours 0 to 30 (scroll bar, desktop, active
// caption, inactive caption, menu, window, window frame, menu text, window text, caption text,
// active border, inactive border, application workspace, highlight, highlighted text, button
// face, button shadow, grey text, button text, inactive caption text, button highlight, dark 3D
// shadow, light 3D, tooltip text, tooltip background, (unused), hot light, the two caption
// gradients, menu highlight, menu bar).
constexpr QPalette::ColorRole SystemColorRoles[] = {
    QPalette::Button,
    QPalette::Dark,
    QPalette::Highlight,
    QPalette::Mid,
    QPalette::Window,
    QPalette::Base,
    QPalette::Shadow,
    QPalette::WindowText,
    QPalette::Text,
    QPalette::HighlightedText,
    QPalette::Button,
    QPalette::Button,
    QPalette::Mid,
    QPalette::Highlight,
    QPalette::HighlightedText,
    QPalette::Button,
    QPalette::Dark,
    QPalette::PlaceholderText,
    QPalette::ButtonText,
    QPalette::WindowText,
    QPalette::Light,
    QPalette::Shadow,
    QPalette::Midlight,
    QPalette::ToolTipText,
    QPalette::ToolTipBase,
    QPalette::Base,
    QPalette::Link,
    QPalette::Highlight,
    QPalette::Mid,
    QPalette::Highlight,
    QPalette::Window,
};

} // namespace

QFont TextFontToQFont(const TTextFont& Stored) {
    QFont Font;
    Font.setFamily(Stored.Name);
    Font.setPointSize(qBound(MinFontSize, Stored.Size, MaxFontSize));
    Font.setBold(Stored.Style.Contains(fsBold));
    Font.setItalic(Stored.Style.Contains(fsItalic));
    Font.setUnderline(Stored.Style.Contains(fsUnderline));
    Font.setStrikeOut(Stored.Style.Contains(fsStrikeOut));
    return Font;
}

void QFontToTextFont(const QFont& Font, TTextFont& Stored) {
    Stored.Name = Font.family();
    // A font given in pixels has no point size of its own: take the one it shows in.
    const int Points = Font.pointSize() > 0 ? Font.pointSize() : QFontInfo(Font).pointSize();
    Stored.Size = qBound(MinFontSize, Points, MaxFontSize);
    TFontStyles Style;
    if (Font.bold())
        Style.Include(fsBold);
    if (Font.italic())
        Style.Include(fsItalic);
    if (Font.underline())
        Style.Include(fsUnderline);
    if (Font.strikeOut())
        Style.Include(fsStrikeOut);
    Stored.Style = Style;
}

QColor StoredColorToQColor(TStoredColor Color, const QPalette& Palette) {
    if (!IsSystemColor(Color))
        return QColor::fromRgb(StoredColorToRgb(Color));
    const int Index = SystemColorIndex(Color);
    constexpr int Count = int(std::size(SystemColorRoles));
    return Palette.color(SystemColorRoles[Index < Count ? Index : 5]);
}

TStoredColor QColorToStoredColor(const QColor& Color) {
    return RgbToStoredColor(Color.rgb() & 0xFFFFFFu);
}
