#pragma once

#include "vx/gp/Region.h"
#include "vx/twl/DragDropEventTarget.h"
#include "vx/twl/DragDropSource.h"
#include "vx/twl/Margin.h"
#include "vx/twl/Name.h"
#include "vx/uia/EventData.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VX::UIA
{
class Font;
class Picture;
} // namespace VX::UIA

namespace VX::TWL
{

class Canvas;
class PaintContext;
class Pane;
class Property;
struct PropertyRuleCollection;
class StyleSheet;

/// The node of a widget tree and the base of every control. A widget owns its children through shared
/// pointers, knows its parent weakly and its pane by a plain pointer. It never lays itself out or paints on
/// the spot: changes set marks (align pending, invalid aspects, flags) and raise its pane's repaint state;
/// the pane's cycle does the work. Widgets are always owned by shared pointers. User-interface thread only.
class Widget : public DragDropEventTarget, public DragDropSource, public std::enable_shared_from_this<Widget>
{
public:
    using tChildren = std::vector<std::shared_ptr<Widget>>;
    using tHitTestFunction = std::function<bool(const GP::Point&)>;

    /// The flag word; no other bit is ever set.
    enum eFlags : std::uint64_t
    {
        eFlagActive = 0x1,
        eFlagShown = 0x2,
        eFlagAncestorsActive = 0x4,
        eFlagVisible = 0x8,
        eFlagEnabled = 0x10,
        eFlagParentEnabled = 0x20,
        eFlagSelected = 0x40,
        eFlagCanOver = 0x80,
        eFlagCanFocus = 0x100,
        /// Set on the capturing widget, the hover widget follows the pointer over other widgets.
        eFlagHoverWhileCaptured = 0x200,
        eFlagCanInput = 0x400,
        eFlagNoAlign = 0x800,
        eFlagSubmitAlign = 0x1000,
        eFlagPaintBeforeChildren = 0x2000,
        eFlagPaintAfterChildren = 0x4000,
        eFlagGeometryChanged = 0x8000,
        eFlagStyleSheetChanged = 0x80000,
        eFlagPostPaintAlign = 0x100000,
        /// Some widget below waits for `onPostPaintAlign`: the walk after a paint enters only such subtrees.
        eFlagDescendantPostPaintAlign = 0x200000,
        /// A stop of Tab whose children hold stops of their own, which Tab reaches after it.
        eFlagFocusStopsInside = 0x400000,
    };
    static constexpr std::uint64_t s_nDefaultFlags = 0x8303d;
    /// Active, ancestors active, visible, enabled, parent enabled: what hit testing requires.
    static constexpr std::uint64_t s_nHitTestMask = 0x3d;
    /// Every invalid aspect.
    static constexpr std::uint32_t s_uDefaultInvalidAspects = 0xFFFFFFFFu;

    /// `getInvalidRegion` answers.
    enum eInvalidRegionKind : int
    {
        eInvalidNotHandled = 0,
        eInvalidWhole = 1,
        eInvalidRegionFilled = 2,
    };

    /// Widget-level mouse event ids; add the button code (1 left, 2 right, 4 middle) to the first five.
    enum eMouseEvent : unsigned
    {
        eMousePressed = 100001,
        eMouseReleased = 100007,
        eMouseClick = 100013,
        eMouseDoubleClick = 100019,
        eMouseDragged = 100025,
        eMouseMoved = 1002,
        eMouseEntered = 1004,
        eMouseLeft = 1005,
    };

    Widget();
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Identity.
    /// The class name that type selectors match; each control keeps it in a function-local static.
    virtual const std::string& getClass() const = 0;
    const Name& getId() const { return m_aId; }
    const Name& getStyle() const { return m_aStyle; }
    /// Stores the style class and forgets the cached rules of this subtree; it does not restyle.
    void setStyle(const std::string& style);
    std::int32_t getHelpId() const { return m_nHelpId; }
    void setHelpId(std::int32_t id) { m_nHelpId = id; }
    /// "Class#id; pos:x,y; z:z; size:w,h", then "; style s" when there is a style class.
    std::string getDebugInfo() const;
    /// Appends "key=value" per attribute, in key order.
    void getDebugAttributesList(std::vector<std::string>& out) const;
    std::uint64_t getFlags() const { return m_nFlags; }

    // Attributes.
    void setAttribute(const std::string& key, const std::string& value);
    const std::string* getAttribute(const std::string& key) const;

