#pragma once

#include "vx/gp/VersionNumber.h"
#include "vx/uret/Event.h"

#include <chrono>
#include <cstdint>

namespace vx::uret
{

class EventQueueManager;

/// The client's own version, packed: 1.3.1.
constexpr int s_nUretVersionPacked = 10300001;

/// Installs the standard super properties: time, identity, session, library, application, system and
/// hardware facts. "Time since app start (seconds)" counts from `startTime`.
void addStandardSuperProperties(EventQueueManager& queue, VX::GP::VersionNumber version,
                                ApplicationFlavour flavour, std::chrono::system_clock::time_point startTime);

/// Seconds since the Unix epoch, truncated.
std::int64_t getUnixSeconds(std::chrono::system_clock::time_point time);

/// An unsigned 32-bit number from the kernel's random source; 0 when it gives none.
std::uint32_t drawSessionId();

} // namespace vx::uret
