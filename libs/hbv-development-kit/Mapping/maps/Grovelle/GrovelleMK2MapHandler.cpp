/*
 * Connects the MK2 map to its hardware: it gives the family handler the switch and LED layouts,
 * creates the maps and draws the button and pad LEDs. updateController is the centre of the
 * drawing. It lets beginFeedback light the navigation LEDs, then adds the soft buttons, pads,
 * group buttons and remaining buttons from the current map, and asks the update thread to refresh
 * only if an LED changed. Group buttons show either the pad page colours or their own assignments,
 * depending on whether the pad pages are enabled.
 */
#include "vx/hwl2/maps/Grovelle/GrovelleMK2MapHandler.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/LEDFeedback.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2Map.h"
#include "vx/uia/ColorManager.h"

#include <algorithm>

namespace VX::HWL2::GrovelleMK2
{

namespace
{

constexpr unsigned kMK2Shift = 39;
constexpr unsigned kMK2Left = 12;
constexpr unsigned kMK2Right = 13;
constexpr unsigned kMK2All = 14;
// Has to match kFirstGroupSwitch of the MK2 map, since the group number is worked out from it on
// both sides.
constexpr unsigned kMK2FirstGroup = 24;
constexpr unsigned kMK2ColourList = 3;
// These ids agree with mk2LEDOfSwitch: shift, switch 39, gives 96 + 7 = 103, left, switch 12,
// gives 104 + 4 = 108, and the soft buttons 0 to 7 give 112 to 119. A change in one place needs
// the same change in the other.
constexpr Grovelle::DETAIL::tFeedbackLEDs s_aMK2LEDs = {
    103, 108, 109, {112, 113, 114, 115, 116, 117, 118, 119}, {96, 97, 98, 100, 102}};

constexpr Grovelle::DETAIL::tNavigationLayout s_aMK2Layout = {kMK2Shift,
                                                              kMK2Left,
                                                              kMK2Right,
                                                              kMK2All,
                                                              kMK2FirstGroup,
                                                              {0, 1, 2, 3, 4, 5, 6, 7},
                                                              {0, 1, 2, 3, 4, 5, 6, 7},
                                                              0};

// Buttons and knobs use the same ids as the sound pages, so the screen can find the assignment
// behind each of them.
Grovelle::MapUpdateThreadBase::tControls mk2Controls()
{
    Grovelle::MapUpdateThreadBase::tControls controls{};
    for (unsigned k = 0; k < 8; ++k)
    {
        controls.aSoftButtons[k] = makeControlId(ControlIdType::Switch, k);
        controls.aKnobs[k] = makeControlId(ControlIdType::Poti, k);
    }
    return controls;
}

/// The single-colour LED of switch `s`; 0 for switches without one (23, the group buttons, above 47).
unsigned mk2LEDOfSwitch(unsigned s)
{
    // The ranges do not follow the switch order: 0 to 7 give 112 to 119, 8 to 15 give 104 to 111,
    // 32 to 39 give 96 to 103 and 40 to 47 give 120 to 127.
    if (s <= 7)
        return 112 + s;
    if (s <= 15)
        return 104 + (s - 8);
    if (s <= 22)
    {
        static constexpr unsigned s_arrFrom16[] = {128, 129, 130, 131, 132, 133, 134};
        return s_arrFrom16[s - 16];
    }
    if (s >= 32 && s <= 39)
        return 96 + (s - 32);
    if (s >= 40 && s <= 47)
        return 120 + (s - 40);
    return 0;
}

bool setBothRGB(Interfaces::LEDs& leds, unsigned group, std::uint32_t argb)
{
    bool changed = false;
    // Each button has two RGB triples that show the same colour: group 2 uses those starting at 60
    // and 63.
    for (unsigned first : {48 + 6 * group, 51 + 6 * group})
        changed = leds.setLEDRGB(first, ColorRGBTuple::red(argb), ColorRGBTuple::green(argb),
                                 ColorRGBTuple::blue(argb)) ||
                  changed;
    return changed;
}

const ColorRGBTuple& colourOfIndex(unsigned index)
{
    // An index beyond the table, which a file can contain because it is read unchecked, falls back
    // to entry 0.
    return ColorDB::s_arrDeviceToColors[kMK2ColourList][index < s_nColorCount ? index : 0];
}

/// A one-colour group button: `argb` at the brightness of the LED level (a level of 0 still glows), then
/// halved.
std::uint32_t oneColourAtLevel(std::uint32_t argb, std::uint8_t level)
{
    float hue = 0.0f;
    float saturation = 0.0f;
    float brightness = 0.0f;
    UIA::ColorManager::convertRGBToHSB(ColorRGBTuple::red(argb), ColorRGBTuple::green(argb),
                                       ColorRGBTuple::blue(argb), hue, saturation, brightness);
    // The brightness of the colour itself is replaced, while hue and saturation stay. Level 0
    // gives 50.8 / 127 = 0.4, and level 100 gives (76.2 + 50.8) / 127 = 1.0.
    brightness = (float(level & 127) * 0.762f + 50.8f) / 127.0f;
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    UIA::ColorManager::convertHSBToRGB(hue, saturation, brightness, r, g, b);
    // Halving brings a component from 0 to 255 down to 0 to 127.
    return (std::uint32_t(r / 2) << 16) | (std::uint32_t(g / 2) << 8) | std::uint32_t(b / 2);
}

} // namespace

MapUpdateThread::MapUpdateThread(ControllerBase* controller)
    : SettingsStoringThread(controller, true, mk2Controls())
{
}

MapUpdateThread::~MapUpdateThread() = default;

MapHandler::MapHandler(ControllerBase* controller, unsigned)
    : FamilyMapHandler(kTypeName, new Map(), new MapUpdateThread(controller), controller, s_aMK2Layout)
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

// Draws a group button from its assignment and returns whether an LED changed. The colour mode and
// the palette indices come from the first child; the HSB mode also reads the values of all three.
bool MapHandler::showGroupButton(Interfaces::LEDs& leds, unsigned group, const Assignment& a) const
{
    if (!a.isEnabled())
        return setBothRGB(leds, group, 0);
    const std::vector<Assignment*>& children = a.getChildren();
    // Without three colour children there is nothing to take a colour from, so the LEDs stay as
    // they are.
    if (children.size() < 3 || children[0] == nullptr || children[1] == nullptr || children[2] == nullptr)
        return false;
    const Assignment& first = *children[0];
    std::uint32_t mode = first.getLEDColorMode();
    // A mode beyond the known ones is drawn as a single colour.
    if (mode > ILEDProperties::eIndexed)
        mode = ILEDProperties::eSingle;
    switch (mode)
    {
    case ILEDProperties::eSingle:
        // One colour serves both states, and only the brightness level tells on from off. The dual
        // mode below switches between two colours instead.
        return setBothRGB(leds, group,
                          oneColourAtLevel(colourOfIndex(first.getLEDOnColorIndex()).m_nLit,
                                           a.isButtonLEDOn() ? m_nGroupCurrent : m_nGroupExisting));
    case ILEDProperties::eDual:
        return setBothRGB(
            leds, group,
            colourOfIndex(a.isButtonLEDOn() ? first.getLEDOnColorIndex() : first.getLEDOffColorIndex())
                .m_nLit);
    case ILEDProperties::eHSB:
    {
        auto byte = [](const Assignment* c)
        { return std::uint8_t(std::clamp(c->getValue(), 0.0f, 1.0f) * 127.0f); };
        // The values run from 0 to 1 and are scaled to 7 bits with the fraction cut off, so 0.5
        // becomes 63. Values outside that range are clamped first.
        bool changed = false;
        for (unsigned led : {48 + 6 * group, 51 + 6 * group})
            changed = leds.setLEDHSB(led, byte(children[0]), byte(children[1]), byte(children[2])) || changed;
        return changed;
    }
    default:
    {
        // The colour the host sends, when the LED follows it; the shared rule answers black otherwise.
        LEDColor colour{};
        LEDState state{};
        HSBInfo hsb;
        LEDFeedback::getColorForAssignment(&a, colour, state, hsb, nullptr);
        bool changed = false;
        for (unsigned led : {48 + 6 * group, 51 + 6 * group})
            changed = leds.setLEDColor(led, colour, state) || changed;
        return changed;
    }
    }
}

void MapHandler::setLEDsForButtons(Interfaces::LEDs& leds, unsigned first, unsigned last,
                                   const AssignmentMap* page, bool& changed) const
{
    // Without a page the current map answers, including its own lookup on the current pages.
    const AssignmentMap* source = page != nullptr ? page : getCurMapUnlocked();
    if (source == nullptr)
        return;
    // The last switch is included. Switches without an assignment or without an LED are skipped,
    // so their LEDs keep what was drawn before.
    for (unsigned s = first; s <= last; ++s)
    {
        const Assignment* a = source->getAssignmentByID(makeControlId(ControlIdType::Switch, s));
        if (a == nullptr)
            continue;
        if (isGroupSwitch(s))
        {
            changed = showGroupButton(leds, s - kMK2FirstGroup, *a) || changed;
            continue;
        }
        const unsigned led = mk2LEDOfSwitch(s);
        if (led == 0)
            continue;
        // A disabled assignment turns the LED fully off, which is different from the level
        // m_nButtonOff of an enabled button that is not on.
        const std::uint8_t level = !a->isEnabled() ? 0 : a->isButtonLEDOn() ? m_nButtonOn : m_nButtonOff;
        changed = leds.setLEDLevel(led, level) || changed;
    }
}

void MapHandler::updateController(const tUpdateData& data)
{
    // The cast relies on the constructor and createNewItem, which both supply objects of this Map
    // class.
    auto* map = static_cast<Map*>(getCurMapUnlocked());
    bool changed = false;
    bool fixed = false;
    Interfaces::LEDs* leds = beginFeedback(map, s_aMK2LEDs, fixed, changed);
    if (leds == nullptr)
    {
        // No LEDs are drawn here in this case, but the base class still has to process the update.
        MapHandlerUT::updateController(data);
        return;
    }
    // On screens with a fixed soft button pattern beginFeedback has already set these eight LEDs,
    // and drawing the page here would overwrite them.
    if (!fixed)
        setLEDsForButtons(*leds, 0, 7, map->getCurrentPage(0, 0), changed);

    changed = showPadColours(*leds, map->getCurrentPage(1, 0)) || changed;

    if (map->getPagesOfTypeEnabled(1))
    {
        const unsigned long current = map->getCurrentPageIndex(1, 0);
        for (unsigned g = 0; g < 8; ++g)
        {
            const PadGroup* page = map->getPadGroup(g);
            std::uint32_t argb = 0;
            if (page != nullptr)
            {
                const ColorRGBTuple& colour = colourOfIndex(page->getColorIndex());
                // The current pad page shows the lit variant of its colour and the others the
                // dimmed one. A page that does not exist stays at 0, which is black.
                argb = g == current ? colour.m_nLit : colour.m_nDimmed;
            }
            changed = setBothRGB(*leds, g, argb) || changed;
        }
    }
    else
        setLEDsForButtons(*leds, kMK2FirstGroup, kMK2FirstGroup + 7, nullptr, changed);

    // The ranges leave out 23, which has no LED, and 39, the shift LED set by beginFeedback.
    // Switches 12 and 13 lie inside the first range, but the factory content has no assignment for
    // them, so the arrow levels set earlier remain.
    setLEDsForButtons(*leds, 8, 22, nullptr, changed);
    setLEDsForButtons(*leds, 32, 38, nullptr, changed);
    setLEDsForButtons(*leds, 40, 47, nullptr, changed);
    if (changed)
        getUpdateThread().invalidateLEDs();
    MapHandlerUT::updateController(data);
}

} // namespace VX::HWL2::GrovelleMK2
