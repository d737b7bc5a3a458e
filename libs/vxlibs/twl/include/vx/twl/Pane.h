#pragma once

#include "vx/gp/Rect.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VX::GP
{
class Region;
} // namespace VX::GP

namespace VX::UIA
{
class EventData;
struct DragDropRequestEventData;
struct KeyEventData;
struct MouseButtonEventData;
struct MouseEventData;
class TextInputBase;
class WindowBase;
} // namespace VX::UIA

namespace VX::TWL
{

class Canvas;
class HelpManager;
class ManagerContainer;
class StyleSheet;
class Widget;

namespace DETAIL
{
struct PaneSignals;
} // namespace DETAIL

/// Indexes of the UI layer's standard-cursor table.
enum eStdCursor : int
{
    eCursorArrow = 0,
    eCursorCrosshair = 1,
    eCursorOpenHand = 2,
    eCursorIBeam = 3,
    eCursorNotAllowed = 4,
    eCursorResizeUpDown = 7,
    eCursorResizeLeftRight = 9,
    eCursorResizeUp = 10,
    eCursorInvisible = 12,
    eCursorPointingHand = 13,
    eCursorClosedHand = 14,
    eCursorDragCopy = 15,
    eCursorDragLink = 16,
};

/// The root of one widget tree: routes the window's mouse, wheel and key events to the widget they concern
/// (keeping the hover, pressed, focus and text-input widgets), and runs the cycle of widget timers,
/// alignment passes and painting of the dirty region. It shares ownership of the root and of the overlay
/// widgets (pop-ups, menus) that float above the tree. User-interface thread only; only the repaint state
/// is atomic, so widgets may raise it without a lock.
class Pane
{
public:
    enum eCommonTimeIntervals : int
    {
        eIntervalRepeatDelay = 0,
        eIntervalRepeat = 1,
        eIntervalCursorStep = 2,
        eIntervalUnused = 3,
        eIntervalCursorBlink = 4,
        eIntervalCount = 5,
    };

    /// Bit 0x1 paints the tree, 0x2 the overlays; every mode but 2 clears the region first.
    enum ePaintMode : int
    {
        ePaintClear = 0,
        ePaintTree = 1,
        ePaintOverlays = 2,
        ePaintAll = 3,
    };

    /// The repaint state's bits.
    static constexpr std::uint32_t s_nRepaintPending = 0x1;
    static constexpr std::uint32_t s_nAlignPending = 0x2;
    /// Alignment passes per cycle at most.
    static constexpr int s_nMaxAlignPasses = 5;

    using tMouseHook = std::function<bool(Widget*, unsigned, UIA::MouseEventData*)>;
    using tHoverObserver = std::function<void(const Widget*)>;

    Pane();
    virtual ~Pane();
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    /// (0, 0, width, height): bounds alignment and painting.
    virtual GP::Rect getOverlayArea() const;
    virtual void invalidateOverlayArea();
    virtual GP::Point translateToScreen(GP::Point p) const;
    virtual GP::Point translateToWindow(GP::Point p) const { return p; }
    /// Lays the tree out at once against (0, 0, 100, 100), and asks for a real pass at the next update.
    virtual void forceAlign();
    virtual UIA::WindowBase* getWindow() const { return nullptr; }
    /// Listed once, on top; the overlay signal fires true for the first.
    virtual void addOverlayWidget(const std::shared_ptr<Widget>& widget);
    /// The overlay signal fires false when the last one goes.
    virtual void removeOverlayWidget(const Widget* widget);
    /// The input chain first, then (with focus-chain keys) the focus chain.
    virtual bool onKey(unsigned id, UIA::KeyEventData* data);

    // The tree and the cycle.
    void setRoot(const std::shared_ptr<Widget>& root, const std::string& id);
    const std::shared_ptr<Widget>& getRoot() const { return m_pRoot; }
    void setSize(const GP::Point& size);
    const GP::Point& getSize() const { return m_ptSize; }
    const std::vector<std::shared_ptr<Widget>>& getOverlays() const { return m_vecOverlays; }
    void eraseAllOverlayWidgets();
    /// Aligns and collects the region to repaint, within the overlay area. True when the tree was aligned.
    bool update(GP::Region& dirty);
    /// The repaint state that was pending.
    std::uint32_t doAlign(const GP::Rect& area, GP::Region& dirty);
    void paint(Canvas& canvas, const GP::Region& region, ePaintMode mode);
    void paintRegion(ePaintMode mode, const GP::Region& region, Canvas& canvas);
    /// One tick of the widget timers.
    void executeTimers();
    int getCommonTimeInterval(eCommonTimeIntervals index) const { return m_aCommonTimeIntervals[index]; }
    /// The signal raised true when the first overlay comes and false when the last goes (PaneSignals.h).
    DETAIL::PaneSignals& getSignals() { return *m_pSignals; }

