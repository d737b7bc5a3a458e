/*
 * Keeps an ordered set of pages, one of them current, and reads and writes the set as one XML
 * element. The set owns its pages; `m_pCurrentPage` merely points into them and is null when none
 * is chosen. Events and changes go to all pages, not just the current one. Before a new read,
 * setPagesAside() can park the present pages so that read() fills them again instead of building
 * new ones.
 */
#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/XMLUtil.h"

#include <pugixml.hpp>

#include <algorithm>

namespace VX::HWL2
{

namespace
{

// Skips comments and text between elements. At the end of the siblings it returns a null node,
// which the loops here take as their end.
pugi::xml_node elementFrom(pugi::xml_node node)
{
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

pugi::xml_node nextElement(const pugi::xml_node& node)
{
    return elementFrom(node.next_sibling());
}

} // namespace

AssignmentMapCollBase::AssignmentMapCollBase(const char* elementName) : m_strElementName(elementName) {}

AssignmentMapCollBase::~AssignmentMapCollBase() = default;

void AssignmentMapCollBase::changeAssignments(const AssignmentModifier& modifier)
{
    for (const auto& page : m_vecPages)
        page->changeAssignments(modifier);
}

bool AssignmentMapCollBase::findAssignmentInCurrentDeviceSection(unsigned controlId, unsigned section) const
{
    return std::any_of(m_vecPages.begin(), m_vecPages.end(),
                       [&](const auto& page)
                       { return page->findAssignmentInCurrentDeviceSection(controlId, section); });
}

void AssignmentMapCollBase::associateAssignmentsWithDeviceSection(unsigned section)
{
    for (const auto& page : m_vecPages)
        page->associateAssignmentsWithDeviceSection(section);
}

// The base set accepts any hint; read() asks this before a page is built for it.
bool AssignmentMapCollBase::isHintValid(unsigned) const
{
    return true;
}

AssignmentMap* AssignmentMapCollBase::getPageAtIndex(unsigned long i) const
{
    return i < m_vecPages.size() ? m_vecPages[i].get() : nullptr;
}

AssignmentMap* AssignmentMapCollBase::add(const std::string& name, bool select, unsigned hint)
{
    return addPage(createNewItem(hint), name, select);
}

// Takes ownership of `page`. Without `select` the current page stays as it was, even if that is
// none.
AssignmentMap* AssignmentMapCollBase::addPage(AssignmentMap* page, const std::string& name, bool select)
{
    if (page == nullptr)
        return nullptr;
    page->setPageName(name);
    m_vecPages.emplace_back(page);
    if (select)
        m_pCurrentPage = page;
    return page;
}

void AssignmentMapCollBase::clear()
{
    // The pointer goes first, so it does not outlive the page it points to.
    m_pCurrentPage = nullptr;
    m_vecPages.clear();
}

void AssignmentMapCollBase::setPagesAside()
{
    m_pCurrentPage = nullptr;
    // The pages stay alive in the second list; those parked there earlier are destroyed by this
    // assignment.
    m_vecSetAside = std::move(m_vecPages);
    m_vecPages.clear();
}

bool AssignmentMapCollBase::onMIDIEvents(const EventList& events, bool echo)
{
    bool currentChanged = false;
    // The call stands before the comparison on purpose: the other way round, pages that are not
    // current would miss the events. Their changes are handled but not reported.
    for (const auto& page : m_vecPages)
        if (page->onMIDIEvents(events, echo) && page.get() == m_pCurrentPage)
            currentChanged = true;
    return currentChanged;
}

unsigned long AssignmentMapCollBase::getCurrentPageIndex() const
{
    // The index found last time, unrelated to a page's hint. It is checked against the page list
    // before use, so a stale value costs one search, and relaxed ordering is enough.
    const std::size_t hint = m_nCurrentIndexHint.load(std::memory_order_relaxed);
    if (hint < m_vecPages.size() && m_vecPages[hint].get() == m_pCurrentPage)
        return hint;
    for (std::size_t i = 0; i < m_vecPages.size(); ++i)
        if (m_vecPages[i].get() == m_pCurrentPage)
        {
            m_nCurrentIndexHint.store(i, std::memory_order_relaxed);
            return i;
        }
    // Also the answer when there is no current page.
    return 0;
}

// Appends the pages read to those present, so the caller empties the set first, with clear() or
// setPagesAside(). After false the pages read before the refused one remain.
bool AssignmentMapCollBase::read(const pugi::xml_node& node, bool withLiveState)
{
    if (!XMLUtil::isName(node.name(), getElementName().c_str()))
    {
        DETAIL::reportMapReadError(node,
                                   ("expected the page-set element <" + getElementName() + ">").c_str());
        return false;
    }
    pugi::xml_node child = elementFrom(node.first_child());
    if (!child)
        return true;
    // Accepted in front of the index, but its content is not used.
    if (XMLUtil::isName(child.name(), "wrapmode"))
        child = nextElement(child);
    unsigned long requested = 0;
    if (child && XMLUtil::isName(child.name(), "current_index"))
    {
        requested = child.text().as_uint();
        child = nextElement(child);
    }
    // The writer puts only "current_index" into the element of a set without pages: that is an empty
    // set, not a damaged one.
    std::size_t nextSetAside = 0;
    for (; child; child = nextElement(child))
    {
        // A page without a hint element has hint 0, which is why write() leaves a 0 out.
        unsigned hint = 0;
        if (XMLUtil::isName(child.name(), "hint"))
        {
            const pugi::xml_node hintNode = child;
            hint = hintNode.text().as_uint();
            child = nextElement(child);
            if (!child)
            {
                DETAIL::reportMapReadError(hintNode, "no page follows the hint");
                return false;
            }
            if (!isHintValid(hint))
            {
                DETAIL::reportMapReadError(hintNode, "hint out of range for this page set");
                return false;
            }
        }
        // A page set aside is the page this hint builds: taken, it is not built a second time.
        std::unique_ptr<AssignmentMap> page;
        // Parked pages are taken strictly in order. With hints 1, 2 parked and 2, 1 in the file,
        // the first page is built new, because 1 is next in line, and the second one takes the
        // parked page 1.
        if (nextSetAside < m_vecSetAside.size() && m_vecSetAside[nextSetAside] &&
            m_vecSetAside[nextSetAside]->getHint() == hint)
            page = std::move(m_vecSetAside[nextSetAside++]);
        else
            page.reset(createNewItem(hint));
        if (!page || !page->read(child, withLiveState))
        {
            DETAIL::reportMapReadError(child, "page refused");
            return false;
        }
        m_vecPages.push_back(std::move(page));
        // The first page is current until the requested one has been read. With an index of 2 that
        // is the third page; an index beyond the last page leaves the first one current.
        if (m_pCurrentPage == nullptr)
            m_pCurrentPage = m_vecPages.back().get();
        if (requested < m_vecPages.size())
            m_pCurrentPage = m_vecPages[requested].get();
    }
    return true;
}

void AssignmentMapCollBase::write(XMLStreamWriter& out, bool withLiveState) const
{
    out.startElement(getElementName());
    out.textElement("current_index", static_cast<unsigned long long>(getCurrentPageIndex()));
    for (const auto& page : m_vecPages)
    {
        if (page->getHint() != 0)
            out.textElement("hint", page->getHint());
        page->write(out, withLiveState);
    }
    out.endElement();
}

void AssignmentMapCollBase::write(pugi::xml_node& parent, bool withLiveState) const
{
    XMLStreamWriter::appendTo(parent, [&](XMLStreamWriter& out) { write(out, withLiveState); });
}

} // namespace VX::HWL2
