/*
 * Keeps the data that a controller's displays show and asks for a redraw when it changes. Screen
 * changes, list scrolling and control events arrive through the public calls, fill lists and texts
 * under m_mtxDisplayData, and mark the displays with invalidateDisplays; drawDisplays later paints
 * the current screen under the same lock. The mutex is recursive because these methods call each
 * other while holding it. The current screen is an atomic, so it can also be read without the
 * lock. A control event that finds the lock taken can postpone its refill, which the next frame
 * then makes up for.
 */
#include "vx/hwl2/MapHandlerUpdateThread.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace VX::HWL2
{
namespace
{

using tLock = std::lock_guard<std::recursive_mutex>;

// Pads to at least two digits and never cuts: 7 becomes "07" and 100 stays "100".
std::string twoDigits(unsigned long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lu", value);
    return buffer;
}

std::string titleOf(const std::string& name)
{
    return " - " + (name.empty() ? std::string("<unnamed>") : name);
}

/// The integer text of an element; 0 when it is missing or not a number.
long integerText(const pugi::xml_node& node)
{
    const char* text = node.text().get();
    // strtol leaves end at the start of the text when it finds no digits, which is how "abc" is
    // told apart from a real "0". Text after the digits is ignored, so "12abc" gives 12.
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end == text ? 0 : value;
}

// The slot order is fixed here as channel, kind, number, value; drawing code that reads m_aTexts
// has to use the same order.
void copyFields(MapHandlerUpdateThread::tMonitorFields& target, const Mapping::MonitorFields& fields)
{
    Display::DataDefs::copyText(target.m_aTexts[0], fields.m_strChannel);
    Display::DataDefs::copyText(target.m_aTexts[1], fields.m_strKind);
    Display::DataDefs::copyText(target.m_aTexts[2], fields.m_strNumber);
    Display::DataDefs::copyText(target.m_aTexts[3], fields.m_strValue);
}

void clearFields(MapHandlerUpdateThread::tMonitorFields& target)
{
    // A terminator in the first position is enough to make each text read as empty; the remaining
    // characters are left as they were.
    for (auto& text : target.m_aTexts)
        text[0] = '\0';
}

} // namespace

MapHandlerUpdateThread::MapHandlerUpdateThread(ControllerBase* controller, tUIntCallback uintCallback,
                                               tFloatCallback floatCallback)
    : ControllerUpdateThread(controller), m_fnUIntPropertyCallback(std::move(uintCallback)),
      m_fnFloatPropertyCallback(std::move(floatCallback))
{
}

MapHandlerUpdateThread::~MapHandlerUpdateThread() = default;

void MapHandlerUpdateThread::setPropertyCallbacks(tUIntCallback uintCallback, tFloatCallback floatCallback)
{
    tLock lock(m_mtxDisplayData);
    m_fnUIntPropertyCallback = std::move(uintCallback);
    m_fnFloatPropertyCallback = std::move(floatCallback);
}

// A report without a callback is dropped silently, so either callback may be left empty.
void MapHandlerUpdateThread::reportUIntProperty(unsigned id, unsigned value) const
{
    if (m_fnUIntPropertyCallback)
        m_fnUIntPropertyCallback(id, value);
}

void MapHandlerUpdateThread::reportFloatProperty(unsigned id, float value) const
{
    if (m_fnFloatPropertyCallback)
        m_fnFloatPropertyCallback(id, value);
}

void MapHandlerUpdateThread::onControllerAvailable(bool available)
{
    // The request is stored before the base class handles the change, so any drawing the base
    // starts from there already finds it.
    if (available)
        m_bFullRedraw.store(true);
    ControllerUpdateThread::onControllerAvailable(available);
}

void MapHandlerUpdateThread::onThreadStarted()
{
    // Without a controller the stored version data stays as it is. The queries below run before
    // the display lock is taken, so a slow answer does not hold up a thread that needs the display
    // data.
    ControllerBase* controller = getController();
    if (controller != nullptr)
    {
        std::uint32_t service = 0;
        std::uint32_t firmware = 0;
        std::string driver;
        std::string serial;
        const bool hasService = controller->getServiceVersion(service);
        const bool hasDriver = controller->getDriverVersion(driver);
        const bool hasFirmware = controller->getFirmwareVersion(firmware);
        const bool hasSerial = controller->getSerialNumber(serial);

        tLock lock(m_mtxDisplayData);
        // Each value that could not be read is replaced by 0 or an empty text, so nothing from an
        // earlier start survives beside fresh values.
        m_nServiceVersion = hasService ? service : 0;
        copyText(m_strDriverVersion, hasDriver ? driver : std::string());
        m_nFirmwareVersion = hasFirmware ? firmware : 0;
        copyText(m_strSerialNumber, hasSerial ? serial : std::string());
        // One successful query is enough to make the information valid; the others then show their
        // empty values.
        m_bInfoValid = hasService || hasDriver || hasFirmware || hasSerial;
    }
    onControllerSettingsChanged(false);
}

void MapHandlerUpdateThread::drawDisplays(std::uint32_t)
{
    // This has to come before the lock: the refresh callback may need the handler's lock, and this
    // call should not hold the display lock while it runs.
    refreshDeferredMapping();
    tLock lock(m_mtxDisplayData);
    drawScreen(m_eScreen.load());
}

void MapHandlerUpdateThread::refreshDeferredMapping()
{
    // Reading and clearing the flag in one step, before the refill, means that a deferral arriving
    // during the refill sets it again and is served by the next frame instead of being lost.
    if (!m_bMappingDeferred.exchange(false))
        return;
    if (m_fnMappingRefresh && m_fnMappingRefresh())
        return;
    // The handler is busy (a writer holds its lock): the next frame tries again.
    m_bMappingDeferred.store(true);
    // Besides restoring the flag, another frame has to be requested, since the retry happens in
    // drawDisplays.
    invalidateDisplays(0);
    performPendingUpdates();
}

// Redraws at once, but just for the calibration and settings screens and once the thread has
// started. With changed == false, as onThreadStarted passes it, this version does nothing.
void MapHandlerUpdateThread::onControllerSettingsChanged(bool changed)
{
    const eScreen screen = m_eScreen.load();
    if (changed && isStarted() && (screen == eCalibration || screen == eSettings))
    {
        invalidateDisplays(0);
        performPendingUpdates();
    }
}

void MapHandlerUpdateThread::onUIntPropertyChanged(unsigned, unsigned) {}

void MapHandlerUpdateThread::onFloatPropertyChanged(unsigned, float) {}

// Hook for screen changes. showPage and enterScreen call it with the display lock held and after
// m_eScreen has taken the new value, so an implementation that reads the current screen sees the
// new one.
void MapHandlerUpdateThread::onScreenChanged(eScreen, eScreen) {}

// Null means that the screen has no list; scrollList and handleEncoder turn that into "not
// handled". The pointer refers to a member guarded by m_mtxDisplayData, so callers hold the lock
// while they use it.
Display::DataDefs::List* MapHandlerUpdateThread::getListOfScreen(eScreen screen)
{
    switch (screen)
    {
    case eInstances:
        return &m_aInstanceList;
    case eTemplates:
        return &m_aTemplateList;
    case ePages:
        return &m_aPageList;
    default:
        return nullptr;
    }
}

void MapHandlerUpdateThread::setListWrapMode(bool wrap)
{
    tLock lock(m_mtxDisplayData);
    m_aTemplateList.m_bWrap = wrap;
    m_aPageList.m_bWrap = wrap;
    m_aInstanceList.m_bWrap = wrap;
}

// ---------------------------------------------------------------------------------------------------
// Screens

bool MapHandlerUpdateThread::showPage(eScreen screen, bool resetHighlight, bool force)
{
    // Switches to a screen and decides where its list highlight goes. The result is not a success
    // flag: it is true just for eInstances on a started thread, and false for other screens even
    // though the switch took place.
    tLock lock(m_mtxDisplayData);
    const eScreen old = m_eScreen.load();
    List* list = getListOfScreen(screen);
    auto highlightCurrent = [list]()
    {
        if (list != nullptr)
        {
            list->m_nHighlighted = list->m_nCurrent;
            list->m_fPosition = float(list->m_nCurrent);
        }
    };
    // Screens below eCalibration take this branch even when they are already showing, so for them
    // force and resetHighlight make no difference. For the others force wins over resetHighlight:
    // it moves the highlight to the current entry rather than to row 0.
    if (screen != old || screen < eCalibration)
    {
        m_bFullRedraw.store(true);
        highlightCurrent();
    }
    else if (force)
        highlightCurrent();
    else if (resetHighlight && list != nullptr)
    {
        list->m_nHighlighted = 0;
        list->m_fPosition = 0.0f;
    }
    // Button states belong to the screen being left; showing the same screen again keeps them.
    if (screen != old)
        for (auto& state : m_aSoftButtonStates)
            state = 0;

    m_eScreen.store(screen);
    invalidateDisplays(0);
    if (screen != old)
        onScreenChanged(old, screen);
    // The instance list is brought to the display immediately instead of waiting for the next
    // regular update.
    if (screen == eInstances)
    {
        performPendingUpdates();
        return isStarted();
    }
    return false;
}

// The lighter sibling of showPage: it leaves list highlights alone, requests no full redraw and
// does not push pending updates.
void MapHandlerUpdateThread::enterScreen(eScreen screen)
{
    tLock lock(m_mtxDisplayData);
    const eScreen old = m_eScreen.load();
    if (old != screen)
        for (auto& state : m_aSoftButtonStates)
            state = 0;
    m_eScreen.store(screen);
    invalidateDisplays(0);
    if (old != screen)
        onScreenChanged(old, screen);
}

bool MapHandlerUpdateThread::scrollList(float delta)
{
    tLock lock(m_mtxDisplayData);
    const eScreen screen = m_eScreen.load();
    List* list = getListOfScreen(screen);
    if (list == nullptr)
        return false;
    // The return value says whether the screen has a list, not whether the highlight moved. A
    // delta that highlight() reports as having no effect costs no redraw but still counts as
    // handled.
    if (list->highlight(delta))
    {
        invalidateDisplays(0);
        if (screen == eInstances)
            performPendingUpdates();
    }
    return true;
}

// Steps the highlight by whole rows whichever encoder was turned, and asks for a redraw on every
// call, unlike scrollList.
bool MapHandlerUpdateThread::handleEncoder(unsigned, int delta)
{
    tLock lock(m_mtxDisplayData);
    List* list = getListOfScreen(m_eScreen.load());
    if (list == nullptr)
        return false;
    list->highlightInt(delta);
    invalidateDisplays(0);
    return true;
}

// Rebuilds the instance list together with m_aInstanceIds, which maps a list row back to its
// instance id. With instances 4 and 9 and currentId 9, the rows hold ids 4 and 9 and m_nCurrent
// becomes 1. An id that is not found leaves m_nCurrent at 0.
void MapHandlerUpdateThread::attachInstances(const std::map<unsigned, std::string>& instances,
                                             unsigned currentId)
{
    tLock lock(m_mtxDisplayData);
    for (auto& id : m_aInstanceIds)
        id = 0;
    m_aInstanceList.clearList();
    m_aInstanceList.m_nCurrent = 0;
    for (const auto& [id, name] : instances)
    {
        // The count before pushBack is the row the name will get. When pushBack refuses a name the
        // loop ends before an id is stored, so ids and rows stay paired.
        const std::uint32_t row = m_aInstanceList.m_nCount;
        if (!m_aInstanceList.pushBack(name))
            break;
        m_aInstanceIds[row] = id;
        if (id == currentId)
            m_aInstanceList.m_nCurrent = row;
    }
    m_aInstanceList.m_nHighlighted = 0;
    m_aInstanceList.m_fPosition = 0.0f;
}

void MapHandlerUpdateThread::readDisplayState(const pugi::xml_node& node)
{
    // Without a display_state element nothing changes. If the element exists but a child is
    // missing, integerText gives 0, so the screen becomes value 0 or knob mode is turned off.
    const pugi::xml_node state = node.child("display_state");
    if (!state)
        return;
    // Used as read: a model may know screens beyond the base's.
    m_eScreen.store(eScreen(std::uint32_t(integerText(state.child("display_mode")))));
    m_bKnobMode.store(integerText(state.child("knob_mode")) != 0);
}

// Writes the same element names that readDisplayState looks for; a rename has to be made in both.
void MapHandlerUpdateThread::writeDisplayState(XMLStreamWriter& out) const
{
    out.startElement("display_state");
    out.textElement("display_mode", unsigned(m_eScreen.load()));
    out.textElement("knob_mode", m_bKnobMode.load() ? 1 : 0);
    out.endElement();
}

void MapHandlerUpdateThread::writeDisplayState(pugi::xml_node& node) const
{
    XMLStreamWriter::appendTo(node, [this](XMLStreamWriter& out) { writeDisplayState(out); });
}

// ---------------------------------------------------------------------------------------------------
// Screen content

void MapHandlerUpdateThread::attachData(eScreen screen, const std::vector<ControllerMap*>& templates,
                                        unsigned index)
{
    // An index past the end gives a null map: the page list is then emptied and the header texts
    // keep their previous content. With a valid map the header is refilled whatever the screen is.
    tLock lock(m_mtxDisplayData);
    ControllerMap* map = index < templates.size() ? templates[index] : nullptr;
    switch (screen)
    {
    case eMapping:
        mineMappingDisplayContent(map);
        break;
    case ePads:
        minePadsDisplayContent(map);
        break;
    case ePages:
        minePagesDisplayContent(map);
        break;
    case eTemplates:
        fillTemplateList(templates, index);
        break;
    default:
        break;
    }
    if (map != nullptr)
        fillHeaderTexts(*map, index);
}

void MapHandlerUpdateThread::fillTemplateList(const std::vector<ControllerMap*>& templates, unsigned index)
{
    m_aTemplateList.clearList();
    m_aTemplateList.m_nCurrent = index;
    for (const ControllerMap* map : templates)
    {
        // A null entry still gets a row, so that a row number remains equal to the template's
        // index in the vector.
        const char* name = "Error in List";
        if (map != nullptr)
            name = map->getMapName().empty() ? "<unnamed>" : map->getMapName().c_str();
        if (!m_aTemplateList.pushBack(name))
            break;
    }
}

void MapHandlerUpdateThread::fillHeaderTexts(ControllerMap& map, unsigned index)
{
    // Indices count from 0 and displays from 1, so template index 0 shows as "01".
    copyText(m_strTemplateNumber, twoDigits(index + 1ul));
    copyText(m_strTemplateTitle, titleOf(map.getMapName()));
    if (const AssignmentMapCollBase* pages = map.getPages(0, 0))
    {
        copyText(m_strPageNumber, twoDigits(pages->getCurrentPageIndex() + 1));
        copyText(m_strPageCount, twoDigits(pages->getPageCount()));
        const AssignmentMap* page = pages->getCurrentPage();
        copyText(m_strPageTitle, titleOf(page != nullptr ? page->getPageName() : std::string()));
    }
    if (map.getNumPageSets() >= 2)
    {
        if (const AssignmentMapCollBase* second = map.getPages(1, 0))
        {
            // The second page set is labelled with letters that wrap after Z: index 1 gives " B",
            // and index 27 gives " B" again because 27 % 26 is 1.
            const std::string letter = std::string(" ") + char('A' + second->getCurrentPageIndex() % 26);
            copyText(m_strSecondPageLetter, letter);
            const AssignmentMap* page = second->getCurrentPage();
            copyText(m_strSecondPageTitle, titleOf(page != nullptr ? page->getPageName() : std::string()));
        }
    }
}

void MapHandlerUpdateThread::minePagesDisplayContent(ControllerMap* map)
{
    // attachData already holds this lock when it calls here; taking it again is possible because
    // the mutex is recursive.
    tLock lock(m_mtxDisplayData);
    m_aPageList.clearList();
    const AssignmentMapCollBase* pages = map != nullptr ? map->getPages(0, 0) : nullptr;
    if (pages == nullptr)
    {
        m_aPageList.m_nCurrent = 0;
        return;
    }
    for (const auto& page : pages->getPages())
    {
        // The conditional yields a temporary string, which the const reference keeps alive until
        // the end of this iteration.
        const std::string& name = page ? page->getPageName() : std::string();
        if (!m_aPageList.pushBack(name.empty() ? std::string("Page") : name))
            break;
    }
    m_aPageList.m_nCurrent = std::uint32_t(pages->getCurrentPageIndex());
}

// Empty hook for the content of the mapping screen. attachData, onControllerEvent and
// mineMappingControlEvent call it, and the map may be null.
void MapHandlerUpdateThread::mineMappingDisplayContent(ControllerMap*) {}

void MapHandlerUpdateThread::minePadsDisplayContent(ControllerMap*) {}

// Refills the whole mapping content and ignores which control moved; a finer update needs its own
// implementation.
void MapHandlerUpdateThread::mineMappingControlEvent(ControllerMap* map, unsigned)
{
    mineMappingDisplayContent(map);
}

// Returns whether the shown data changed, which onControlEvents uses to decide on a redraw. This
// version reports true without checking and passes on just the last control, or 0 for an empty
// list.
bool MapHandlerUpdateThread::mineMappingControlChanges(ControllerMap* map,
                                                       const std::vector<unsigned>& controls,
                                                       const std::vector<const Assignment*>&)
{
    mineMappingControlEvent(map, controls.empty() ? 0u : controls.back());
    return true;
}

void MapHandlerUpdateThread::mineTouchDisplayContent(ControllerMap* map, Assignment* assignment,
                                                     int controlId)
{
    tLock lock(m_mtxDisplayData);
    // A missing assignment marks the monitor content as invalid but keeps the stored texts and pad
    // index.
    if (assignment == nullptr)
    {
        m_bMonitorValid = false;
        return;
    }
    const IAssignment::eType type = assignment->getType();
    const bool padHit = type == IAssignment::ePadTrigger;
    const bool padPressure = type == IAssignment::ePadPressure;
    tText* title = &m_strMonitorTitle;
    tMonitorFields* fields = &m_aMonitorFields;
    if (padHit || padPressure)
    {
        // The low byte of the control id serves as pad index, so 0x0103 means pad 3. Hit and
        // pressure data are stored side by side for one pad; when another pad is touched both are
        // cleared, otherwise values of two pads would mix under one title.
        const std::uint32_t pad = std::uint32_t(controlId) & 0xFFu;
        if (pad != m_nMonitorPadIndex)
        {
            m_strMonitorPadTitle[0] = '\0';
            clearFields(m_aMonitorPadHitFields);
            clearFields(m_aMonitorPadPressureFields);
        }
        m_nMonitorPadIndex = pad;
        m_bMonitorIsPad = true;
        title = &m_strMonitorPadTitle;
        fields = padHit ? &m_aMonitorPadHitFields : &m_aMonitorPadPressureFields;
    }
    else
        m_bMonitorIsPad = false;

    // Pressure does not replace a pad title that is already there. A hit on pad 3 sets the title,
    // and pressure on pad 3 then fills just its own fields; pressure writes the title if it comes
    // first.
    if (!(padPressure && m_strMonitorPadTitle[0] != '\0'))
    {
        std::string name = assignment->getControlID();
        if (map != nullptr)
            map->getAssignmentDisplayName(name);
        copyText(*title, Mapping::getMonitorTitle(name, *assignment));
    }
    copyFields(*fields, Mapping::getMonitorFields(*assignment));
    m_bMonitorValid = true;
}

void MapHandlerUpdateThread::onControllerEvent(ControllerMap* map, int controlId)
{
    const eScreen screen = m_eScreen.load();
    if (screen == eMidiMonitor)
    {
        if (map != nullptr)
            mineTouchDisplayContent(map, map->getAssignmentByID(unsigned(controlId)), controlId);
        invalidateDisplays(0);
    }
    else if (screen == eMapping)
    {
        mineMappingDisplayContent(map);
        invalidateDisplays(0);
    }
}

// found runs parallel to controls but may be shorter or hold nulls; such gaps are filled by a
// lookup in the map. The index i must be valid for controls, because it is not checked here.
const Assignment* MapHandlerUpdateThread::findChangedAssignment(ControllerMap* map,
                                                                const std::vector<unsigned>& controls,
                                                                const std::vector<const Assignment*>& found,
                                                                std::size_t i)
{
    if (i < found.size() && found[i] != nullptr)
        return found[i];
    return map != nullptr ? map->getAssignmentByID(controls[i]) : nullptr;
}

// Returns true when the event was dealt with as a mapping screen update, including a postponed
// one, and false when it went to onControllerEvent. A null controls pointer means a single event
// for controlId.
bool MapHandlerUpdateThread::onControlEvents(ControllerMap* map, unsigned controlId,
                                             const std::vector<unsigned>* controls,
                                             const std::vector<const Assignment*>& found, bool& shownChanged)
{
    shownChanged = true;
    if (m_eScreen.load() != eMapping)
    {
        onControllerEvent(map, int(controlId));
        return false;
    }
    // Trying instead of waiting keeps the calling thread from being held up while another thread
    // is drawing with the display lock.
    std::unique_lock<std::recursive_mutex> lock(m_mtxDisplayData, std::try_to_lock);
    if (!lock.owns_lock())
    {
        // Without a worker (synchronous passes) the pass runs on a thread that may hold the handler's
        // lock and could not fill the data again itself: wait for it as before.
        if (isSynchronous() || !m_fnMappingRefresh)
            lock.lock();
        else
        {
            // The flag is set before the redraw is requested, so the frame that follows finds it
            // and refills the content. shownChanged is false because the displayed data has not
            // been touched yet.
            m_bMappingDeferred.store(true);
            invalidateDisplays(0);
            shownChanged = false;
            return true;
        }
    }
    if (controls != nullptr)
        shownChanged = mineMappingControlChanges(map, *controls, found);
    else
        mineMappingControlEvent(map, controlId);
    if (shownChanged)
        invalidateDisplays(0);
    return true;
}

} // namespace VX::HWL2
