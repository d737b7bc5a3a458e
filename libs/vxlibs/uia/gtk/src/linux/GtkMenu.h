#pragma once

#include <gtk/gtk.h>

#include <memory>

namespace VX::UIA::DETAIL
{
class NativeMenu;
}

namespace VX::UIA::GTK
{

/// A GtkMenuBar mirroring `menu`, its items' keys in `accelerators`; the widget keeps the menu alive.
GtkWidget* createMenuBar(const std::shared_ptr<DETAIL::NativeMenu>& menu, GtkAccelGroup* accelerators);

} // namespace VX::UIA::GTK