    // Tree.
    template <class T>
    T& insertChild(const std::shared_ptr<T>& child, const std::string& name)
    {
        insertChildWidget(child, name);
        return *child;
    }
    void prepareInsertedWidget(const std::shared_ptr<Widget>& child, const std::string& name);
    bool eraseChild(tChildren::iterator position);
    bool eraseChild(const std::shared_ptr<Widget>& child) { return child && eraseChild(*child); }
    bool eraseChild(Widget& child);
    void clearChildren();
    bool isChildOf(const Widget& ancestor) const;
    void swap(const Widget& a, const Widget& b);
    const tChildren& getChildren() const { return m_vecChildren; }
    std::shared_ptr<Widget> getParent() const { return m_pParent.lock(); }

    // Z-order.
    std::int32_t getZIndex() const { return m_nZIndex; }
    void setZIndex(std::int32_t z);
    void toFront();
    void toBack();
    /// The children sorted by z-index (stable), rebuilt when stale.
    const tChildren& recreateChildrenByZIndexCollection() const;

    // Pane link.
    Pane* getPane() const { return m_pPane; }
    /// Propagates to the subtree (children first); a change tells the old pane the widget left it.
    void setPane(Pane* pane);
    /// The pane went away: forgets it in the whole subtree without calling back.
    void paneDestroyed();

    // Geometry.
    const GP::Point& getPos() const { return m_ptPos; }
    const GP::Point& getOrigin() const { return m_ptOrigin; }
    const GP::Point& getPanePos() const { return m_ptPanePos; }
    const GP::Point& getSize() const { return m_ptSize; }
    const GP::Point& getMinSize() const { return m_ptMinSize; }
    const GP::Point& getMaxSize() const { return m_ptMaxSize; }
    const Margin& getMargin() const { return m_aMargin; }
    const Margin& getOuterMargin() const { return m_aOuterMargin; }
    const GP::Rect& getClipRect() const { return m_rectClip; }
    /// The widget rectangle in pane coordinates.
    GP::Rect getPaneRect() const;
    void setPos(const GP::Point& pos);
    void setOrigin(const GP::Point& origin);
    /// Clamped to the bounds; a positive maximum wins over a larger minimum.
    void setSize(const GP::Point& size);
    void setMinSize(const GP::Point& size);
    void setMaxSize(const GP::Point& size);
    void setMargin(const Margin& margin);
    void setNoAlign(bool on) { changeFlag(eFlagNoAlign, on); }
    void setSubmitAlign(bool on) { changeFlag(eFlagSubmitAlign, on); }
    bool isNoAlign() const { return (m_nFlags & eFlagNoAlign) != 0 || m_bOverlay; }
    bool isOverlay() const { return m_bOverlay; }

    // Alignment.
    void setAlign();
    void setParentAlign();
    void align(Pane& pane, const GP::Rect& parentClip, GP::Region& changed);
    bool updateClipRect(const GP::Rect& parentClip, GP::Region& changed, bool report);
    void updateClipRectFromParent();
    void arrangeChilds(eWidgetAlignment alignment, int spacing);
    /// (0, 0) without a pane.
    GP::Point getTranslatedLocalToScreen(const GP::Point& p) const;
    GP::Point getTranslatedLocalToWindow(GP::Point p) const;

    // Regions and painting.
    void setInvalid(std::uint32_t aspects = 0);
    std::uint32_t getInvalidAspects() const { return m_nInvalidAspects.load(); }
    /// Parts to repaint relative to the widget's top-left corner.
    GP::Region& getInvalidRegionRef() { return m_aInvalidRegion; }
    void collectInvalidRegions(GP::Region& out);
    void resetInvalidRegions();
    void paint(Canvas& canvas, const GP::Region& region);
    /// The focus mark: a frame two pixels wide along the widget's edge in the colour the style sheet gives
    /// its "foreground-border-color" in its present states (the skin's ":focus" rules), nothing without one.
    /// The pane paints it last, over whatever lies on the widget (its children, a scroll bar of its parent).
    void paintFocusMark(Canvas& canvas, const GP::Region& region) const;
    void postPaintAlign();
    void setOverlay(bool on);
    void updateOpaqueChildsRegion();

