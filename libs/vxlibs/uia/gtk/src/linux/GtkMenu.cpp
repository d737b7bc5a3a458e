#include "GtkMenu.h"

#include "vx/uia/backend/NativeMenu.h"

#include <vector>

namespace VX::UIA::GTK
{

namespace
{

using DETAIL::tKeyEquivalent;
using DETAIL::tNativeMenuItem;

static_assert(tKeyEquivalent::s_nMaskShift == GDK_SHIFT_MASK &&
                  tKeyEquivalent::s_nMaskCtrl == GDK_CONTROL_MASK &&
                  tKeyEquivalent::s_nMaskAlt == GDK_MOD1_MASK &&
                  tKeyEquivalent::s_nMaskSuper == GDK_SUPER_MASK,
              "the key equivalents use GDK's modifier bits");

constexpr const char* s_pIndexKey = "vx-menu-index";
constexpr const char* s_pViewKey = "vx-menu-view";

/// One GtkMenuShell showing one menu: rebuilt when the items change. Owned by the shell's widget.
class MenuView : public DETAIL::IMenuPeer
{
public:
    MenuView(std::shared_ptr<DETAIL::NativeMenu> menu, GtkWidget* shell, GtkAccelGroup* accelerators)
        : m_pMenu(std::move(menu)), m_pShell(shell), m_pAccelerators(accelerators)
    {
        g_object_ref(m_pAccelerators);
        m_pMenu->setPeer(this);
        g_object_set_data_full(G_OBJECT(m_pShell), s_pViewKey, this,
                               [](gpointer view) { delete static_cast<MenuView*>(view); });
        if (GTK_IS_MENU(m_pShell))
            g_signal_connect(m_pShell, "show", G_CALLBACK(&onShow), this);
        rebuild();
    }
    ~MenuView() override
    {
        if (m_pMenu->getPeer() == this)
            m_pMenu->setPeer(nullptr);
        g_object_unref(m_pAccelerators);
    }
    MenuView(const MenuView&) = delete;
    MenuView& operator=(const MenuView&) = delete;

    void onMenuChanged() override { rebuild(); }
    /// The item stays: the toolkit may be showing it or deciding its key equivalent just now.
    void onItemEnabledChanged(std::size_t index) override
    {
        if (GtkWidget* item = itemAt(index))
            gtk_widget_set_sensitive(item, m_pMenu->getItem(index).enabled);
    }

private:
    static std::size_t indexOf(GtkWidget* item)
    {
        return static_cast<std::size_t>(GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(item), s_pIndexKey)));
    }

    /// The item widget of the menu's item at `index`; null when there is none.
    GtkWidget* itemAt(std::size_t index) const
    {
        GtkWidget* found = nullptr;
        GList* children = gtk_container_get_children(GTK_CONTAINER(m_pShell));
        for (GList* child = children; child && !found; child = child->next)
            if (indexOf(static_cast<GtkWidget*>(child->data)) == index)
                found = static_cast<GtkWidget*>(child->data);
        g_list_free(children);
        return found;
    }

    /// The menu opens: 1202 may rebuild it, then 1201 sets each item's state. A handler of 1201 may still
    /// rebuild the menu, so each item widget is looked up after its answer.
    static void onShow(GtkWidget*, gpointer data)
    {
        auto* view = static_cast<MenuView*>(data);
        const auto menu = view->m_pMenu;
        menu->willOpen();
        for (std::size_t index = 0; index < menu->getItemCount(); ++index)
        {
            if (menu->getItem(index).kind != tNativeMenuItem::eKind::eCommand)
                continue;
            const bool enabled = menu->validateItem(index);
            if (GtkWidget* item = view->itemAt(index))
                gtk_widget_set_sensitive(item, enabled);
        }
    }

    static void onActivate(GtkWidget* item, gpointer data)
    {
        auto* view = static_cast<MenuView*>(data);
        // Check items toggle themselves; the menu's own state shows at the next rebuild.
        const auto menu = view->m_pMenu;
        menu->itemClicked(indexOf(item));
    }

    /// Before a key equivalent fires: 1201 decides.
    static gboolean onCanActivateAccel(GtkWidget* item, guint, gpointer data)
    {
        auto* view = static_cast<MenuView*>(data);
        const auto menu = view->m_pMenu;
        const std::size_t index = indexOf(item);
        const bool enabled = menu->validateItem(index);
        // Declining leaves the decision to the item's own handler, which asks its sensitivity. A handler
        // of 1201 that rebuilt the menu took this item away: then it must not fire either.
        if (!enabled && view->itemAt(index) == item)
            gtk_widget_set_sensitive(item, FALSE);
        return enabled && view->itemAt(index) == item ? TRUE : FALSE;
    }

    void rebuild()
    {
        GList* children = gtk_container_get_children(GTK_CONTAINER(m_pShell));
        for (GList* child = children; child; child = child->next)
            gtk_widget_destroy(static_cast<GtkWidget*>(child->data));
        g_list_free(children);
        for (std::size_t i = 0; i < m_pMenu->getItemCount(); ++i)
        {
            const tNativeMenuItem& entry = m_pMenu->getItem(i);
            GtkWidget* item = nullptr;
            if (entry.kind == tNativeMenuItem::eKind::eSeparator)
                item = gtk_separator_menu_item_new();
            else if (entry.checked)
                item = gtk_check_menu_item_new_with_label(entry.title.c_str());
            else
                item = gtk_menu_item_new_with_label(entry.title.c_str());
            g_object_set_data(G_OBJECT(item), s_pIndexKey, GSIZE_TO_POINTER(i));
            if (entry.checked)
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
            if (entry.kind == tNativeMenuItem::eKind::eCommand)
            {
                gtk_widget_set_sensitive(item, entry.enabled);
                g_signal_connect(item, "activate", G_CALLBACK(&onActivate), this);
                if (entry.key.keyval != 0)
                {
                    gtk_widget_add_accelerator(item, "activate", m_pAccelerators, entry.key.keyval,
                                               GdkModifierType(entry.key.mask), GTK_ACCEL_VISIBLE);
                    g_signal_connect(item, "can-activate-accel", G_CALLBACK(&onCanActivateAccel), this);
                }
            }
            if (entry.submenu)
            {
                GtkWidget* submenu = gtk_menu_new();
                gtk_menu_set_accel_group(GTK_MENU(submenu), m_pAccelerators);
                new MenuView(entry.submenu, submenu, m_pAccelerators);
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
            }
            gtk_menu_shell_append(GTK_MENU_SHELL(m_pShell), item);
            gtk_widget_show(item);
        }
    }

    std::shared_ptr<DETAIL::NativeMenu> m_pMenu;
    GtkWidget* m_pShell;
    GtkAccelGroup* m_pAccelerators;
};

} // namespace

GtkWidget* createMenuBar(const std::shared_ptr<DETAIL::NativeMenu>& menu, GtkAccelGroup* accelerators)
{
    GtkWidget* bar = gtk_menu_bar_new();
    new MenuView(menu, bar, accelerators);
    return bar;
}

} // namespace VX::UIA::GTK
