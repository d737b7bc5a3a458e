/*
 * Turns the state of the current map, its pages and the screen into LED levels and colours on the
 * controller. updateController is the way in: it first tries updateLEDsOfControls, which redraws
 * just the controls that events changed, and otherwise runs the full series of setters. The
 * setters pass a "changed" result along, and the LEDs are invalidated once at the end if it is
 * set. Both paths end in the same helpers, setButtonLED above all, so a button looks the same
 * whichever path drew it. The order of the full series matters, because later setters overwrite
 * LEDs that earlier ones share with them.
 */
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/GrovelleHalvar/MapUpdateThread.h"
#include "vx/hwl2/Interfaces/LEDs.h"
#include "vx/hwl2/Interfaces/LevelMeter.h"
#include "vx/hwl2/LEDFeedback.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/maps/Grovelle/HalvarMap.h"
#include "vx/hwl2/maps/Grovelle/HalvarMapHandler.h"
#include "vx/hwl2/models/GrovelleHalvar.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace VX::HWL2::GrovelleHalvar
{

namespace HalvarLEDs
{
namespace
{

constexpr std::uint8_t kLit = 228;
constexpr std::uint8_t kAvailable = 128;
constexpr std::uint8_t kDark = 0;
constexpr unsigned kPageBackLED = 46;
constexpr unsigned kPageForwardLED = 47;
constexpr unsigned kShiftLED = 149;
constexpr unsigned kFirstScreenButtonLED = 32;
constexpr unsigned kFirstJogwheelLamp = 192;
constexpr unsigned kOutputPageLED = 190;
constexpr unsigned kFirstGroupRGB = 106;
constexpr unsigned kFirstGroupSingle = 130;
constexpr unsigned kLeftMeter = 158;
constexpr unsigned kRightMeter = 174;
constexpr unsigned kTransportLEDs[5] = {142, 143, 144, 146, 148};
constexpr unsigned kMasterEncoder = 8;
constexpr unsigned kJogwheelRing = 1002;
/// Switches 0 .. n - 1 may have LEDs.
constexpr unsigned kSwitchesWithLEDs = 96;
/// The LEDs that are always dark, first and last of each run.
constexpr unsigned kDarkLEDs[2][2] = {{24, 31}, {86, 93}};

// Both ends of a run belong to it, so 24, 31, 86 and 93 are dark LEDs while 32 and 85 are not.
bool isDarkLED(unsigned led)
{
    for (const auto& run : kDarkLEDs)
        if (led >= run[0] && led <= run[1])
            return true;
    return false;
}

// Marks a switch without an LED in the cached table, so one integer per switch holds both answers.
constexpr std::uint32_t kNoLED = 0xFFFFFFFFu;

/// The LED of a switch as the model's table gives it, read once (every button event asks); false when
/// the switch has none.
bool getSwitchLED(unsigned s, std::uint32_t& led)
{
    // The lambda runs on the first call and the result stays for the life of the program, so the
    // model's table must not change afterwards.
    static const std::array<std::uint32_t, kSwitchesWithLEDs> s_arrLEDs = []
    {
        std::array<std::uint32_t, kSwitchesWithLEDs> leds{};
        for (unsigned sw = 0; sw < kSwitchesWithLEDs; ++sw)
        {
            LEDInfo info;
            leds[sw] = GrovelleHalvar::getLEDForControl(eControlTypeSwitch, sw, info) ? info.index : kNoLED;
        }
        return leds;
    }();
    if (s < kSwitchesWithLEDs)
    {
        led = s_arrLEDs[s];
        return led != kNoLED;
    }
    // Switches from 96 up have no slot in the cache, so the model is asked again on each call.
    LEDInfo info;
    if (!GrovelleHalvar::getLEDForControl(eControlTypeSwitch, s, info))
        return false;
    led = info.index;
    return true;
}

std::uint8_t levelOf(const Assignment& a)
{
    // Being disabled wins over the LED state: a disabled assignment is dark even if its LED would
    // be on.
    return !a.isEnabled() ? kDark : a.isButtonLEDOn() ? kLit : kAvailable;
}

/// Page of master button s, as master navigation selects it.
unsigned masterPageOf(unsigned s)
{
    // The second half runs backwards: 72 to 75 give pages 0 to 3, while 76 gives 7 and 79 gives 4.
    // The caller must keep s within 72 to 79, since the subtraction is unsigned and would wrap
    // outside it.
    return s < 76 ? s - 72 : 83 - s;
}

/// An inclusive range of MIDI values.
struct tValueRange
{
    int nMin;
    int nMax;
};

/// The master-encoder display's zones over 0..127; zone 7 is the centre.
constexpr tValueRange s_collLedZones[15] = {{0, 3},   {4, 12},   {13, 21},   {22, 30},   {31, 39},
                                            {40, 48}, {49, 57},  {58, 66},   {67, 75},   {76, 84},
                                            {85, 93}, {94, 102}, {103, 114}, {115, 123}, {124, 127}};

/// The master encoder's value 0..1 and whether it shows from the centre.
float masterValue(const Assignment& a, bool& bipolar)
{
    // The result depends on the kind of MIDI assignment: a V-Pot packs a position and a mode into
    // one value, the other Mackie kinds use a 14-bit value, and the rest use 0 to 127. The
    // argument "bipolar" is only ever raised here, so the caller's own setting survives in the
    // other cases.
    const unsigned kind = a.getMidiType();
    if (kind == IMidiAssignment::eMackieVPot)
    {
        const int v = a.getExternalMidiValue();
        // The low four bits are the position and the two bits above them the mode, so the value
        // 0x13 means position 3 in mode 1.
        const int position = v & 15;
        const int mode = (v >> 4) & 3;
        if (mode == 1)
        {
            // Mode 1 is drawn from the centre whatever the assignment's display setting says.
            // Positions 1 to 5 map to 0 to 52 and 7 to 11 to 75 to 127; 6, and 0 as well, give the
            // centre value 64.
            bipolar = true;
            if (position == 0 || position == 6)
                return 64.0f / 127.0f;
            return float(position <= 5 ? 13 * position - 13 : 13 * position - 16) / 127.0f;
        }
        // Mode 3 fills in steps of 25, so position 1 gives 27 and position 5 gives 127; the
        // minimum holds higher positions at full scale.
        if (mode == 3)
            return position == 0 || position == 6 ? 64.0f / 127.0f
                                                  : float(std::min(25 * position + 2, 127)) / 127.0f;
        // For the two other modes position 0 is empty, and the offset makes position 1 start at 40
        // of 127 and position 11 reach 120.
        return position == 0 ? 0.0f : float(8 * position + 32) / 127.0f;
    }
    // The range test relies on the order of the Mackie enumerators. Clamping comes before the
    // division, so the result stays within 0 to 1.
    if (kind >= IMidiAssignment::eMackieButton && kind <= IMidiAssignment::eMackieWheel)
        return float(std::clamp(a.getExternalMidiValue(), 0, 16383)) / 16383.0f;
    return float(a.getMidiValue()) / 127.0f;
}

/// One meter's LEDs as a bar from the centre LED to the value's zone.
bool showBipolarMeter(Interfaces::LEDs& leds, unsigned base, int v)
{
    // The bar uses the 15 LEDs from base to base + 14, and the sixteenth is kept dark. The centre
    // LED at base + 7 is lit for every value.
    bool changed = leds.setLEDLevel(base + 15, kDark);
    // The setter stands left of the "||" here and throughout the file. Were "changed" on the left,
    // a true value would short-circuit the call and the LED would not be set.
    changed = leds.setLEDLevel(base + 7, kLit) || changed;
    const auto found =
        std::find_if(std::begin(s_collLedZones), std::end(s_collLedZones),
                     [v](const tValueRange& zone) { return zone.nMin <= v && v <= zone.nMax; });
    // A value outside 0 to 127 falls in no zone; the other LEDs then keep what they showed before.
    if (found == std::end(s_collLedZones))
        return changed;
    const unsigned zone = unsigned(found - std::begin(s_collLedZones));
    // Within 58 to 66 the centre LED stands alone, so the rest of the bar is cleared.
    if (zone == 7)
    {
        for (unsigned k = 0; k < 15; ++k)
            if (k != 7)
                changed = leds.setLEDLevel(base + k, kDark) || changed;
        return changed;
    }
    // The bar is filled from the centre to this zone and the other half is cleared. The value 80
    // lies in zone 9 and lights base + 7 to base + 9; the value 20 lies in zone 2 and lights base
    // + 2 to base + 7.
    changed = leds.setLEDLevel(base + zone, kLit) || changed;
    if (v > 66)
        for (unsigned k = 0; k < 7; ++k)
        {
            changed = leds.setLEDLevel(base + k, kDark) || changed;
            changed = leds.setLEDLevel(base + 8 + k, zone > 7 + k ? kLit : kDark) || changed;
        }
    else if (v < 58)
        for (unsigned k = 0; k < 7; ++k)
        {
            changed = leds.setLEDLevel(base + k, zone <= k ? kLit : kDark) || changed;
            changed = leds.setLEDLevel(base + 8 + k, kDark) || changed;
        }
    return changed;
}

} // namespace
} // namespace HalvarLEDs

using namespace HalvarLEDs;

// Returns true whenever the controller has a level meter, even if the display stays the same, so a
// caller that adds this to its "changed" flag will invalidate the LEDs each time.
bool MapHandler::setLEDsForMasterEncoder(ControllerMap* map)
{
    ControllerBase* controller = m_pController;
    Interfaces::LevelMeter* meter = controller != nullptr ? controller->getLevelMeterInterface() : nullptr;
    if (meter == nullptr)
        return false;
    Interfaces::LEDs& leds = *controller;
    const Assignment* a =
        map != nullptr ? map->getAssignmentByID(makeControlId(ControlIdType::Poti, kMasterEncoder)) : nullptr;
    // Without an enabled assignment both meters are set to zero, so the display does not keep the
    // last value of an earlier template.
    if (a == nullptr || !a->isEnabled())
    {
        meter->setLevelMeter(0, 0.0f, false);
        meter->setLevelMeter(1, 0.0f, false);
    }
    else
    {
        // The assignment's display setting is the starting point, and masterValue may still turn
        // the centred display on.
        bool bipolar = a->getBipolarDisplay() == IKnobAssignment::eBipolar;
        const float x = masterValue(*a, bipolar);
        if (!bipolar)
        {
            const bool on = x > 0.0f;
            // The last argument becomes true from 0.99 up, which for a 7-bit value means 126 and
            // 127, as 125 / 127 is about 0.984.
            meter->setLevelMeter(0, on ? x : 0.0f, on && x >= 0.99f);
            meter->setLevelMeter(1, on ? x : 0.0f, on && x >= 0.99f);
        }
        else
        {
            // The centred bar bypasses the meter interface and sets the single LEDs of both
            // meters, so the value goes back to the 0 to 127 scale of the zone table.
            const int v = int(x * 127.0f);
            showBipolarMeter(leds, kLeftMeter, v);
            showBipolarMeter(leds, kRightMeter, v);
        }
    }
    // Page indexes 4 to 7 are the ones that Map's constructor names "Output". This LED takes the
    // levels 1 and 0 rather than kLit and kDark.
    const bool output =
        map != nullptr && map->getPagesOfTypeEnabled(Map::eMasterPages) && map->getCurrentPageIndex(2, 0) > 3;
    leds.setLEDLevel(kOutputPageLED, std::uint8_t(output ? 1 : 0));
    return true;
}

bool MapHandler::showGroupButtonAssignment(Interfaces::LEDs& leds, unsigned group, const Assignment& a) const
{
    // Each group takes three consecutive LEDs: group 0 starts at 106 and group 7 at 127, which
    // ends just below the single LEDs at 130.
    const unsigned first = kFirstGroupRGB + 3 * group;
    if (!a.isEnabled())
        return leds.setLEDColor(first, 0, 0);
    const auto& children = a.getChildren();
    // The colour comes from three child assignments; if one is absent the LED keeps its present
    // colour and counts as unchanged.
    if (children.size() < 3 || children[0] == nullptr || children[1] == nullptr || children[2] == nullptr)
        return false;
    if (children[0]->getLEDColorMode() == ILEDProperties::eHSB)
    {
        // The children's values, whatever drives the button's own LED.
        auto byte = [](const Assignment* c)
        { return std::uint8_t(std::clamp(c->getValue(), 0.0f, 1.0f) * 127.0f); };
        return leds.setLEDHSB(first, byte(children[0]), byte(children[1]), byte(children[2]));
    }
    LEDColor colour{};
    LEDState state{};
    HSBInfo hsb;
    LEDFeedback::getColorForAssignment(&a, colour, state, hsb, nullptr);
    // An HSB result takes precedence; otherwise the indexed colour and its state are used.
    return hsb.m_bValid ? leds.setLEDHSB(first, hsb.m_nHue, hsb.m_nSaturation, hsb.m_nBrightness)
                        : leds.setLEDColor(first, colour, state);
}

bool MapHandler::setLEDsForButtons(unsigned first, unsigned last, AssignmentMap* page, ControllerMap* map)
{
    Interfaces::LEDs* leds = m_pController;
    // The range includes both ends. A switch that has no assignment on the page is passed over in
    // the loop, and its LED stays as it was.
    if (page == nullptr || first > last || leds == nullptr)
        return false;
    bool changed = false;
    for (unsigned s = first; s <= last; ++s)
        if (const Assignment* a = page->getAssignmentByID(makeControlId(ControlIdType::Switch, s)))
            changed = setButtonLED(*leds, s, *a, map) || changed;
    return changed;
}

bool MapHandler::setButtonLED(Interfaces::LEDs& leds, unsigned s, const Assignment& a,
                              const ControllerMap* map) const
{
    // The page sets are asked only by the switches they light: a button event passes here alone, long
    // after anything else warmed the caches, and most buttons need none of them.
    const auto pagesOn = [map](unsigned set) { return map != nullptr && map->getPagesOfTypeEnabled(set); };
    // While group pages are on, the group buttons show the pages and belong to setGroupButtonLEDs,
    // so they are left alone here. Otherwise s_uGroups translates the switch into its group, as
    // the switches are not numbered in group order.
    if (s >= 16 && s <= 23)
    {
        if (pagesOn(Map::eGroupPages))
            return false;
        const unsigned group = s_uGroups[s - 16];
        bool changed = showGroupButtonAssignment(leds, group, a);
        // The group's colour is shown by the RGB LED alone, so its single LED is switched off each
        // time.
        return leds.setLEDLevel(kFirstGroupSingle + group, kDark) || changed;
    }
    // These switches are never drawn from here. The range 57 to 62 takes in the foot-switch jacks
    // 57, 59, 60 and 61 of the template's table.
    if (s == 51 || (s >= 57 && s <= 62) || (s >= 88 && s <= 95))
        return false;
    std::uint32_t led = 0;
    if (!getSwitchLED(s, led))
        return false;
    std::uint8_t level = levelOf(a);
    // Page navigation overrides the assignment's own level. Switches 53 and 54 are lit as long as
    // jog-wheel pages are on; of 72 to 79 just the button of the current master page is lit, so
    // page 4 lights switch 79. The map is not null in these branches, because pagesOn is false for
    // a null map.
    if ((s == 53 || s == 54) && pagesOn(Map::eJogwheelPages))
        level = kLit;
    else if (s >= 72 && s <= 79 && pagesOn(Map::eMasterPages))
        level = masterPageOf(s) == map->getCurrentPageIndex(Map::eMasterPages, 0) ? kLit : kAvailable;
    return leds.setLEDLevel(led, level);
}

bool MapHandler::setLEDsForPads(AssignmentMap* page)
{
    Interfaces::LEDs* leds = m_pController;
    if (page == nullptr || leds == nullptr)
        return false;
    LEDColor colour = 31;
    LEDState state = 0;
    HSBInfo hsb;
    bool changed = false;
    for (unsigned p = 0; p < 16; ++p)
    {
        const Assignment* trigger = page->getAssignmentByID(makeControlId(ControlIdType::PadHit, p));
        const Assignment* pressure = page->getAssignmentByID(makeControlId(ControlIdType::PadPressure, p));
        LEDInfo info;
        // A pad's hit and pressure share one LED. The hit assignment decides the colour if there
        // is one, and pressure stands in when it is missing. A pad without assignment, LED or
        // colour keeps what it shows.
        if ((trigger == nullptr && pressure == nullptr) ||
            !GrovelleHalvar::getLEDForControl(eControlTypePad, p, info) ||
            !LEDFeedback::getColorForAssignment(trigger != nullptr ? trigger : pressure, colour, state, hsb,
                                                pressure))
            continue;
        changed =
            (hsb.m_bValid ? leds->setLEDHSB(info.index, hsb.m_nHue, hsb.m_nSaturation, hsb.m_nBrightness)
                          : leds->setLEDColor(info.index, colour, state)) ||
            changed;
    }
    return changed;
}

void MapHandler::setPageButtonLEDs(Interfaces::LEDs& leds, const ControllerMap& map, bool& changed) const
{
    // Both buttons start as available but not lit, and stay so on the calibration screen or when
    // there are fewer than two pages to move between.
    std::uint8_t back = kAvailable;
    std::uint8_t forward = kAvailable;
    if (getScreen() != MapHandlerUpdateThread::eCalibration)
    {
        // Holding shift makes the two buttons step through templates instead of knob pages, so
        // position and count must both come from the same source.
        const bool shift = m_bShiftHeld.load();
        const AssignmentMapCollBase* pages = map.getPages(Map::eKnobPages, 0);
        const unsigned long position =
            shift ? getCurrentTemplateIndexUnlocked() : map.getCurrentPageIndex(0, 0);
        const unsigned long count = shift ? m_vecMaps.size() : pages != nullptr ? pages->getPageCount() : 0;
        if (count >= 2)
        {
            // A property value of 0 means that paging wraps round, and then both directions are
            // open. Without wrapping, position 0 of 3 lights only forward and position 2 lights
            // only back.
            const bool wrap = map.getTemplateIntegerProperty(kMapPropWrapMode, 0) == 0;
            back = wrap || position > 0 ? kLit : kAvailable;
            forward = wrap || position + 1 < count ? kLit : kAvailable;
        }
    }
    changed = leds.setLEDLevel(kPageBackLED, back) || changed;
    changed = leds.setLEDLevel(kPageForwardLED, forward) || changed;
}

void MapHandler::setScreenButtonLEDs(Interfaces::LEDs& leds, ControllerMap& map, bool& changed)
{
    const eScreen screen = getScreen();
    if (screen == MapHandlerUpdateThread::eMenu || screen == MapHandlerUpdateThread::eTemplates ||
        screen == MapHandlerUpdateThread::ePages || screen == MapHandlerUpdateThread::eSettings)
    {
        // In the menu the third to eighth buttons are lit and the first two dark; on the three
        // other setup screens all eight are dark. The return keeps the knob page from drawing over
        // them.
        for (unsigned n = 0; n < 8; ++n)
            changed = leds.setLEDLevel(kFirstScreenButtonLED + n,
                                       screen == MapHandlerUpdateThread::eMenu && n >= 2 ? kLit : kDark) ||
                      changed;
        return;
    }
    // The screen buttons, switches 64 to 71, are looked up in the current knob page and not in the
    // template, since their assignments change with the page.
    if (AssignmentMap* knobs = map.getCurrentPage(Map::eKnobPages, 0))
        changed = setLEDsForButtons(64, 71, knobs, &map) || changed;
}

void MapHandler::setJogwheelLEDs(Interfaces::LEDs& leds, const ControllerMap& map, bool& changed) const
{
    // The value -1 matches no lamp, so with jog-wheel pages off all six show as available.
    int lamp = -1;
    if (map.getPagesOfTypeEnabled(Map::eJogwheelPages))
    {
        const AssignmentMapCollBase* pages = map.getPages(Map::eJogwheelPages, 0);
        const unsigned long position =
            pages != nullptr && pages->getCurrentPage() != nullptr ? pages->getCurrentPageIndex() : 0;
        // With more than six pages the lamps repeat: page 7 lights lamp 1.
        lamp = int(position % 6);
    }
    for (int n = 0; n < 6; ++n)
        changed =
            leds.setLEDLevel(kFirstJogwheelLamp + unsigned(n), n == lamp ? kLit : kAvailable) || changed;
}

void MapHandler::setGroupButtonLEDs(Interfaces::LEDs& leds, ControllerMap& map, bool& changed)
{
    // With group pages off the buttons act as ordinary template buttons, so the map itself serves
    // as the page.
    if (!map.getPagesOfTypeEnabled(Map::eGroupPages))
    {
        changed = setLEDsForButtons(16, 23, &map, &map) || changed;
        return;
    }
    const AssignmentMapCollBase* groups = map.getPages(Map::eGroupPages, 0);
    const unsigned long count = groups != nullptr ? groups->getPageCount() : 0;
    const unsigned long current = groups != nullptr ? groups->getCurrentPageIndex() : 0;
    for (unsigned s = 16; s <= 23; ++s)
    {
        const unsigned p = s_uGroups[s - 16];
        const unsigned first = kFirstGroupRGB + 3 * p;
        // A group button without a page goes black. A missing collection counts as zero pages and
        // so blackens all eight.
        if (p >= count)
        {
            changed = leds.setLEDColor(first, 0, 0) || changed;
            continue;
        }
        // A page that is not a Group, or whose colour index is above 18, falls back to colour 0.
        // The current page is told apart by the state 2 instead of 0.
        const auto* page = dynamic_cast<const Group*>(groups->getPages()[p].get());
        const unsigned c = page != nullptr && page->getColorIndex() <= 18 ? page->getColorIndex() : 0;
        changed = leds.setLEDColor(first, LEDFeedback::mapColorIndex(c), p == current ? 2 : 0) || changed;
    }
}

// Must run after the button setters, since one that shares an LED with these runs would otherwise
// leave it lit.
bool MapHandler::setDarkLEDs(Interfaces::LEDs& leds)
{
    bool changed = false;
    for (const auto& run : kDarkLEDs)
        for (unsigned led = run[0]; led <= run[1]; ++led)
            changed = leds.setLEDLevel(led, kDark) || changed;
    return changed;
}

// Tells the short update whether drawing switch s may have touched a dark LED. Groups 0 to 7 use
// LEDs 106 to 137, clear of both runs, so with the present constants only a switch's own LED can
// give true.
bool MapHandler::sharesDarkLED(unsigned s)
{
    // As `setLEDsForButtons` sets them: a group button's colour LED and single LED, else the switch's LED.
    static const std::array<bool, kSwitchesWithLEDs> s_arrShares = []
    {
        std::array<bool, kSwitchesWithLEDs> shares{};
        for (unsigned sw = 0; sw < kSwitchesWithLEDs; ++sw)
        {
            std::uint32_t led = 0;
            if (sw >= 16 && sw <= 23)
            {
                const unsigned group = s_uGroups[sw - 16];
                const unsigned first = kFirstGroupRGB + 3 * group;
                shares[sw] = isDarkLED(first) || isDarkLED(first + 1) || isDarkLED(first + 2) ||
                             isDarkLED(kFirstGroupSingle + group);
            }
            else
                shares[sw] = getSwitchLED(sw, led) && isDarkLED(led);
        }
        return shares;
    }();
    return s < kSwitchesWithLEDs && s_arrShares[s];
}

// Returns false when the full update is needed, and true when the batch is dealt with, even if no
// LED changed. The first loop sets no LED, so a false result leaves nothing half drawn.
bool MapHandler::updateLEDsOfControls(ControllerMap& map, const std::vector<unsigned>& controls,
                                      const std::vector<const Assignment*>& found)
{
    // Most batches move knobs that no LED shows: answered before the code below, which such an event,
    // coming long after the screen thread ran, would otherwise load into the caches for nothing. One
    // plain pass: other controls than knobs and buttons need the full update.
    bool anyLED = false;
    for (const unsigned id : controls)
    {
        const std::uint32_t type = getControlIdType(id);
        if (type == std::uint32_t(ControlIdType::Switch) ||
            id == makeControlId(ControlIdType::Poti, kMasterEncoder) ||
            id == makeControlId(ControlIdType::Poti, kJogwheelRing))
            anyLED = true;
        else if (type != std::uint32_t(ControlIdType::Poti))
            return false;
    }
    if (!anyLED)
        return true;
    Interfaces::LEDs* leds = m_pController;
    // Of the knobs, only the master encoder and the jog wheel's ring show on LEDs.
    bool changed = false;
    // Collected over the whole batch, so the dark LEDs are restored once at the end rather than
    // after each button.
    bool darkShared = false;
    const eScreen screen = getScreen();
    const bool screenButtonsShowScreen =
        screen == MapHandlerUpdateThread::eMenu || screen == MapHandlerUpdateThread::eTemplates ||
        screen == MapHandlerUpdateThread::ePages || screen == MapHandlerUpdateThread::eSettings;
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        const unsigned id = controls[i];
        if (getControlIdType(id) == std::uint32_t(ControlIdType::Switch))
        {
            // As the full update shows it: the screen buttons from the knob page unless a setup screen
            // lights them, the others from the template.
            const unsigned s = getControlIdIndex(id);
            if (s >= kSwitchesWithLEDs)
                continue; // no LED of its own
            darkShared = darkShared || sharesDarkLED(s);
            if (s < 64 || s > 71)
            {
                // The template's look-up by id gives what the event found: no second look-up.
                const Assignment* a = MapHandlerUpdateThread::findChangedAssignment(&map, controls, found, i);
                if (a != nullptr && leds != nullptr)
                    changed = setButtonLED(*leds, s, *a, &map) || changed;
            }
            else if (!screenButtonsShowScreen)
                if (AssignmentMap* knobs = map.getCurrentPage(Map::eKnobPages, 0))
                    changed = setLEDsForButtons(s, s, knobs, &map) || changed;
        }
        else if (id == makeControlId(ControlIdType::Poti, kMasterEncoder))
            changed = setLEDsForMasterEncoder(&map) || changed;
        else if (id == makeControlId(ControlIdType::Poti, kJogwheelRing))
            changed = animateLedRing(&map, m_pController, id, 0, false) || changed;
    }
    // The full update darkens these after the buttons; they stand dark unless a button shares one.
    if (darkShared && leds != nullptr)
        changed = setDarkLEDs(*leds) || changed;
    if (changed)
        getUpdateThread().invalidateLEDs();
    return true;
}

