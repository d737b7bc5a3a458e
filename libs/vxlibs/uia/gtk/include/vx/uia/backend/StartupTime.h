#pragma once

#include <cstdint>

namespace VX::UIA::DETAIL
{

/// The time of the user's action that started the program, as the desktop's start-up notification id
/// carries it ("<unique part>_TIME<X server time>", the variable DESKTOP_STARTUP_ID); 0 when the id is
/// missing, carries no time or a malformed one (not all digits, out of range, 0).
std::uint32_t startupNotificationTime(const char* startupId);

} // namespace VX::UIA::DETAIL
