/*
 * Keeps the list of screens, sorted along one axis, and finds the one that holds a point, lies
 * near it or is active. Both init and a settled change fill the list through onDisplayChange,
 * which asks the backend and leaves at least one entry. Lookups rescan first when the list is
 * empty, so they may take its front without a check. The state is static and has no lock.
 */
#include "vx/uia/DisplayManager.h"

#include "vx/uia/Application.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/Backend.h"

#include <glib.h>

#include <algorithm>

namespace VX::UIA
{

std::vector<Display> DisplayManager::s_collDisplays;
GP::Rect DisplayManager::s_rectDisplayBounds{0, 0, 1, 1};
bool DisplayManager::s_bVerticalDisplays = false;
bool DisplayManager::s_bInited = false;

namespace
{

/// The pending rescans after a change; removed when the manager stops.
std::vector<guint> s_collPendingChanges;

gboolean onChangeSettled(gpointer)
{
    // The source ends with this call, so its id must leave the list; otherwise deInit would remove
    // a source that no longer exists.
    const guint id = g_source_get_id(g_main_current_source());
    s_collPendingChanges.erase(std::remove(s_collPendingChanges.begin(), s_collPendingChanges.end(), id),
                               s_collPendingChanges.end());
    // The rescan comes before the event, so handlers already see the new list.
    DisplayManager::onDisplayChange();
    if (Application* application = Application::getApplication())
        application->sendEvent(eEventDisplaysChanged, nullptr);
    return G_SOURCE_REMOVE;
}

bool holds(const GP::Rect& frame, const GP::Point& point)
{
    return !frame.isEmpty() && frame.contains(point.x, point.y);
}

} // namespace

bool DisplayManager::init()
{
    if (!s_bInited)
    {
        s_bInited = true;
        onDisplayChange();
    }
    return !s_collDisplays.empty();
}

void DisplayManager::deInit()
{
    if (!s_bInited)
        return;
    s_bInited = false;
    s_collDisplays.clear();
    // A timer left running would fire after the stop and fill the list again.
    for (guint id : s_collPendingChanges)
        g_source_remove(id);
    s_collPendingChanges.clear();
}

void DisplayManager::scheduleDisplayChange()
{
    // Each call starts its own one-second timer and cancels none: three notices in a row lead to
    // three rescans.
    s_collPendingChanges.push_back(g_timeout_add(1000, &onChangeSettled, nullptr));
}

void DisplayManager::onDisplayChange()
{
    s_collDisplays.clear();
    s_rectDisplayBounds = GP::Rect{0, 0, 1, 1};
    const DETAIL::Backend* backend = DETAIL::Backend::getCurrent();
    const std::vector<DETAIL::tScreen> screens =
        backend ? backend->getScreens() : std::vector<DETAIL::tScreen>{};
    if (screens.empty())
    {
        // No screen listed: one all-zero display stands for the missing primary screen.
        Display display;
        display.valid = true;
        s_collDisplays.push_back(display);
        s_rectDisplayBounds = display.frame;
        return;
    }
    for (const DETAIL::tScreen& screen : screens)
    {
        Display display;
        display.frame = screen.frame;
        display.work = screen.workArea;
        display.valid = true;
        s_collDisplays.push_back(display);
        // The bounds grow from 0, 0, 1, 1 and so keep covering that square: a single screen with x
        // from 100 to 200 gives bounds from 0 to 200.
        s_rectDisplayBounds.x1 = std::min(s_rectDisplayBounds.x1, display.frame.x1);
        s_rectDisplayBounds.y1 = std::min(s_rectDisplayBounds.y1, display.frame.y1);
        s_rectDisplayBounds.x2 = std::max(s_rectDisplayBounds.x2, display.frame.x2);
        s_rectDisplayBounds.y2 = std::max(s_rectDisplayBounds.y2, display.frame.y2);
    }
    // Must run before the sort, as it chooses the sort key. It compares neighbours in the order
    // the backend listed them.
    detectVerticalLayout();
    const bool vertical = s_bVerticalDisplays;
    // A stable sort keeps the backend's order for screens that start at the same coordinate.
    std::stable_sort(s_collDisplays.begin(), s_collDisplays.end(),
                     [vertical](const Display& a, const Display& b)
                     { return vertical ? a.frame.y1 < b.frame.y1 : a.frame.x1 < b.frame.x1; });
}

void DisplayManager::detectVerticalLayout()
{
    s_bVerticalDisplays = false;
    for (std::size_t i = 1; i < s_collDisplays.size(); ++i)
    {
        const GP::Rect& previous = s_collDisplays[i - 1].frame;
        // One screen whose x range takes in the centre of the one before it makes the layout
        // vertical. With a previous frame from 0 to 1920 the centre is 960: a next frame from 200
        // to 1800 counts as stacked, one from 1920 to 3840 does not.
        const int centre = previous.x1 + ((previous.x2 - previous.x1) >> 1);
        const GP::Rect& frame = s_collDisplays[i].frame;
        if (centre >= frame.x1 && centre <= frame.x2)
        {
            s_bVerticalDisplays = true;
            return;
        }
    }
}

void DisplayManager::rescanWhenEmpty()
{
    if (s_collDisplays.empty())
        onDisplayChange();
}

Display DisplayManager::getDisplayFromPoint(const GP::Point& point)
{
    rescanWhenEmpty();
    for (const Display& display : s_collDisplays)
        if (holds(display.frame, point))
            return display;
    return Display{};
}

Display DisplayManager::getNearestDisplayFromPoint(const GP::Point& point)
{
    rescanWhenEmpty();
    const Display holding = getDisplayFromPoint(point);
    if (holding.valid)
        return holding;
    // Outside all frames just the coordinate along the layout axis counts, so a point above
    // side-by-side screens gets the screen that shares its x.
    const bool vertical = s_bVerticalDisplays;
    const int value = vertical ? point.y : point.x;
    for (const Display& display : s_collDisplays)
    {
        const int low = vertical ? display.frame.y1 : display.frame.x1;
        const int high = vertical ? display.frame.y2 : display.frame.x2;
        // Both ends are included; on a shared edge the earlier screen in the list wins.
        if (value >= low && value <= high)
            return display;
    }
    const Display& first = s_collDisplays.front();
    const Display& last = s_collDisplays.back();
    if (value < (vertical ? first.work.y1 : first.work.x1))
        return first;
    if (value <= (vertical ? last.work.y2 : last.work.x2))
        return first;
    return last;
}

Display DisplayManager::centerRectOnNearestDisplay(GP::Rect& rect, bool workArea)
{
    const GP::Point centre{rect.x1 + ((rect.x2 - rect.x1) >> 1), rect.y1 + ((rect.y2 - rect.y1) >> 1)};
    const Display display = getNearestDisplayFromPoint(centre);
    const GP::Rect& area = workArea ? display.work : display.frame;
    // Width and height are taken before the corners are overwritten, so the size survives the
    // move.
    const int width = rect.x2 - rect.x1;
    const int height = rect.y2 - rect.y1;
    // In an area from 0 to 1920, a width of 401 starts at 960 - 200 = 760 and ends at 1161. A
    // rectangle larger than the area is not shrunk and sticks out on both sides.
    rect.x1 = area.x1 + ((area.x2 - area.x1) >> 1) - (width >> 1);
    rect.y1 = area.y1 + ((area.y2 - area.y1) >> 1) - (height >> 1);
    rect.x2 = rect.x1 + width;
    rect.y2 = rect.y1 + height;
    return display;
}

Display DisplayManager::getCurrentActiveDisplay()
{
    rescanWhenEmpty();
    if (s_collDisplays.size() <= 1)
        return s_collDisplays.front();
    const DETAIL::Backend* backend = DETAIL::Backend::getCurrent();
    GP::Rect frame;
    if (backend && backend->getActiveScreenFrame(frame))
    {
        // Top-left coordinates throughout, like the display list itself.
        const GP::Point centre{frame.x1 + (frame.x2 - frame.x1) / 2, frame.y1 + (frame.y2 - frame.y1) / 2};
        // The backend gives just a frame; looking up its centre yields the list entry, which
        // carries the work area too. If no entry holds it, the first display is the answer.
        const Display display = getDisplayFromPoint(centre);
        if (display.valid)
            return display;
    }
    return s_collDisplays.front();
}

} // namespace VX::UIA
