/*
 * Drives the single-colour and colour LEDs of the MK2 variant, on top of the switch handling in
 * PipsaMapHandler. updateController first draws the plain switch LEDs from the map, then lets the
 * navigation LEDs overrule some of them, and finally colours the pads and GROUP. While GROUP is
 * held with pad pages enabled, the pads turn into a page chooser in the page colours. If there are
 * no LEDs to draw on, or the host transport is shown, only the base update runs.
 */
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMK2MapHandler.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMap.h"

namespace VX::HWL2::GrovellePipsaMK2
{

namespace
{

constexpr unsigned kNoMK2LED = 0xFF;
/// The single-colour LED of switches 0..31; GROUP (15) has the colour LED from 8.
constexpr unsigned s_arrMK2SwitchLEDs[32] = {
    21, 20, 19, 18, 17, 16, 15, 14, kNoMK2LED, kNoMK2LED, kNoMK2LED, kNoMK2LED, 13, 12, 11, kNoMK2LED,
    7,  6,  5,  4,  3,  2,  1,  0,  29,        28,        27,        26,        25, 24, 23, 22};
/// "Restart", "Prev", "Next", "Play", "Erase".
constexpr unsigned s_arrMK2TransportLEDs[5] = {14, 15, 16, 18, 20};
constexpr unsigned kMK2GroupSwitch = 15;
constexpr unsigned kMK2GroupLED = 8;
// A pad has three consecutive LED ids, so pad k starts at 30 + 3 * k, and pad 15 takes 75..77. The
// MK2 PadGroup is built with the same 30.
constexpr unsigned kMK2FirstPadLED = 30;
constexpr std::size_t kMK2PageColours = 3;

// The first two values are the GROUP switch and the enter switch, which are 13 and 16 on the
// Pipsa.
constexpr GrovellePipsa::DETAIL::tPipsaLayout s_aPipsaMK2Layout = {kMK2GroupSwitch, 20, true, false, true};

/// Palette 3's entry of a page colour; indices past the palette show its first entry.
const ColorRGBTuple& pageColourOf(unsigned index)
{
    return ColorDB::s_arrDeviceToColors[kMK2PageColours][index < s_nColorCount ? index : 0];
}

bool setRGB(Interfaces::LEDs& leds, unsigned led, std::uint32_t rgb)
{
    return leds.setLEDRGB(led, ColorRGBTuple::red(rgb), ColorRGBTuple::green(rgb), ColorRGBTuple::blue(rgb));
}

} // namespace

MapUpdateThread::MapUpdateThread(ControllerBase* controller) : SettingsStoringThread(controller) {}

MapUpdateThread::~MapUpdateThread() = default;

int MapUpdateThread::handleSwitch(unsigned position, bool down, int& out)
{
    return handleScreenSwitch(position, down, out, {1, true});
}

MapHandler::MapHandler(ControllerBase* controller, unsigned)
    : PipsaMapHandler(kTypeName, new Map(), new MapUpdateThread(controller), controller, s_aPipsaMK2Layout)
{
}

MapHandler::~MapHandler() = default;

ControllerMap* MapHandler::createNewItem()
{
    return new Map();
}

unsigned MapHandler::getCurrentGroupPageColor() const
{
    return getCurrentPadPageColour();
}

void MapHandler::setCurrentGroupPageColor(unsigned colour)
{
    setCurrentPadPageColour(colour);
}

void MapHandler::updateController(const tUpdateData& data)
{
    // The cast is unchecked. It holds because the constructor and createNewItem both create this
    // namespace's Map, so any new way to create maps must keep to that type.
    auto* map = static_cast<Map*>(getCurMapUnlocked());
    Interfaces::LEDs* leds = getFeedbackLEDs(map);
    // The order of the two tests matters: showHostTransport dereferences the LEDs and may run only
    // once they are known to exist.
    if (leds == nullptr || showHostTransport(*leds, *map, s_arrMK2TransportLEDs, s_nLEDDim))
    {
        MapHandlerUT::updateController(data);
        return;
    }
    bool changed = false;
    for (unsigned s = 0; s < 32; ++s)
    {
        const Assignment* a = map->getAssignmentByID(makeControlId(ControlIdType::Switch, s));
        // Colour LEDs (GROUP's) are shown below.
        if (a == nullptr || s_arrMK2SwitchLEDs[s] == kNoMK2LED || !a->getChildren().empty())
            continue;
        const std::uint8_t level = !a->isEnabled() ? s_nLEDDark : a->isButtonLEDOn() ? s_nLEDOn : s_nLEDDim;
        changed = leds->setLEDLevel(s_arrMK2SwitchLEDs[s], level) || changed;
    }
    // Has to follow the loop, because it rewrites LEDs the loop has just set. LEDs 6, 5 and 4
    // belong to switches 17, 18 and 19, LEDs 0, 1 and 2 to switches 23, 22 and 21, and LED 3 to
    // switch 20.
    changed = showNavigationLEDs(*leds, s_arrMK2SwitchLEDs[0], {6, 5, 4}, {0, 1, 2}, 3) || changed;

    const bool pages = map->getPagesOfTypeEnabled(1);
    const PadGroup* current = map->getCurrentPadGroup();
    if (m_bGroup.load() && pages)
    {
        const unsigned long count = map->getPadGroups().getPageCount();
        for (unsigned k = 0; k < 16; ++k)
        {
            std::uint32_t rgb = 0;
            // Only the first eight pads can stand for a page. With three pages, pads 0..2 show
            // their page colours, the current one lit and the others dimmed, and pads 3..15 are
            // set to black.
            if (k < 8 && k < count)
            {
                const ColorRGBTuple& colour = pageColourOf(map->getPadGroup(k)->getColorIndex());
                rgb = map->getPadGroup(k) == current ? colour.m_nLit : colour.m_nDimmed;
            }
            changed = setRGB(*leds, kMK2FirstPadLED + 3 * k, rgb) || changed;
        }
    }
    else
        changed = showPadColours(*leds, current) || changed;

    // GROUP carries the colour of the current pad page, lit while held and dimmed otherwise, or
    // black without a current page. With pad pages disabled it falls back to its own assignment.
    if (pages)
    {
        std::uint32_t rgb = 0;
        if (current != nullptr)
        {
            const ColorRGBTuple& colour = pageColourOf(current->getColorIndex());
            rgb = m_bGroup.load() ? colour.m_nLit : colour.m_nDimmed;
        }
        changed = setRGB(*leds, kMK2GroupLED, rgb) || changed;
    }
    else
    {
        const Assignment* group =
            map->getAssignmentByID(makeControlId(ControlIdType::Switch, kMK2GroupSwitch));
        changed = (group == nullptr || !group->isEnabled()
                       ? setRGB(*leds, kMK2GroupLED, 0)
                       : showAssignmentColour(*leds, kMK2GroupLED, group, nullptr)) ||
                  changed;
    }
    if (changed)
        getUpdateThread().invalidateLEDs();
    MapHandlerUT::updateController(data);
}

} // namespace VX::HWL2::GrovellePipsaMK2
