#pragma once

#include "vx/twl/ControlSignals.h"
#include "vx/twl/WidgetTemplate.h"

namespace VX::TWL
{

/// A container above everything else in its pane (one of its overlay widgets while it belongs to one),
/// placed next to an anchor rectangle of its parent in a preferred direction, falling back to another
/// direction when its content does not fit there, and sized to its children. It lies within the pane and
/// within the work area of the monitor its anchor is on (a window may reach past the screen's edge or
/// under a panel): shifted left or up, or opened the other way, as far as that takes. A capturing popup
/// closes on a press anywhere outside it and takes that press. It is shown by inserting it under a widget of
/// a pane and closed by `hide()`; the closed signal fires whenever it stops being shown.
class Popup : public WidgetTemplate<Popup>
{
public:
    enum ePopupAlignment : int
    {
        ePopupBelow = 0,
        ePopupAbove = 1,
        ePopupRight = 2,
        ePopupLeft = 3,
        /// Offers no area, so it never fits; the search cycle passes through it.
        ePopupNone = 4,
    };
    using tSignals = DETAIL::ControlSignals<void()>; // 0 closed
    enum eSignal : std::size_t
    {
        eSignalClosed = 0,
    };

    /// When true no popup closes on presses outside it.
    static bool s_bAvoidCloseOnMouseClicks;

    explicit Popup(bool capture);
    ~Popup() override;

    template <std::size_t N>
    void connect(const typename tSignals::template tSlot<N>& slot)
    {
        m_aSignals.connect<N>(slot);
    }

    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// Panel painting and the style class.
    Popup& style(const char* styleClass);

    void setFilterMouseEventsOnParent(bool on) { m_bFilterOnParent = on; }
    /// Below the point.
    void setPopupPosition(const GP::Point& point);
    /// Next to the anchor, in the parent's coordinates.
    void setPopupPosition(const GP::Rect& anchor, ePopupAlignment alignment);
    const GP::Rect& getAnchor() const { return m_rectAnchor; }
    ePopupAlignment getPopupAlignment() const { return m_eAlignment; }
    /// Leaves the parent, which fires the closed signal; nothing without a parent.
    void hide();

    /// The area a direction offers, in pane coordinates; empty for `ePopupNone` and without a pane.
    GP::Rect getMaximumPopupArea(ePopupAlignment alignment) const;
    /// Where popups may lie, in pane coordinates: the pane's overlay area, less what lies outside the work
    /// area of the monitor the anchor is on (when the pane has a window and the display is known); empty
    /// without a pane.
    GP::Rect getPopupArea() const;
    /// The far corner of the children inside alignment; (0, 0) without any.
    GP::Point getChildExtent() const;

    void onAlign() override;
    void onShow(bool shown) override;
    bool filterMouseEvent(bool inside, unsigned id, UIA::MouseEventData* data) override;
    /// True when the popup takes the event; a press outside a capturing popup closes it.
    virtual bool captureMouseEvent(Widget* target, unsigned id, UIA::MouseEventData* data);
    /// Chooses the direction and places the popup there at its current size (cut to the area). A popup
    /// without a parent is not placed.
    virtual void setPositionAndSize();

private:
    /// What the last placement started from and gave, so that an alignment pass with nothing changed
    /// leaves a cut popup alone instead of growing and cutting it again on every pass.
    struct tPlacement
    {
        GP::Point wanted;
        GP::Point parentPos;
        GP::Rect area;
        GP::Point pos;
        GP::Point size;
        bool operator==(const tPlacement& other) const;
    };
    /// The parent's top-left corner in the pane; (0, 0) without a parent. The anchor counts from it.
    GP::Point getParentPanePos() const;
    /// Where the parent puts its children's (0, 0) in the pane: inside its margins, moved by its origin.
    GP::Point getChildOriginInPane() const;

    tSignals m_aSignals;
    GP::Rect m_rectAnchor;
    ePopupAlignment m_eAlignment = ePopupBelow;
    bool m_bCapture;
    bool m_bFilterOnParent = false;
    bool m_bPlaced = false;
    tPlacement m_aLastPlacement;
};

} // namespace VX::TWL
