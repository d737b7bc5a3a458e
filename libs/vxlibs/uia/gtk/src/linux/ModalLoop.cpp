/*
 * Runs nested GLib main loops for modal dialogs and supplies the geometry helpers they need. A
 * caller creates a state, marks it with `begin` and blocks in `run` until `stop` or `abort` clears
 * `running`. `dialogAfterEvent` turns a dialog's events into such stops. Running loops are stacked
 * in one function-local list, which decides who is innermost and so who may be aborted.
 */
#include "vx/uia/backend/ModalLoop.h"

#include "vx/uia/EventData.h"
#include "vx/uia/Window.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace VX::UIA::DETAIL
{

struct tModalState
{
    tModalState() : loop(g_main_loop_new(nullptr, FALSE)) {}
    ~tModalState() { g_main_loop_unref(loop); }
    tModalState(const tModalState&) = delete;
    tModalState& operator=(const tModalState&) = delete;

    GMainLoop* loop;
    // Atomic because `postAbort` reads it from other threads; `aborted` is left to the code that
    // begins, ends and runs the loop.
    std::atomic<bool> running{false};
    bool aborted = false;
};

namespace
{
/// The running loops, innermost last (main thread only).
std::vector<tModalState*>& runningLoops()
{
    static std::vector<tModalState*> s_loops;
    return s_loops;
}

// The flags carry the result, not the GLib loop: quitting a loop that has not started yet has no
// effect, so `run` looks at `running` before it enters.
void end(tModalState& state, bool aborted)
{
    state.running = false;
    state.aborted = aborted;
    g_main_loop_quit(state.loop);
}
} // namespace

std::shared_ptr<tModalState> ModalLoop::create()
{
    return std::make_shared<tModalState>();
}

void ModalLoop::begin(const std::shared_ptr<tModalState>& state)
{
    state->aborted = false;
    state->running = true;
}

bool ModalLoop::run(const std::shared_ptr<tModalState>& state)
{
    // Kept alive by this frame: the dialog may go away while its loop runs.
    const std::shared_ptr<tModalState> keep = state;
    // False when the dialog ended between `begin` and `run`; entering the loop then would block
    // with nobody left to quit it.
    if (state->running)
    {
        runningLoops().push_back(state.get());
        g_main_loop_run(state->loop);
        auto& loops = runningLoops();
        // Removed only once GLib returns. An outer loop stopped while an inner one runs stays
        // listed until the inner one has returned.
        loops.erase(std::remove(loops.begin(), loops.end(), state.get()), loops.end());
    }
    return !state->aborted;
}

bool ModalLoop::isRunning(const std::shared_ptr<tModalState>& state)
{
    return state && state->running;
}

bool ModalLoop::isTopmost(const std::shared_ptr<tModalState>& state)
{
    if (!state || !state->running)
        return false;
    const auto& loops = runningLoops();
    const auto at = std::find(loops.begin(), loops.end(), state.get());
    // A state that has begun but is not listed yet counts as topmost.
    return at == loops.end() || at + 1 == loops.end();
}

void ModalLoop::stop(const std::shared_ptr<tModalState>& state)
{
    if (state && state->running)
        end(*state, false);
}

bool ModalLoop::abort(const std::shared_ptr<tModalState>& state)
{
    if (!state || !state->running)
        return false;
    // Only the innermost loop can be aborted: another modal window on top refuses.
    const auto& loops = runningLoops();
    // An empty list passes: the state has begun but not entered its loop, and `run` will return
    // false at once.
    if (!loops.empty() && loops.back() != state.get())
        return false;
    end(*state, true);
    return true;
}

bool ModalLoop::postAbort(const std::shared_ptr<tModalState>& state)
{
    if (!state)
        return false;
    if (g_main_context_is_owner(g_main_context_default()))
        return abort(state);
    // A snapshot from before the hand-over: true means the loop was running, not that the abort
    // was accepted.
    const bool running = state->running;
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean
        {
            if (const std::shared_ptr<tModalState> alive =
                    static_cast<std::weak_ptr<tModalState>*>(data)->lock())
                abort(alive);
            return G_SOURCE_REMOVE;
        },
        new std::weak_ptr<tModalState>(state),
        [](gpointer data) { delete static_cast<std::weak_ptr<tModalState>*>(data); });
    return running;
}

bool dialogAfterEvent(const std::shared_ptr<tModalState>& state, WindowBase& dialog, unsigned id,
                      EventData* data, bool handled)
{
    switch (id)
    {
    case eEventWndMayClose:
        if (data && static_cast<QueryEventData*>(data)->allow)
            ModalLoop::stop(state);
        break;
    case eEventWndDestroyed:
        ModalLoop::stop(state);
        break;
    case eEventKeyDown:
        // Only the low 17 bits of `key` are compared: 0x20001 matches, 0x10001 does not. The
        // dialog must both handle the query and leave `allow` set for the loop to stop.
        if (!handled && data && (static_cast<KeyDownEventData*>(data)->key & 0x1FFFF) == 1)
        {
            QueryEventData mayCancel;
            if (dialog.sendEvent(eEventDialogMayCancel, &mayCancel) && mayCancel.allow)
            {
                handled = true;
                ModalLoop::stop(state);
            }
        }
        break;
    default:
        break;
    }
    return handled;
}

// A size larger than `within` sticks out on both sides: width 1000 in 0..800 gives left -100.
GP::Rect centreRect(const GP::Point& size, const GP::Rect& within)
{
    const int left = within.x1 + (within.getWidth() - size.x) / 2;
    const int top = within.y1 + (within.getHeight() - size.y) / 2;
    return GP::Rect{left, top, left + size.x, top + size.y};
}

GP::Rect fitRect(const GP::Rect& rect, const GP::Rect& area)
{
    const int width = rect.getWidth();
    const int height = rect.getHeight();
    // The size never changes. Width 300 at x 900 in 0..1024 moves to 724; a rectangle wider than
    // the area starts at `area.x1` and runs over the far edge.
    const int left = std::max(area.x1, std::min(rect.x1, area.x2 - width));
    const int top = std::max(area.y1, std::min(rect.y1, area.y2 - height));
    return GP::Rect{left, top, left + width, top + height};
}

bool isModalLoopRunning()
{
    return !runningLoops().empty();
}

} // namespace VX::UIA::DETAIL
