#pragma once

#include "vx/twl/Pane.h"
#include "vx/uia/EventData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TextInputTestSupport
{

/// Key codes of the UI layer that the text inputs handle.
constexpr std::uint32_t s_nEscape = 1;
constexpr std::uint32_t s_nBackspace = 2;
constexpr std::uint32_t s_nTab = 3;
constexpr std::uint32_t s_nReturn = 5;
constexpr std::uint32_t s_nForwardDelete = 9;
constexpr std::uint32_t s_nHome = 10;
constexpr std::uint32_t s_nEnd = 11;
constexpr std::uint32_t s_nLeft = 16;
constexpr std::uint32_t s_nRight = 17;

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
