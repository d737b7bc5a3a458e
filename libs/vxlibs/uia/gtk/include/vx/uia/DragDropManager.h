#pragma once

#include "vx/gp/Rect.h"
#include "vx/uia/EventData.h"

#include <cstdint>
#include <vector>

namespace VX::UIA
{

class ClipBoardFormat;
class ClipBoardFormatHandle;
class DragDropData;
class ExchangeData;
class Picture;
class WindowBase;

/// What every drag event carries: the position in the view's coordinates, the modifier keys (the
/// layer's modifier bits) and the dragged data.
struct DragEventData : EventData
{
    GP::Point position;
    std::uint32_t modifiers = 0;
    ExchangeData* data = nullptr;

    /// Reads the format out of the dragged data; false without data.
    bool getFormat(ClipBoardFormat& format) const;
    bool containsFormat(const ClipBoardFormatHandle& handle) const;
};

/// Drag-over (1300): a target accepts with `setDropEffect`; targets that want the observer events of the
/// drag add themselves to `observers`.
struct DragDropRequestEventData : DragEventData
{
    std::uint32_t chosenEffect = 0;
    std::uint32_t allowedEffects = 0;
    std::vector<EventTarget*> observers;
    EventTarget* acceptingTarget = nullptr;

    /// Chooses among `wanted` and the allowed effects (one in common: that one; several: Alt+Command
    /// with link picks link, Alt with copy picks copy, else move when possible, else copy) and records
    /// `target` as the accepting one. Nothing in common: effect 0 and no target.
    void setDropEffect(EventTarget* target, std::uint32_t wanted);
};

/// Drop (1301): `effect` is the one the accepting target chose.
struct DragDropReceiveEventData : DragEventData
{
    std::uint32_t effect = 0;
};

/// The drag left the view or the target (1303).
struct DragDropLeavedEventData : EventData
{
};

/// The drags of the program: starting them, and the routing of their events to event targets. Main
/// thread only. A target or observer that goes away while a drag runs must call `forgetTarget`.
class DragDropManager
{
public:
    enum eDropEffect : std::uint32_t
    {
        eDropEffectNone = 0,
        eDropEffectCopy = 1,
        eDropEffectMove = 2,
        eDropEffectLink = 4,
    };

    enum eDropResult : std::uint32_t
    {
        eDropResultFailed = 0, ///< not started, or ended with an operation of no known kind
        eDropResultCopied = 1,
        eDropResultMoved = 2,
        eDropResultLinked = 4,
        eDropResultNone = 64,
        eDropResultDeleted = 128,
    };

    /// The picture under the mouse while dragging, centred on the press; null for the default outline.
    struct tDragImage
    {
        const Picture* picture = nullptr;
    };

    /// Drags in-process data: only its address (and the source window) travels, and it drops only into
    /// `window`. Returns when the drag has ended, so `data` may live on the caller's stack.
    static void DoDrag(const DragDropData& data, std::uint32_t allowedEffects, WindowBase* window,
                       const tDragImage* image);
    /// Drags the format's data. Returns when the drag has ended.
    static void DoDrag(const ClipBoardFormat& format, std::uint32_t allowedEffects, const tDragImage* image);
    /// As `DoDrag`; `receiver` gets 1304 with the drop result when the drag ends.
    static void DoDragWithCallback(EventTarget* receiver, const ClipBoardFormat& format,
                                   std::uint32_t allowedEffects, const tDragImage* image);
    /// Drags a filled board. Returns when the drag has ended.
    static void DoDragWithCallback(ExchangeData& data, std::uint32_t allowedEffects, const tDragImage* image);

    /// The id of the kind of drag data named `name`: the application signature + 1 for the first name,
    /// + 2 for the next; the same id for a name given again.
    static std::uint32_t registerFormat(const char* name);

    // The view's reports (the platform layer calls these).
    /// Drag-over `window`, offered to `target`; whether the drag is accepted. In-process data from another
    /// window is refused.
    static bool handleDragRequestEvent(WindowBase* window, DragDropRequestEventData* request,
                                       EventTarget* target);
    /// Drop; whether the accepting target took it.
    static bool handleDragReceiveEvent(DragDropReceiveEventData* record);
    /// The drag left the view.
    static bool handleDragLeavedEvent(DragDropLeavedEventData* record);
    /// A drag started here ended with `result`; the result receiver's answer.
    static bool handleDragFinishedEvent(eDropResult result);

    /// Removes `target` as current target, observer and result receiver (call it before it goes away).
    static void forgetTarget(EventTarget* target);
    /// Whether a drag started by this program runs now.
    static bool isDragging();

    // State, for the platform layer and tests.
    static EventTarget* getCurrentTarget();
    static std::uint32_t getCurrentEffect();
    static const std::vector<EventTarget*>& getObservers();
};

/// Decides from raw mouse events when a drag begins: a left press where `canDragStart` agrees arms it,
/// moving the mouse at least √8 pixels away (and holding it for the timeout) starts it.
class DropSource
{
public:
    enum eMouseAnswer : std::uint32_t
    {
        eNothing = 0,      ///< not part of a drag
        ePossibleDrag = 1, ///< part of a possible drag: consume the event
        eStartDrag = 2,    ///< start the drag now
    };

    DropSource() = default;
    virtual ~DropSource() = default;

    /// Whether a drag may start at the point.
    virtual bool canDragStart(const GP::Point& point) = 0;
    virtual void setDragStartTimeout(unsigned ms) { m_nDragStartTimeout = ms; }

    /// Arms detection at `point` now when `canDragStart` agrees.
    bool dragMightStart(const GP::Point& point);
    /// Mouse events (1000-1099) in, an `eMouseAnswer` out.
    std::uint32_t handleDropSourceMouseEvent(unsigned id, EventData* data);

    void setDropSourceEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isDropSourceEnabled() const { return m_bEnabled; }
    bool isArmed() const { return m_nPressTime != 0; }

protected:
    /// The tick clock in milliseconds (unsigned, wrapping); tests replace it.
    virtual std::uint32_t getCurrentTimeMS() const;

private:
    void arm(const GP::Point& point);

    GP::Point m_aPressPosition;
    std::uint32_t m_nPressTime = 0;
    std::uint32_t m_nDragStartTimeout = 0;
    bool m_bEnabled = true;
};

} // namespace VX::UIA
