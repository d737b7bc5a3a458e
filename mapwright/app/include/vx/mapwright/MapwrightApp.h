#pragma once

#include <atomic>
#include <cstdint>

namespace VX
{

/// The editor's application object: one per program run, reachable through `getInstance` while it
/// lives. It records when the program started, so that device arrivals of the first seconds count as
/// found at start-up.
class MapwrightApp
{
public:
    /// How long after the start the start-up lasts: 5 s in time-stamp units (nanoseconds).
    static constexpr std::uint64_t s_nStartupNS = 5000000000ull;

    /// Records the start time and becomes the instance.
    MapwrightApp();
    virtual ~MapwrightApp();
    MapwrightApp(const MapwrightApp&) = delete;
    MapwrightApp& operator=(const MapwrightApp&) = delete;

    /// The living application; null before it is made and after it went.
    static MapwrightApp* getInstance() { return s_pInstance.load(); }

    /// Records now as the start time.
    void recordStartTime();
    std::uint64_t getStartTime() const { return m_nStartTicks.load(); }
    /// True while less than 5 s have passed since the start time.
    bool inAppStartup() const;

    /// Whether the pictures show every control's label ("ShowAllLabels"), not only the selected ones.
    bool getShowAllLabels() const { return m_bShowAllLabels.load(); }
    /// Stores value > 0; saved at quit.
    void setShowAllLabels(int value) { m_bShowAllLabels.store(value > 0); }

private:
    std::atomic<std::uint64_t> m_nStartTicks{0};
    std::atomic<bool> m_bShowAllLabels{false};

    static std::atomic<MapwrightApp*> s_pInstance;
};

} // namespace VX
