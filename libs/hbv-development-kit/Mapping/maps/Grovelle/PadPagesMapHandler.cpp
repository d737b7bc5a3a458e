/*
 * Gives map handlers with pad pages their common behaviour: selecting a page, reading and changing
 * its colour, and showing transport state and pad colours on the LEDs. Pad pages are page type 1
 * throughout. Methods that change the map hold the write lock. The colour helpers report whether
 * an LED changed and leave sending to their caller, whereas the transport helper sends its own
 * changes.
 */
#include "vx/hwl2/maps/Grovelle/PadPagesMapHandler.h"

#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/LEDFeedback.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/maps/Grovelle/GroupPagesMap.h"
#include "vx/hwl2/maps/Grovelle/SettingsStoringThread.h"

namespace VX::HWL2::Grovelle::DETAIL
{

PadPagesMapHandler::PadPagesMapHandler(const char* typeName, ControllerMap* first,
                                       MapHandlerUpdateThread* thread, ControllerBase* controller)
    : MapHandlerUT(typeName, first, thread, controller)
{
}

PadPagesMapHandler::~PadPagesMapHandler() = default;

void PadPagesMapHandler::onUIntPropertyChanged(std::uint32_t id, std::uint32_t value)
{
    if (id != PropertyId::s_nTransportProcessing)
    {
        MapHandlerUT::onUIntPropertyChanged(id, value);
        return;
    }
    // Leaves before locking when there is nothing to show or the device cannot take an update.
    if (value == 0 || m_bConfigSyncBusy.load() || !isDevicePresent())
        return;
    tAutoLock lock(*this, eLockWrite);
    ControllerMap* map = getCurMapUnlocked();
    if (map != nullptr && map->getTemplateIntegerProperty(kMapPropHandleTransportWork, 0) != 0)
        updateController(tUpdateData(eUpdateConnection));
}

// Takes no lock itself; the map must stay in place while it is examined.
bool PadPagesMapHandler::padPagesEnabledLocked() const
{
    const ControllerMap* map = getCurMapUnlocked();
    return map != nullptr && map->getPagesOfTypeEnabled(1);
}

bool PadPagesMapHandler::findAssignmentInCurrentDeviceSection(unsigned controlId) const
{
    // With pad pages enabled the group switches select pages, so they are reported as unassigned.
    if (getControlIdType(controlId) == static_cast<std::uint32_t>(ControlIdType::Switch) &&
        isGroupSwitch(getControlIdIndex(controlId)) && padPagesEnabledLocked())
        return false;
    return MapHandlerUT::findAssignmentInCurrentDeviceSection(controlId);
}

void PadPagesMapHandler::selectPadPage(unsigned page)
{
    {
        tAutoLock lock(*this, eLockWrite);
        ControllerMap* map = getCurMapUnlocked();
        AssignmentMapCollBase* groups = map != nullptr ? map->getPagesWritable(1, 0) : nullptr;
        // A page number beyond the last one ends here, without an update or a notification.
        if (groups == nullptr || page >= groups->getPageCount())
            return;
        const AssignmentMap* previous = groups->getCurrentPage();
        map->selectPage(1, 0, page);
        // Focus is dropped only on a real change; selecting the current page again still refreshes
        // and notifies.
        if (groups->getCurrentPage() != previous)
            onFocusLost(previous);
        updateController(tUpdateData(eUpdatePage, 1));
    }
    // Called outside the block, once the write lock is released.
    onPageChanged(1, true);
}

namespace
{
/// The current pad page of `map` when it has a colour.
ColourPadGroup* currentColourPage(const ControllerMap* map)
{
    const AssignmentMapCollBase* groups = map != nullptr ? map->getPages(1, 0) : nullptr;
    return groups != nullptr ? dynamic_cast<ColourPadGroup*>(groups->getCurrentPage()) : nullptr;
}
} // namespace

void storeDeviceSettings(ControllerBase* controller)
{
    if (controller != nullptr)
        controller->setUIntProperty(VX::GP::makeFourCC("FUsr"), 1);
}

unsigned PadPagesMapHandler::getCurrentPadPageColour() const
{
    tAutoLock lock(*this, eLockRead);
    const ColourPadGroup* page = currentColourPage(getCurMapUnlocked());
    // Without a coloured page the result is 9, which a caller cannot tell from a page with colour
    // index 9.
    return page != nullptr ? page->getColorIndex() : 9;
}

void PadPagesMapHandler::setCurrentPadPageColour(unsigned colour)
{
    tAutoLock lock(*this, eLockWrite);
    ColourPadGroup* page = currentColourPage(getCurMapUnlocked());
    if (page == nullptr)
        return;
    page->setColorIndex(colour);
    updateController(tUpdateData(eUpdateConnection));
}

Interfaces::LEDs* PadPagesMapHandler::getFeedbackLEDs(const ControllerMap* map) const
{
    // A null result tells the caller to leave the LEDs alone: no controller or map, a running
    // sync, or a device that is leaving or absent.
    if (m_pController == nullptr || map == nullptr || m_bConfigSyncBusy.load() || isDisconnecting() ||
        !isDevicePresent())
        return nullptr;
    return m_pController;
}

bool PadPagesMapHandler::showHostTransport(Interfaces::LEDs& leds, const ControllerMap& map,
                                           const unsigned (&transport)[5], std::uint8_t level) const
{
    // False means the LEDs were not touched, because the map does not ask for host transport or
    // this handler has focus. True says they were handled, even if no level changed.
    if (map.getTemplateIntegerProperty(kMapPropHandleTransport, 0) == 0 || hasFocus())
        return false;
    bool changed = false;
    for (unsigned led : transport)
        changed = leds.setLEDLevel(led, level) || changed;
    if (changed)
        leds.updateLEDs(false);
    return true;
}

bool PadPagesMapHandler::showAssignmentColour(Interfaces::LEDs& leds, unsigned led, const Assignment* a,
                                              const Assignment* fallback)
{
    LEDColor colour{};
    LEDState state{};
    HSBInfo hsb;
    // Without a colour for the assignment or its fallback the LED keeps its state, and false is
    // returned.
    if (!LEDFeedback::getColorForAssignment(a, colour, state, hsb, fallback))
        return false;
    // A valid HSB value takes precedence over the named colour and state.
    return hsb.m_bValid ? leds.setLEDHSB(led, hsb.m_nHue, hsb.m_nSaturation, hsb.m_nBrightness)
                        : leds.setLEDColor(led, colour, state);
}

bool PadPagesMapHandler::showPadColours(Interfaces::LEDs& leds, const AssignmentMap* page)
{
    if (page == nullptr)
        return false;
    bool changed = false;
    for (unsigned p = 0; p < 16; ++p)
    {
        const Assignment* trigger = page->getAssignmentByID(makeControlId(ControlIdType::PadHit, p));
        const Assignment* pressure = page->getAssignmentByID(makeControlId(ControlIdType::PadPressure, p));
        // A pad with neither assignment is skipped, so its LED is not cleared here.
        if (trigger == nullptr && pressure == nullptr)
            continue;
        LEDInfo info;
        if (!leds.getLEDForControl(eControlTypePad, p, info))
            continue;
        // The trigger decides the colour and pressure stands in when there is no trigger. As
        // above, the call comes before the || so that later pads are still set after a change.
        changed = showAssignmentColour(leds, info.index, trigger != nullptr ? trigger : pressure, pressure) ||
                  changed;
    }
    return changed;
}

} // namespace VX::HWL2::Grovelle::DETAIL
