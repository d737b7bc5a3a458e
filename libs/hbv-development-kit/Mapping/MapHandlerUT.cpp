/*
 * Connects the map handler to a screen thread that draws the displays and interprets the
 * navigation controls. Changes arrive in updateController, which hands the thread fresh template
 * data for the screen being shown and then asks it to perform its pending updates. Navigation
 * input goes the other way: the thread turns it into an action code, and the handler carries that
 * out through the template and page methods. Three atomics track the shown screen, the one to
 * return to and the one to go back to. Data is attached under the handler's lock, so each caller
 * must know whether it already holds it.
 */
#include "vx/hwl2/MapHandlerUT.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/gp/Assertion.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MapProperty.h"

#include <mutex>

namespace VX::HWL2
{
namespace
{

using Thread = MapHandlerUpdateThread;

/// Action codes of the screen thread's `handleSwitch`.
enum eSwitchAction : int
{
    eActionConsumed = 1,
    eActionSelectTemplate = 2,
    eActionSelectPage = 3,
    eActionHighlightTemplate = 4,
    eActionHighlightPage = 5,
    eActionRedraw = 6,
};

// These two screens lie over the others, so changeScreen does not record them as a place to return
// to.
bool isMenuOrInstances(MapHandlerUT::eScreen screen)
{
    return screen == Thread::eMenu || screen == Thread::eInstances;
}

} // namespace

// Wires the screen thread to this handler. The callbacks capture this, so the thread must not run
// them once the handler is gone.
MapHandlerUT::MapHandlerUT(const char* typeName, ControllerMap* defaultTemplate,
                           MapHandlerUpdateThread* thread, ControllerBase* controller)
    : MapHandler(typeName, defaultTemplate, controller), m_pUpdateThread(thread)
{
    VX_ASSERT_MSG(thread != nullptr, "A map handler with screens needs its screen thread");
    m_pUpdateThread->setPropertyCallbacks(
        [this](unsigned id, unsigned value) { notifyUIntPropertyChanged(id, value); },
        [this](unsigned id, float value) { notifyFloatPropertyChanged(id, value); });
    // The thread calls this to fetch mapping data by itself, and the result tells it whether the
    // refresh took place.
    m_pUpdateThread->setMappingRefresh([this] { return refreshMappingData(); });
    Display::DataDefs::readRegistryOptions();
}

bool MapHandlerUT::refreshMappingData()
{
    // On the screen thread, which owners of the lock may wait for: it never waits for the lock.
    tTryReadLock lock(*this);
    // False means that the lock was busy and that neither data nor displays were touched.
    if (!lock.ownsLock())
        return false;
    if (m_eScreen.load() == Thread::eMapping)
        attachDataUnlocked(Thread::eMapping);
    m_pUpdateThread->invalidateDisplays(0);
    return true;
}

MapHandlerUT::~MapHandlerUT() = default;

void MapHandlerUT::onStop()
{
    m_pUpdateThread->stop();
}

// ---------------------------------------------------------------------------------------------------
// Device properties

void MapHandlerUT::notifyUIntPropertyChanged(unsigned id, unsigned value)
{
    // Id 0, a handler without a callback and an id missing from the table of device properties are
    // all dropped silently.
    if (id != 0 && m_fnDevicePropertyChanged && DeviceProperty::s_mapPropertiesToTypes.count(id) != 0)
        m_fnDevicePropertyChanged(MapProperty::makeInteger(id, value, 0));
}

void MapHandlerUT::notifyFloatPropertyChanged(unsigned id, float value)
{
    if (id != 0 && m_fnDevicePropertyChanged && DeviceProperty::s_mapPropertiesToTypes.count(id) != 0)
        m_fnDevicePropertyChanged(MapProperty::makeFloat(id, value, 0));
}

// Passes a device property both to the registered callback and to the screen thread. While the
// device is absent or disconnecting, neither of them hears of it.
void MapHandlerUT::onUIntPropertyChanged(std::uint32_t id, std::uint32_t value)
{
    if (isDisconnecting() || !isDevicePresent())
        return;
    notifyUIntPropertyChanged(id, value);
    m_pUpdateThread->onUIntPropertyChanged(id, value);
}

void MapHandlerUT::onFloatPropertyChanged(std::uint32_t id, float value)
{
    if (isDisconnecting() || !isDevicePresent())
        return;
    notifyFloatPropertyChanged(id, value);
    m_pUpdateThread->onFloatPropertyChanged(id, value);
}

// ---------------------------------------------------------------------------------------------------
// Device, connection and focus

void MapHandlerUT::onControllerClientsChanged(const std::map<unsigned, std::string>& clients,
                                              unsigned currentId)
{
    if (isDisconnecting() || !isDevicePresent() || m_eScreen.load() != Thread::eInstances)
        return;
    if (!clients.empty())
    {
        m_pUpdateThread->attachInstances(clients, currentId);
        changeScreen(Thread::eInstances, true);
    }
    else
    {
        m_pUpdateThread->setFullRedraw(true);
        changeScreen(m_eReturnScreen.load(), true);
    }
}

// Brings the screens up when the connection is both present and active, and shuts them down when
// it is no longer active. The combination of active but not connected falls through both branches
// and leaves the screens alone.
void MapHandlerUT::onConnectionStateChanged(bool connected, bool active)
{
    if (m_bConfigSyncBusy.load())
        return;
    MapHandler::onConnectionStateChanged(connected, active);
    if (connected && active)
    {
        Display::DataDefs::readRegistryOptions();
        bool wrap = false;
        {
            // The lock covers just this read, because feedData and changeScreen below take it
            // themselves.
            tAutoLock lock(*this, eLockRead);
            wrap = listsWrapUnlocked();
        }
        m_pUpdateThread->setListWrapMode(wrap);
        m_pUpdateThread->onControllerAvailable(true);
        // If the shown screen is already the right one it just needs new data. Otherwise the menu
        // or the instance list is still open and has to be left.
        if (m_eScreen.load() == m_eReturnScreen.load())
            feedData(m_eScreen.load());
        else
            changeScreen(m_eReturnScreen.load(), true);
        // The worker waits for a wake-up: the first frame of the connection is drawn now.
        m_pUpdateThread->performPendingUpdates();
    }
    else if (!active)
    {
        // The instance list is left before the thread is told that the controller has gone, so the
        // next connection starts on a regular screen.
        if (m_eScreen.load() == Thread::eInstances)
        {
            m_pUpdateThread->setFullRedraw(true);
            changeScreen(m_eReturnScreen.load(), true);
        }
        m_pUpdateThread->onControllerAvailable(false);
    }
}

// Marks displays and LEDs as outdated and draws them at once, without attaching new data.
void MapHandlerUT::onFocusGained()
{
    if (isDisconnecting() || !isDevicePresent() || m_bConfigSyncBusy.load())
        return;
    m_pUpdateThread->invalidateDisplays(0);
    m_pUpdateThread->invalidateLEDs();
    m_pUpdateThread->performPendingUpdates();
}

void MapHandlerUT::setController(ControllerBase* controller)
{
    MapHandler::setController(controller);
    m_pUpdateThread->setController(controller);
}

// ---------------------------------------------------------------------------------------------------
// Screen data

std::vector<ControllerMap*> MapHandlerUT::getTemplatesUnlocked() const
{
    std::vector<ControllerMap*> templates;
    templates.reserve(m_vecMaps.size());
    for (const auto& map : m_vecMaps)
        templates.push_back(map.get());
    return templates;
}

void MapHandlerUT::attachDataUnlocked(eScreen screen)
{
    m_pUpdateThread->attachData(screen, getTemplatesUnlocked(), unsigned(getCurrentTemplateIndexUnlocked()));
}

// The opposite reading of the property that stops stepping at the ends: 0, which is also the
// default, means that lists wrap. Without a template the answer is false.
bool MapHandlerUT::listsWrapUnlocked() const
{
    const ControllerMap* map = m_pCurrentMap;
    return map != nullptr && map->getTemplateIntegerProperty(kMapPropWrapMode, 0) == 0;
}

// The locking variant of attachDataUnlocked. A caller that already holds the lock has to use that
// one directly.
void MapHandlerUT::feedData(eScreen screen)
{
    tAutoLock lock(*this, eLockRead);
    attachDataUnlocked(screen);
}

// Turns a change event into work for the screen thread. It attaches data without locking, so the
// caller must hold the lock, as the template and page methods do.
void MapHandlerUT::updateController(const tUpdateData& data)
{
    // Recorded before the early return, so the cause is kept even when the screens cannot be
    // updated now.
    recordPendingCause(data.m_eCause);
    if (isDisconnecting() || !isDevicePresent() || m_bConfigSyncBusy.load())
        return;

    MapHandlerUpdateThread& thread = *m_pUpdateThread;
    // Control events refresh the mapping screen's data once, for what they can have moved; its header
    // (template and page) stays as it is.
    bool mappingFresh = false;
    if (m_bUpdateFromControlEvents && data.m_eCause == eUpdateValues)
    {
        bool shownChanged = true;
        mappingFresh = thread.onControlEvents(m_pCurrentMap, m_nLastProcessedControl.load(),
                                              getControlsChangedByEvents(data), getAssignmentsFoundByEvents(),
                                              shownChanged);
    }
    else
        thread.onControllerEvent(m_pCurrentMap, int(m_nLastProcessedControl.load()));
    const eScreen screen = m_eScreen.load();
    switch (data.m_eCause)
    {
    case eUpdateTemplateList:
        if (screen == Thread::eMapping || screen == Thread::eTemplates)
        {
            attachDataUnlocked(screen);
            thread.showPage(screen, true, false);
        }
        break;
    case eUpdateTemplate:
    case eUpdatePage:
        // The last control belonged to the old page or template, so it is cleared before the new
        // data is attached.
        m_nLastProcessedControl.store(0);
        attachDataUnlocked(screen);
        thread.showPage(screen, false, true);
        break;
    case eUpdatePageList:
        if (screen == Thread::ePages)
        {
            attachDataUnlocked(screen);
            thread.showPage(Thread::ePages, true, false);
        }
        break;
    case eUpdateValues:
        if (screen == Thread::eMapping || screen == Thread::ePads)
        {
            // The mapping screen refreshed by the events has its displays marked already when what it
            // shows changed (or its data was left to the screen thread).
            if (!(mappingFresh && screen == Thread::eMapping))
            {
                attachDataUnlocked(screen);
                thread.showPage(screen, false, false);
            }
        }
        break;
    case eUpdateRedraw:
        thread.invalidateLEDs();
        thread.invalidateDisplays(0);
        break;
    // Causes without a case, such as eUpdateConnection, attach nothing and just reach the pending
    // updates below.
    default:
        break;
    }
    thread.performPendingUpdates();
}

// ---------------------------------------------------------------------------------------------------
// Screens

void MapHandlerUT::changeScreen(eScreen target, bool lock)
{
    MapHandlerUpdateThread& thread = *m_pUpdateThread;
    const eScreen current = m_eScreen.load();
    // Going from mapping to the menu stores mapping as both return and back screen. Going on from
    // the menu to pages then sets both to pages, while going straight from mapping to pages leaves
    // mapping as the back screen.
    if (!isMenuOrInstances(current))
    {
        m_eReturnScreen.store(current);
        m_eBackScreen.store(current);
    }

    if (target == Thread::eMenu)
    {
        m_eScreen.store(Thread::eMenu);
        thread.setFullRedraw(true);
        thread.enterScreen(Thread::eMenu);
    }
    else if (target == Thread::eInstances)
    {
        m_eScreen.store(Thread::eInstances);
        thread.setFullRedraw(true);
        {
            // The list is shared with the screen thread, so its mutex guards the change. The
            // highlight starts on the current instance.
            std::lock_guard<std::recursive_mutex> dataLock(thread.getDisplayDataMutex());
            thread.m_aInstanceList.m_nHighlighted = thread.m_aInstanceList.m_nCurrent;
            thread.m_aInstanceList.m_fPosition = float(thread.m_aInstanceList.m_nCurrent);
        }
        thread.enterScreen(Thread::eInstances);
        thread.performPendingUpdates();
    }
    else
    {
        if (isMenuOrInstances(current))
            m_eBackScreen.store(target);
        m_eReturnScreen.store(target);
        m_eScreen.store(target);
        m_nLastProcessedControl.store(0);
        // The settings screen is shown without attaching template data.
        if (target != Thread::eSettings)
        {
            if (lock)
                feedData(target);
            else
                attachDataUnlocked(target);
        }
        thread.showPage(target, false, false);
    }

    if (lock)
        onDisplayScreenChanged();
    else
    {
        // The caller holds the write lock, which cannot be taken twice.
        updateController(tUpdateData(eUpdateConnection));
        thread.performPendingUpdates();
    }
}

// Sends the connection event under the write lock, then asks for pending updates again after
// releasing it. It must not be called with the lock held.
void MapHandlerUT::onDisplayScreenChanged()
{
    {
        tAutoLock lock(*this, eLockWrite);
        updateController(tUpdateData(eUpdateConnection));
    }
    m_pUpdateThread->performPendingUpdates();
}

// ---------------------------------------------------------------------------------------------------
// Navigation

bool MapHandlerUT::handleNavigationSwitch(unsigned controlIndex, bool pressed)
{
    if (MapHandler::handleNavigationSwitch(controlIndex, pressed))
        return true;
    int value = 0;
    const int action = m_pUpdateThread->handleSwitch(controlIndex, pressed, value);
    const unsigned word = unsigned(value);
    // For pages the value may carry the set in its upper 16 bits and the index in the lower 16.
    // The value 0x20003 gives set 2 and index 3, while a plain 5 is below 0x10000 and gives set 0
    // and index 5.
    const unsigned set = word >= 0x10000u ? word >> 16 : 0;
    const unsigned index = word >= 0x10000u ? word & 0xFFFFu : word;
    switch (action)
    {
    case eActionConsumed:
        return true;
    case eActionSelectTemplate:
        // The select and highlight methods take the lock themselves, so this function must not
        // hold it.
        selectTemplate(index, true);
        return true;
    case eActionSelectPage:
        selectPage(set, index, true);
        return true;
    case eActionHighlightTemplate:
        highlightTemplate(index);
        return true;
    case eActionHighlightPage:
        highlightPage(set, index);
        return true;
    case eActionRedraw:
        m_pUpdateThread->invalidateDisplays(0);
        m_pUpdateThread->performPendingUpdates();
        return true;
    default:
        return false;
    }
}

bool MapHandlerUT::handleNavigationPoti(unsigned controlIndex, float value)
{
    // Read before the event is handled, so that a change of mode made by handlePoti can be noticed
    // and reported as a page change of set 0.
    const bool knobMode = m_pUpdateThread->getKnobMode();
    if (!m_pUpdateThread->handlePoti(controlIndex, value))
        return false;
    if (m_pUpdateThread->getKnobMode() != knobMode)
        onPageChanged(0, true);
    m_pUpdateThread->performPendingUpdates();
    return true;
}

bool MapHandlerUT::handleNavigationEncoder(unsigned controlIndex, int delta)
{
    if (!m_pUpdateThread->handleEncoder(controlIndex, delta))
        return false;
    m_pUpdateThread->performPendingUpdates();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Configuration file and template properties

void MapHandlerUT::readControllerSpecific(const pugi::xml_node& root)
{
    m_pUpdateThread->readDisplayState(root);
    const eScreen screen = m_pUpdateThread->getScreen();
    m_eScreen.store(screen);
    m_eReturnScreen.store(screen);
    m_eBackScreen.store(screen);
}

void MapHandlerUT::writeControllerSpecific(XMLStreamWriter& out) const
{
    // Puts the thread on the return screen before its state is written, so an open menu or
    // instance list is left first.
    m_pUpdateThread->showPage(m_eReturnScreen.load(), false, false);
    m_pUpdateThread->writeDisplayState(out);
}

// Lets the base class store the property first, so that the wrap mode read below is the new one.
// Other properties need nothing more here.
void MapHandlerUT::setTemplatePropertyForAllTemplates(const MapProperty& property)
{
    MapHandler::setTemplatePropertyForAllTemplates(property);
    if (property.m_nId != kMapPropWrapMode)
        return;
    bool wrap = false;
    // The flag tells whether the lock still has to be taken. Without it the caller is expected to
    // hold the lock already, and taking it again is not possible.
    if ((property.m_nFlags & MapProperty::kFlagLock) != 0)
    {
        tAutoLock lock(*this, eLockRead);
        wrap = listsWrapUnlocked();
    }
    else
        wrap = listsWrapUnlocked();
    m_pUpdateThread->setListWrapMode(wrap);
    m_pUpdateThread->invalidateDisplays(0);
}

} // namespace VX::HWL2
