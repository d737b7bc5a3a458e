#include "Transport/linux/EndedThreads.h"

namespace VX::HWL2::DETAIL
{

EndedThreads& EndedThreads::get()
{
    static EndedThreads s_aThreads;
    return s_aThreads;
}

EndedThreads::~EndedThreads()
{
    collect();
}

void EndedThreads::add(std::thread thread)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_vecThreads.push_back(std::move(thread));
}

void EndedThreads::collect()
{
    std::vector<std::thread> joinable;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        for (auto it = m_vecThreads.begin(); it != m_vecThreads.end();)
        {
            if (it->get_id() == std::this_thread::get_id())
                ++it;
            else
            {
                joinable.push_back(std::move(*it));
                it = m_vecThreads.erase(it);
            }
        }
    }
    // Each of them has handed itself over as its last step: the joins wait only for their exit.
    for (auto& thread : joinable)
        thread.join();
}

} // namespace VX::HWL2::DETAIL
