#pragma once

#include "vx/hwl2/Connection.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace VX::HWL2
{

/// What the handlers an object hands to other threads hold instead of a raw `this`: a handler runs
/// only while the guard is open, and `close` (called by the object before it goes) waits until no
/// handler runs any more, except one of the calling thread itself (a handler that ends its own object).
/// Needed where the thread may outlive the object's hold on it, as a receive thread whose connection was
/// released inside its own handler.
class CallbackGuard
{
public:
    static std::shared_ptr<CallbackGuard> create() { return std::make_shared<CallbackGuard>(); }

    /// Runs `handler` unless the guard is closed; returns `fallback` then.
    template <class tHandler, class tResult>
    tResult run(tHandler&& handler, tResult fallback)
    {
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            if (m_bClosed)
                return fallback;
            ++m_mapRunning[std::this_thread::get_id()];
        }
        struct tLeave
        {
            CallbackGuard& guard;
            ~tLeave() { guard.leave(); }
        } leave{*this};
        return handler();
    }

    void close()
    {
        std::unique_lock<std::mutex> lock(m_mtx);
        m_bClosed = true;
        waitForOthers(lock);
    }

    /// Waits until no handler runs on another thread; the guard stays open. Whoever changed what the
    /// handlers reach knows afterwards that none still uses the old state.
    void waitForOthers()
    {
        std::unique_lock<std::mutex> lock(m_mtx);
        waitForOthers(lock);
    }

private:
    void waitForOthers(std::unique_lock<std::mutex>& lock)
    {
        m_cv.wait(lock,
                  [&]
                  {
                      const auto own = m_mapRunning.find(std::this_thread::get_id());
                      return m_mapRunning.empty() || (m_mapRunning.size() == 1 && own != m_mapRunning.end());
                  });
    }

    void leave()
    {
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            const auto found = m_mapRunning.find(std::this_thread::get_id());
            if (found != m_mapRunning.end() && --found->second == 0)
                m_mapRunning.erase(found);
        }
        m_cv.notify_all();
    }

    std::mutex m_mtx;
    std::condition_variable m_cv;
    std::map<std::thread::id, int> m_mapRunning;
    bool m_bClosed = false;
};

namespace DETAIL
{
/// The message and dropped handlers a client object (controller, subscription) gives its connection,
/// each run through `guard`.
std::pair<Connection::tMessageHandler, Connection::tDroppedCallback>
guardedHandlers(const std::shared_ptr<CallbackGuard>& guard, Connection::tMessageHandler onMessage,
                Connection::tDroppedCallback onDropped);
/// What such an object's connect does: puts `connection` (a new connection to the default port when it
/// is empty) into `slot` under `mtx`, then establishes it with `request` and the handlers run through
/// `guard`.
bool establishGuardedConnection(const std::shared_ptr<CallbackGuard>& guard, std::mutex& mtx,
                                std::shared_ptr<Connection>& slot, std::shared_ptr<Connection> connection,
                                MsgDeviceConnectBase& request, Connection::tMessageHandler onMessage,
                                Connection::tDroppedCallback onDropped, bool midi);
/// What such an object's `shutdown` does: closes the guard, takes the connection out of `slot` (under
/// `mtx`) and stops it.
void stopGuardedConnection(CallbackGuard& guard, std::mutex& mtx, std::shared_ptr<Connection>& slot);
} // namespace DETAIL

} // namespace VX::HWL2
