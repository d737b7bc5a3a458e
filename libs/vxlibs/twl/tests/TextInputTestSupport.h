#pragma once

#include "vx/twl/Pane.h"
#include "vx/uia/EventData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TextInputTestSupport
{

/// A key down through the pane, as the window delivers it; whether a widget took it.
inline bool sendKeyDown(VX::TWL::Pane& pane, std::uint32_t key)
{
    VX::UIA::KeyDownEventData data;
    data.key = key;
    return pane.onEvent(VX::UIA::eEventKeyDown, &data);
}

/// Text the input method committed, through the pane.
inline void sendText(VX::TWL::Pane& pane, const std::string& text)
{
    VX::UIA::TextEventData data;
    data.text = text;
    pane.onEvent(VX::UIA::eEventText, &data);
}

/// The entries of a signal log so far; the log starts empty again.
inline std::vector<std::string> takeLog(std::vector<std::string>& log)
{
    std::vector<std::string> taken;
    taken.swap(log);
    return taken;
}

} // namespace TextInputTestSupport
