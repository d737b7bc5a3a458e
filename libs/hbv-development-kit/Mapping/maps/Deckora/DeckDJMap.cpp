/*
 * Creates the assignments of deck maps from plain table rows, and reads and writes their page sets
 * as XML. Global controls go through one factory switch that turns a kind, number and channel into
 * an assignment, which the map then takes. The reader consumes a page set in a fixed element
 * order, which the writer produces, so the two have to change together. Once pages exist, a
 * separate pass gives their hot cue buttons colour children, looked up by control name in a table.
 */
#include "vx/hwl2/maps/Deckora/DeckDJMap.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/XMLUtil.h"
#include "vx/hwl2/maps/Deckora/DJColorButtons.h"
#include "vx/hwl2/maps/FactoryMapContent.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <memory>

namespace VX::HWL2::Deckora::DETAIL
{

namespace
{

// Steps over text, comments and other non-element siblings; the result is a null node when none is
// left.
pugi::xml_node firstDeckElement(pugi::xml_node node)
{
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

pugi::xml_node nextDeckElement(const pugi::xml_node& node)
{
    return firstDeckElement(node.next_sibling());
}

/// A prefix of the MK2 control names: it is removed when the name has at least `nMinLength` characters.
struct tNamePrefix
{
    const char* szPrefix;
    std::size_t nMinLength;
};

// Each minimum is one or two characters longer than its prefix, so no name is erased to nothing:
// "Dial1" stays whole, while "Dial12" becomes "12".
constexpr tNamePrefix s_aMK2Prefixes[] = {
    {"Button", 8},   {"Dial", 6},        {"Poti", 6},      {"Encoder", 8},
    {"Ledchain", 9}, {"Levelmeter", 11}, {"Jogwheel", 10},
};

} // namespace

Assignment* makeDeckAssignment(eDeckKind kind, const std::string& name, unsigned number, unsigned channel,
                               unsigned flags)
{
    // The number keeps its low eight bits, whereas a channel above 15 is clamped to 15.
    const auto n = static_cast<unsigned char>(number);
    const auto c = static_cast<unsigned char>(std::min(channel, 15u));
    Assignment* a = nullptr;
    switch (kind)
    {
    case eDeckKind::Knob:
        a = makeKnob(name.c_str(), n, c);
        break;
    case eDeckKind::Button:
        // Passes the default behaviour in force at the time of the call, while a gate button
        // leaves the choice to makeButton.
        a = makeButton(name.c_str(), n, c, IButtonAssignment::getDefaultButtonBehaviorInternal());
        break;
    case eDeckKind::GateButton:
        a = makeButton(name.c_str(), n, c);
        break;
    case eDeckKind::Footswitch:
        a = makeButton(name.c_str(), n, c);
        changeTypeKeepingSettings(*a, IAssignment::eFootswitch);
        break;
    case eDeckKind::Wheel:
        a = makeWheel(name.c_str(), n, c);
        break;
    case eDeckKind::CompWheel:
        a = makeWheel(name.c_str(), n, c, IMidiAssignment::eRelativeTwosComplement);
        break;
    case eDeckKind::JogWheel:
        a = makeWheel(name.c_str(), n, c, IMidiAssignment::eRelativeTwosComplement);
        a->setTicksMode(true);
        break;
    }
    a->setControlFlags(a->getControlFlags() | flags);
    return a;
}

void addDeckGlobals(AssignmentMap& map, const tDeckGlobal* entries, std::size_t count)
{
    for (const tDeckGlobal* e = entries; e != entries + count; ++e)
        map.addAssignment(makeDeckAssignment(e->eKind, e->szName, e->nNumber, e->nChannel, e->nFlags), e->nId,
                          e->nSection, true);
}

void changeTypeKeepingSettings(Assignment& assignment, IAssignment::eType type)
{
    if (assignment.getType() == type)
        return;
    // The copy has to be taken before setType, so that the settings held under the old type can be
    // assigned back under the new one.
    const Assignment settings(assignment);
    assignment.setType(type);
    assignment.assign(settings, false);
}

bool shortenMK2ControlName(std::string& name)
{
    for (const tNamePrefix& p : s_aMK2Prefixes)
    {
        const std::size_t length = std::strlen(p.szPrefix);
        if (name.size() >= p.nMinLength && name.compare(0, length, p.szPrefix) == 0)
        {
            name.erase(0, length);
            return true;
        }
    }
    return false;
}

// Expects an optional wrapmode, an optional current_index, then pages, each with an optional hint
// in front. A foreign element name or a truncated sequence returns false, but an empty element
// counts as success and changes nothing. Pages added before a failure stay in the set.
bool readDeckPageSet(AssignmentMapCollBase& pages, const pugi::xml_node& node, bool withLiveState)
{
    if (!XMLUtil::isName(node.name(), pages.getElementName().c_str()))
        return false;
    pugi::xml_node child = firstDeckElement(node.first_child());
    if (!child)
        return true;
    if (XMLUtil::isName(child.name(), "wrapmode"))
    {
        child = nextDeckElement(child);
        if (!child)
            return false;
    }
    unsigned long requested = 0;
    if (XMLUtil::isName(child.name(), "current_index"))
    {
        // Only remembered here, because the pages it refers to are not built yet.
        requested = child.text().as_uint();
        child = nextDeckElement(child);
        if (!child)
            return false;
    }
    // A page without a "hint" of its own is built like the page before it.
    unsigned hint = 0;
    for (; child; child = nextDeckElement(child))
    {
        if (XMLUtil::isName(child.name(), "hint"))
        {
            // An empty hint also keeps the previous value: hints 1, empty, 0 build three pages
            // with 1, 1 and 0.
            if (!child.text().empty())
                hint = child.text().as_uint();
            child = nextDeckElement(child);
            if (!child)
                return false;
        }
        // The unique_ptr owns the page until it has been read in full, so a failed read frees it.
        std::unique_ptr<AssignmentMap> page(pages.createNewItem(hint));
        if (!page || !page->read(child, withLiveState))
            return false;
        AssignmentMap* added = page.release();
        pages.addPage(added, added->getPageName(), pages.getCurrentPage() == nullptr);
    }
    // Without a current_index this selects page 0; an index at or past the page count leaves the
    // current page as it is.
    if (requested < pages.getPageCount())
        pages.setCurrentPage(pages.getPageAtIndex(requested));
    return true;
}

void writeDeckPageSet(const AssignmentMapCollBase& pages, XMLStreamWriter& out, bool withLiveState)
{
    out.startElement(pages.getElementName());
    out.textElement("current_index", static_cast<unsigned long long>(pages.getCurrentPageIndex()));
    for (const auto& page : pages.getPages())
    {
        // A page of another type is written with hint 0, so each page has a hint in front and
        // inherits none when read back.
        const auto* deckPage = dynamic_cast<const DeckPage*>(page.get());
        out.textElement("hint", deckPage != nullptr ? deckPage->getDeckHint() : 0u);
        page->write(out, withLiveState);
    }
    out.endElement();
}

DeckDJMap::DeckDJMap(const char* typeName, AssignmentMapCollBase& left, AssignmentMapCollBase& mixer,
                     AssignmentMapCollBase& right)
    : SectionedDJMap(typeName), m_rLeftPages(left), m_rRightPages(right)
{
    setSectionPageSets(left, mixer, right);
}

DeckDJMap::~DeckDJMap() = default;

bool DeckDJMap::readContent(const pugi::xml_node& node, bool withLiveState)
{
    // The mixer set is not handed over, here or in writeContent; only the two deck sets are.
    const bool read = Maps::readFactoryContent(*this, node, withLiveState, {&m_rLeftPages, &m_rRightPages});
    // Runs whether or not the read succeeded; the result is kept for the caller.
    onDeckPagesRead();
    return read;
}

void DeckDJMap::writeContent(XMLStreamWriter& out, bool withLiveState) const
{
    Maps::writeFactoryContent(*this, out, withLiveState, {&m_rLeftPages, &m_rRightPages});
}

void HotCueColourChildren::modifyAssignment(Assignment* assignment) const
{
    // The check for children makes a second pass leave an already coloured button alone.
    if (assignment == nullptr || assignment->getType() != IAssignment::eButton ||
        !assignment->getChildren().empty())
        return;
    const tHotCueLEDs* end = m_pTable + m_nCount;
    const tHotCueLEDs* entry =
        std::find_if(m_pTable, end,
                     [assignment](const tHotCueLEDs& e) { return assignment->getControlID() == e.szButton; });
    if (entry == end)
        return;
    addColorChildren(m_rStorage, assignment, entry->nFirstLED, 1);
}

void HotCueColourChildren::applyToHotCues() const
{
    // By name rather than over every assignment: the children join the storage while it is visited.
    for (std::size_t i = 0; i < m_nCount; ++i)
        modifyAssignment(m_rStorage.getAssignmentByName(m_pTable[i].szButton));
}

void addHotCueChildren(AssignmentMapCollBase& pages, const tHotCueLEDs* table, std::size_t count)
{
    for (const auto& page : pages.getPages())
        HotCueColourChildren(*page, table, count).applyToHotCues();
}

void DeckMapHandler::registerDeckButtons(unsigned leftShift, unsigned leftDeck, unsigned rightShift,
                                         unsigned rightDeck)
{
    registerControlForMode(SectionedDJMap::kLeftSection, leftShift, kMapPropShiftMode);
    registerControlForMode(SectionedDJMap::kLeftSection, leftDeck, kMapPropDeckState);
    registerControlForMode(SectionedDJMap::kRightSection, rightShift, kMapPropShiftMode);
    registerControlForMode(SectionedDJMap::kRightSection, rightDeck, kMapPropDeckState);
}

} // namespace VX::HWL2::Deckora::DETAIL
