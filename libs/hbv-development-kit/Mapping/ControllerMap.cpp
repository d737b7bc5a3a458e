/*
 * Combines a controller's own assignments with the pages laid over them, and keeps the template
 * properties that go with both. Page access runs through getPages and getPagesWritable, whose
 * defaults here return null, with zero page sets and one device section; a model with pages has to
 * override these together, since the lookups and page edits below rely on them. MIDI input goes to
 * a listener index that is built on the first offer, and the echoes and change list read later
 * come from that same index.
 */
#include "vx/hwl2/ControllerMap.h"

#include "MidiListenerIndex.h"

#include <algorithm>

namespace VX::HWL2
{

ControllerMap::ControllerMap(const char* typeName) : AssignmentMap("controls", 0), m_strTypeName(typeName)
{
    setTemplateIntegerProperty(kMapPropWrapMode, 0, 1);
    setTemplateIntegerProperty(kMapPropMidiPort, 1, 1);
}

// Defaulted here and not in a header because destroying the owned MidiListenerIndex needs its
// complete type, which this source includes.
ControllerMap::~ControllerMap() = default;

bool ControllerMap::offerMIDIEventsToPages(const EventList& events, bool echo,
                                           std::initializer_list<AssignmentMapCollBase*> pageSets)
{
    // Until the first offer there is no index, so the echo and change queries below must cope with
    // a null pointer.
    if (!m_pMidiListeners)
        m_pMidiListeners = std::make_unique<DETAIL::MidiListenerIndex>();
    ++m_nMidiOffers;
    return m_pMidiListeners->offer(*this, pageSets, events, echo);
}

bool ControllerMap::hasPendingEchoes() const
{
    return m_pMidiListeners && m_pMidiListeners->hasPendingEchoes();
}

void ControllerMap::applyPendingEchoes()
{
    // Without an index nothing was ever offered, so no echo can be waiting and the call does
    // nothing.
    if (m_pMidiListeners)
        m_pMidiListeners->applyPendingEchoes();
}

const std::vector<const Assignment*>& ControllerMap::getLastOfferChanges() const
{
    // Static, so that the returned reference stays valid when no index exists yet.
    static const std::vector<const Assignment*> s_vecNone;
    return m_pMidiListeners ? m_pMidiListeners->getLastChanged() : s_vecNone;
}

// --- assignment lookup ---

bool ControllerMap::findAssignmentInCurrentDeviceSection(unsigned controlId, unsigned section) const
{
    // Pages are asked before the template's own assignments, and whether a set is enabled plays no
    // part here.
    for (unsigned set = 0; set < getNumPageSets(); ++set)
    {
        const AssignmentMapCollBase* pages = getPages(set, section);
        if (pages != nullptr && pages->findAssignmentInCurrentDeviceSection(controlId, section))
            return true;
    }
    return AssignmentMap::findAssignmentInCurrentDeviceSection(controlId, section);
}

Assignment* ControllerMap::getAssignmentByName(const std::string& name) const
{
    // The template's own assignment wins over one of the same name on a page. After that only the
    // current page of section 0 in each set is searched, lowest set first, so a name on a page
    // that isn't selected gives null.
    if (Assignment* a = AssignmentMap::getAssignmentByName(name))
        return a;
    for (unsigned set = 0; set < getNumPageSets(); ++set)
    {
        const AssignmentMap* page = getCurrentPage(set, 0);
        if (page == nullptr)
            continue;
        if (Assignment* a = page->getAssignmentByName(name))
            return a;
    }
    return nullptr;
}

Assignment* ControllerMap::getAssignmentByID(unsigned controlId) const
{
    if (Assignment* a = AssignmentMap::getAssignmentByID(controlId))
        return a;
    for (unsigned set = 0; set < getNumPageSets(); ++set)
    {
        const AssignmentMap* page = getCurrentPage(set, 0);
        if (page == nullptr)
            continue;
        if (Assignment* a = page->getAssignmentByID(controlId))
            return a;
    }
    return nullptr;
}

// --- template properties ---

void ControllerMap::setTemplateProperty(const MapProperty& property)
{
    // Inserting into a set leaves an equal entry as it is, so the old one must go first or the new
    // value would be lost.
    m_collProperties.erase(property);
    m_collProperties.insert(property);
    if (property.m_nId == kMapPropMidiPort)
    {
        // The port is held a second time outside the set; a change that bypasses this method would
        // let the two copies drift apart.
        m_nMidiPort = property.m_nValue;
        m_bHasMidiPort = true;
    }
}

bool ControllerMap::getTemplateProperty(MapProperty& property) const
{
    // The caller's property serves as the search key and is overwritten only on a hit; on a miss
    // it keeps what it held.
    const auto it = m_collProperties.find(property);
    if (it == m_collProperties.end())
        return false;
    property.m_nValue = it->m_nValue;
    property.m_nId = it->m_nId;
    property.m_nType = it->m_nType;
    return true;
}

bool ControllerMap::queryTemplatePropertySupport(unsigned id, bool) const
{
    // The zeros only fill up the key: presence is tested, whatever value is stored.
    return m_collProperties.count(MapProperty::makeInteger(id, 0, 0)) != 0;
}

// --- pages ---

unsigned ControllerMap::getNumDeviceSections() const
{
    return 1;
}

unsigned ControllerMap::getNumPageSets() const
{
    return 0;
}

AssignmentMap* ControllerMap::getCurrentPage(unsigned set, unsigned section)
{
    AssignmentMapCollBase* pages = getPagesWritable(set, section);
    return pages != nullptr ? pages->getCurrentPage() : nullptr;
}

const AssignmentMap* ControllerMap::getCurrentPage(unsigned set, unsigned section) const
{
    const AssignmentMapCollBase* pages = getPages(set, section);
    return pages != nullptr ? pages->getCurrentPage() : nullptr;
}

const AssignmentMapCollBase* ControllerMap::getPages(unsigned, unsigned) const
{
    return nullptr;
}

AssignmentMapCollBase* ControllerMap::getPagesWritable(unsigned, unsigned)
{
    return nullptr;
}

unsigned long ControllerMap::getCurrentPageIndex(unsigned set, unsigned section) const
{
    const AssignmentMapCollBase* pages = getPages(set, section);
    return pages != nullptr ? pages->getCurrentPageIndex() : kNoPageIndex;
}

std::map<unsigned, const AssignmentMap*> ControllerMap::getCurrentPagesOfAllSets(unsigned numSections) const
{
    std::map<unsigned, const AssignmentMap*> result;
    for (unsigned set = 0; set < getNumPageSets(); ++set)
    {
        if (!getPagesOfTypeEnabled(set))
            continue;
        for (unsigned section = 0; section < numSections; ++section)
            if (const AssignmentMap* page = getCurrentPage(set, section))
                result[set] = page;
    }
    return result;
}

bool ControllerMap::getPagesOfTypeEnabled(unsigned) const
{
    return false;
}

void ControllerMap::setPagesOfTypeEnabled(unsigned, bool) {}

void ControllerMap::addPage(unsigned set, unsigned section, const std::string& name, bool select)
{
    if (AssignmentMapCollBase* pages = getPagesWritable(set, section))
        pages->add(name, select, 0);
}

void ControllerMap::deletePage(unsigned set, unsigned section)
{
    AssignmentMapCollBase* pages = getPagesWritable(set, section);
    // The last page is never deleted, so the list still has an entry to select after the erase.
    if (pages == nullptr || pages->getCurrentPage() == nullptr || pages->getPageCount() <= 1)
        return;
    auto& list = pages->getPagesWritable();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [pages](const auto& p) { return p.get() == pages->getCurrentPage(); });
    if (it == list.end())
        return;
    const std::size_t index = static_cast<std::size_t>(it - list.begin());
    list.erase(it);
    // Selects the page before the deleted one, or the new first page when the first was deleted.
    // With A, B, C and B current, index is 1 and A is chosen; with A current, index is 0 and B is
    // chosen.
    pages->setCurrentPage(list[index == 0 ? 0 : index - 1].get());
}