    // Style sheets.
    /// The sheet the tree reads; null: the style-sheet manager's first sheet.
    StyleSheet* getStyleSheet() const { return m_pStyleSheet; }
    /// Gives the tree a sheet of its own (not owned: it must outlive the pane or be unset first; null
    /// goes back to the default one) and restyles the tree.
    void setStyleSheet(StyleSheet* sheet);
    /// The style-sheet manager loads its default sheet of that name; the tree restyles.
    void loadDefaultStyleSheet(const std::string& name);
    /// The style-sheet manager starts parsing that default sheet beside the caller's work, for a later
    /// `loadDefaultStyleSheet` of the same name.
    static void prepareDefaultStyleSheet(const std::string& name);
    /// Every loaded sheet and every cached skin picture again from its file; the tree restyles.
    void reloadStyleSheets();
    /// The toolkit's resource manager; null outside `Lib::init` and `Lib::deInit`.
    static ManagerContainer* getManagerContainer();

    /// Context help while the pointer moves (not owned; null: none).
    void setHelpManager(HelpManager* manager) { m_pHelpManager = manager; }
    HelpManager* getHelpManager() const { return m_pHelpManager; }

    // The repaint state, raised by widgets.
    void raiseRepaintState(std::uint32_t bits) { m_nRepaintState.fetch_or(bits); }
    std::uint32_t getRepaintState() const { return m_nRepaintState.load(); }
    /// Remaining ticks of a widget's timer; -1 when it has none.
    int getWidgetTimer(const Widget* widget) const;
    void setWidgetTimer(const Widget* widget, int count);

    // Input.
    bool onEvent(unsigned id, UIA::EventData* data);
    bool onMouse(unsigned id, UIA::MouseEventData* data);
    void onMouseButtonPressedEvent(UIA::MouseButtonEventData* data, const std::shared_ptr<Widget>& target,
                                   GP::Point point);
    void onMouseButtonReleasedEvent(const std::shared_ptr<Widget>& target, UIA::MouseButtonEventData* data);
    void checkMouseLeaveEnter(const std::shared_ptr<Widget>& widget, const GP::Point& point,
                              std::uint32_t modifiers);
    std::pair<bool, std::shared_ptr<Widget>> filterMouseEventAndLocateTarget(unsigned id,
                                                                             UIA::MouseEventData* data) const;
    std::pair<bool, std::shared_ptr<Widget>>
    filterDragDropRequestEventAndLocateTarget(unsigned id, UIA::DragDropRequestEventData* data) const;
    /// Drag-over (1300) goes to the widget under the pointer and up its parents until one accepts.
    bool onDragDrop(unsigned id, UIA::EventData* data);
    void rerouteMousePressedEventTo(Widget* widget, unsigned id, UIA::MouseButtonEventData* data);
    /// The nearest can-focus widget from w up; the window gets the key focus.
    void setFocus(const Widget& widget);
    void setInput(Widget* widget);
    void resetInput();
    void textInputStart(UIA::TextInputBase* client);
    void textInputEnd();
    void textInputResetMarkedRange();
    void setupCursor(const std::function<void(void*)>& set, const std::function<void()>& reset);
    void setCursor(void* cursor);
    /// An entry of the UI layer's standard-cursor table.
    void setCursor(eStdCursor cursor);
    void resetCursor();
    /// Consulted before routing while no widget holds the capture; the owner's removal empties it.
    void setMouseHook(Widget* owner, const tMouseHook& hook);
    const tMouseHook& getMouseHook() const { return m_fnMouseHook; }
    Widget* getMouseHookOwner() const { return m_pMouseHookOwner; }
    void setHoverObserver(const tHoverObserver& observer) { m_fnHoverObserver = observer; }
    void setFocusChainKeys(bool on) { m_bFocusChainKeys = on; }
    /// Drops every reference to a widget that leaves the pane.
    void onWidgetRemoved(Widget* widget);
    void onWidgetDestroyed(Widget* widget);
    /// Ends the capture (the pressed widget is invalidated); the held buttons stay marked.
    void dropCapture();

