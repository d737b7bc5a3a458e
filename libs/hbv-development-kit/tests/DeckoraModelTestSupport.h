#pragma once

// Shared by the tests of the K2 MK2, M3 and M4 maps: a fake controller laid out like the model, and
// template texts with an assignment left out.

#include "vx/hwl2/Interfaces/LEDTable.h"
#include "vx/hwl2/testing/FakeController.h"

#include <cstdint>
#include <string>

namespace VX::HWL2::DJTEST
{

/// Lays a fake controller out like one of the Deckora DJ models: every LED's description, the LEDs of the
/// controls its table names, its palette and its seven-segment displays, all from the model's LED table.
inline void layOutLikeModel(TESTING::FakeController& controller,
                            const Interfaces::DETAIL::tModelLEDTable& table)
{
    for (std::uint32_t led = 0; led < table.nLEDs; ++led)
    {
        LEDInfo info;
        info.index = led;
        if (Interfaces::DETAIL::describeLED(table, info))
            controller.setLEDLayout(info);
    }
    for (const Interfaces::DETAIL::tControlLEDs& run : table.aControls)
        for (std::uint32_t index = run.nFirstIndex; index <= run.nLastIndex; ++index)
        {
            LEDInfo info;
            if (Interfaces::DETAIL::findControlLED(table, run.nType, index, info))
                controller.setControlLED(static_cast<ControlType>(run.nType), index, info);
        }
    controller.setPaletteIndex(table.nPalette);
    controller.setLEDDisplayCount(table.aDisplays.nCount);
    controller.setMaxLevel(127);
}

/// Removes from a template text the element of the assignment `name` that comes first after `from`;
/// false when there is none.
inline bool eraseAssignmentElement(std::string& text, const std::string& name, std::size_t from = 0)
{
    const auto at = text.find("id=\"" + name + "\"", from);
    if (at == std::string::npos)
        return false;
    const auto begin = text.rfind('<', at);
    const auto tagEnd = text.find_first_of(" >", begin);
    const auto close = text.find('>', at);
    if (begin == std::string::npos || tagEnd == std::string::npos || close == std::string::npos)
        return false;
    std::size_t end = close + 1;
    if (text[close - 1] != '/')
    {
        const std::string closing = "</" + text.substr(begin + 1, tagEnd - begin - 1) + ">";
        const auto closeAt = text.find(closing, close);
        if (closeAt == std::string::npos)
            return false;
        end = closeAt + closing.size();
    }
    text.erase(begin, end - begin);
    return true;
}

} // namespace VX::HWL2::DJTEST
