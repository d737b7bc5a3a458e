/*
 * Puts an icon in the X11 system tray and shows a popup menu for it, built from the items of
 * StatusBarMenu. createStatusItem() makes the icon after hasSystemTray() has found a tray. A click
 * on the icon, or a call of openMenu(), ends in openMenuFor(), which announces the opening,
 * rebuilds the menu through fillStatusMenu() and pops it up. Each entry carries its command number
 * as object data, and onStatusItemChosen() hands that number back to the shared command callback.
 */
#include "GtkStatusItem.h"

#include "vx/uia/StatusBarMenu.h"
#include "vx/uia/backend/StatusItem.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>

#include <string>

namespace VX::UIA::GTK
{

namespace
{

constexpr const char* s_pCommandKey = "vx-status-command";

void onStatusItemChosen(GtkMenuItem* item, gpointer)
{
    VX_UIA_StatusBarMenuImpl_CommandCallback(
        GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), s_pCommandKey)));
}

// Calls itself for submenus. The menu owns the items appended to it and an item owns its submenu,
// so destroying the top menu frees the whole tree.
void fillStatusMenu(GtkWidget* menu, const std::vector<StatusBarMenu::tMenuItem>& items)
{
    for (const StatusBarMenu::tMenuItem& entry : items)
    {
        GtkWidget* item = nullptr;
        if (entry.flags & StatusBarMenu::eItemSeparator)
        {
            item = gtk_separator_menu_item_new();
        }
        else
        {
            item = (entry.flags & StatusBarMenu::eItemChecked)
                       ? gtk_check_menu_item_new_with_label(entry.title.c_str())
                       : gtk_menu_item_new_with_label(entry.title.c_str());
            // Set before the "activate" handler is connected: GTK emits that signal when the mark
            // is set from code, which would run the command while the menu is being built.
            if (entry.flags & StatusBarMenu::eItemChecked)
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
            gtk_widget_set_sensitive(item, (entry.flags & StatusBarMenu::eItemDisabled) == 0);
            g_object_set_data(G_OBJECT(item), s_pCommandKey, GINT_TO_POINTER(entry.command));
            g_signal_connect(item, "activate", G_CALLBACK(&onStatusItemChosen), nullptr);
            if (entry.flags & StatusBarMenu::eItemSubMenu)
            {
                GtkWidget* submenu = gtk_menu_new();
                fillStatusMenu(submenu, entry.items);
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
            }
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        gtk_widget_show(item);
    }
}

// GtkStatusIcon is deprecated in GTK 3 but is its only tray icon (the tray protocol of X11 desktops).
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

/// The tray icon; its menu is made when it opens and destroyed when it closes.
class StatusItem : public DETAIL::IStatusItem
{
public:
    StatusItem(const char* iconName, const char* tooltip) : m_pIcon(gtk_status_icon_new())
    {
        // The fallback name applies here only; change() then gets a null icon, which it takes as
        // "leave as it is".
        gtk_status_icon_set_from_icon_name(m_pIcon, iconName ? iconName : "application-x-executable");
        change(nullptr, tooltip);
        m_nActivate = g_signal_connect(m_pIcon, "activate", G_CALLBACK(&onActivate), this);
        m_nPopup = g_signal_connect(m_pIcon, "popup-menu", G_CALLBACK(&onPopup), this);
    }
    ~StatusItem() override
    {
        // Both handlers hold this object as user data, so they go before anything else is torn
        // down.
        g_signal_handler_disconnect(m_pIcon, m_nActivate);
        g_signal_handler_disconnect(m_pIcon, m_nPopup);
        if (m_pMenu)
            gtk_widget_destroy(m_pMenu);
        g_object_unref(m_pIcon);
    }
    StatusItem(const StatusItem&) = delete;
    StatusItem& operator=(const StatusItem&) = delete;

    void change(const char* iconName, const char* tooltip) override
    {
        if (tooltip)
            gtk_status_icon_set_tooltip_text(m_pIcon, tooltip);
        if (iconName)
            gtk_status_icon_set_from_icon_name(m_pIcon, iconName);
    }

    /// The menu opens: the about-to-show command may change the items first.
    void openMenu() override { openMenuFor(0, gtk_get_current_event_time()); }

    /// The menu at the mouse for the button and time of the click (0 and now when there was none).
    void openMenuFor(guint button, guint32 time)
    {
        // Runs before getItems() is read, so items changed by the callback already appear in this
        // opening.
        VX_UIA_StatusBarMenuImpl_AboutToShowCallback();
        // The menu of the previous opening stays alive until here, or until the destructor.
        if (m_pMenu)
            gtk_widget_destroy(m_pMenu);
        m_pMenu = gtk_menu_new();
        fillStatusMenu(m_pMenu, StatusBarMenu::get().getItems());
        // At the mouse: positioning by a trigger event needs one, which a call outside a click has not.
        gtk_menu_popup(GTK_MENU(m_pMenu), nullptr, nullptr, nullptr, nullptr, button, time);
    }

private:
    static void onActivate(GtkStatusIcon*, gpointer item) { static_cast<StatusItem*>(item)->openMenu(); }
    static void onPopup(GtkStatusIcon*, guint button, guint time, gpointer item)
    {
        static_cast<StatusItem*>(item)->openMenuFor(button, time);
    }

    GtkStatusIcon* m_pIcon;
    GtkWidget* m_pMenu = nullptr;
    gulong m_nActivate = 0;
    gulong m_nPopup = 0;
};

G_GNUC_END_IGNORE_DEPRECATIONS

} // namespace

bool hasSystemTray()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return false;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    ::Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    // A tray owns one selection per screen: for screen 0 the name is "_NET_SYSTEM_TRAY_S0".
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
    // False creates the atom when it does not exist yet; the missing owner then tells that no tray
    // runs.
    const Atom selection = XInternAtom(xdisplay, name.c_str(), False);
    return XGetSelectionOwner(xdisplay, selection) != None;
}

std::unique_ptr<DETAIL::IStatusItem> createStatusItem(const char* iconName, const char* tooltip)
{
    if (!hasSystemTray())
        return nullptr;
    return std::make_unique<StatusItem>(iconName, tooltip);
}

} // namespace VX::UIA::GTK
