/*
 * Handles the pages of the current template: selecting, naming, moving, duplicating, deleting and
 * exchanging them through the clipboard. The pages live in the map handler, and copies travel as
 * XML that the map writes and reads back. Rows chosen by the user pass through `validRows` first.
 * After inserting, `nameInsertedPages` must run before `pagesChanged`, so that the listeners see
 * the final names. `pagesChanged` in turn renews the assignment selection before it signals.
 */
#include "vx/mapwright/Model.h"

#include "vx/gp/MemoryStream.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/XMLUtil.h"
#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/ExchangeData.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>

namespace VX
{

namespace
{

/// The element names of the page copies on the clipboard: one item per page, holding the page.
constexpr char kClipboardPagesElement[] = "pages";
constexpr char kClipboardPageItem[] = "item";

} // namespace

// Turns rows from the user into ascending, distinct and existing ones: 4, 1, 1, 9 with a count of
// 5 becomes 1, 4. Callers rely on the order, taking `back()` as the highest row and deleting from
// the end.
std::vector<unsigned long> Model::validRows(const std::vector<unsigned long>& rows, unsigned long count)
{
    std::vector<unsigned long> sorted;
    for (const unsigned long row : rows)
    {
        if (row < count)
            sorted.push_back(row);
    }
    std::sort(sorted.begin(), sorted.end());
    // `std::unique` drops equal neighbours only, so the sort has to come first.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

// `listChanged` is for pages added or removed; a mere move signals the pages but not the list.
void Model::pagesChanged(unsigned set, bool listChanged)
{
    renewAssignmentSelection();
    if (listChanged)
        sigPageListChanged(set, false);
    sigPagesChanged(set, false);
}

unsigned Model::getNumPageSetsOfTemplate() const
{
    return getMap()->getNumPageSets();
}

unsigned long Model::getNumPages(unsigned set) const
{
    std::vector<std::string> names;
    getMap()->getAllPageNames(set, names);
    return names.size();
}

unsigned long Model::getSelectedPageIndex(unsigned set) const
{
    // An unknown set gives 0, the same as the first page, so callers that need the difference
    // check the set themselves.
    if (set >= getNumPageSetsOfTemplate())
        return 0;
    return getMap()->getSelectedPageIndex(set);
}

unsigned long Model::getAllPageNames(unsigned set, std::vector<std::string>& names) const
{
    return getMap()->getAllPageNames(set, names);
}

void Model::selectPage(unsigned set, unsigned long index)
{
    // The set is tested first, as the other two conditions ask about its pages. Selecting the
    // current page again does nothing.
    if (set >= getNumPageSetsOfTemplate() || index >= getNumPages(set) || index == getSelectedPageIndex(set))
        return;
    getMap()->selectPage(set, index, false);
    // The selected controls stay selected; their rows now read the new page.
    renewAssignmentSelection();
    sigPageChanged(set);
}

void Model::stepPage(unsigned set, bool forward)
{
    if (set >= getNumPageSetsOfTemplate())
        return;
    if (forward)
        getMap()->selectNextPage(set, false);
    else
        getMap()->selectPreviousPage(set, false);
    renewAssignmentSelection();
    sigPageChanged(set);
}

void Model::selectPreviousPage(unsigned set)
{
    stepPage(set, false);
}

void Model::selectNextPage(unsigned set)
{
    stepPage(set, true);
}

void Model::addPage(unsigned set, const std::string& name)
{
    if (set >= getNumPageSetsOfTemplate())
        return;
    getMap()->addPage(set, name, true);
    pagesChanged(set, true);
}

// Returns the first default name from `position` on that is not in `names`. With default names of
// the form "Page 1", where "Page 1" and "Page 3" are taken, position 2 tries "Page 3" and settles
// on "Page 4".
std::string Model::uniquePageName(unsigned set, unsigned long position,
                                  const std::vector<std::string>& names) const
{
    // Among names.size() + 1 positions at least one default name is free.
    for (unsigned long candidate = position; candidate <= position + names.size(); ++candidate)
    {
        // Default names take an `unsigned`, so a larger position is held at `UINT_MAX` instead of
        // wrapping to a low number.
        const std::string name = getDefaultPageName(static_cast<eSetType>(set),
                                                    unsigned(std::min<unsigned long>(candidate, UINT_MAX)));
        if (std::find(names.begin(), names.end(), name) == names.end())
            return name;
    }
    // Reached only when the default names repeat themselves; the result may then be one already
    // taken.
    return getDefaultPageName(static_cast<eSetType>(set),
                              unsigned(std::min<unsigned long>(position, UINT_MAX)));
}

std::string Model::getNewPageName(unsigned set, unsigned long position) const
{
    std::vector<std::string> names;
    getAllPageNames(set, names);
    return uniquePageName(set, position, names);
}

// Renames those inserted pages whose name is empty or occurs more than once and leaves the others
// alone. A copy of "Page 1" at index 1 has a count of 2, is cleared and can become "Page 2". The
// bound on `names.size()` covers a map that holds fewer pages than expected.
void Model::nameInsertedPages(unsigned set, unsigned long first, unsigned long count)
{
    std::vector<std::string> names;
    getAllPageNames(set, names);
    HWL2::MapHandler* map = getMap();
    for (unsigned long index = first; index < first + count && index < names.size(); ++index)
    {
        // The page counts itself too, so 1 means the name is its own.
        const std::size_t same = std::size_t(std::count(names.begin(), names.end(), names[index]));
        if (!names[index].empty() && same == 1)
            continue;
        // Not counted against itself: the name it had is taken by the page it copies.
        names[index].clear();
        // Stored back in the list, so that the next inserted page does not get the same name.
        names[index] = uniquePageName(set, index, names);
        map->setPageName(set, unsigned(index), names[index]);
    }
}

void Model::nameFreshPages()
{
    // The library names its pages its own way ("Page 1" where the editor's new page is "Knob Page 2"):
    // a template the editor makes shows one way of naming.
    HWL2::MapHandler* map = getMap();
    // Covers every set of the current template and replaces whatever names the pages have, so it
    // suits fresh templates only. Numbering starts anew in each set.
    for (unsigned set = 0; set < getNumPageSetsOfTemplate(); ++set)
        for (unsigned long index = 0; index < getNumPages(set); ++index)
            map->setPageName(set, unsigned(index),
                             getDefaultPageName(static_cast<eSetType>(set), unsigned(index)));
}

void Model::movePage(unsigned set, unsigned long from, unsigned long to)
{
    const unsigned long count = getNumPages(set);
    if (from >= count || to >= count || from == to)
        return;
    getMap()->movePage(set, from, to);
    // The number of pages is the same, hence no list signal.
    pagesChanged(set, false);
}

void Model::setPageName(unsigned set, unsigned index, const std::string& name)
{
    if (index >= getNumPages(set))
        return;
    // A name does not affect the assignments, so the selection is not renewed here.
    getMap()->setPageName(set, index, name);
    sigPagesChanged(set, false);
}

void Model::duplicatePageSelection(unsigned set, const std::vector<unsigned long>& rows)
{
    const std::vector<unsigned long> sorted = validRows(rows, getNumPages(set));
    if (sorted.empty())
        return;
    HWL2::MapHandler* map = getMap();
    // Inserting behind the highest row keeps the indices of the originals valid during the loop.
    // For rows 0 and 2 of four pages, the copies go to 3 and 4, and the former page 3 ends up at
    // 5.
    const unsigned long first = sorted.back() + 1;
    unsigned long at = first;
    for (const unsigned long row : sorted)
    {
        // A document of its own for each row: the page is written into it and read back as the
        // copy.
        pugi::xml_document doc;
        pugi::xml_node item = doc.append_child(kClipboardPageItem);
        map->writePage(item, set, static_cast<unsigned>(row));
        map->addPageAtIndex(set, item, at++);
    }
    // `at - first` is the number of copies made.
    nameInsertedPages(set, first, at - first);
    pagesChanged(set, true);
}

void Model::deletePageSelection(unsigned set, const std::vector<unsigned long>& rows)
{
    const std::vector<unsigned long> sorted = validRows(rows, getNumPages(set));
    if (sorted.empty())
        return;
    HWL2::MapHandler* map = getMap();
    // Highest row first, so the rows still to be deleted keep their indices. The map deletes just
    // the current page, so each one is selected beforehand.
    for (auto row = sorted.rbegin(); row != sorted.rend(); ++row)
    {
        map->selectPage(set, *row, false);
        map->deleteCurrentPage(set);
    }
    pagesChanged(set, true);
}

// --- clipboard ---

void Model::copyPageSelectionToClipboard(unsigned set, const std::vector<unsigned long>& rows)
{
    // An empty or invalid selection returns before the clipboard is touched and keeps what it
    // holds.
    const std::vector<unsigned long> sorted = validRows(rows, getNumPages(set));
    if (sorted.empty())
        return;
    pugi::xml_document doc;
    pugi::xml_node pages = doc.append_child(kClipboardPagesElement);
    for (const unsigned long row : sorted)
    {
        pugi::xml_node item = pages.append_child(kClipboardPageItem);
        getMap()->writePage(item, set, static_cast<unsigned>(row));
    }
    const std::string bytes = HWL2::XMLUtil::saveToString(doc, "", pugi::format_raw);
    // The format name depends on the set, and pasting asks with the same function. The handle is
    // passed by address, so it is declared before the format and outlives it.
    const UIA::ClipBoardFormatHandle handle(getTemplatePageClipBoardFormat(set));
    UIA::MemoryStreamClipBoardFormat format(&handle);
    format.getValueForWrite().writeRaw(bytes.data(), bytes.size());
    UIA::ClipBoard::setFormat(format);
}

// Returns how many pages went in. It is 0 for an unknown set and for clipboard data that is
// missing, cut short or not readable as XML; the template is then unchanged.
unsigned Model::insertPageSelectionFromClipboard(unsigned set, unsigned long position)
{
    if (set >= getNumPageSetsOfTemplate())
        return 0;
    const UIA::ClipBoardFormatHandle handle(getTemplatePageClipBoardFormat(set));
    UIA::MemoryStreamClipBoardFormat format(&handle);
    if (!UIA::ClipBoard::getFormat(format))
        return 0;
    std::string bytes(static_cast<std::size_t>(format.getReadSize()), '\0');
    if (format.getValue().readRaw(&bytes[0], bytes.size()) != bytes.size())
        return 0;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size()))
        return 0;
    const unsigned maximum = getMaximumPageCount(static_cast<eSetType>(set));
    HWL2::MapHandler* map = getMap();
    unsigned inserted = 0;
    // A position past the end appends: 10 with three pages becomes 3.
    const unsigned long first = std::min(position, getNumPages(set));
    unsigned long at = first;
    for (const pugi::xml_node item : doc.child(kClipboardPagesElement).children(kClipboardPageItem))
    {
        // Stops at the first empty item or when the set is full, and keeps what is already in.
        // With a maximum of 2 and one page present, one of three items is inserted.
        if (!item.first_child() || getNumPages(set) >= maximum)
            break;
        map->addPageAtIndex(set, item, at++);
        ++inserted;
    }
    if (inserted > 0)
    {
        nameInsertedPages(set, first, inserted);
        pagesChanged(set, true);
    }
    return inserted;
}

