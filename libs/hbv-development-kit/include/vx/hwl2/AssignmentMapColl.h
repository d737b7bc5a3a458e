#pragma once

#include "vx/gp/Strings.h"
#include "vx/hwl2/AssignmentMap.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace pugi
{
class xml_node;
}

namespace VX::HWL2
{

class XMLStreamWriter;

/// A page set: a named, ordered list of pages (owned by the set) of which one is current. The device
/// switches between its pages. The current page is held as a pointer; its index is computed when asked
/// (where it was found last time is looked at first: control events ask for it).
class AssignmentMapCollBase
{
public:
    using EventList = AssignmentMap::EventList;
    using PageList = std::vector<std::unique_ptr<AssignmentMap>>;

    explicit AssignmentMapCollBase(const char* elementName);
    virtual ~AssignmentMapCollBase();
    AssignmentMapCollBase(const AssignmentMapCollBase&) = delete;
    AssignmentMapCollBase& operator=(const AssignmentMapCollBase&) = delete;

    virtual void changeAssignments(const AssignmentModifier& modifier);
    /// True when any page of the set (not only the current one) has the control id in that section.
    virtual bool findAssignmentInCurrentDeviceSection(unsigned controlId, unsigned section) const;
    virtual void associateAssignmentsWithDeviceSection(unsigned section);
    /// Reads the page-set element and appends the pages it holds (the set is not cleared first). False
    /// when the element is not this set's, is malformed, names a hint the page class refuses, or a page
    /// refuses its element; the pages read before stay in the set.
    virtual bool read(const pugi::xml_node& node, bool withLiveState);
    virtual void write(XMLStreamWriter& out, bool withLiveState) const;
    /// The same appended to `parent`.
    void write(pugi::xml_node& parent, bool withLiveState) const;
    /// A new page of the set's page class; the caller owns it.
    virtual AssignmentMap* createNewItem(unsigned hint) = 0;
    /// Whether the page class accepts a hint read from a file; the default accepts every hint.
    virtual bool isHintValid(unsigned hint) const;

    /// The page at `i`, or null when `i` is not below the page count.
    AssignmentMap* getPageAtIndex(unsigned long i) const;
    /// Creates a page with `createNewItem(hint)`, names and appends it, and makes it current on `select`.
    AssignmentMap* add(const std::string& name, bool select, unsigned hint);
    /// The same for a page made by the caller; the set takes ownership.
    AssignmentMap* addPage(AssignmentMap* page, const std::string& name, bool select);
    /// Deletes every page; no page is current.
    void clear();
    /// Takes every page out of the set (none is current) for the next `read`, which takes them again for
    /// the pages it reads, in order, where the hint is the same, instead of building those pages anew. For
    /// the pages of a template just made only: a page taken keeps what its element does not say.
    void setPagesAside();
    /// Deletes the pages set aside that no read took.
    void dropPagesSetAside() { m_vecSetAside.clear(); }
    /// Every page gets the events; true only when the current page reported a change.
    bool onMIDIEvents(const EventList& events, bool echo);

    const std::string& getElementName() const { return m_strElementName.str(); }
    const PageList& getPages() const { return m_vecPages; }
    /// The list itself, for the template and the map handler that select, add, delete and move pages.
    PageList& getPagesWritable() { return m_vecPages; }
    std::size_t getPageCount() const { return m_vecPages.size(); }
    AssignmentMap* getCurrentPage() const { return m_pCurrentPage; }
    /// `page` must be one of the set's pages or null.
    void setCurrentPage(AssignmentMap* page) { m_pCurrentPage = page; }
    /// The position of the current page; 0 when the set is empty or has no current page.
    unsigned long getCurrentPageIndex() const;

private:
    VX::GP::StringASCII m_strElementName;
    PageList m_vecPages;
    PageList m_vecSetAside;
    AssignmentMap* m_pCurrentPage = nullptr;
    /// Where `getCurrentPageIndex` found the current page last; only a hint (the list may have changed
    /// since). Written by readers too, hence atomic.
    mutable std::atomic<std::size_t> m_nCurrentIndexHint{0};
};

/// A page set whose pages are of the page class `Page`, constructed from a hint.
template <typename Page>
class AssignmentMapColl : public AssignmentMapCollBase
{
public:
    explicit AssignmentMapColl(const char* elementName) : AssignmentMapCollBase(elementName) {}

    AssignmentMap* createNewItem(unsigned hint) override { return new Page(hint); }
};

} // namespace VX::HWL2