    // States.
    void setActive(bool on);
    void setVisible(bool on);
    void setEnabled(bool enabled);
    void setSelected(bool on);
    void setCanOver(bool on);
    void setCanFocus(bool on) { changeFlag(eFlagCanFocus, on); }
    /// Tab visits the focus stops among this widget's children from its last child to its first: for a
    /// bar that lays its children out from the right (or the bottom), so that Tab goes as the screen reads.
    void setReverseFocusOrder(bool on) { m_bReverseFocusOrder = on; }
    bool isReverseFocusOrder() const { return m_bReverseFocusOrder; }
    void setCanInput(bool on) { changeFlag(eFlagCanInput, on); }
    /// A widget that can take the focus is one stop of Tab and its children are none (a list's rows are
    /// its own keys); with this set, the stops among its children follow it, also where it scrolls them out
    /// of sight (`onFocusStopInside` brings one back).
    void setFocusStopsInside(bool on) { changeFlag(eFlagFocusStopsInside, on); }
    bool hasFocusStopsInside() const { return (m_nFlags & eFlagFocusStopsInside) != 0; }
    void setCanLeft(bool) {}
    void setCanHold(bool) {}
    void setHitTestFunction(const tHitTestFunction& function) { m_fnHitTest = function; }
    /// The shape test at a widget-local point; true without a hit-test function.
    bool hitTest(const GP::Point& local) const { return !m_fnHitTest || m_fnHitTest(local); }
    bool isActive() const { return (m_nFlags & eFlagActive) != 0; }
    bool isVisible() const { return (m_nFlags & eFlagVisible) != 0; }
    bool isEnabled() const
    {
        return (m_nFlags & (eFlagEnabled | eFlagParentEnabled)) == (eFlagEnabled | eFlagParentEnabled);
    }
    bool isSelected() const { return (m_nFlags & eFlagSelected) != 0; }
    bool canFocus() const { return (m_nFlags & eFlagCanFocus) != 0; }
    bool isOver() const;
    bool isDown() const;
    bool isVisuallyDown() const { return isDown(); }
    bool isFocus() const;
    bool isInput() const;
    bool isThisOrChildFocus() const;
    void activate(Pane& pane, bool on, bool fromParent);
    void setFocus();
    void killFocus();
    /// One `onTimer` after count timer passes of the pane; 0 cancels.
    void setTimer(int count);

    // Style (WidgetStyle.cpp).
    /// Marks this widget and its subtree to read their style values at the next alignment pass.
    void setStyleSheetChanged();
    /// Reads the style values at once.
    void reloadStyleSheetValues() { onStyleSheetChanged(); }
    /// A control's first style step: the style class (when given), 18 x 18, restyle at the next pass.
    void styleDefault(const char* style);
    /// Drops the cached rules of this widget and its descendants from its sheet.
    void removeFromCache() const;
    /// The pane's own sheet, else the style-sheet manager's first; null without a pane.
    StyleSheet* getStyleSheet() const;
    /// The value of the first rule for this widget and name that applies now (states included): found
    /// true with the value when it holds a T (a boolean reading for bool), or with zero for the word no;
    /// otherwise found false and the fallback. Instances: int, unsigned int, bool, const UIA::Picture*,
    /// const UIA::Font*.
    template <class T>
    const T& getStyleProperty(const char* name, const T& fallback, bool* found = nullptr) const;
    /// The property of the first rule for `widget` and name that applies now in this widget's sheet
    /// (marked used); null when none or without a pane.
    const Property* findProperty(const Widget& widget, const char* name) const;
    /// Decided at the root: its sheet when a rule for `widget` and name applies there, else null.
    StyleSheet* findStyleSheetForProperty(const Widget& widget, const char* name) const;
    StyleSheet* findStyleSheetForProperty(const char* name) const
    {
        return findStyleSheetForProperty(*this, name);
    }
    /// Appends every rule for this widget and name whose selector applies (states not tested), in
    /// precedence order, each marked used.
    void collectPropertyRules(const char* name, PropertyRuleCollection& out) const;
    /// "font", or the default font when none (or no) is given.
    const UIA::Font* getFontProperty() const;
    /// "name" sets all four sides, then "name-left", "-right", "-top", "-bottom" each override one side.
    void adjustMarginToStyle(Margin& margin, const char* name) const;

