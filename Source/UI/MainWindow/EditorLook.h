#pragma once

#include "Core/Settings/AppConfigMgr.h"

#include <QColor>
#include <QFont>
#include <QPalette>

// The note font and colours as the settings keep them, and as Qt shows them.

// Name, point size and style of the stored font. Its colour is no part of a QFont: the editors
// take it as their text colour.
QFont TextFontToQFont(const TTextFont& Stored);
// Takes name, size and style from Font into Stored; its colour and character set stay.
void QFontToTextFont(const QFont& Font, TTextFont& Stored);

// A stored colour on this desktop: a plain colour as it is, a system colour (0xFF000000 plus its
// number) as the palette role that plays its part here.
QColor StoredColorToQColor(TStoredColor Color, const QPalette& Palette);
// Always a plain colour.
TStoredColor QColorToStoredColor(const QColor& Color);
