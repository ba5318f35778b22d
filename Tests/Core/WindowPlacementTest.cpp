#include "Core/WindowPlacement.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

// Compared as text, so that a failure shows the rectangles.
std::string Str(const TBoundsRect& R) {
    return '(' + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " +
           std::to_string(R.Right) + ", " + std::to_string(R.Bottom) + ')';
}

constexpr TBoundsRect FullHd{0, 0, 1920, 1040};
constexpr TBoundsRect Small{0, 0, 1280, 680};
constexpr TBoundsRect Current{1, 2, 3, 4};
constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();

} // namespace

TEST(WindowPlacement, MapWindowBoundsCarriesBoundsOverToTheWorkArea) {
    struct Case {
        const char* What;
        TBoundsRect SavedMonitor, WorkArea, SavedBounds, Expected;
    } Cases[] = {
        {"same work area", FullHd, FullHd, {100, 100, 900, 700}, {100, 100, 900, 700}},
        {"smaller, bottom kept on the edge",
         FullHd,
         Small,
         {960, 440, 1920, 1040},
         {640, 288, 1280, 680}},
        {"smaller, rounded to nearest", FullHd, Small, {100, 100, 900, 700}, {67, 65, 600, 458}},
        {"bottom 100 above the edge is near",
         FullHd,
         Small,
         {100, 100, 900, 940},
         {67, 65, 600, 680}},
        {"bottom 101 above the edge is not",
         FullHd,
         Small,
         {100, 100, 900, 939},
         {67, 65, 600, 614}},
        {"bottom below the edge is near", FullHd, Small, {100, 100, 900, 1100}, {67, 65, 600, 680}},
        // A monitor right of the first: the window stays on it instead of being pulled left.
        {"second monitor, same",
         {1920, 0, 3840, 1040},
         {1920, 0, 3840, 1040},
         {2000, 100, 2800, 700},
         {2000, 100, 2800, 700}},
        {"second monitor, smaller",
         {1920, 0, 3840, 1040},
         {1920, 0, 3200, 680},
         {2020, 100, 2820, 700},
         {1987, 65, 2520, 458}},
        {"below a top panel",
         {0, 40, 1920, 1080},
         {0, 30, 1280, 720},
         {0, 40, 960, 560},
         {0, 30, 640, 375}},
        // Nothing leaves the work area completely.
        {"left edge beyond the right",
         FullHd,
         FullHd,
         {2500, 100, 3300, 700},
         {1920, 100, 3300, 700}},
        {"top edge below the bottom",
         FullHd,
         FullHd,
         {100, 1200, 900, 1800},
         {100, 1040, 900, 1800}},
        {"right and bottom before the origin",
         FullHd,
         FullHd,
         {-900, -700, -100, -50},
         {-900, -700, 0, 0}},
        // Nothing remembered, or a damaged value: the window stays where it is.
        {"no saved monitor", {}, FullHd, {100, 100, 900, 700}, Current},
        {"no work area", FullHd, {}, {100, 100, 900, 700}, Current},
        {"no saved bounds", FullHd, FullHd, {}, Current},
        {"inverted bounds", FullHd, FullHd, {900, 100, 100, 700}, Current},
        {"zero height", FullHd, FullHd, {100, 100, 900, 100}, Current},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Str(MapWindowBounds(C.SavedMonitor, C.WorkArea, C.SavedBounds, Current)),
                  Str(C.Expected))
            << C.What;
}

TEST(WindowPlacement, DamagedValuesGiveSomeRectangleWithoutOverflow) {
    // Run under UBSan: none of these may overflow a signed integer.
    const TBoundsRect Huge{IntMin, IntMin, IntMax, IntMax};
    const TBoundsRect R1 = MapWindowBounds(Huge, FullHd, {IntMin, 0, IntMax, 10}, Current);
    EXPECT_LE(R1.Left, FullHd.Right);
    const TBoundsRect R2 = MapWindowBounds(FullHd, Huge, {IntMin, IntMin, IntMax, IntMax}, Current);
    EXPECT_GE(R2.Right, Huge.Left);
    const TBoundsRect R3 =
        InitialWindowBounds({IntMin, IntMin, IntMin + 10, IntMin + 10}, Huge, Huge);
    EXPECT_FALSE(IsEmptyRect(R3));
    EXPECT_EQ(DefaultWindowBounds({IntMin, IntMin, IntMin + 5, IntMin + 5}).Left, IntMin);
}

