/*
 * Turns switch, encoder and property events into page, template and screen navigation, and gives
 * the editor access to the colours of the current pages. A switch runs through a fixed chain of
 * tests whose result says whether navigation claimed it; while SHIFT is held, unused switches and
 * encoders are claimed as well. The SHIFT state is an atomic flag shared by both paths and cleared
 * when the connection changes. The group button path edits the map under the write lock and sends
 * its page notification only after that lock is released.
 */
#include "vx/hwl2/maps/Grovelle/HalvarMapHandler.h"

#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/GrovelleHalvar/MapUpdateThread.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/maps/Grovelle/HalvarMap.h"

#include <mutex>

namespace VX::HWL2::GrovelleHalvar
{

// Page index by offset of the group switch, because the switch numbers do not follow the page
// order. Switch 17 has offset 1 and selects page 4; switch 19 has offset 3 and selects page 1.
const unsigned MapHandler::s_uGroups[8] = {0, 4, 5, 1, 2, 6, 7, 3};

namespace HalvarNavigation
{
namespace
{

using Thread = MapHandlerUpdateThread;

constexpr unsigned kPageForward = 3;
constexpr unsigned kPageBack = 4;
constexpr unsigned kScreenshot = 13;
// First of eight consecutive switch indices, 16 to 23; the offset from here is the index into
// s_uGroups.
constexpr unsigned kFirstGroup = 16;
constexpr unsigned kShift = 26;
constexpr unsigned kEnter = 52;
constexpr unsigned kJogwheelNext = 53;
constexpr unsigned kJogwheelPrevious = 54;
constexpr unsigned kFirstMaster = 72;
// Switches 88 to 95, the same ones on which the knob pages place their knob caps.
constexpr unsigned kFirstKnobTouch = 88;

/// SHIFT + screen button n (1..8): the screen it opens; the menu (0) where it opens none.
constexpr Thread::eScreen s_arrShiftScreens[8] = {
    Thread::eMenu,        Thread::eMenu,    Thread::eSettings, Thread::eCalibration,
    Thread::eMidiMonitor, Thread::eMapping, Thread::ePages,    Thread::eTemplates};

} // namespace
} // namespace HalvarNavigation

using namespace HalvarNavigation;

MapHandler::MapHandler(ControllerBase* controller, unsigned)
    : MapHandlerUT(kTypeName, new Map(0), new MapUpdateThread(controller), controller)
{
}

MapHandler::~MapHandler() = default;

ControllerMap* MapHandler::createNewItem()
{
    return new Map(0);
}

// The cast is unchecked and relies on the constructor having given the base a MapUpdateThread;
// passing another thread type there would break it.
MapUpdateThread& MapHandler::getScreenThread() const
{
    return static_cast<MapUpdateThread&>(getUpdateThread());
}

// Gives null both without a current map and for a map of another type. It takes no lock, so the
// editor accessors lock first and hold the lock for as long as they use the pointer.
Map* MapHandler::currentHalvarMap() const
{
    return dynamic_cast<Map*>(getCurMapUnlocked());
}

bool MapHandler::pageSetOn(unsigned set) const
{
    tAutoLock lock(*this, eLockRead);
    const ControllerMap* map = getCurMapUnlocked();
    return map != nullptr && map->getPagesOfTypeEnabled(set);
}

void MapHandler::onConnectionStateChanged(bool connected, bool active)
{
    // The release of a held SHIFT may not arrive across a connection change, and a flag left true
    // would make later input count as shifted.
    m_bShiftHeld.store(false);
    MapHandlerUT::onConnectionStateChanged(connected, active);
}

void MapHandler::onUIntPropertyChanged(std::uint32_t id, std::uint32_t value)
{
    if (id != PropertyId::s_nTransportProcessing)
    {
        MapHandlerUT::onUIntPropertyChanged(id, value);
        return;
    }
    // Tested before the lock is taken, so a zero value or a device that is busy, leaving or absent
    // does not wait for it.
    if (value == 0 || m_bConfigSyncBusy.load() || isDisconnecting() || !isDevicePresent())
        return;
    tAutoLock lock(*this, eLockWrite);
    ControllerMap* map = getCurMapUnlocked();
    // The default of 0 means that a map without this property gets no refresh.
    if (map != nullptr && map->getTemplateIntegerProperty(kMapPropHandleTransportWork, 0) != 0)
        updateController(tUpdateData(eUpdateConnection));
}

void MapHandler::onControlProcessed(unsigned controlId, bool enabled, bool active)
{
    MapHandlerUT::onControlProcessed(controlId, enabled, active);
    // Poti 8 is the control on which the master pages place their level encoder.
    if (controlId == makeControlId(ControlIdType::Poti, 8) && setLEDsForMasterEncoder(getCurMapUnlocked()))
        getUpdateThread().invalidateLEDs();
}

bool MapHandler::isCapacitiveTouch(unsigned switchIndex) const
{
    return switchIndex >= kFirstKnobTouch && switchIndex < kFirstKnobTouch + 8;
}

bool MapHandler::findAssignmentInCurrentDeviceSection(unsigned controlId) const
{
    if (getControlIdType(controlId) == std::uint32_t(ControlIdType::Switch))
    {
        const unsigned s = getControlIdIndex(controlId);
        // While group pages are enabled these switches select pages, so they are reported as
        // having no assignment. With group pages disabled they take the normal lookup of the base.
        if (s >= kFirstGroup && s < kFirstGroup + 8)
        {
            const ControllerMap* map = getCurMapUnlocked();
            if (map != nullptr && map->getPagesOfTypeEnabled(Map::eGroupPages))
                return false;
        }
    }
    return MapHandlerUT::findAssignmentInCurrentDeviceSection(controlId);
}

// ---------------------------------------------------------------------------------------------------
// Navigation

bool MapHandler::handleNavigationSwitch(unsigned s, bool pressed)
{
    // Read once, so that the tests in this method agree on one SHIFT state.
    const bool shift = m_bShiftHeld.load();
    if (s == kPageForward || s == kPageBack)
    {
        // Releases, and presses on the calibration screen, select nothing but are still claimed.
        if (pressed && getScreen() != Thread::eCalibration)
        {
            if (s == kPageForward)
                shift ? selectNextTemplate(true) : selectNextPage(Map::eKnobPages, true);
            else
                shift ? selectPreviousTemplate(true) : selectPreviousPage(Map::eKnobPages, true);
        }
        return true;
    }
    if (s == kScreenshot)
    {
        if (pressed && Display::DataDefs::areScreenshotsEnabled())
        {
            MapUpdateThread& thread = getScreenThread();
            const std::lock_guard<std::recursive_mutex> lock(thread.getDisplayDataMutex());
            thread.screenShot(false);
        }
        // Without SHIFT the switch stays unclaimed, even when a screenshot was just taken.
        return shift;
    }
    if (s >= kFirstGroup && s < kFirstGroup + 8)
        return handleGroupButtonNavigation(s, pressed) || shift;
    if (s == kShift)
    {
        m_bShiftHeld.store(pressed);
        const eScreen screen = getScreen();
        // A press opens the menu except from the instances screen. A release leaves the menu only
        // if it is still showing: after SHIFT with screen button 3 the settings screen is open, so
        // it stays and the last branch merely refreshes.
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
    int screenButton = 0;
    if (handleScreenButtonNavigation(s, pressed, screenButton))
        return true;
    // A number left in screenButton means the button was recognised but not used as a SHIFT
    // shortcut; the base handles it under that number, 1 to 9.
    if (screenButton != 0)
        return MapHandlerUT::handleNavigationSwitch(unsigned(screenButton), pressed) || shift;
    if (s == kJogwheelNext || s == kJogwheelPrevious)
        return handleJogwheelButtonNavigation(s, pressed) || shift;
    if (s >= kFirstMaster && s < kFirstMaster + 8)
        return handleMasterButtonNavigation(s, pressed) || shift;
    if (isCapacitiveTouch(s) && getScreenThread().handleTouch(s, pressed))
        return true;
    return shift;
}

bool MapHandler::handleNavigationPoti(unsigned p, float delta)
{
    // Potis from 8 up skip the base navigation, and are claimed only while SHIFT is held.
    if (p < 8 && MapHandlerUT::handleNavigationPoti(p, delta))
        return true;
    return m_bShiftHeld.load();
}

bool MapHandler::handleGroupButtonNavigation(unsigned s, bool pressed)
{
    {
        tAutoLock lock(*this, eLockWrite);
        ControllerMap* map = getCurMapUnlocked();
        if (map == nullptr || !map->getPagesOfTypeEnabled(Map::eGroupPages))
            return false;
        // The release is claimed like its press, so that both halves of a page selection are
        // treated alike.
        if (!pressed)
            return true;
        const unsigned index = s_uGroups[s - kFirstGroup];
        AssignmentMapCollBase* groups = map->getPagesWritable(Map::eGroupPages, 0);
        if (groups == nullptr || index >= groups->getPageCount())
            return true;
        // Remembered before the selection, so that focus is dropped only if the page really
        // changed; pressing the button of the current page keeps it.
        const AssignmentMap* previous = groups->getCurrentPage();
        map->selectPage(Map::eGroupPages, 0, index);
        if (groups->getCurrentPage() != previous)
            onFocusLost(previous);
        updateController(tUpdateData(eUpdatePage, Map::eGroupPages));
    }
    // Runs after the block above has released the write lock.
    onPageChanged(Map::eGroupPages, true);
    return true;
}

bool MapHandler::handleMasterButtonNavigation(unsigned s, bool pressed)
{
    if (!pageSetOn(Map::eMasterPages))
        return false;
    // The second half of the row counts backwards: switches 72 to 75 select pages 0 to 3, while 76
    // selects 83 - 76 = 7 and 79 selects 4.
    if (pressed)
        selectPage(Map::eMasterPages, s < 76 ? s - kFirstMaster : 83 - s, true);
    return true;
}

bool MapHandler::handleJogwheelButtonNavigation(unsigned s, bool pressed)
{
    if (!pageSetOn(Map::eJogwheelPages))
        return false;
    if (pressed)
        s == kJogwheelNext ? selectNextPage(Map::eJogwheelPages, true)
                           : selectPreviousPage(Map::eJogwheelPages, true);
    return true;
}

// A true result means a SHIFT shortcut used the press. On false, screenButton still tells the
// caller which button it was, with 0 for a switch that is none.
bool MapHandler::handleScreenButtonNavigation(unsigned s, bool pressed, int& screenButton)
{
    screenButton = 0;
    if (s == kEnter)
    {
        screenButton = 9;
        return false;
    }
    for (unsigned n = 1; n <= 8; ++n)
        if (MapUpdateThread::s_arrBtns[n - 1] == s)
            screenButton = int(n);
    if (screenButton == 0 || !pressed || !m_bShiftHeld.load())
        return false;
    const eScreen target = s_arrShiftScreens[screenButton - 1];
    // Buttons 1 and 2 open nothing with SHIFT, yet the press is claimed so that the base does not
    // act on it.
    if (target == Thread::eMenu)
        return true;
    // The undo copy has to be taken before the calibration screen opens, while the values are
    // still the old ones.
    if (target == Thread::eCalibration)
        getScreenThread().takeUndoCopy();
    changeScreen(target, true);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Accessors of the editor

unsigned MapHandler::getCurrentGroupPageColor() const
{
    tAutoLock lock(*this, eLockRead);
    const Map* map = currentHalvarMap();
    const Group* page = map != nullptr ? map->getCurrentGroupPage() : nullptr;
    // The result 0 also stands for a missing map or group page.
    return page != nullptr ? page->getColorIndex() : 0;
}

void MapHandler::setCurrentGroupPageColor(unsigned colour)
{
    tAutoLock lock(*this, eLockWrite);
    Map* map = currentHalvarMap();
    if (Group* page = map != nullptr ? map->getCurrentGroupPage() : nullptr)
        page->setColorIndex(colour);
    refreshUnlocked();
}

// Shared by the knob and button colour getters, which differ only in the member function they
// pass.
unsigned MapHandler::getColumnColor(unsigned long column, unsigned (Knob::*get)(unsigned) const) const
{
    tAutoLock lock(*this, eLockRead);
    const Map* map = currentHalvarMap();
    const Knob* page = map != nullptr ? map->getCurrentKnobPage() : nullptr;
    // The column is checked at its full width before the cast, so a large value cannot be cut down
    // to a valid column.
    return page != nullptr && column < Knob::kColumns ? (page->*get)(unsigned(column)) : 0;
}

void MapHandler::setColumnColor(unsigned long column, unsigned colour, void (Knob::*set)(unsigned, unsigned))
{
    tAutoLock lock(*this, eLockWrite);
    Map* map = currentHalvarMap();
    Knob* page = map != nullptr ? map->getCurrentKnobPage() : nullptr;
    if (page != nullptr && column < Knob::kColumns)
        (page->*set)(unsigned(column), colour);
    refreshUnlocked();
}

unsigned MapHandler::getCurrentKnobDisplayColumnColor(unsigned long column) const
{
    return getColumnColor(column, &Knob::getKnobColumnColor);
}

void MapHandler::setCurrentKnobDisplayColumnColor(unsigned long column, unsigned colour)
{
    setColumnColor(column, colour, &Knob::setKnobColumnColor);
}

unsigned MapHandler::getCurrentButtonDisplayColumnColor(unsigned long column) const
{
    return getColumnColor(column, &Knob::getButtonColumnColor);
}

void MapHandler::setCurrentButtonDisplayColumnColor(unsigned long column, unsigned colour)
{
    setColumnColor(column, colour, &Knob::setButtonColumnColor);
}

bool MapHandler::getDisplayInExplicitMCUMode() const
{
    tAutoLock lock(*this, eLockRead);
    const Map* map = currentHalvarMap();
    const Knob* page = map != nullptr ? map->getCurrentKnobPage() : nullptr;
    return page != nullptr && page->isExplicitMCU();
}

void MapHandler::setDisplayInExplicitMCUMode(bool on)
{
    tAutoLock lock(*this, eLockWrite);
    Map* map = currentHalvarMap();
    if (Knob* page = map != nullptr ? map->getCurrentKnobPage() : nullptr)
        page->setExplicitMCU(on);
    refreshUnlocked();
}

bool MapHandler::areDisplayValuesShownAsText() const
{
    return !getUpdateThread().getKnobMode();
}

} // namespace VX::HWL2::GrovelleHalvar
