#pragma once

#include "vx/gp/Rect.h"
#include "vx/uia/EventTarget.h"

#include <cstdint>
#include <string>

namespace VX::GP
{
class FileName;
} // namespace VX::GP

namespace VX::UIA
{

class DeviceContext;
class HMenu;

/// The event ids. Ranges: 2 timer, 1000.. mouse, 1100.. keyboard, 1200.. commands, 1300.. drag and drop,
/// 10000.. application, 1000000.. window.
enum eEventId : unsigned
{
    eEventTimer = 2,
    eEventMouseButton = 1000,
    eEventMouseDrag = 1001,
    eEventMouseMove = 1002,
    eEventMouseWheel = 1003,
    eEventMouseEnter = 1004,
    eEventMouseLeave = 1005,
    eEventKeyDown = 1100,
    eEventKeyUp = 1101,
    eEventText = 1102,
    eEventModifiers = 1103,
    eEventMarkedText = 1104,
    eEventKeyCommand = 1105,
    eEventCommand = 1200,
    eEventCommandUpdate = 1201,
    eEventMenuOpening = 1202,
    eEventDragRequest = 1300,
    eEventDragReceive = 1301,
    eEventDragLeaved = 1303,
    eEventDragFinished = 1304,
    eEventAppActivated = 10000,
    eEventAppDeactivated = 10001,
    eEventAppMayQuit = 10002,
    eEventOpenFile = 10003,
    eEventDisplaysChanged = 10005,
    eEventWndCreated = 1000000,
    eEventWndDestroyed = 1000001,
    eEventWndPaint = 1000002,
    eEventWndSized = 1000003,
    eEventWndMoved = 1000004,
    eEventWndBecameMain = 1000005,
    eEventWndResignedMain = 1000006,
    eEventWndDeactivated = 1000007,
    eEventWndBecameKey = 1000008,
    eEventWndLostFocus = 1000009,
    eEventWndSizeLimits = 1000010,
    eEventWndIdealSize = 1000011,
    eEventWndMayClose = 1000012,
    eEventWndWillShow = 1000013,
    eEventDialogMayCancel = 1000014,
};

/// The command events `Application::onWndEvent` first offers to the window.
constexpr unsigned s_nFirstCommandEvent = 1200;
constexpr unsigned s_nLastCommandEvent = 1299;

/// Modifier bits; they are also the high bits of a key value.
enum eModifier : std::uint32_t
{
    eModAlt = 0x80000000u,
    eModControl = 0x40000000u,
    eModCommand = 0x20000000u,
    eModShift = 0x10000000u,
    eModCapsLock = 0x02000000u,
};

/// Marks a key of the numeric keypad in a key value.
constexpr std::uint32_t s_nKeypadFlag = 0x800000u;

/// The common empty base of event records. Records live on the sender's stack for the call only.
class EventData
{
};

struct TimerEventData : EventData
{
    HEventTimer timer = nullptr;
    std::int32_t interval = 0;
};

struct MouseEventData : EventData
{
    GP::Point position;
    std::uint32_t modifiers = 0;
};

struct MouseButtonEventData : MouseEventData
{
    std::uint32_t button = 0;
    std::uint32_t state = 0;
};

struct MouseWheelEventData : MouseEventData
{
    /// Whole notches (of a touchpad's smooth scrolling: those it has added up to).
    std::int32_t delta = 0;
    std::uint32_t axis = 0;
    /// The movement in notches with their fractions, as the window system measured it (a smooth scroll's
    /// part of a notch; the sign is `delta`'s); 0 where the sender gives whole notches only.
    double exactDelta = 0.0;
    static int getDeltaUnit() { return 1; }
};

struct KeyEventData : EventData
{
    std::uint32_t key = 0;
    std::uint32_t scan = 0;
};

struct KeyDownEventData : KeyEventData
{
    bool firstPress = true;
};

struct TextEventData : EventData
{
    std::string text;
};

struct ModifiersEventData : EventData
{
    std::uint32_t modifiers = 0;
    std::uint32_t platformKey = 0;
};

struct MarkedTextEventData : EventData
{
    std::string text;
    std::uint64_t caret = 0;
};

struct KeyCommandEventData : EventData
{
    std::uint32_t command = 0;
    std::uint32_t extendSelection = 0;
};

struct CommandEventData : EventData
{
    std::uint32_t command = 0;
};

struct CommandUpdateEventData : EventData
{
    std::uint32_t command = 0;
    HMenu* menu = nullptr;

    /// Enables or disables the command's item in the menu that asks.
    void enableItem(bool enable) const;
};

struct DragFinishedEventData : EventData
{
    std::uint32_t result = 0;
};

/// The question records (10002, 1000012, 1000014): `allow` is true on entry and is the answer.
struct QueryEventData : EventData
{
    bool allow = true;
};

struct FileEventData : EventData
{
    const GP::FileName* file = nullptr;
};

struct PaintEventData : EventData
{
    DeviceContext* context = nullptr;
};

struct SizeLimitsEventData : EventData
{
    std::uint32_t flags = 0;
    std::int32_t minWidth = 0;
    std::int32_t minHeight = 0;
    std::int32_t maxWidth = 0;
    std::int32_t maxHeight = 0;
};

struct SizeEventData : EventData
{
    std::int32_t width = 0;
    std::int32_t height = 0;
};

} // namespace VX::UIA