TEST(WindowPlacement, InitialBoundsLieWithinTheWorkArea) {
    struct Case {
        const char* What;
        TBoundsRect WorkArea, SavedMonitor, SavedBounds, Expected;
    } Cases[] = {
        {"first start", FullHd, {}, {}, {1120, 440, 1920, 1040}},
        {"first start below a top panel", {0, 32, 1280, 800}, {}, {}, {480, 200, 1280, 800}},
        {"first start on a work area smaller than 800 x 600",
         {0, 0, 640, 480},
         {},
         {},
         {0, 0, 640, 480}},
        {"remembered, same work area", FullHd, FullHd, {100, 100, 900, 700}, {100, 100, 900, 700}},
        {"remembered, smaller work area", Small, FullHd, {100, 100, 900, 700}, {67, 65, 600, 458}},
        {"partly right of the work area",
         FullHd,
         FullHd,
         {1500, 100, 2300, 700},
         {1120, 100, 1920, 700}},
        {"partly above it", FullHd, FullHd, {100, -50, 900, 550}, {100, 0, 900, 600}},
        {"partly left of and below it",
         FullHd,
         FullHd,
         {-300, 900, 500, 1500},
         {0, 440, 800, 1040}},
        {"taller than it: cut to its height",
         FullHd,
         FullHd,
         {100, -100, 900, 1200},
         {100, 0, 900, 1040}},
        {"stored larger than the work area it was stored with",
         {0, 0, 1280, 800},
         {0, 0, 640, 400},
         {-119, -180, 1279, 795},
         {0, 0, 1280, 800}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Str(InitialWindowBounds(C.WorkArea, C.SavedMonitor, C.SavedBounds)),
                  Str(C.Expected))
            << C.What;
}

// A 2560 x 1600 screen with a 40-pixel panel at the bottom, seen at several scale factors: Qt
// measures it in scaled pixels, so the work area shrinks as the scale grows. Whatever scale the
// placement was recorded at, the window comes back whole on the work area of any other.
TEST(WindowPlacement, PlacementRecordedAtOneScaleFitsAnother) {
    const auto AreaAt = [](double Scale) {
        return TBoundsRect{0, 0, int(2560 / Scale), int((1600 - 40) / Scale)};
    };
    const double Scales[] = {1.0, 1.5, 2.0, 3.0};
    for (double Saved : Scales) {
        const TBoundsRect SavedArea = AreaAt(Saved);
        // The first start's place, then a window dragged half off the bottom right corner.
        const TBoundsRect First = InitialWindowBounds(SavedArea, {}, {});
        const TBoundsRect Dragged{SavedArea.Right - 300, SavedArea.Bottom - 200,
                                  SavedArea.Right + 500, SavedArea.Bottom + 400};
        for (const TBoundsRect& Stored : {First, Dragged}) {
            for (double Shown : Scales) {
                const TBoundsRect Area = AreaAt(Shown);
                const TBoundsRect R = PlaceOnWorkArea(Area, SavedArea, Stored, First);
                EXPECT_TRUE(R.Left >= Area.Left && R.Top >= Area.Top && R.Right <= Area.Right &&
                            R.Bottom <= Area.Bottom && !IsEmptyRect(R))
                    << "recorded at " << Saved << ", shown at " << Shown << ": " << Str(R);
            }
        }
    }
}

TEST(WindowPlacement, WithoutPositionsOnlyTheSizeIsRecorded) {
    // Qt's idea of the position on Wayland: whatever was last asked for, here the origin.
    const TBoundsRect Resized{0, 0, 640, 480};
    struct Case {
        const char* What;
        TBoundsRect SavedMonitor, SavedBounds, ExpectedMonitor, ExpectedBounds;
    } Cases[] = {
        {"place recorded before stays with its work area",
         Small,
         {100, 50, 900, 650},
         Small,
         {100, 50, 740, 530}},
        {"nothing recorded: the first start's corner", {}, {}, FullHd, {1280, 560, 1920, 1040}},
        {"damaged bounds: the corner", FullHd, {5, 5, 5, 5}, FullHd, {1280, 560, 1920, 1040}},
        {"no overflow at the integer's end",
         Small,
         {IntMax - 10, IntMax - 10, IntMax, IntMax},
         Small,
         {IntMax - 10, IntMax - 10, IntMax, IntMax}},
    };
    for (const Case& C : Cases) {
        const TRecordedPlacement R = RecordSizeOnly(C.SavedMonitor, C.SavedBounds, FullHd, Resized);
        EXPECT_EQ(Str(R.Monitor), Str(C.ExpectedMonitor)) << C.What;
        EXPECT_EQ(Str(R.Bounds), Str(C.ExpectedBounds)) << C.What;
    }
    // What was recorded shows the window at that size again on the same work area.
    const TRecordedPlacement First = RecordSizeOnly({}, {}, FullHd, Resized);
    EXPECT_EQ(Str(PlaceOnWorkArea(FullHd, First.Monitor, First.Bounds, Current)),
              "(1280, 560, 1920, 1040)");
}
