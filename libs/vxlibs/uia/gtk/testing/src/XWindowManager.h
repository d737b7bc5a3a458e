#pragma once

#include <string>

namespace VX::UIA::Testing::DETAIL
{

/// Starts openbox on this process's X server (once) and waits until it manages the screen; it is ended
/// when the process ends. False, with the reason, when it does not come up.
bool runWindowManager(std::string& whyNot);

} // namespace VX::UIA::Testing::DETAIL