// Tells only that data in this set's format is there. Its content is not parsed, so a paste can
// still return 0.
bool Model::isPageSetInClipboard(unsigned set) const
{
    const UIA::ClipBoardFormatHandle handle(getTemplatePageClipBoardFormat(set));
    UIA::MemoryStreamClipBoardFormat format(&handle);
    return UIA::ClipBoard::getFormat(format);
}

// Succeeds when all selected rows of the current section lie on pages with the same default name,
// which stands for the page's set and position. `name` is taken from the first row. On false the
// two strings may already hold that row's values, so callers must go by the result.
bool Model::getPageNameForSelectedAssignment(std::string& defaultName, std::string& name)
{
    const tSectionSelection* selection = getSectionSelection(getCurrentDeviceSection());
    if (selection == nullptr || selection->m_vecRows.empty())
        return false;
    HWL2::MapHandler* map = getMap();
    bool first = true;
    for (const tSelectionRow& row : selection->m_vecRows)
    {
        std::string pageName;
        unsigned set = 0;
        unsigned index = 0;
        // One row without a page is enough to give up, as there is then no common page.
        if (!map->getCurrentPageNameForAssignment(row.getName(), pageName, set, index))
            return false;
        const std::string rowDefault = getDefaultPageName(static_cast<eSetType>(set), index);
        if (first)
        {
            defaultName = rowDefault;
            name = pageName;
            first = false;
        }
        else if (rowDefault != defaultName)
        {
            return false;
        }
    }
    return !defaultName.empty();
}

} // namespace VX
