#pragma once

// Shared by the tests of the K2 MK2, M3 and M4 maps: a fake controller laid out like the model, a
// handler fixture on it, and template texts with an assignment left out.

#include "DeckoraMapTestSupport.h"
#include "vx/hwl2/MapHandler.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/Interfaces/LEDTable.h"
#include "vx/hwl2/testing/FakeController.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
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

/// A handler of the model, unit 0, bound to a fake controller laid out like the model, attached and
/// focused; a second fake laid out the same shows what the LED interface makes of a colour.
template <class THandler, const Interfaces::DETAIL::tModelLEDTable& Table>
class ModelHandlerTest : public ::testing::Test
{
protected:
    using tRGB = std::array<std::uint8_t, 3>;

    ModelHandlerTest()
    {
        layOutLikeModel(m_aController, Table);
        layOutLikeModel(m_aReference, Table);
        m_pHandler = VX::HWL2::MapHandler::make<Probe<THandler>>(&m_aController, 0);
        m_pHandler->setActive(true, true);
    }
    Probe<THandler>& handler() { return *m_pHandler; }
    Assignment& assignment(const char* name) { return *handler().map().getAssignmentByName(name); }
    std::uint8_t led(std::uint32_t index) const { return m_aController.getLEDLevel(index); }
    tRGB rgb(std::uint32_t first) const { return {led(first), led(first + 1), led(first + 2)}; }
    tRGB referenceRGB(std::uint32_t first) const
    {
        return {m_aReference.getLEDLevel(first), m_aReference.getLEDLevel(first + 1),
                m_aReference.getLEDLevel(first + 2)};
    }
    static tRGB bytesOf(std::uint32_t word)
    {
        return {ColorRGBTuple::red(word), ColorRGBTuple::green(word), ColorRGBTuple::blue(word)};
    }
    /// The model's own palette.
    static const ColorPalette& palette() { return ColorDB::s_arrDeviceToColors[Table.nPalette]; }

    TESTING::FakeController m_aController{Table.nLEDs};
    TESTING::FakeController m_aReference{Table.nLEDs};
    VX::HWL2::MapHandler::tHandle<Probe<THandler>> m_pHandler;
};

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
