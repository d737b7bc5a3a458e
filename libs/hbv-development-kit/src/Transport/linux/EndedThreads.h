#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace VX::HWL2::DETAIL
{

/// Receive threads whose port went away on that very thread (a handler released its own port): such a
/// thread cannot be joined by its port, so it hands itself over here as its last step and is joined
/// later by another thread, never detached. `collect` joins those that have ended; the process joins
/// the rest at exit.
class EndedThreads
{
public:
    static EndedThreads& get();

    /// Called on `thread` itself, as the last thing it does.
    void add(std::thread thread);
    /// Joins the handed-over threads, except the calling one.
    void collect();

    ~EndedThreads();
    EndedThreads(const EndedThreads&) = delete;
    EndedThreads& operator=(const EndedThreads&) = delete;

private:
    EndedThreads() = default;

    std::mutex m_mtx;
    std::vector<std::thread> m_vecThreads;
};

} // namespace VX::HWL2::DETAIL