void MapHandler::updateController(const tUpdateData& data)
{
    // Comes before the early returns, so the cause is recorded even when the update itself is
    // dropped.
    recordPendingCause(data.m_eCause);
    ControllerMap* map = getCurMapUnlocked();
    Interfaces::LEDs* leds = m_pController;
    if (leds == nullptr || map == nullptr || m_bConfigSyncBusy.load() || isDisconnecting() ||
        !isDevicePresent())
        return;
    // Without focus, a template with this property set, as Map's constructor does, shows only the
    // five transport LEDs as available. They are sent at once, and neither the other setters nor
    // the base class runs.
    if (!hasFocus() && map->getTemplateIntegerProperty(kMapPropHandleTransport, 0) != 0)
    {
        bool transport = false;
        for (unsigned led : kTransportLEDs)
            transport = leds->setLEDLevel(led, kAvailable) || transport;
        if (transport)
            leds->updateLEDs(false);
        return;
    }
    // A null list, or a batch that updateLEDsOfControls turns down, falls through to the full
    // update below.
    if (const std::vector<unsigned>* controls = getControlsChangedByEvents(data);
        controls != nullptr && updateLEDsOfControls(*map, *controls, getAssignmentsFoundByEvents()))
    {
        MapHandlerUT::updateController(data);
        return;
    }
    bool changed = setLEDsForMasterEncoder(map);
    changed = leds->setLEDLevel(kShiftLED, m_bShiftHeld.load() ? kLit : kAvailable) || changed;
    setPageButtonLEDs(*leds, *map, changed);
    setScreenButtonLEDs(*leds, *map, changed);
    setJogwheelLEDs(*leds, *map, changed);
    changed =
        animateLedRing(map, leds, makeControlId(ControlIdType::Poti, kJogwheelRing), 0, false) || changed;
    changed = setLEDsForPads(map->getCurrentPage(Map::eGroupPages, 0)) || changed;
    setGroupButtonLEDs(*leds, *map, changed);
    // This range contains the group buttons 16 to 23. setButtonLED skips them while group pages
    // are on, so the page colours set just before survive.
    changed = setLEDsForButtons(0, 63, map, map) || changed;
    // Switches 64 to 71 are left out of both ranges because setScreenButtonLEDs has already drawn
    // them from the knob page or the setup screen.
    changed = setLEDsForButtons(72, 95, map, map) || changed;
    changed = setDarkLEDs(*leds) || changed;
    if (changed)
        getUpdateThread().invalidateLEDs();
    MapHandlerUT::updateController(data);
}

} // namespace VX::HWL2::GrovelleHalvar