void ControllerMap::selectPage(unsigned set, unsigned section, unsigned long index)
{
    AssignmentMapCollBase* pages = getPagesWritable(set, section);
    // An index past the end leaves the selection alone, and an empty collection rejects every
    // index.
    if (pages != nullptr && index < pages->getPageCount())
        pages->setCurrentPage(pages->getPageAtIndex(index));
}

void ControllerMap::movePage(unsigned set, unsigned section, unsigned long from, unsigned long to)
{
    AssignmentMapCollBase* pages = getPagesWritable(set, section);
    if (pages == nullptr)
        return;
    auto& list = pages->getPagesWritable();
    // A target past the end of the shortened list would be out of bounds: such a move does nothing.
    if (from >= list.size() || from == to || to >= list.size())
        return;
    // Ownership is taken out before the erase, which would otherwise destroy the page. The target
    // counts in the finished order: moving 0 to 2 in A, B, C leaves B, C after the erase, and
    // inserting at 2 gives B, C, A.
    std::unique_ptr<AssignmentMap> page = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(page));
}

bool ControllerMap::getAssignmentDisplayName(std::string&) const
{
    return false;
}

bool ControllerMap::onSysExEvent(const MIDI::SysEx& message)
{
    return m_aMCUDisplay.onSysExEvent(message);
}

} // namespace VX::HWL2
