#pragma once

#include <QRect>
#include <QtGlobal>

// A rectangle as the settings file stores it: Right and Bottom exclusive (an 800 x 600 window
// at (0, 0) has Right 800), unlike QRect::right().
struct TBoundsRect {
    qint32 Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TBoundsRect&) const = default;
    static TBoundsRect FromQRect(const QRect& R);
    // Widths and heights beyond the integer range (damaged values) are cut to it.
    QRect ToQRect() const;
};
