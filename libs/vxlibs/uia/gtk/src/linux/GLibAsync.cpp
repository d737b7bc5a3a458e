#include "vx/uia/AsyncEventTarget.h"
#include "vx/uia/backend/Backend.h"

#include <glib.h>

#include <atomic>
#include <memory>

namespace VX::UIA::DETAIL
{

namespace
{

/// Each start begins a new round; a post carries the round it was made in, so a post still queued when
/// the hand-off stopped (or was started again) is dropped instead of delivered.
std::atomic<std::uint32_t> s_nRound{0};
std::atomic<bool> s_bRunning{false};

/// The only data that crosses threads: two words and the round.
struct tPost
{
    std::uint32_t handle;
    std::uint32_t id;
    std::uint32_t round;
};

gboolean deliver(gpointer data)
{
    const std::unique_ptr<tPost> post(static_cast<tPost*>(data));
    if (s_bRunning.load() && post->round == s_nRound.load())
        AsyncEventTargetImpl::dispatchEvent(post->id, post->handle);
    return G_SOURCE_REMOVE;
}

} // namespace

void AsyncHandOff::start()
{
    ++s_nRound;
    s_bRunning = true;
}

void AsyncHandOff::stop()
{
    s_bRunning = false;
    ++s_nRound;
}

bool AsyncHandOff::isRunning()
{
    return s_bRunning.load();
}

void AsyncHandOff::post(std::uint32_t handle, std::uint32_t id)
{
    // g_idle_add queues on the default main context from every thread and never runs the callback inside
    // this call (g_main_context_invoke would, on the main thread).
    g_idle_add(&deliver, new tPost{handle, id, s_nRound.load()});
}

} // namespace VX::UIA::DETAIL
