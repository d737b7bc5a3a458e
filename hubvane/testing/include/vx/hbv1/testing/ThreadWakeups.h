#pragma once

// How often the threads of another process woke: the context switches the kernel counts for each thread
// (voluntary: it blocked and was woken; involuntary: it ran and was preempted). A thread that sleeps on its
// devices, queues and due timers adds none while nothing happens.
#include <cctype>
#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>

namespace HubvaneTest
{

struct tThreadSwitches
{
    std::string strName;
    std::uint64_t nSwitches = 0;
};

/// Every thread of the process now, by thread id; empty when the process is gone.
inline std::map<pid_t, tThreadSwitches> readThreadSwitches(pid_t pid)
{
    std::map<pid_t, tThreadSwitches> threads;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    const std::unique_ptr<DIR, int (*)(DIR*)> tasks(::opendir(folder.c_str()), &::closedir);
    if (!tasks)
        return threads;
    while (const dirent* entry = ::readdir(tasks.get()))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream status(folder + "/" + entry->d_name + "/status");
        tThreadSwitches thread;
        bool counted = false;
        for (std::string line; std::getline(status, line);)
        {
            const auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            const std::string key = line.substr(0, colon);
            const std::size_t start = line.find_first_not_of(" \t", colon + 1);
            const std::string value = start == std::string::npos ? std::string() : line.substr(start);
            if (key == "Name")
                thread.strName = value;
            else if ((key == "voluntary_ctxt_switches" || key == "nonvoluntary_ctxt_switches") &&
                     !value.empty() && std::isdigit(static_cast<unsigned char>(value[0])))
            {
                thread.nSwitches += std::stoull(value);
                counted = true;
            }
        }
        // A thread that ended while it was read is left out: the next snapshot misses it too.
        if (counted)
            threads[pid_t(std::stol(entry->d_name))] = thread;
    }
    return threads;
}

/// The wake-ups between two snapshots of one process, in all and by thread name.
struct tWakeups
{
    std::uint64_t nTotal = 0;
    std::map<std::string, std::uint64_t> mapByThread;

    /// "name: count, ..." of the threads that woke.
    std::string describe() const
    {
        std::string text;
        for (const auto& entry : mapByThread)
            text += (text.empty() ? "" : ", ") + entry.first + ": " + std::to_string(entry.second);
        return text.empty() ? "none" : text;
    }
};

/// A thread that came or went between the snapshots woke at least once: it counts its own switches, and
/// one at least.
inline tWakeups countWakeups(const std::map<pid_t, tThreadSwitches>& before,
                             const std::map<pid_t, tThreadSwitches>& after)
{
    tWakeups wakeups;
    const auto add = [&](const std::string& name, std::uint64_t count)
    {
        if (count == 0)
            return;
        wakeups.nTotal += count;
        wakeups.mapByThread[name] += count;
    };
    for (const auto& [tid, thread] : after)
    {
        const auto earlier = before.find(tid);
        // A thread id used again by a new thread counts as new.
        if (earlier == before.end() || earlier->second.nSwitches > thread.nSwitches)
            add(thread.strName + " (new)", thread.nSwitches > 0 ? thread.nSwitches : 1);
        else
            add(thread.strName, thread.nSwitches - earlier->second.nSwitches);
    }
    for (const auto& [tid, thread] : before)
    {
        if (after.count(tid) == 0)
            add(thread.strName + " (ended)", 1);
    }
    return wakeups;
}

} // namespace HubvaneTest
