#include "vx/hwl2/maps/Grovelle/GrovelleMapHandler.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMap.h"

namespace VX::HWL2::Grovelle
{

namespace
{

using Thread = MapHandlerUpdateThread;

constexpr unsigned kShiftSwitch = 11;
constexpr unsigned kLeftSwitch = 26;
constexpr unsigned kRightSwitch = 29;
constexpr unsigned kF1Switch = 27;
constexpr unsigned kFirstGroupSwitch = 16;
constexpr unsigned kLastGroupSwitch = 23;
constexpr unsigned kFirstSoftSwitch = 32; // "Button8"
constexpr unsigned kLastSoftSwitch = 39;  // "Button1"
constexpr unsigned kShiftLED = 24;
constexpr unsigned kLeftLED = 43;
constexpr unsigned kRightLED = 42;
constexpr unsigned kFirstKnobPoti = 3;
constexpr unsigned kLastKnobPoti = 10;
constexpr unsigned s_arrControlsToGroup[8] = {4, 5, 6, 7, 3, 2, 1, 0};
constexpr unsigned s_arrTransportLEDs[] = {31, 30, 27, 29, 25};
/// Shift + "Button3".."Button8": monitor, settings, mapping, pads, pages, templates.
constexpr Thread::eScreen s_arrShiftScreens[6] = {Thread::eMidiMonitor, Thread::eSettings,
                                                  Thread::eMapping,     Thread::ePads,
                                                  Thread::ePages,       Thread::eTemplates};

MapUpdateThreadBase::tControls mk1Controls()
{
    MapUpdateThreadBase::tControls controls{};
    for (unsigned k = 0; k < 8; ++k)
    {
        controls.aSoftButtons[k] = makeControlId(ControlIdType::Switch, kLastSoftSwitch - k);
        controls.aKnobs[k] = makeControlId(ControlIdType::Poti, kFirstKnobPoti + k);
    }
    return controls;
}

/// The MK1's LED of switch `s`.
unsigned ledOfSwitch(unsigned s)
{
    static constexpr unsigned s_arrFrom9[] = {28, 25, 24, 26, 27, 30, 31, 37, 36, 33, 32, 34,
                                              35, 38, 39, 47, 45, 43, 41, 40, 42, 44, 46};
    if (s <= 8 || (s >= 32 && s <= 40))
        return s + 16;
    if (s == 41)
        return 29;
    return s <= 31 ? s_arrFrom9[s - 9] : s + 16;
}

bool isGroupSwitch(unsigned s)
{
    return s >= kFirstGroupSwitch && s <= kLastGroupSwitch;
}

} // namespace

MapUpdateThread::MapUpdateThread(ControllerBase* controller)
    : MapUpdateThreadBase(controller, false, mk1Controls())
{
}

MapUpdateThread::~MapUpdateThread()
{
    // Stop drawing before any part of this object goes.
    onControllerAvailable(false);
}

MapHandler::MapHandler(ControllerBase* controller, unsigned)
    : MapHandlerUT(kTypeName, new Map(), new MapUpdateThread(controller), controller)
{
}

MapHandler::~MapHandler()
{
    getUpdateThread().onControllerAvailable(false);
}

ControllerMap* MapHandler::createNewItem()
{
    return new Map();
}

void MapHandler::onConnectionStateChanged(bool connected, bool active)
{
    m_bShift.store(false);
    MapHandlerUT::onConnectionStateChanged(connected, active);
}

void MapHandler::onUIntPropertyChanged(std::uint32_t id, std::uint32_t value)
{
    if (id != PropertyId::s_nTransportProcessing)
    {
        MapHandlerUT::onUIntPropertyChanged(id, value);
        return;
    }
    if (value == 0 || m_bConfigSyncBusy.load() || !isDevicePresent())
        return;
    tAutoLock lock(*this, eLockWrite);
    ControllerMap* map = getCurMapUnlocked();
    if (map != nullptr && map->getTemplateIntegerProperty(kMapPropHandleTransportWork, 0) != 0)
        updateController(tUpdateData(eUpdateConnection));
}

bool MapHandler::padPagesEnabledLocked() const
{
    const ControllerMap* map = getCurMapUnlocked();
    return map != nullptr && map->getPagesOfTypeEnabled(1);
}

bool MapHandler::findAssignmentInCurrentDeviceSection(unsigned controlId) const
{
    if (getControlIdType(controlId) == static_cast<std::uint32_t>(ControlIdType::Switch) &&
        isGroupSwitch(getControlIdIndex(controlId)) && padPagesEnabledLocked())
        return false;
    return MapHandlerUT::findAssignmentInCurrentDeviceSection(controlId);
}

void MapHandler::selectPadPage(unsigned page)
{
    {
        tAutoLock lock(*this, eLockWrite);
        ControllerMap* map = getCurMapUnlocked();
        AssignmentMapCollBase* groups = map != nullptr ? map->getPagesWritable(1, 0) : nullptr;
        if (groups == nullptr || page >= groups->getPageCount())
            return;
        const AssignmentMap* previous = groups->getCurrentPage();
        map->selectPage(1, 0, page);
        if (groups->getCurrentPage() != previous)
            MapHandler::onFocusLost(previous);
        updateController(tUpdateData(eUpdatePage, 1));
    }
    onPageChanged(1, true);
}

bool MapHandler::softButton(unsigned n, bool pressed)
{
    if (MapHandlerUT::handleNavigationSwitch(n, pressed))
        return true;
    return m_bShift.load();
}

bool MapHandler::handleNavigationSwitch(unsigned s, bool pressed)
{
    const bool shift = m_bShift.load();
    if (s == kShiftSwitch)
    {
        m_bShift.store(pressed);
        const eScreen screen = getScreen();
        if (pressed && screen != Thread::eInstances)
            changeScreen(Thread::eMenu, true);
        else if (!pressed && screen == Thread::eMenu)
            changeScreen(getReturnScreen(), true);
        else
        {
            tAutoLock lock(*this, eLockWrite);
            updateController(tUpdateData(eUpdateConnection));
        }
        return true;
    }
    if (isGroupSwitch(s))
    {
        bool enabled = false;
        {
            tAutoLock lock(*this, eLockRead);
            enabled = padPagesEnabledLocked();
        }
        if (!enabled)
            return shift;
        if (pressed)
            selectPadPage(s_arrControlsToGroup[s - kFirstGroupSwitch]);
        return true;
    }
    if (s == kLeftSwitch || s == kRightSwitch)
    {
        if (!pressed)
            return true;
        if (s == kLeftSwitch)
            shift ? selectPreviousTemplate(true) : selectPreviousPage(0, true);
        else
            shift ? selectNextTemplate(true) : selectNextPage(0, true);
        return true;
    }
    if (s == kF1Switch)
    {
        if (pressed && Display::DataDefs::areScreenshotsEnabled())
        {
            MapUpdateThread& thread = getScreenThread();
            const std::lock_guard<std::recursive_mutex> lock(thread.getDisplayDataMutex());
            thread.screenShot(false);
        }
        return shift;
    }
    if (s >= kFirstSoftSwitch && s <= kLastSoftSwitch)
    {
        const unsigned n = kLastSoftSwitch - s + 1;
        if (shift && pressed)
        {
            if (n >= 3)
                changeScreen(s_arrShiftScreens[n - 3], true);
            return true;
        }
        return softButton(n, pressed);
    }
    return shift;
}

bool MapHandler::handleNavigationPoti(unsigned p, float value)
{
    if (p >= kFirstKnobPoti && p <= kLastKnobPoti && MapHandlerUT::handleNavigationPoti(p - 2, value))
        return true;
    return m_bShift.load();
}

void MapHandler::setLEDsForButtons(Interfaces::LEDs& leds, unsigned first, unsigned last,
                                   const AssignmentMap* page, bool& changed) const
{
    const AssignmentMap* source = page != nullptr ? page : getCurMapUnlocked();
    if (source == nullptr)
        return;
    for (unsigned s = first; s <= last; ++s)
    {
        const Assignment* a = source->getAssignmentByID(makeControlId(ControlIdType::Switch, s));
        if (a == nullptr)
            continue;
        const bool group = isGroupSwitch(s);
        std::uint8_t level = 0;
        if (a->isEnabled())
        {
            const bool on = a->isButtonLEDOn();
            level = group ? (on ? m_nGroupCurrent : m_nGroupExisting) : (on ? m_nButtonOn : m_nButtonOff);
        }
        changed = leds.setLEDLevel(ledOfSwitch(s), level) || changed;
    }
}

void MapHandler::setLEDsForPads(Interfaces::LEDs& leds, const AssignmentMap* page, bool& changed) const
{
    if (page == nullptr)
        return;
    for (unsigned p = 0; p < 16; ++p)
    {
        const Assignment* trigger = page->getAssignmentByID(makeControlId(ControlIdType::PadHit, p));
        if (trigger == nullptr)
            continue;
        const Assignment* pressure = page->getAssignmentByID(makeControlId(ControlIdType::PadPressure, p));
        std::uint8_t level = 0;
        if (trigger->isEnabled())
            level = trigger->isButtonLEDOn() ? m_nPadOn : m_nPadOff;
        else if (pressure != nullptr && pressure->isEnabled())
            level = pressure->isButtonLEDOn() ? m_nPadOn : m_nPadOff;
        changed = leds.setLEDLevel(15 - p, level) || changed;
    }
}

void MapHandler::updateController(const tUpdateData& data)
{
    ControllerMap* map = getCurMapUnlocked();
    Interfaces::LEDs* leds = m_pController;
    if (leds == nullptr || map == nullptr || m_bConfigSyncBusy.load() || isDisconnecting() ||
        !isDevicePresent())
    {
        MapHandlerUT::updateController(data);
        return;
    }
    bool changed = false;
    if (map->getTemplateIntegerProperty(kMapPropHandleTransport, 0) != 0 && !hasFocus())
    {
        for (unsigned led : s_arrTransportLEDs)
            changed = leds->setLEDLevel(led, m_nButtonOff) || changed;
        if (changed)
            leds->updateLEDs(false);
        MapHandlerUT::updateController(data);
        return;
    }
    const bool shift = m_bShift.load();
    changed = leds->setLEDLevel(kShiftLED, shift ? m_nButtonOn : m_nButtonOff) || changed;

    const unsigned long position = shift ? getCurrentTemplateIndexUnlocked() : map->getCurrentPageIndex(0, 0);
    const unsigned long count = shift ? m_vecMaps.size() : map->getPages(0, 0)->getPageCount();
    std::uint8_t leftLevel = m_nButtonOff;
    std::uint8_t rightLevel = m_nButtonOff;
    if (count >= 2)
    {
        const bool wrap = map->getTemplateIntegerProperty(kMapPropWrapMode, 0) == 0;
        leftLevel = wrap || position > 0 ? m_nButtonOn : m_nButtonOff;
        rightLevel = wrap || position + 1 < count ? m_nButtonOn : m_nButtonOff;
    }
    changed = leds->setLEDLevel(kLeftLED, leftLevel) || changed;
    changed = leds->setLEDLevel(kRightLED, rightLevel) || changed;

    // Soft buttons: LED 48 is "Button8", 55 "Button1".
    const eScreen screen = getScreen();
    auto softLED = [](unsigned n) { return 56 - n; };
    if (screen == Thread::eMenu || screen == Thread::eInstances || screen == Thread::eTemplates ||
        screen == Thread::ePages || screen == Thread::eSettings)
    {
        static constexpr bool s_arrMenu[8] = {false, false, true, true, true, true, true, true};
        static constexpr bool s_arrLists[8] = {false, false, false, false, true, true, false, true};
        for (unsigned n = 1; n <= 8; ++n)
        {
            const bool on =
                screen == Thread::eMenu ? s_arrMenu[n - 1] : screen != Thread::eSettings && s_arrLists[n - 1];
            changed = leds->setLEDLevel(softLED(n), on ? m_nButtonOn : std::uint8_t(0)) || changed;
        }
    }
    else
        setLEDsForButtons(*leds, kFirstSoftSwitch, kLastSoftSwitch, map->getCurrentPage(0, 0), changed);

    if (map->getPagesOfTypeEnabled(1))
    {
        const AssignmentMapCollBase* groups = map->getPages(1, 0);
        const unsigned long current = map->getCurrentPageIndex(1, 0);
        for (unsigned s = kFirstGroupSwitch; s <= kLastGroupSwitch; ++s)
        {
            const unsigned page = s_arrControlsToGroup[s - kFirstGroupSwitch];
            std::uint8_t level = 0;
            if (groups != nullptr && page < groups->getPageCount())
                level = page == current ? m_nGroupCurrent : m_nGroupExisting;
            changed = leds->setLEDLevel(ledOfSwitch(s), level) || changed;
        }
    }
    else
        setLEDsForButtons(*leds, kFirstGroupSwitch, kLastGroupSwitch, nullptr, changed);

    setLEDsForButtons(*leds, 0, 15, nullptr, changed);
    setLEDsForButtons(*leds, 24, 31, nullptr, changed);
    setLEDsForButtons(*leds, 40, 41, nullptr, changed);
    setLEDsForPads(*leds, map->getCurrentPage(1, 0), changed);
    if (changed)
        getUpdateThread().invalidateLEDs();
    MapHandlerUT::updateController(data);
}

} // namespace VX::HWL2::Grovelle