    Widget* getHoverWidget() const { return m_pHover; }
    Widget* getEnteredWidget() const { return m_pEntered; }
    Widget* getPressedWidget() const { return m_pPressed; }
    Widget* getFocusWidget() const { return m_pFocus; }
    Widget* getPreviousFocusWidget() const { return m_pPreviousFocus; }
    Widget* getInputWidget() const { return m_pInput; }
    bool isButtonHeld(unsigned code) const { return code < m_aHeldButtons.size() && m_aHeldButtons[code]; }
    const GP::Point& getLastPointerPosition() const { return m_ptLastPointer; }
    /// Clears the focus widget (invalidated) and the text-input target: a widget gives up the focus.
    void clearFocus();

    // The keyboard's way through the tree.
    /// The widgets that Tab visits, in the order of the tree's children: each can take the focus, is
    /// enabled and shown (active, inside active parents, visible, not clipped away) and lies in no other
    /// stop (a list is one stop, not its rows) unless that stop has its stops inside
    /// (`Widget::setFocusStopsInside`, they follow it, scrolled out of sight or not), and in no overlay (an
    /// open menu keeps its own keys).
    std::vector<Widget*> getFocusStops() const;
    /// Tab (`forward`) or Shift+Tab: the focus goes to the stop after (before) the innermost one that holds
    /// it, around the ends; without a focus in the stops, to the first (last) stop. An open menu that holds
    /// the focus closes and text input ends first; the stops holding the new one are told
    /// (`Widget::onFocusStopInside`). False when the tree has no stop.
    bool moveFocus(bool forward);
    /// The focus mark (the focus widget's outline in its "foreground-border-color") shows from a key on
    /// until the next mouse press: the keyboard's user sees where keys go, a click draws no frame.
    bool isFocusMarkShown() const { return m_bFocusMarkShown; }
    void showFocusMark(bool on);
    /// The widget that had the focus when the window last lost the keys (a dialog opened over it, the user
    /// went to another window); it gets the focus back when the window takes the keys again, if it can
    /// still take it and nothing else took it meanwhile. Null when there is none.
    std::shared_ptr<Widget> getFocusToRestore() const { return m_pFocusToRestore.lock(); }

private:
    friend class Widget;

    void hoverUpdate(Widget* widget);
    /// The window lost the keys (`lost`) or took them again.
    void onWindowKeyFocus(bool lost);
    /// A key neither chain took: Tab steps the focus; otherwise the topmost overlay (an open menu) gets it
    /// when the focus lies outside it.
    bool onUnhandledKey(unsigned id, UIA::KeyEventData* data);
    /// The widget under the pointer after a layout change, overlays first.
    void updateHoverAfterAlign();
    void leaveWindow(std::uint32_t modifiers);
    void clearHeldButtons() { m_aHeldButtons.fill(false); }
    /// The window stops handing keys and text to `widget` where it is the window's text input client: a
    /// widget that stopped being the input without ending it (its focus taken, it left the pane) may be
    /// destroyed before it could tell the window.
    void dropTextInputClient(Widget* widget);
    int lowestHeldButton() const;

    GP::Point m_ptSize;
    StyleSheet* m_pStyleSheet = nullptr;
    std::shared_ptr<Widget> m_pRoot;
    std::vector<std::shared_ptr<Widget>> m_vecOverlays;
    Widget* m_pHover = nullptr;
    Widget* m_pEntered = nullptr;
    Widget* m_pPressed = nullptr;
    bool m_bDoubleClickSeen = false;
    Widget* m_pFocus = nullptr;
    Widget* m_pPreviousFocus = nullptr;
    std::weak_ptr<Widget> m_pFocusToRestore;
    Widget* m_pInput = nullptr;
    bool m_bFocusChainKeys = true;
    bool m_bFocusMarkShown = false;
    std::atomic<std::uint32_t> m_nRepaintState{0};
    std::array<bool, 5> m_aHeldButtons{};
    GP::Point m_ptLastPointer;
    std::map<const Widget*, std::int32_t> m_mapWidgetTimers;
    std::int32_t m_nTimerDepth = 0;
    tMouseHook m_fnMouseHook;
    Widget* m_pMouseHookOwner = nullptr;
    tHoverObserver m_fnHoverObserver;
    HelpManager* m_pHelpManager = nullptr;
    std::function<void(void*)> m_fnSetCursor;
    std::function<void()> m_fnResetCursor;
    std::unique_ptr<DETAIL::PaneSignals> m_pSignals;
    std::array<std::int32_t, eIntervalCount> m_aCommonTimeIntervals{5, 1, 5, 10, 5};
};

} // namespace VX::TWL
