#pragma once

#include "vx/gp/Rect.h"

#include <memory>

namespace VX::UIA
{
class EventData;
class WindowBase;
} // namespace VX::UIA

namespace VX::UIA::DETAIL
{

struct tModalState;

/// The modal loops of dialogs: nested loops on the main context. The innermost running loop names the
/// current modal window.
class ModalLoop
{
public:
    static std::shared_ptr<tModalState> create();
    /// Marks the loop as running (before the window shows, so a stop while showing counts).
    static void begin(const std::shared_ptr<tModalState>& state);
    /// Runs the loop until stopped or aborted; false when aborted.
    static bool run(const std::shared_ptr<tModalState>& state);
    static bool isRunning(const std::shared_ptr<tModalState>& state);
    /// Whether the loop's dialog is the current modal one: its loop runs, or is about to (begun, not run
    /// yet), and no loop begun inside it runs.
    static bool isTopmost(const std::shared_ptr<tModalState>& state);
    /// Ends a running loop normally.
    static void stop(const std::shared_ptr<tModalState>& state);
    /// Aborts the loop when it runs and is the current modal one; whether it did. Main thread.
    static bool abort(const std::shared_ptr<tModalState>& state);
    /// `abort` from any thread: another thread's request is handed to the main loop and answered by
    /// whether the loop was running.
    static bool postAbort(const std::shared_ptr<tModalState>& state);
};

/// What a dialog's window adds to the handling of its events (`handled` is the window's own answer):
/// a close allowed or done, or an unhandled Escape the dialog lets cancel, stops the loop.
bool dialogAfterEvent(const std::shared_ptr<tModalState>& state, WindowBase& dialog, unsigned id,
                      EventData* data, bool handled);

/// The rectangle of a dialog of `size` centred in `within` (halves truncated toward zero).
GP::Rect centreRect(const GP::Point& size, const GP::Rect& within);
/// `rect` moved as little as it takes to lie in `area`; one larger than the area keeps its top left corner
/// in the area's.
GP::Rect fitRect(const GP::Rect& rect, const GP::Rect& area);
/// Whether a dialog's modal loop runs (main thread).
bool isModalLoopRunning();

} // namespace VX::UIA::DETAIL
