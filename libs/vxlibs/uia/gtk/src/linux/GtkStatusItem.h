#pragma once

#include <memory>

namespace VX::UIA::DETAIL
{
class IStatusItem;
}

namespace VX::UIA::GTK
{

/// Whether the desktop runs a system tray (the X11 tray selection has an owner).
bool hasSystemTray();
/// A GtkStatusIcon with the themed icon and tooltip; null where there is no tray.
std::unique_ptr<DETAIL::IStatusItem> createStatusItem(const char* iconName, const char* tooltip);

} // namespace VX::UIA::GTK
