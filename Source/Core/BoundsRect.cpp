/*
 * Converts between QRect and exclusive edges; sums and differences are taken in 64 bits, then
 * clamped, so 800 - (-2147483648) gives 2147483647.
 */
#include "Core/BoundsRect.h"

#include <algorithm>
#include <cstdint>

namespace {

qint32 Saturated(qint64 Value) {
    return qint32(std::clamp<qint64>(Value, INT32_MIN, INT32_MAX));
}

} // namespace

TBoundsRect TBoundsRect::FromQRect(const QRect& R) {
    return {R.left(), R.top(), Saturated(qint64(R.left()) + R.width()),
            Saturated(qint64(R.top()) + R.height())};
}

QRect TBoundsRect::ToQRect() const {
    return QRect(Left, Top, Saturated(qint64(Right) - Left), Saturated(qint64(Bottom) - Top));
}
