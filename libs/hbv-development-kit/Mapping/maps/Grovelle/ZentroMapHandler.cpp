/*
 * Runs the controller's live side on top of the shared map handler: it creates maps, turns button
 * runs into page selection, refreshes LEDs and reports focus and shift to the host. Switch events
 * pass through here before the base class, and page buttons lose their ordinary assignment while
 * their page type is enabled. LED refreshes go through updateController(), which uses the current
 * map without locking and therefore relies on its caller to hold the lock. Host messages go out
 * only while the current map is in live-script mode.
 */
#include "vx/hwl2/maps/Grovelle/ZentroMapHandler.h"

#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/MidiSysEx.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/maps/Grovelle/ZentroMap.h"

#include <iterator>
#include <vector>

namespace VX::HWL2::GrovelleZentro
{

namespace
{

// This switch has no row in the map's table of globals, so it is handled here and its LED is set
// by updateUnmappedLEDs().
constexpr unsigned kZentroShiftSwitch = 105;
constexpr unsigned kZentroShiftLED = 27;
constexpr std::uint8_t kZentroAvailable = 128;
constexpr std::uint8_t kFocusCommand = 0x46;
constexpr std::uint8_t kShiftCommand = 0x4D;
/// "BtnTempo", "BtnArrowLeft", "BtnArrowRight", "BtnPlay", "BtnGrid": shown available while the host
/// runs the transport and another client has the device.
constexpr unsigned s_arrZentroTransportLEDs[] = {32, 30, 31, 28, 33};
// One more than the highest switch index in the map's table of globals, 118.
constexpr unsigned kZentroButtons = 119;

/// A run of page buttons: switches `nFirst` to `nFirst + nCount - 1` select pages 0.. of `nPageSet`.
struct tZentroPageButtons
{
    unsigned nFirst;
    unsigned nCount;
    unsigned nPageSet;
    std::uint8_t nColor;
};
// The runs do not overlap, so their order is free. Switch 92 falls into the second one and selects
// level page 92 - 90 = 2.
constexpr tZentroPageButtons s_arrZentroPageButtons[] = {
    {1, 8, Map::eMatrixPages, 9},
    {90, 4, Map::eIOLevelPages, 0},
    {82, 8, Map::eTouchstripPages, 3},
};

/// The host message of `command` with `value`.
MIDI::SysEx hostMessage(std::uint8_t command, std::uint8_t value)
{
    std::vector<std::uint8_t> data(std::begin(kHostFeedbackHeader), std::end(kHostFeedbackHeader));
    data.push_back(command);
    data.push_back(value);
    return MIDI::SysEx(kManufacturerId, std::move(data));
}

} // namespace

// The first map is built from the parameter because the base class is constructed before
// m_nDeviceID. The device id doubles as the map's MIDI channel, which Map limits to 15.
MapHandler::MapHandler(ControllerBase* controller, unsigned deviceId)
    : VX::HWL2::MapHandler(kTypeName, new Map(static_cast<unsigned char>(deviceId)), controller),
      m_nDeviceID(deviceId)
{
}

MapHandler::~MapHandler() = default;

ControllerMap* MapHandler::createNewItem()
{
    // Reads the id at the time of the call, so a new template follows a unit change made since
    // construction.
    return new Map(static_cast<unsigned char>(m_nDeviceID.load()));
}

void MapHandler::setDeviceID(unsigned id)
{
    changeUnit(m_nDeviceID, id);
}

void MapHandler::tellHost(std::uint8_t command, std::uint8_t value)
{
    // Held until the message is sent, so the map whose live-script flag is tested stays the
    // current one.
    tAutoLock lock(*this, eLockRead);
    const auto* map = static_cast<const Map*>(getCurMapUnlocked());
    if (m_pController == nullptr || map == nullptr || !map->getLiveScriptMode())
        return;
    if (command == kFocusCommand)
    {
        // The same message every time.
        static const MIDI::SysEx s_aNotifyFocus = hostMessage(kFocusCommand, 1);
        m_pController->sendMIDISysEx(s_aNotifyFocus, eMidiPortTypeInternal, 0);
        return;
    }
    m_pController->sendMIDISysEx(hostMessage(command, value), eMidiPortTypeInternal, 0);
}

void MapHandler::onConnectionStateChanged(bool present, bool focus)
{
    // A release can be missed while the unit is away or belongs to another client, so shift starts
    // as not held after each change.
    m_bShiftHeld.store(false);
    VX::HWL2::MapHandler::onConnectionStateChanged(present, focus);
    if (present && focus)
        tellHost(kFocusCommand, 1);
}

bool MapHandler::handleNavigationSwitch(unsigned controlIndex, bool pressed)
{
    // The mask drops everything but the index before comparing. Shift is still passed on to the
    // base class, which decides the result.
    if ((controlIndex & kControlIdIndexMask) == kZentroShiftSwitch)
    {
        m_bShiftHeld.store(pressed);
        tellHost(kShiftCommand, pressed ? 1 : 0);
    }
    return VX::HWL2::MapHandler::handleNavigationSwitch(controlIndex, pressed);
}

bool MapHandler::getElementPageSetNavigationInfos(ControlType type, unsigned controlIndex,
                                                  PageSetNavigation& info) const
{
    // Only switches select pages. When the result is false, `info` has not been touched.
    if (type != eControlTypeSwitch)
        return false;
    for (const tZentroPageButtons& run : s_arrZentroPageButtons)
        if (controlIndex >= run.nFirst && controlIndex < run.nFirst + run.nCount)
        {
            info.m_nPageSet = run.nPageSet;
            info.m_nPage = controlIndex - run.nFirst;
            info.m_eAction = PageSetNavigation::eActionSelectPage;
            info.m_nColor = run.nColor;
            return true;
        }
    return false;
}

bool MapHandler::findAssignmentInCurrentDeviceSection(unsigned controlId) const
{
    PageSetNavigation info;
    // The page-button test reads constant data and needs no lock; the map does. The lock ends with
    // this block, before the base class is called.
    if (getControlIdType(controlId) == static_cast<std::uint32_t>(ControlIdType::Switch) &&
        getElementPageSetNavigationInfos(eControlTypeSwitch, getControlIdIndex(controlId), info))
    {
        tAutoLock lock(*this, eLockRead);
        const ControllerMap* map = getCurMapUnlocked();
        if (map != nullptr && map->getPagesOfTypeEnabled(info.m_nPageSet))
            return false;
    }
    return VX::HWL2::MapHandler::findAssignmentInCurrentDeviceSection(controlId);
}

void MapHandler::setPagesOfTypeEnabled(unsigned type, bool on)
{
    // The base class switches the page type first, so that the refresh below already shows the new
    // state. The write lock is for updateController(), which takes none itself.
    VX::HWL2::MapHandler::setPagesOfTypeEnabled(type, on);
    tAutoLock lock(*this, eLockWrite);
    updateController(tUpdateData(eUpdateTemplate));
}

void MapHandler::updateController(const tUpdateData& data)
{
    // Recorded ahead of the early return, so the cause is noted even when no LED can be updated
    // now.
    recordPendingCause(data.m_eCause);
    ControllerMap* map = getCurMapUnlocked();
    // Nothing while the configuration is synchronised or the unit is leaving or away.
    if (m_bConfigSyncBusy.load() || isDisconnecting() || !isDevicePresent() || m_pController == nullptr ||
        map == nullptr)
        return;
    Interfaces::LEDs& leds = *m_pController;
    bool changed = false;
    // Without focus only the five transport LEDs are written; the normal passes would paint this
    // map's state over the other client's.
    if (map->getTemplateIntegerProperty(kMapPropHandleTransport, 0) != 0 && !hasFocus())
    {
        for (unsigned led : s_arrZentroTransportLEDs)
            changed = leds.setLEDLevel(led, kZentroAvailable) || changed;
    }
    else
    {
        // All three run, whatever the first ones found.
        changed = updateVisualisationLEDs(map);
        changed = updateMappedLEDs(map) || changed;
        changed = updateUnmappedLEDs(map) || changed;
    }
    // One transfer for all the changes, and none when every LED already had its level.
    if (changed)
        leds.updateLEDs(false);
}

bool MapHandler::updateVisualisationLEDs(ControllerMap*)
{
    return false;
}

bool MapHandler::updateMappedLEDs(ControllerMap* map)
{
    Interfaces::LEDs* leds = m_pController;
    // Each call stands to the left of the ||, so it runs even when an earlier one has reported a
    // change.
    bool changed = animateButtonLeds(map, leds, kZentroButtons);
    changed = animateTouchStripLeds(map, leds, 8, false) || changed;
    changed = animateLedChain(map, leds, makeControlId(ControlIdType::Poti, 1000), 0, false) || changed;
    changed = animateLedChain(map, leds, makeControlId(ControlIdType::Poti, 1001), 1, false) || changed;
    return changed;
}

bool MapHandler::updateUnmappedLEDs(ControllerMap*)
{
    return m_pController != nullptr && m_pController->setLEDLevel(kZentroShiftLED, kZentroAvailable);
}

} // namespace VX::HWL2::GrovelleZentro