    // Hit testing and mouse.
    std::shared_ptr<Widget> locate(const GP::Point& panePoint) const;
    std::pair<bool, std::shared_ptr<Widget>> filterMouseEventAndLocateTarget(unsigned id,
                                                                             UIA::MouseEventData* data);
    std::pair<bool, std::shared_ptr<Widget>>
    filterDragDropRequestEventAndLocateTarget(unsigned id, UIA::DragDropRequestEventData* data);
    /// The drag source's filter in front of `onMouse`: a press that may start a drag is swallowed, a drag
    /// far enough starts it (and ends the capture). False when swallowed.
    bool sendMouseEvent(unsigned id, UIA::MouseEventData* data);

    // Hooks, in the order controls override them.
    virtual bool isDormant() const { return false; }
    virtual void onCustomProcess(bool) {}
    virtual void onAlign() {}
    virtual void onPostPaintAlign() {}
    virtual void onShow(bool) {}
    virtual void onPaint(PaintContext&) {}
    virtual bool filterMouseEvent(bool /*inside*/, unsigned /*id*/, UIA::MouseEventData*) { return false; }
    virtual bool filterDragDropRequestEvent(bool /*inside*/, unsigned /*id*/, UIA::DragDropRequestEventData*)
    {
        return false;
    }
    virtual void onMouse(unsigned /*id*/, UIA::MouseEventData*) {}
    /// Bubbles to the parent by default.
    virtual void onWheel(UIA::MouseWheelEventData* data);
    virtual bool onKey(unsigned /*id*/, UIA::KeyEventData*) { return false; }
    /// Tab gave the focus to `stop`, a stop inside this one (which has its stops inside): a widget that
    /// scrolls its content shows it. Nothing by default.
    virtual void onFocusStopInside(Widget& /*stop*/) {}
    virtual void onTimer() {}
    /// The widget became or stopped being the pane's text-input widget.
    virtual void onInput() {}
    virtual void onStyleSheetChanged();
    virtual void onChildsAligned() {}
    virtual void setArrangedWidth(int w) { setSize(GP::Point{w, m_ptSize.y}); }
    virtual void setArrangedHeight(int h) { setSize(GP::Point{m_ptSize.x, h}); }
    virtual bool getOpaqueRegion(GP::Region& region) const;
    virtual int getInvalidRegion(GP::Region&, std::uint32_t /*aspects*/) { return eInvalidNotHandled; }

protected:
    void changeFlag(std::uint64_t flag, bool on)
    {
        if (on)
            m_nFlags |= flag;
        else
            m_nFlags &= ~flag;
    }
    bool hasFlags(std::uint64_t mask) const { return (m_nFlags & mask) == mask; }

private:
    friend class Pane;

    void insertChildWidget(const std::shared_ptr<Widget>& child, const std::string& name);
    /// Links the children that a control's constructor inserted (it has no shared pointer to itself yet)
    /// to this widget; called once the widget is shared, when it is inserted or becomes a pane's root.
    void adoptChildren();
    /// Forgets this widget (not its subtree) in the property cache of every loaded sheet and its pane's.
    void dropFromPropertyCaches() const;
    /// The rectangle the widget covers now, relative to its parent's top-left corner, added to the
    /// parent's invalid region (a move or shrink leaves it behind).
    void invalidateOldAreaInParent();
    GP::Rect childrenClip() const;
    /// Sets the pane's repaint bits (atomic OR) when there is a pane.
    void raisePaneState(std::uint32_t bits) const;

    Name m_aId;
    std::int32_t m_nHelpId = -1;
    std::weak_ptr<Widget> m_pParent;
    tChildren m_vecChildren;
    Pane* m_pPane = nullptr;
    GP::Point m_ptPos;
    GP::Point m_ptOrigin;
    GP::Point m_ptPanePos;
    std::int32_t m_nZIndex = 0;
    mutable tChildren m_vecZOrder;
    GP::Point m_ptSize;
    GP::Point m_ptMinSize;
    GP::Point m_ptMaxSize;
    Margin m_aMargin;
    Margin m_aOuterMargin;
    GP::Rect m_rectClip;
    Name m_aStyle;
    std::map<std::string, std::string> m_mapAttributes;
    std::int32_t m_nPendingTimer = 0;
    std::uint64_t m_nFlags = s_nDefaultFlags;
    bool m_bOverlay = false;
    bool m_bReverseFocusOrder = false;
    std::atomic<std::uint32_t> m_nInvalidAspects{0};
    std::atomic<bool> m_bAlignPending{false};
    GP::Region m_aInvalidRegion;
    GP::Region m_aOpaqueChildsRegion;
    tHitTestFunction m_fnHitTest;
};

} // namespace VX::TWL
