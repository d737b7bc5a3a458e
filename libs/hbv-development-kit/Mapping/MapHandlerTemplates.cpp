/*
 * Keeps the list of templates and the pages inside them: selects, adds, copies, moves, renames and
 * deletes them, and turns them into XML and back. The methods whose names end in Unlocked take no
 * lock and rely on the caller holding it. A selection change runs in a fixed order: the old map or
 * page is told it lost focus, the selection moves, the live values are copied across, and
 * updateController is called while the write lock is still held. The calls to onTemplateChanged
 * and onPageChanged come after the locked block has ended, so what they run may take the lock
 * itself.
 */
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/XMLUtil.h"

#include "vx/gp/DebugTrace.h"

#include <pugixml.hpp>

namespace VX::HWL2
{

namespace
{

// Index value that getPageUnlocked takes as the current page instead of a position in the list.
constexpr unsigned kCurrentPage = 0xFFFFFFFFu;

/// The new page takes over the live values of the page it replaces.
void handOverPage(const AssignmentMap* from, AssignmentMap* to)
{
    // Either side may be missing, for example when a set has no current page. The same page on
    // both sides means the selection did not move, so there is nothing to copy.
    if (from != nullptr && to != nullptr && from != to)
        to->copyValuesFrom(from);
}

} // namespace

// --- common steps (the caller holds the write lock) ---

void MapHandler::resubscribeUnlocked()
{
    // Without a controller or a current template the existing subscription stays as it is.
    if (m_pController == nullptr || m_pCurrentMap == nullptr)
        return;
    // A port property of 1 selects the external port. Any other value, and a template without the
    // property, gives the internal one.
    const bool external = m_pCurrentMap->getTemplateIntegerProperty(kMapPropMidiPort, 0) == 1;
    m_pController->subscribeToMidiEvents(external ? eMidiPortTypeExternal : eMidiPortTypeInternal);
}

// Tells whether stepping past either end stays put. The property defaults to 0, so a template that
// does not set it wraps around.
bool MapHandler::wrapStopsUnlocked() const
{
    return getTemplateIntegerProperty(kMapPropWrapMode, 0) != 0;
}

// Copies the values of pages taken earlier into the template that is current now. The map is keyed
// by page set, and the receiver is that set's current page in device section 0. Call it after
// m_pCurrentMap has been changed, otherwise the pages would be copied within the old template.
void MapHandler::handOverTemplatesUnlocked(const std::map<unsigned, const AssignmentMap*>& oldPages)
{
    if (m_pCurrentMap == nullptr)
        return;
    for (const auto& entry : oldPages)
        handOverPage(entry.second, m_pCurrentMap->getCurrentPage(entry.first, 0));
}

// Collects the current page of the page sets, keyed by set. The result holds raw pointers into the
// templates, so it has to be used under the same lock and before the template that owns those
// pages is erased.
std::map<unsigned, const AssignmentMap*> MapHandler::takeCurrentPagesUnlocked() const
{
    if (m_pCurrentMap == nullptr)
        return {};
    return m_pCurrentMap->getCurrentPagesOfAllSets(getNumDeviceSections());
}

// The one path by which the select methods change the current template. Switching to the template
// that is already current is allowed: the focus call is skipped, and handOverPage ignores a page
// paired with itself.
void MapHandler::switchTemplateUnlocked(ControllerMap* next)
{
    // Has to come before m_pCurrentMap changes, because it reads the pages of the template being
    // left.
    const auto oldPages = takeCurrentPagesUnlocked();
    if (m_pCurrentMap != nullptr && m_pCurrentMap != next)
        onFocusLost(m_pCurrentMap);
    m_pCurrentMap = next;
    handOverTemplatesUnlocked(oldPages);
    resubscribeUnlocked();
    updateController(tUpdateData(eUpdateTemplate));
}

// Returns the page set for the device section selected at this moment, or null without a template.
// The section is an atomic that is read anew on each call.
AssignmentMapCollBase* MapHandler::getCurrentPageSetUnlocked(unsigned set) const
{
    return m_pCurrentMap != nullptr ? m_pCurrentMap->getPagesWritable(set, m_nCurrentDeviceSection.load())
                                    : nullptr;
}

// --- templates ---

unsigned long MapHandler::getCurrentTemplateIndex() const
{
    tAutoLock lock(*this, eLockRead);
    return getCurrentTemplateIndexUnlocked();
}

unsigned long MapHandler::getNumTemplates() const
{
    tAutoLock lock(*this, eLockRead);
    return m_vecMaps.size();
}

// Steps back by one, or from the first template to the last unless the wrap mode stops there. With
// three templates, index 0 leads to 2 and index 2 leads to 1.
void MapHandler::selectPreviousTemplate(bool notify)
{
    {
        tAutoLock lock(*this, eLockWrite);
        if (m_vecMaps.empty())
            return;
        const unsigned long i = getCurrentTemplateIndexUnlocked();
        // For i == 0 this subtraction wraps to the largest unsigned value. That is harmless
        // because the branch below either returns or replaces the target.
        unsigned long target = i - 1;
        if (i == 0)
        {
            if (wrapStopsUnlocked())
                return;
            target = m_vecMaps.size() - 1;
        }
        switchTemplateUnlocked(m_vecMaps[target].get());
    }
    onTemplateChanged(notify);
}

// The mirror of selectPreviousTemplate: with three templates, index 2 gives target 3, which is
// past the end and becomes 0, or ends the call when wrapping is off.
void MapHandler::selectNextTemplate(bool notify)
{
    {
        tAutoLock lock(*this, eLockWrite);
        if (m_vecMaps.empty())
            return;
        unsigned long target = getCurrentTemplateIndexUnlocked() + 1;
        if (target >= m_vecMaps.size())
        {
            if (wrapStopsUnlocked())
                return;
            target = 0;
        }
        switchTemplateUnlocked(m_vecMaps[target].get());
    }
    onTemplateChanged(notify);
}

// Does nothing when the index is already current, so no event or notification is sent for a
// repeated selection.
void MapHandler::selectTemplate(unsigned long index, bool notify)
{
    // This check takes and releases its own read lock, so it has to stay outside the block that
    // takes the write lock.
    if (getCurrentTemplateIndex() == index)
        return;
    {
        tAutoLock lock(*this, eLockWrite);
        // The range is tested under the write lock because the list may have changed since the
        // check above.
        if (index >= m_vecMaps.size())
            return;
        switchTemplateUnlocked(m_vecMaps[index].get());
    }
    onTemplateChanged(notify);
}

// Sends the template event for a valid index and leaves the selection alone.
void MapHandler::highlightTemplate(unsigned long index)
{
    tAutoLock lock(*this, eLockWrite);
    if (index < m_vecMaps.size())
        updateController(tUpdateData(eUpdateTemplate));
}

// Removes a template but keeps the last one: with a single template left nothing is erased, though
// the events and the notification still go out.
void MapHandler::deleteTemplate(unsigned long index)
{
    {
        tAutoLock lock(*this, eLockWrite);
        if (index >= m_vecMaps.size())
            return;
        // The current pages hand their values to the current pages of section 0 of the same template,
        // before anything is removed.
        handOverTemplatesUnlocked(takeCurrentPagesUnlocked());
        if (m_vecMaps.size() > 1)
        {
            ControllerMap* victim = m_vecMaps[index].get();
            if (victim == m_pCurrentMap)
            {
                onFocusLost(victim);
                // The selection moves to the template before the deleted one, or to the one after
                // it when the first is deleted. Deleting index 2 selects index 1, and deleting
                // index 0 selects index 1, which becomes index 0 after the erase. It has to happen
                // before the erase, which destroys the victim and would leave m_pCurrentMap
                // dangling.
                m_pCurrentMap = m_vecMaps[index > 0 ? index - 1 : 1].get();
            }
            // Templates of the file that could not be read stay where they stood.
            reanchorKeptUnlocked(victim, index > 0 ? m_vecMaps[index - 1].get() : nullptr);
            m_vecMaps.erase(m_vecMaps.begin() + static_cast<std::ptrdiff_t>(index));
        }
        resubscribeUnlocked();
        updateController(tUpdateData(eUpdateTemplateList));
    }
    onTemplateChanged(false);
}

// Appends a new template and can make it current. The template is created and named before the
// lock is taken, since nobody else can see it yet.
void MapHandler::addTemplate(const std::string& name, bool select)
{
    std::unique_ptr<ControllerMap> map(createNewItem());
    if (!map)
        return;
    map->setMapName(name);
    {
        tAutoLock lock(*this, eLockWrite);
        const auto oldPages = takeCurrentPagesUnlocked();
        // The raw pointer is kept because the unique_ptr is empty after the move into the list.
        ControllerMap* added = map.get();
        m_vecMaps.push_back(std::move(map));
        if (select)
        {
            if (m_pCurrentMap != nullptr)
                onFocusLost(m_pCurrentMap);
            m_pCurrentMap = added;
            resubscribeUnlocked();
            handOverTemplatesUnlocked(oldPages);
        }
        // The list event goes first, so the new entry has been announced before the event for its
        // selection.
        updateController(tUpdateData(eUpdateTemplateList));
        if (select)
            updateController(tUpdateData(eUpdateTemplate));
    }
    onTemplateChanged(false);
}

// Copies a template by writing it to XML text and reading that text into a new item, so the copy
// shares no pages with its source. The read lock covers the writing, and the write lock is taken
// later for the insertion. Parsing and building the copy happen between the two, without blocking
// other threads.
void MapHandler::duplicateTemplateAtIndex(unsigned long source, unsigned long insertAt,
                                          const std::string& name, bool select, bool notify)
{
    std::string text;
    {
        XMLStreamWriter out(text, XMLStreamWriter::eFormat::eRaw);
        tAutoLock lock(*this, eLockRead);
        if (source >= m_vecMaps.size())
            return;
        // The root element is a wrapper that gives the attributes and the content one parent; it
        // is what document_element returns after parsing.
        out.startElement("root");
        m_vecMaps[source]->writeTemplatePropertyAttributes(out);
        m_vecMaps[source]->writeContent(out, true);
        out.endElement();
    }
    pugi::xml_document doc;
    XMLStreamWriter::appendText(doc, text);
    const pugi::xml_node root = doc.document_element();
    std::unique_ptr<ControllerMap> copy(createNewItem());
    if (!copy)
        return;
    copy->setMapName(name);
    copy->readContent(root, true);
    {
        tAutoLock lock(*this, eLockWrite);
        const auto oldPages = takeCurrentPagesUnlocked();
        ControllerMap* added = copy.get();
        // A position past the end is clamped to an append: with five templates, insertAt 9 becomes
        // 5.
        const unsigned long at = insertAt < m_vecMaps.size() ? insertAt : m_vecMaps.size();
        m_vecMaps.insert(m_vecMaps.begin() + static_cast<std::ptrdiff_t>(at), std::move(copy));
        if (select)
        {
            if (m_pCurrentMap != nullptr)
                onFocusLost(m_pCurrentMap);
            m_pCurrentMap = added;
            resubscribeUnlocked();
            handOverTemplatesUnlocked(oldPages);
        }
        updateController(tUpdateData(eUpdateTemplateList));
    }
    // The flag governs this notification alone. The list event above is sent either way.
    if (notify)
        onTemplateChanged(false);
}

// Moves a template so that it ends up at index to, counted in the finished list. Moving 0 to 2 in
// A B C D first leaves B C D and then gives B C A D. The current template stays selected, because
// m_pCurrentMap points to the object and not to its position.
void MapHandler::moveTemplate(unsigned long from, unsigned long to)
{
    {
        tAutoLock lock(*this, eLockWrite);
        if (from >= m_vecMaps.size() || to >= m_vecMaps.size() || from == to)
            return;
        std::unique_ptr<ControllerMap> moved = std::move(m_vecMaps[from]);
        m_vecMaps.erase(m_vecMaps.begin() + static_cast<std::ptrdiff_t>(from));
        // After the erase the list is one shorter, so the largest permitted value of to equals its
        // new size and inserts at the end.
        m_vecMaps.insert(m_vecMaps.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
        resubscribeUnlocked();
        updateController(tUpdateData(eUpdateTemplateList));
    }
    onTemplateChanged(false);
}

void MapHandler::setTemplateName(unsigned long index, const std::string& name)
{
    {
        tAutoLock lock(*this, eLockWrite);
        if (index >= m_vecMaps.size())
            return;
        m_vecMaps[index]->setMapName(name);
        // Renaming the current template sends the template event, while renaming another one
        // concerns just the list.
        updateController(
            tUpdateData(m_vecMaps[index].get() == m_pCurrentMap ? eUpdateTemplate : eUpdateTemplateList));
    }
    onTemplateChanged(false);
}

// Returns false for an index out of range and for a template without a name. In both cases the
// caller's string is left untouched.
bool MapHandler::getTemplateName(unsigned long index, std::string& name) const
{
    tAutoLock lock(*this, eLockRead);
    if (index >= m_vecMaps.size() || m_vecMaps[index]->getMapName().empty())
        return false;
    name = m_vecMaps[index]->getMapName();
    return true;
}

// Reads a file into the template that is already current, so its place in the list stays the same.
// The event is sent whether or not the read succeeded.
bool MapHandler::loadIntoCurrentMap(const GP::FileName& file, std::string* error)
{
    tAutoLock lock(*this, eLockWrite);
    const bool read = m_pCurrentMap != nullptr && m_pCurrentMap->read(file, error);
    updateController(tUpdateData(eUpdateTemplate));
    return read;
}

// Builds the whole document in memory under the read lock and writes the file after releasing it,
// so slow disk access does not hold up threads that want to change the templates. A bad index
// returns before the disk is touched.
bool MapHandler::saveMapAtIndexAs(unsigned long index, const GP::FileName& file) const
{
    std::string text;
    {
        XMLStreamWriter out(text);
        out.declaration();
        out.startElement("vx-controller-midi-map");
        out.attribute("version", 1);
        tAutoLock lock(*this, eLockRead);
        if (index >= m_vecMaps.size())
            return false;
        // The file's name is the template's name in the file; the template itself keeps its own.
        m_vecMaps[index]->writeMap(out, false, file.getNameBody().c_str());
        out.endElement();
    }

    std::string error;
    if (!ConfigurationFile::writeAtomically(file, text, error))
    {
        GP::DebugTrace::printLine("+HWL.Config",
                                  "cannot write the template " + file.getPosixPath() + ": " + error);
        return false;
    }
    return true;
}

// An index past the end writes the current template instead, and nothing is written when there is
// none.
void MapHandler::writeTemplate(pugi::xml_node& parent, unsigned index) const
{
    tAutoLock lock(*this, eLockRead);
    const ControllerMap* map = index < m_vecMaps.size() ? m_vecMaps[index].get() : m_pCurrentMap;
    if (map != nullptr)
        XMLStreamWriter::appendTo(parent, [map](XMLStreamWriter& out) { map->writeMap(out, true); });
}

// Reads a template from XML into the given position. An index past the end first appends and
// selects an unnamed template, which then receives the content.
bool MapHandler::readTemplate(const pugi::xml_node& node, unsigned index)
{
    bool append = false;
    {
        // The lock is released again before addTemplate, which takes the write lock itself.
        tAutoLock lock(*this, eLockRead);
        append = index >= m_vecMaps.size();
    }
    if (append)
        addTemplate(std::string(), true);
    {
        tAutoLock lock(*this, eLockWrite);
        // After an append the index may still be out of range, and the fallback then finds the new
        // template because it was just selected. With three templates and index 7 the list grows
        // to four, 7 is still too large, and m_pCurrentMap is the added one.
        ControllerMap* target = index < m_vecMaps.size() ? m_vecMaps[index].get() : m_pCurrentMap;
        if (target == nullptr || !target->readMap(node, true))
            return false;
        // The remembered controls refer to the content that was just replaced, so both are reset.
        m_nLastProcessedControl = 0;
        m_nLastTouchedControl = kNoControl;
        resubscribeUnlocked();
        updateController(tUpdateData(eUpdateTemplateList));
    }
    onTemplateChanged(false);
    return true;
}

// --- pages ---

unsigned MapHandler::getNumPageSets() const
{
    tAutoLock lock(*this, eLockRead);
    return m_pCurrentMap != nullptr ? m_pCurrentMap->getNumPageSets() : 0;
}

// Fills names in page order and returns the index of the current page. A result of 0 can also mean
// that there is no page set or no current page.
unsigned long MapHandler::getAllPageNames(unsigned set, std::vector<std::string>& names) const
{
    names.clear();
    tAutoLock lock(*this, eLockRead);
    const AssignmentMapCollBase* pages = getCurrentPageSetUnlocked(set);
    if (pages == nullptr)
        return 0;
    // A missing page adds an empty string, so positions in names keep matching page indexes.
    for (const auto& page : pages->getPages())
        names.push_back(page ? page->getPageName() : std::string());
    return pages->getCurrentPage() != nullptr ? pages->getCurrentPageIndex() : 0;
}

// Looks through the current pages of section 0 and stops at the first set whose page holds the
// assignment. The outputs are written just on success, and pageName keeps its old content when the
// page has no name.
bool MapHandler::getCurrentPageNameForAssignment(const std::string& assignmentName, std::string& pageName,
                                                 unsigned& set, unsigned& pageIndex)
{
    tAutoLock lock(*this, eLockRead);
    if (m_pCurrentMap == nullptr)
        return false;
    const unsigned sets = m_pCurrentMap->getNumPageSets();
    for (unsigned i = 0; i < sets; ++i)
    {
        const AssignmentMap* page = m_pCurrentMap->getCurrentPage(i, 0);
        if (page == nullptr || page->getAssignmentByName(assignmentName) == nullptr)
            continue;
        if (!page->getPageName().empty())
            pageName = page->getPageName();
        set = i;
        const AssignmentMapCollBase* pages = m_pCurrentMap->getPages(i, 0);
        pageIndex = pages != nullptr ? static_cast<unsigned>(pages->getCurrentPageIndex()) : 0;
        return true;
    }
    return false;
}

unsigned long MapHandler::getSelectedPageIndex(unsigned set) const
{
    // Under the lock: a template deleted on another thread is freed while its pointer is still current.
    tAutoLock lock(*this, eLockRead);
    const ControllerMap* map = m_pCurrentMap;
    // The current section's page, as the page count and the selection read it.
    return map != nullptr ? map->getCurrentPageIndex(set, m_nCurrentDeviceSection.load()) : 0;
}

unsigned long MapHandler::getNumPagesUnlocked(unsigned set)
{
    const AssignmentMapCollBase* pages = getCurrentPageSetUnlocked(set);
    return pages != nullptr ? pages->getPageCount() : 0;
}

// Moves one page forward or back in the current section. Without a current page it behaves as if
// it stood at the end: forward goes to page 0 and back goes to the last page, provided wrapping is
// on.
void MapHandler::stepPage(unsigned set, bool notify, bool forward)
{
    {
        tAutoLock lock(*this, eLockWrite);
        AssignmentMapCollBase* pages = getCurrentPageSetUnlocked(set);
        if (pages == nullptr || pages->getPageCount() == 0)
            return;
        const unsigned long count = pages->getPageCount();
        AssignmentMap* old = pages->getCurrentPage();
        const unsigned long i = pages->getCurrentPageIndex();
        unsigned long target;
        // With four pages, forward from index 3 fails this test and leads to 0, and back from
        // index 0 leads to 3.
        if (forward ? (old != nullptr && i + 1 < count) : (old != nullptr && i > 0))
        {
            target = forward ? i + 1 : i - 1;
        }
        else
        {
            if (wrapStopsUnlocked())
                return;
            target = forward ? 0 : count - 1;
        }
        onFocusLost(old);
        m_pCurrentMap->selectPage(set, m_nCurrentDeviceSection.load(), target);
        // By now getCurrentPage returns the newly selected page. If there is one page, it equals
        // old and the copy is skipped.
        handOverPage(old, pages->getCurrentPage());
        updateController(tUpdateData(eUpdatePage, set));
    }
    onPageChanged(set, notify);
}

void MapHandler::selectPreviousPage(unsigned set, bool notify)
{
    stepPage(set, notify, false);
}

void MapHandler::selectNextPage(unsigned set, bool notify)
{
    stepPage(set, notify, true);
}

// Selects a page by index. The first block uses a read lock to drop a repeated selection, the
// shift and deck states are set with no lock held here, and the selection itself runs under the
// write lock.
void MapHandler::selectPage(unsigned set, unsigned long index, bool notify)
{
    {
        tAutoLock lock(*this, eLockRead);
        const AssignmentMapCollBase* pages = getCurrentPageSetUnlocked(set);
        if (pages != nullptr && pages->getCurrentPage() != nullptr && pages->getCurrentPageIndex() == index)
            return;
    }
    if (queryTemplatePropertySupport(kMapPropShiftMode, false))
    {
        // The page index is also the shift (bit 0) and deck (above 1) state of the section's slot.
        const unsigned section = getCurrentDeviceSection();
        if (section == 0 || section == 2)
        {
            // Section 0 maps to slot 0 and section 2 to slot 1. Index 0 clears both states, 1 sets
            // shift, 2 sets deck and 3 sets both.
            const unsigned slot = section == 2 ? 1 : 0;
            setShiftPressed(slot, (index & 1) != 0);
            setDeckPressed(slot, index > 1);
        }
    }
    {
        tAutoLock lock(*this, eLockWrite);
        AssignmentMapCollBase* pages = getCurrentPageSetUnlocked(set);
        if (pages == nullptr || index >= pages->getPageCount())
            return;
        AssignmentMap* old = pages->getCurrentPage();
        // Tested again because the current page may have changed between the two locks. If it is
        // already the wanted one, the focus and value steps are left out.
        const bool differs = old == nullptr || pages->getCurrentPageIndex() != index;
        if (differs)
            onFocusLost(old);
        m_pCurrentMap->selectPage(set, m_nCurrentDeviceSection.load(), index);
        if (differs)
            handOverPage(old, pages->getCurrentPage());
        updateController(tUpdateData(eUpdatePage, set));
    }
    onPageChanged(set, notify);
}

void MapHandler::highlightPage(unsigned set, unsigned long index)
{
    tAutoLock lock(*this, eLockWrite);
    const AssignmentMapCollBase* pages = m_pCurrentMap != nullptr ? m_pCurrentMap->getPages(set, 0) : nullptr;
    if (pages != nullptr && index < pages->getPageCount())
        updateController(tUpdateData(eUpdatePage, set));
}

// Deletes the current page of a set, unless it is the last one left.
void MapHandler::deleteCurrentPage(unsigned set)
{
    {
        tAutoLock lock(*this, eLockWrite);
        AssignmentMapCollBase* pages = getCurrentPageSetUnlocked(set);
        if (pages == nullptr || pages->getPageCount() < 2)
            return;
        // Comes before the deletion, while the page still exists. No values are handed over,
        // because the old page is gone afterwards.
        onFocusLost(pages->getCurrentPage());
        m_pCurrentMap->deletePage(set, m_nCurrentDeviceSection.load());
        updateController(tUpdateData(eUpdatePageList, set));
        updateController(tUpdateData(eUpdatePage, set));
    }
    onPageChanged(set, false);
}

// Adds a page to the current section. When it is selected, it takes the live values of the page it
// replaces; otherwise the current page keeps its focus and its values.
void MapHandler::addPage(unsigned set, const std::string& name, bool select)
{
    {
        tAutoLock lock(*this, eLockWrite);
        AssignmentMapCollBase* pages = getCurrentPageSetUnlocked(set);
        if (pages == nullptr)
            return;
        const unsigned section = m_nCurrentDeviceSection.load();
        if (select)
        {
            AssignmentMap* old = pages->getCurrentPage();
            onFocusLost(old);
            m_pCurrentMap->addPage(set, section, name, true);
            handOverPage(old, pages->getCurrentPage());
        }
        else
        {
            m_pCurrentMap->addPage(set, section, name, false);
        }
        updateController(tUpdateData(eUpdatePageList, set));
        updateController(tUpdateData(eUpdatePage, set));
    }
    onPageChanged(set, false);
}

// Moves a page within its set. Equal indexes skip the move but still send the list event and the
// notification.
void MapHandler::movePage(unsigned set, unsigned long from, unsigned long to)
{
    {
        tAutoLock lock(*this, eLockWrite);
        AssignmentMapCollBase* pages = getCurrentPageSetUnlocked(set);
        if (pages == nullptr || from >= pages->getPageCount() || to >= pages->getPageCount())
            return;
        if (from != to)
            m_pCurrentMap->movePage(set, m_nCurrentDeviceSection.load(), from, to);
        updateController(tUpdateData(eUpdatePageList, set));
    }
    onPageChanged(set, false);
}

void MapHandler::setPageName(unsigned set, unsigned index, const std::string& name)
{
    {
        tAutoLock lock(*this, eLockWrite);
        AssignmentMapCollBase* pages = getCurrentPageSetUnlocked(set);
        if (pages == nullptr || index >= pages->getPageCount())
            return;
        AssignmentMap* page = pages->getPageAtIndex(index);
        page->setPageName(name);
        // As with template names, the current page gets its own event and another page just
        // refreshes the list.
        updateController(tUpdateData(page == pages->getCurrentPage() ? eUpdatePage : eUpdatePageList, set));
    }
    onPageChanged(set, false);
}

// The qualified call selects AssignmentMap's own write, so an override in a derived page type
// would not be used here.
void MapHandler::writeCurrentPage(unsigned set, pugi::xml_node& parent) const
{
    tAutoLock lock(*this, eLockRead);
    const AssignmentMapCollBase* pages = getCurrentPageSetUnlocked(set);
    if (pages != nullptr && pages->getCurrentPage() != nullptr)
        pages->getCurrentPage()->AssignmentMap::write(parent, true);
}

// Adds a page, fills it from the first child of the node and moves it to the wanted index. A node
// without children leaves the page as it was created.
void MapHandler::addPageAtIndex(unsigned set, const pugi::xml_node& node, unsigned long index)
{
    {
        tAutoLock lock(*this, eLockWrite);
        AssignmentMapCollBase* pages = getCurrentPageSetUnlocked(set);
        if (pages == nullptr)
            return;
        const unsigned section = m_nCurrentDeviceSection.load();
        // The pasted page becomes current without taking over the values of the page it replaces.
        m_pCurrentMap->addPage(set, section, std::string(), true);
        AssignmentMap* page = pages->getCurrentPage();
        if (page != nullptr && node.first_child())
            page->read(node.first_child(), true);
        // The page is moved from wherever addPage put it. An index outside the enlarged set leaves
        // it there.
        const unsigned long at = pages->getCurrentPageIndex();
        if (at != index && index < pages->getPageCount())
            m_pCurrentMap->movePage(set, section, at, index);
        updateController(tUpdateData(eUpdatePageList, set));
    }
    onPageChanged(set, false);
}

// Resolves an index for readPage and writePage. The result is null without a page set, for an
// index out of range, or when the current page is asked for and there is none.
AssignmentMap* MapHandler::getPageUnlocked(unsigned set, unsigned index) const
{
    const AssignmentMapCollBase* pages = getCurrentPageSetUnlocked(set);
    if (pages == nullptr)
        return nullptr;
    if (index == kCurrentPage)
        return pages->getCurrentPage();
    return index < pages->getPageCount() ? pages->getPageAtIndex(index) : nullptr;
}

// Replaces the content of an existing page, which needs the write lock. It returns false if the
// page does not exist or its read fails.
bool MapHandler::readPage(const pugi::xml_node& node, unsigned set, unsigned index)
{
    tAutoLock lock(*this, eLockWrite);
    AssignmentMap* page = getPageUnlocked(set, index);
    return page != nullptr && page->read(node, true);
}

void MapHandler::writePage(pugi::xml_node& parent, unsigned set, unsigned index) const
{
    tAutoLock lock(*this, eLockRead);
    if (const AssignmentMap* page = getPageUnlocked(set, index))
        page->AssignmentMap::write(parent, true);
}

} // namespace VX::HWL2
