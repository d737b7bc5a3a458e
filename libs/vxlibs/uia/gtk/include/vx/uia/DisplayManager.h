#pragma once

#include "vx/gp/Rect.h"

#include <vector>

namespace VX::UIA
{

/// One display in top-left-origin global pixels; `work` leaves out panels and docks.
struct Display
{
    GP::Rect frame;
    GP::Rect work;
    bool valid = false;
};

/// The display layout and the geometry questions of window placement. Queries made while the list is
/// empty scan first, so they work outside `init`/`deInit` too. Main thread only.
class DisplayManager
{
public:
    /// The first call scans and watches for changes; whether there is a display.
    static bool init();
    static void deInit();
    static bool isInitialized() { return s_bInited; }

    /// Rescans the platform's screens: sorted by top when stacked vertically, else by left.
    static void onDisplayChange();
    /// Rescans one second later and then tells the application (event 10005); the backend calls it when
    /// the platform's screens change.
    static void scheduleDisplayChange();

    /// The first display whose frame holds the point (right and bottom exclusive); invalid when none.
    static Display getDisplayFromPoint(const GP::Point& point);
    /// Always a display: the one holding the point, else the one in line with it, else an end one.
    static Display getNearestDisplayFromPoint(const GP::Point& point);
    /// Centres `rect` on the work area (or frame) of the display nearest its centre; returns that display.
    static Display centerRectOnNearestDisplay(GP::Rect& rect, bool workArea);
    /// The display of the screen that holds the key window, else the first.
    static Display getCurrentActiveDisplay();
    static void detectVerticalLayout();

    static const std::vector<Display>& getDisplays() { return s_collDisplays; }
    static const GP::Rect& getDisplayBounds() { return s_rectDisplayBounds; }
    static bool isVerticalLayout() { return s_bVerticalDisplays; }

private:
    static void rescanWhenEmpty();

    static std::vector<Display> s_collDisplays;
    static GP::Rect s_rectDisplayBounds;
    static bool s_bVerticalDisplays;
    static bool s_bInited;
};

} // namespace VX::UIA
