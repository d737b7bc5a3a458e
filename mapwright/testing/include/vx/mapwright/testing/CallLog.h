#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace VX::TESTING
{

/// What the fakes of a test did, in order, written from any thread.
class CallLog
{
public:
    void add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecEntries.push_back(entry);
    }
    std::vector<std::string> get() const
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_vecEntries;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecEntries.clear();
    }

private:
    mutable std::mutex m_mtx;
    std::vector<std::string> m_vecEntries;
};

} // namespace VX::TESTING
