/*
 * Keeps a list of controller templates, one of them current, and applies section, page, property
 * and assignment changes to the current one. Methods that look something up usually take the
 * handler's lock for reading and those that change something take it for writing, while methods
 * ending in Unlocked rely on their caller to hold it. One thread must not take this lock twice, so
 * code that goes on to another locking method first closes its own lock scope. Many changes end in
 * updateController, mostly still under the write lock. A handler is destroyed through
 * MapHandlerStopAndDelete, which stops it before deleting it.
 */
#include "vx/hwl2/MapHandler.h"

#include "vx/gp/Assertion.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"

namespace VX::HWL2
{

// The same template is noted twice: as the current map and as the built template, which lets the
// first default load keep it instead of creating another. Both are plain pointers; the list owns
// the object.
MapHandler::MapHandler(const char* typeName, ControllerMap* defaultTemplate, ControllerBase* controller)
    : m_pCurrentMap(defaultTemplate), m_strTypeName(typeName != nullptr ? typeName : ""),
      m_pBuiltTemplate(defaultTemplate)
{
    // The controller binding is virtual; from a constructor it reaches this class's version, which is
    // all a handler under construction can offer.
    setController(controller);
    // The list takes ownership here. A null template still adds an entry, so loops over the list
    // have to allow for empty ones.
    m_vecMaps.emplace_back(defaultTemplate);
}

// Stopping comes before the delete so that onStop runs while the whole object, derived parts
// included, still exists.
void MapHandlerStopAndDelete::operator()(MapHandler* handler) const
{
    if (handler == nullptr)
        return;
    handler->stop();
    delete handler;
}

MapHandler::~MapHandler()
{
#ifndef NDEBUG
    // A worker still running here would be calling into parts already destroyed.
    VX_ASSERT_MSG(m_bStopped.load(), "A map handler is deleted only through its handle");
#endif
}

void MapHandler::stop()
{
    // The exchange lets one caller through, even when two threads stop the handler together, so
    // onStop runs once.
    if (m_bStopped.exchange(true))
        return;
    onStop();
}

void MapHandler::onStop() {}

// Needs the lock held by the caller. The result 0 means either the first template or no match, so
// it cannot be used to test whether a current template exists.
unsigned long MapHandler::getCurrentTemplateIndexUnlocked() const
{
    for (std::size_t i = 0; i < m_vecMaps.size(); ++i)
    {
        if (m_vecMaps[i].get() == m_pCurrentMap)
            return i;
    }
    return 0;
}

// --- device sections and pages ---

unsigned MapHandler::getNumDeviceSections() const
{
    // With this value selectDeviceSection accepts section 0 alone, and updateCurPage takes its
    // single-section path.
    return 1;
}

void MapHandler::selectDeviceSection(unsigned section)
{
    bool changed = false;
    {
        // The section is part of every assignment lookup of a batch: change it only between batches.
        tAutoLock lock(*this, eLockWrite);
        // Cleared even when the section is then refused as out of range.
        m_nLastTouchedControl = kNoControl;
        if (section < getNumDeviceSections())
        {
            changed = m_nCurrentDeviceSection.exchange(section) != section;
        }
    }
    // Acted on outside the lock scope, because updateCurPage takes the write lock itself.
    // Selecting the section that is already current triggers nothing.
    if (changed)
    {
        setOtherSectionNeedsUpdate(true);
        if (hasFocus())
            updateCurPage(true);
    }
}

// Keeps the first cause recorded since the last save reset the state; later ones do not replace
// it. From state 0, cause 3 stores 3, and a following cause 5 leaves it at 3. Causes outside 1 to
// 5 are ignored, the same range that needsMapSaving tests.
void MapHandler::recordPendingCause(std::uint32_t cause)
{
    if (cause < 1 || cause > 5)
        return;
    std::uint32_t pending = m_nModificationState.load();
    // A failed exchange reloads pending, so the loop ends as soon as another thread has stored a
    // valid cause.
    while (!(pending >= 1 && pending <= 5) && !m_nModificationState.compare_exchange_weak(pending, cause))
    {
    }
}

void MapHandler::changeUnit(std::atomic<unsigned>& unit, unsigned id)
{
    if (id == unit.load())
        return;
    {
        // Taking the write lock also counts as a change to the handler: the load below then no
        // longer keeps the template built for the previous unit but creates a new one. The scope
        // must end before that load, which locks again.
        tAutoLock lock(*this, eLockWrite);
        unit.store(id);
    }
    loadDefaultConfiguration();
}

bool MapHandler::getPagesOfTypeEnabled(unsigned set) const
{
    tAutoLock lock(*this, eLockRead);
    return m_pCurrentMap != nullptr && m_pCurrentMap->getPagesOfTypeEnabled(set);
}

void MapHandler::setPagesOfTypeEnabled(unsigned set, bool enabled)
{
    tAutoLock lock(*this, eLockWrite);
    if (m_pCurrentMap == nullptr)
        return;
    m_pCurrentMap->setPagesOfTypeEnabled(set, enabled);
    // Runs with the write lock held, so an updateController implementation must not take the
    // handler's lock.
    updateController(tUpdateData(eUpdateTemplate));
}

void MapHandler::updatePageMappingState()
{
    if (!isDisconnecting() && isDevicePresent() && hasFocus())
        updateCurPage(true);
}

// Selects a page in page set 0 and reports whether an earlier page was replaced. Going from no
// page to a first page returns false, so it causes neither a focus-lost call nor a page
// notification. The caller holds the write lock.
bool MapHandler::selectNavigationPageUnlocked(ControllerMap& map, unsigned section, unsigned pageIndex)
{
    const AssignmentMap* previous = map.getCurrentPage(0, section);
    map.selectPage(0, section, pageIndex);
    if (previous == nullptr || previous == map.getCurrentPage(0, section))
        return false;
    onFocusLost(previous);
    return true;
}

bool MapHandler::updateCurPage(bool notify)
{
    // Tested before locking, so no page is selected while syncDefaultConfiguration marks the
    // configuration as busy.
    if (isDisconnecting() || !isDevicePresent() || m_bConfigSyncBusy.load())
        return false;
    tAutoLock lock(*this, eLockWrite);
    ControllerMap* map = m_pCurrentMap;
    if (map == nullptr || !map->queryTemplatePropertySupport(kMapPropShiftMode, false))
        return false;

    bool changed = false;
    if (getNumDeviceSections() == 1)
    {
        changed = selectNavigationPageUnlocked(*map, 0, getPageIndexFromNavigationState(0));
    }
    else
    {
        // Sections 0 and 1 share the first section's pages; the other side is section 2.
        unsigned current = getCurrentDeviceSection();
        // Section 1 is treated as 0, so the other side is 2; for current section 2 the other side
        // is 0.
        if (current == 1)
            current = 0;
        const unsigned other = current == 0 ? 2 : 0;
        if (getOtherSectionNeedsUpdate())
        {
            // Clearing the flag refreshes the other side once per request; selectDeviceSection and
            // a shift mode change set it again.
            setOtherSectionNeedsUpdate(false);
            changed = selectNavigationPageUnlocked(*map, other, getPageIndexFromNavigationState(other));
        }
        // The call stands left of the || on purpose: with changed first, a change on the other
        // side would skip selecting this section's page.
        changed =
            selectNavigationPageUnlocked(*map, current, getPageIndexFromNavigationState(current)) || changed;
    }
    if (!changed)
        return false;
    // The callback is told regardless of notify, which governs only the controller update below.
    // It runs under the write lock and must not call back into a locking method.
    if (m_fnPageChanged)
        m_fnPageChanged(0, true);
    if (notify && hasFocus())
        updateController(tUpdateData(eUpdatePage, 0));
    return true;
}

// --- template properties ---

namespace
{
bool isHandledProperty(std::uint32_t id)
{
    return id == kMapPropDeckState || id == kMapPropMidiPort || id == kMapPropVelocityCurve ||
           id == kMapPropShiftMode || id == kMapPropHandleTransport || id == kMapPropWrapMode;
}

// A caller that already holds the handler's lock must leave this flag clear, or the lock would be
// taken twice by one thread.
bool wantsLock(const MapProperty& property)
{
    return (property.m_nFlags & MapProperty::kFlagLock) != 0;
}
} // namespace

void MapHandler::setTemplateProperty(const MapProperty& property)
{
    if (!isHandledProperty(property.m_nId))
        return;
    // Held through a pointer so that an optional lock lasts until the method returns.
    std::unique_ptr<tAutoLock> lock;
    if (wantsLock(property))
        lock = std::make_unique<tAutoLock>(*this, eLockWrite);

    // Done before the check for a current template, so the shift state is reset even when there is
    // none.
    if (property.m_nId == kMapPropShiftMode)
    {
        resetShiftState();
        setOtherSectionNeedsUpdate(true);
    }
    if (m_pCurrentMap == nullptr)
        return;
    m_pCurrentMap->setTemplateProperty(property);

    if (property.m_nId == kMapPropHandleTransport)
    {
        // The requested value was stored just above, so it is the applied value that shows whether
        // there is work left: requested 1 with applied 0 still switches the controller. The call
        // sends its own update, hence the return.
        setCurrentTransportmodeEnabledUnlocked(property.getInteger() != 0);
        return;
    }
    if (property.m_nId == kMapPropMidiPort && m_pController != nullptr)
    {
        // Host MIDI is taken from the port the template does not send to.
        const bool external = m_pCurrentMap->getTemplateIntegerProperty(kMapPropMidiPort, 0) == 1;
        m_pController->subscribeToMidiEvents(external ? eMidiPortTypeExternal : eMidiPortTypeInternal);
    }
    updateController(tUpdateData(eUpdateTemplate));
}

bool MapHandler::getTemplateProperty(MapProperty& property) const
{
    if (!isHandledProperty(property.m_nId))
        return false;
    std::unique_ptr<tAutoLock> lock;
    if (wantsLock(property))
        lock = std::make_unique<tAutoLock>(*this, eLockRead);
    return m_pCurrentMap != nullptr && m_pCurrentMap->getTemplateProperty(property);
}

bool MapHandler::queryTemplatePropertySupport(unsigned id, bool lock) const
{
    std::unique_ptr<tAutoLock> guard;
    if (lock)
        guard = std::make_unique<tAutoLock>(*this, eLockRead);
    return m_pCurrentMap != nullptr && m_pCurrentMap->queryTemplatePropertySupport(id, lock);
}

// Unlike setTemplateProperty, this does not filter by property id and has no shift, transport or
// MIDI port side effects. Only a wrap mode change on the current template updates the controller.
void MapHandler::setTemplatePropertyForAllTemplates(const MapProperty& property)
{
    std::unique_ptr<tAutoLock> lock;
    if (wantsLock(property))
        lock = std::make_unique<tAutoLock>(*this, eLockWrite);
    const unsigned long current = getCurrentTemplateIndexUnlocked();
    for (std::size_t i = 0; i < m_vecMaps.size(); ++i)
    {
        if (!m_vecMaps[i])
            continue;
        m_vecMaps[i]->setTemplateProperty(property);
        if (property.m_nId == kMapPropWrapMode && i == current)
            updateController(tUpdateData(eUpdateConnection));
    }
}

// Answers from the requested value, not from the applied one.
bool MapHandler::getCurrentTransportmodeEnabled() const
{
    const ControllerMap* map = m_pCurrentMap;
    return map != nullptr && map->queryTemplatePropertySupport(kMapPropHandleTransport, false) &&
           map->getTemplateIntegerProperty(kMapPropHandleTransport, 0) != 0;
}

void MapHandler::setCurrentTransportmodeEnabled(bool enabled)
{
    tAutoLock lock(*this, eLockWrite);
    setCurrentTransportmodeEnabledUnlocked(enabled);
}

// Needs the write lock held by the caller. It does nothing when the template lacks the property,
// or when the requested and applied values both match already; otherwise it brings both in line.
void MapHandler::setCurrentTransportmodeEnabledUnlocked(bool enabled)
{
    ControllerMap* map = m_pCurrentMap;
    if (map == nullptr || !map->queryTemplatePropertySupport(kMapPropHandleTransport, false))
        return;
    const bool requested = map->getTemplateIntegerProperty(kMapPropHandleTransport, 0) != 0;
    const bool applied = map->getTemplateIntegerProperty(kMapPropHandleTransportWork, 0) != 0;
    if (requested == enabled && applied == enabled)
        return;
    map->setTemplateIntegerProperty(kMapPropHandleTransport, enabled ? 1 : 0, 0);
    map->setTemplateIntegerProperty(kMapPropHandleTransportWork, enabled ? 1 : 0, 0);
    if (m_pController != nullptr)
        m_pController->setMIDITransportEnabled(enabled);
    updateController(tUpdateData(eUpdateTemplate));
}

// --- assignments ---

Assignment* MapHandler::findAssignmentByNameUnlocked(const std::string& name) const
{
    // The template's own assignments win over those on pages. After them only the current page of
    // each page set in the current section is searched, so a control on another page is not found.
    // The pointer returned is good only while the caller holds the lock.
    const ControllerMap* map = m_pCurrentMap;
    if (map == nullptr)
        return nullptr;
    if (Assignment* a = map->getAssignmentByName(name))
        return a;
    const unsigned section = getCurrentDeviceSection();
    const unsigned sets = map->getNumPageSets();
    for (unsigned i = 0; i < sets; ++i)
    {
        const AssignmentMapCollBase* pages = map->getPages(i, section);
        const AssignmentMap* page = pages != nullptr ? pages->getCurrentPage() : nullptr;
        if (page == nullptr)
            continue;
        if (Assignment* a = page->getAssignmentByName(name))
            return a;
    }
    return nullptr;
}

// Hands out a copy, so the caller needs no lock afterwards. On false the copy is left untouched.
bool MapHandler::getAssignmentByName(const std::string& name, Assignment& copy) const
{
    tAutoLock lock(*this, eLockRead);
    const Assignment* a = findAssignmentByNameUnlocked(name);
    if (a == nullptr)
        return false;
    copy = *a;
    return true;
}

bool MapHandler::getAssignmentByID(unsigned controlId, Assignment& copy) const
{
    tAutoLock lock(*this, eLockRead);
    const Assignment* a = m_pCurrentMap != nullptr ? m_pCurrentMap->getAssignmentByID(controlId) : nullptr;
    if (a == nullptr)
        return false;
    copy = *a;
    return true;
}

std::string MapHandler::getAssignmentNameByID(unsigned controlId) const
{
    tAutoLock lock(*this, eLockRead);
    const Assignment* a = m_pCurrentMap != nullptr ? m_pCurrentMap->getAssignmentByID(controlId) : nullptr;
    return a != nullptr ? a->getControlID() : std::string();
}

bool MapHandler::findAssignmentInCurrentDeviceSection(unsigned controlId) const
{
    tAutoLock lock(*this, eLockRead);
    return m_pCurrentMap != nullptr &&
           m_pCurrentMap->findAssignmentInCurrentDeviceSection(controlId, getCurrentDeviceSection());
}

// Returns the lowest section that has the control, or -1 when none has it or there is no current
// template.
int MapHandler::findDeviceSectionOfControl(unsigned controlId) const
{
    const unsigned sections = getNumDeviceSections();
    tAutoLock lock(*this, eLockRead);
    if (m_pCurrentMap == nullptr)
        return -1;
    for (unsigned section = 0; section < sections; ++section)
        if (m_pCurrentMap->findAssignmentInCurrentDeviceSection(controlId, section))
            return int(section);
    return -1;
}

bool MapHandler::findAssignmentByName(const std::string& name) const
{
    tAutoLock lock(*this, eLockRead);
    return findAssignmentByNameUnlocked(name) != nullptr;
}

bool MapHandler::getAssignmentDisplayName(std::string& name) const
{
    tAutoLock lock(*this, eLockRead);
    return m_pCurrentMap != nullptr && m_pCurrentMap->getAssignmentDisplayName(name);
}

void MapHandler::assignKeepingChildren(Assignment& target, const Assignment& source)
{
    // A copy the editor took keeps no children, or those of a template replaced since (a device's focus
    // loads its template on another thread): the control's child assignments are the template's own.
    Assignment copy(source);
    // Set on the copy, so the caller's source stays unchanged.
    copy.setChildren(target.getChildren());
    target.assign(copy, true);
}

// The target is looked up by name at the time of the call, so the current section and pages decide
// which assignment is changed. An unknown name is dropped without an update.
void MapHandler::updateAssignment(const Assignment& source, bool withValue)
{
    tAutoLock lock(*this, eLockWrite);
    Assignment* target = findAssignmentByNameUnlocked(source.getControlID());
    if (target == nullptr)
        return;
    assignKeepingChildren(*target, source);
    if (withValue)
        target->assignValues(source);
    updateController(tUpdateData(eUpdateValues));
}

// Applies the whole batch under one lock with at most one controller update. Null entries and
// unknown names are skipped, and assignValues is not called here.
void MapHandler::updateAssignments(const Assignment* const* sources, unsigned long count)
{
    tAutoLock lock(*this, eLockWrite);
    bool found = false;
    for (unsigned long i = 0; i < count; ++i)
    {
        if (sources[i] == nullptr)
            continue;
        if (Assignment* target = findAssignmentByNameUnlocked(sources[i]->getControlID()))
        {
            assignKeepingChildren(*target, *sources[i]);
            found = true;
        }
    }
    if (found)
        updateController(tUpdateData(eUpdateValues));
}

void MapHandler::changeTemplateAndPageAssignments(const AssignmentModifier& modifier)
{
    {
        tAutoLock lock(*this, eLockWrite);
        if (m_pCurrentMap != nullptr)
            m_pCurrentMap->changeAssignments(modifier);
    }
    // Both calls come after the lock is released: saving locks the handler again to write the
    // templates, and a listener may want to read it. The save writes only when a modification
    // cause is pending.
    saveDefaultConfiguration();
    onTemplateChanged(false);
}

} // namespace VX::HWL2
