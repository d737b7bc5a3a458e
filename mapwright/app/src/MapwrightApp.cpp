#include "vx/mapwright/MapwrightApp.h"

#include "vx/hwl2/Timestamp.h"

namespace VX
{

std::atomic<MapwrightApp*> MapwrightApp::s_pInstance{nullptr};

MapwrightApp::MapwrightApp()
{
    recordStartTime();
    s_pInstance.store(this);
}

MapwrightApp::~MapwrightApp()
{
    MapwrightApp* self = this;
    s_pInstance.compare_exchange_strong(self, nullptr);
}

void MapwrightApp::recordStartTime()
{
    m_nStartTicks.store(std::uint64_t(HWL2::Timestamp::now().getTicks()));
}

bool MapwrightApp::inAppStartup() const
{
    const std::uint64_t now = std::uint64_t(HWL2::Timestamp::now().getTicks());
    const std::uint64_t start = m_nStartTicks.load();
    return now < start || now - start < s_nStartupNS;
}

} // namespace VX
