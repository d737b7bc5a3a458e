#pragma once

namespace VX::UIA::DETAIL
{

/// The platform's icon in the system tray; its menu is made from `StatusBarMenu`'s items when it opens.
class IStatusItem
{
public:
    virtual ~IStatusItem() = default;
    /// A non-null icon name or tooltip replaces the current one.
    virtual void change(const char* iconName, const char* tooltip) = 0;
    /// Opens the menu at the mouse, as a click on the icon does.
    virtual void openMenu() = 0;
};

} // namespace VX::UIA::DETAIL
