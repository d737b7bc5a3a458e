#pragma once

#include "vx/twl/Button.h"

#include <memory>

namespace VX::TWL
{

class MenuBar;
class PopupMenu;

/// A button that owns a menu bar and opens a menu of it ("popup") below itself when pressed; a second press
/// closes it. While the button is held, dragging over the menu highlights its items and releasing over one
/// chooses it. With auto text the button shows the text of the item chosen in its root menu. When it can
/// take the focus, the keys open its menu and the focus comes back to it when the menu closes.
class ButtonMenu : public Button
{
public:
    using tMenuSignals = DETAIL::ControlSignals<void()>; // 0 opening
    enum eMenuSignal : std::size_t
    {
        eSignalOpening = 0,
    };

    ButtonMenu();
    ~ButtonMenu() override;

    /// Replaces the slot of the opening signal (emitted just before the menu opens).
    template <std::size_t N>
    void connect(const typename tMenuSignals::template tSlot<N>& slot)
    {
        m_aMenuSignals.connect<N>(slot);
    }

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    const std::shared_ptr<MenuBar>& getMenuBar() const { return m_pMenuBar; }
    const std::shared_ptr<PopupMenu>& getPopup() const { return m_pPopup; }
    ButtonMenu& setAutoTextFromMenu(bool on)
    {
        m_bAutoText = on;
        return *this;
    }
    bool isAutoTextFromMenu() const { return m_bAutoText; }

    /// Opens the menu, or closes it when it is open; a key's auto-repeat does nothing.
    void openPopup(const ButtonImpl::tSignalData* data);
    void popupMenuClosed();

    /// While the menu is closed Return, Space and Down open it (its list takes the focus); other keys are
    /// the button's.
    bool onKey(unsigned id, UIA::KeyEventData* data) override;
    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    void onAlign() override;
    void onStyleSheetChanged() override;

private:
    GP::Rect popupAnchor() const;
    /// The widget under a pane point, the overlays topmost first, then the tree; only when it lies inside
    /// this button menu (its open menu and the menu's items).
    std::shared_ptr<Widget> locateInside(const GP::Point& panePoint) const;

    tMenuSignals m_aMenuSignals;
    std::shared_ptr<MenuBar> m_pMenuBar;
    std::shared_ptr<PopupMenu> m_pPopup;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    bool m_bAutoText = false;
};

} // namespace VX::TWL
