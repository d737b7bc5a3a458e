/*
 * Finds GTK menu items on screen and clicks them with the real mouse pointer through xdotool, for
 * the tests of this folder. clickMenuItem pumps the main loop until findMenuItem has a position,
 * then moves the pointer there and clicks.
 */
#pragma once

#include "vx/uia/testing/XvfbSession.h"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VX::UIA::Testing
{

/// Runs xdotool with the arguments; a failure fails the test.
inline void xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string output;
    // The program's output becomes the failure message; the test goes on after it.
    EXPECT_EQ(runProgram(command, &output), 0) << output;
}

namespace DETAIL
{
// Searches depth first and writes x and y only when it returns true. It does not follow submenus:
// an open menu has a toplevel window of its own, where findMenuItem meets it.
inline bool findMenuItemIn(GtkWidget* widget, const std::string& label, int& x, int& y)
{
    // An unmapped item is not on screen and could not be clicked.
    if (GTK_IS_MENU_ITEM(widget) && gtk_widget_get_mapped(widget))
    {
        const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
        if (text && label == text)
        {
            GtkAllocation area;
            gtk_widget_get_allocation(widget, &area);
            int originX = 0;
            int originY = 0;
            // The allocation is relative to the item's GDK window, so that window's root origin is
            // added. With origin (300, 50) and an area of 100 x 24 at (0, 20) the centre is (350,
            // 82).
            gdk_window_get_origin(gtk_widget_get_window(widget), &originX, &originY);
            x = originX + area.x + area.width / 2;
            y = originY + area.y + area.height / 2;
            return true;
        }
    }
    bool found = false;
    if (GTK_IS_CONTAINER(widget))
    {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c && !found; c = c->next)
            found = findMenuItemIn(GTK_WIDGET(c->data), label, x, y);
        g_list_free(children);
    }
    return found;
}
} // namespace DETAIL

/// The centre of the first mapped menu item titled `label`, in root coordinates.
inline bool findMenuItem(const std::string& label, int& x, int& y)
{
    GList* toplevels = gtk_window_list_toplevels();
    bool found = false;
    for (GList* t = toplevels; t && !found; t = t->next)
        found = DETAIL::findMenuItemIn(GTK_WIDGET(t->data), label, x, y);
    g_list_free(toplevels);
    return found;
}

/// Waits for the menu item titled `label` to show, then clicks it.
inline void clickMenuItem(const std::string& label)
{
    int x = 0;
    int y = 0;
    // A failed ASSERT leaves this function only, before the click; the calling test runs on.
    ASSERT_TRUE(pumpUntil([&] { return findMenuItem(label, x, y); })) << label << " is not on screen";
    xdotool({"mousemove", std::to_string(x), std::to_string(y)});
    xdotool({"click", "1"});
}

} // namespace VX::UIA::Testing
