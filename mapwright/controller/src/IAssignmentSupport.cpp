/*
 * Keeps the selected controls of each device section as rows of copied assignments: the main
 * action and the special and extra actions linked to it. Clicks come in through
 * setOrAddAssignmentSelection and boxes through addAssignmentSelections; both build their rows
 * with makeRow. Setters change the copies, writeSelection hands them to the map handler, and a
 * signal tells the views. Links are read when a row is built, so insertSpecialAction has to come
 * before the selection. After a change of template, renewAssignmentSelection has to rebuild the
 * rows.
 */
#include "vx/mapwright/IAssignmentSupport.h"

#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/ControlDisplayName.h"

#include <algorithm>
#include <cstdlib>

namespace VX
{

namespace
{

using IA = HWL2::IAssignment;

bool hasAction(const HWL2::Assignment& a)
{
    // An action slot without an assignment holds a default one of type eUnknown; writers use this
    // test to leave such slots out.
    return a.getType() != IA::eUnknown;
}

} // namespace

IAssignmentSupport::~IAssignmentSupport() = default;

bool IAssignmentSupport::holdsAction(const HWL2::Assignment& assignment)
{
    return hasAction(assignment);
}

// --- special actions and shift ranges ---

void IAssignmentSupport::insertSpecialAction(const std::string& name, const std::string& special,
                                             const std::string& extra)
{
    // The order matters: makeRow puts the first linked name into the special slot and the next
    // into the extra slot. A second call for the same name appends, so clearSpecialActions comes
    // first when links are rebuilt.
    std::vector<std::string>& linked = m_mapSpecialActions[name];
    linked.push_back(special);
    if (!extra.empty())
        linked.push_back(extra);
}

void IAssignmentSupport::clearSpecialActions()
{
    m_mapSpecialActions.clear();
}

void IAssignmentSupport::addShiftRange(std::vector<std::string>& names)
{
    // Takes the names by swapping with a new empty range, so the caller's vector is empty
    // afterwards.
    m_vecShiftRanges.emplace_back();
    m_vecShiftRanges.back().swap(names);
}

int IAssignmentSupport::findShiftRangePosition(const std::string& name) const
{
    // A name that stands in several ranges belongs to the first one; -1 means it is in none.
    for (std::size_t i = 0; i < m_vecShiftRanges.size(); ++i)
    {
        const auto& range = m_vecShiftRanges[i];
        if (std::find(range.begin(), range.end(), name) != range.end())
            return static_cast<int>(i);
    }
    return -1;
}

// --- lookup ---

const HWL2::Assignment* IAssignmentSupport::findAssignmentUnlocked(unsigned section,
                                                                   const std::string& name) const
{
    // The caller must hold the map's lock for as long as it uses the result, which points into the
    // template. Controls the device keeps for itself are reported as having no assignment.
    const HWL2::ControllerMap* current = getMap()->getCurMapUnlocked();
    if (current == nullptr || name.empty() || m_setDeviceOwnControls.count(name) != 0)
        return nullptr;
    // The template's own controls, then the current page of each page set of the section.
    const HWL2::Assignment* found = current->AssignmentMap::getAssignmentByName(name);
    // The loop ends at the first hit, so a control of the template itself wins over one of the
    // same name on a page, and a lower page set over a higher one.
    for (unsigned set = 0; found == nullptr && set < current->getNumPageSets(); ++set)
    {
        const HWL2::AssignmentMap* page = current->getCurrentPage(set, section);
        if (page != nullptr)
            found = page->getAssignmentByName(name);
    }
    return found;
}

bool IAssignmentSupport::findAssignment(unsigned section, const std::string& name,
                                        HWL2::Assignment& copy) const
{
    const HWL2::MapHandler* map = getMap();
    // Held until the copy below is finished, so callers work with a value of their own and need no
    // lock. On false the copy is left untouched.
    HWL2::IMapReadWriteAccess::tAutoLock lock(*map, HWL2::IMapReadWriteAccess::eLockRead);
    const HWL2::Assignment* found = findAssignmentUnlocked(section, name);
    if (found == nullptr)
        return false;
    copy = *found;
    return true;
}

// Fails only when the main action has no assignment. A linked action that is not found leaves its
// slot empty and the row still counts.
bool IAssignmentSupport::makeRow(unsigned section, const std::string& name, tSelectionRow& row) const
{
    if (!findAssignment(section, name, row.m_aActions[eActionMain]))
        return false;
    const auto linked = m_mapSpecialActions.find(name);
    for (std::size_t slot = eActionSpecial; slot < kActionCount; ++slot)
    {
        // Clears the slot first: findAssignment does not touch its output on failure, and a reused
        // row would otherwise keep an old action.
        row.m_aActions[slot] = HWL2::Assignment();
        if (linked != m_mapSpecialActions.end() && slot - 1 < linked->second.size())
            findAssignment(section, linked->second[slot - 1], row.m_aActions[slot]);
    }
    // The copies keep no pointers into the template, which the map handler may replace on another thread
    // (a device's focus loads its template): an edit of a copy changes the copy alone, the children are
    // looked up in the current template (`findAssignmentUnlocked`) and keep their own when a row is
    // written.
    for (HWL2::Assignment& action : row.m_aActions)
        action.setChildren({});
    return true;
}

// --- sections ---

void IAssignmentSupport::growSelectionSections(unsigned count)
{
    // Sections are added but not taken away. Growing may move them in memory, so pointers from
    // getSectionSelection must not be kept across this call.
    if (count > m_vecSections.size())
        m_vecSections.resize(count);
}

IAssignmentSupport::tSectionSelection* IAssignmentSupport::getSectionSelection(unsigned section)
{
    return section < m_vecSections.size() ? &m_vecSections[section] : nullptr;
}

const IAssignmentSupport::tSectionSelection* IAssignmentSupport::getSectionSelection(unsigned section) const
{
    return section < m_vecSections.size() ? &m_vecSections[section] : nullptr;
}

IAssignmentSupport::tSectionSelection* IAssignmentSupport::currentSelection()
{
    // Null when the current device section lies beyond the count set by growSelectionSections; the
    // callers below treat that as no selection.
    return getSectionSelection(getCurrentDeviceSection());
}

const IAssignmentSupport::tSectionSelection* IAssignmentSupport::currentSelection() const
{
    return getSectionSelection(getCurrentDeviceSection());
}

const IAssignmentSupport::tSelectionRow* IAssignmentSupport::currentRow() const
{
    const tSectionSelection* selection = currentSelection();
    // m_nCurrentRow is -1 when nothing is selected, so the sign is tested before the cast to an
    // unsigned index.
    if (selection == nullptr || selection->m_nCurrentRow < 0 ||
        static_cast<std::size_t>(selection->m_nCurrentRow) >= selection->m_vecRows.size())
        return nullptr;
    return &selection->m_vecRows[static_cast<std::size_t>(selection->m_nCurrentRow)];
}

// --- changing the selection ---

void IAssignmentSupport::renewAssignmentSelection()
{
    // Set for a section that had rows before, even if none of them survive, so that the views also
    // hear about a selection that vanished.
    bool anySelected = false;
    for (unsigned section = 0; section < m_vecSections.size(); ++section)
    {
        tSectionSelection& selection = m_vecSections[section];
        if (selection.m_vecRows.empty())
        {
            // A control shown without assignment becomes its row where the new template has one.
            tSelectionRow row;
            if (selection.m_strUnassignedControl.empty() ||
                !makeRow(section, selection.m_strUnassignedControl, row))
                continue;
            anySelected = true;
            selection.m_vecRows.push_back(std::move(row));
            selection.m_nCurrentRow = 0;
            selection.m_strUnassignedControl.clear();
            continue;
        }
        anySelected = true;
        std::vector<tSelectionRow> renewed;
        // Follows the current row to its new index. With rows A, B, C and B current, a template
        // without A gives B index 0. If B is gone instead, current stays -1 and the fallback below
        // picks the last of A and C, index 1.
        int current = -1;
        for (std::size_t i = 0; i < selection.m_vecRows.size(); ++i)
        {
            tSelectionRow row;
            if (!makeRow(section, selection.m_vecRows[i].getName(), row))
                continue;
            // Read before the push, when the size is still the index this row is about to get.
            if (static_cast<int>(i) == selection.m_nCurrentRow)
                current = static_cast<int>(renewed.size());
            renewed.push_back(std::move(row));
        }
        if (current < 0 && !renewed.empty())
            current = static_cast<int>(renewed.size()) - 1;
        selection.m_vecRows.swap(renewed);
        selection.m_nCurrentRow = current;
    }
    if (anySelected)
        sigSelectionChanged();
}

void IAssignmentSupport::setOrAddAssignmentSelection(const std::string& name, eSelectMode mode)
{
    tSectionSelection* selection = currentSelection();
    if (selection == nullptr || name.empty())
        return;
    // A drawn control the template leaves out: the user still sees which control the click chose.
    HWL2::Assignment found;
    // Used as a test of existence only; the rows are built from a fresh lookup.
    if (!findAssignment(getCurrentDeviceSection(), name, found))
    {
        // This happens in all modes: a control without assignment replaces the whole selection,
        // even when the click was meant to add or extend.
        if (showUnassignedControl(*selection, name))
            sigSelectionChanged();
        return;
    }
    // Command is tested first: a click with both keys adds or toggles.
    if (mode == eSelectAddToggle)
        addOrToggle(*selection, name);
    else if (mode != eSelectRange || !extendShiftRange(*selection, name))
        setAssignmentSelectionTo(name);
}

void IAssignmentSupport::addOrToggle(tSectionSelection& selection, const std::string& name)
{
    // Removing goes through removeAssignmentSelection, which also repairs the current row and
    // handles the removal of the last one.
    if (isAssignmentSelected(name))
    {
        removeAssignmentSelection(name);
        return;
    }
    tSelectionRow row;
    if (!makeRow(getCurrentDeviceSection(), name, row))
        return;
    // A section has either rows or the name of an unassigned control, not both, so the name goes
    // whenever a row comes in.
    selection.m_strUnassignedControl.clear();
    selection.m_vecRows.push_back(std::move(row));
    // The control just clicked becomes the current row.
    selection.m_nCurrentRow = static_cast<int>(selection.m_vecRows.size()) - 1;
    sigSelectionChanged();
}

bool IAssignmentSupport::showUnassignedControl(tSectionSelection& selection, const std::string& name)
{
    // The same control is already shown, so the caller sends no signal.
    if (selection.m_vecRows.empty() && selection.m_strUnassignedControl == name)
        return false;
    selection.m_vecRows.clear();
    selection.m_nCurrentRow = -1;
    selection.m_strUnassignedControl = name;
    return true;
}

// Adds the controls from the nearest selected one up to the clicked one. False asks the caller to
// select the control alone; true means the click was handled, even if nothing had to change.
bool IAssignmentSupport::extendShiftRange(tSectionSelection& selection, const std::string& name)
{
    // A range selection needs a selected control in the clicked control's range to start from;
    // otherwise the click selects the control alone.
    const int rangeIndex = findShiftRangePosition(name);
    if (rangeIndex < 0 || selection.m_vecRows.empty())
        return false;
    const std::vector<std::string>& range = m_vecShiftRanges[static_cast<std::size_t>(rangeIndex)];
    // Gives the range's size for a control outside the range; the loop below relies on that to
    // skip such rows.
    const auto position = [&range](const std::string& control)
    { return static_cast<long>(std::find(range.begin(), range.end(), control) - range.begin()); };
    const long target = position(name);
    long start = -1;
    // Looks for the selected control closest to the click. In the range A, B, C, D with A and D
    // selected, a click on C compares distance 2 with distance 1 and starts at D. On a tie the
    // earlier row stays, because the test is strict.
    for (const tSelectionRow& row : selection.m_vecRows)
    {
        const long p = position(row.getName());
        if (p < static_cast<long>(range.size()) &&
            (start < 0 || std::labs(p - target) < std::labs(start - target)))
            start = p;
    }
    if (start < 0)
        return false;

    const unsigned section = getCurrentDeviceSection();
    // The step points from start to target, so the loop reaches the target and ends there. If both
    // are the same, it runs once.
    const long step = target >= start ? 1 : -1;
    bool changed = false;
    for (long p = start;; p += step)
    {
        const std::string& control = range[static_cast<std::size_t>(p)];
        const auto selected =
            std::find_if(selection.m_vecRows.begin(), selection.m_vecRows.end(),
                         [&control](const tSelectionRow& row) { return row.getName() == control; });
        // Rows that are already selected are kept, so a control does not appear twice.
        if (selected == selection.m_vecRows.end())
        {
            tSelectionRow row;
            // A control of the range that has no assignment is passed over and the walk goes on.
            if (makeRow(section, control, row))
            {
                selection.m_vecRows.push_back(std::move(row));
                changed = true;
                if (p == target)
                    selection.m_nCurrentRow = static_cast<int>(selection.m_vecRows.size()) - 1;
            }
        }
        else if (p == target && selection.m_nCurrentRow != selected - selection.m_vecRows.begin())
        {
            // The clicked control was selected already, so it only becomes the current row.
            selection.m_nCurrentRow = static_cast<int>(selected - selection.m_vecRows.begin());
            changed = true;
        }
        if (p == target)
            break;
    }
    if (changed)
        sigSelectionChanged();
    return true;
}

// If the control is already the only one selected, nothing is sent. A name without assignment
// leaves the existing selection as it was, since the row is built before anything is replaced.
void IAssignmentSupport::setAssignmentSelectionTo(const std::string& name)
{
    tSectionSelection* selection = currentSelection();
    if (selection == nullptr)
        return;
    if (selection->m_vecRows.size() == 1 && selection->m_vecRows.front().getName() == name)
        return;
    tSelectionRow row;
    if (!makeRow(getCurrentDeviceSection(), name, row))
        return;
    selection->m_strUnassignedControl.clear();
    selection->m_vecRows.assign(1, std::move(row));
    selection->m_nCurrentRow = 0;
    sigSelectionChanged();
}

// Works on any section, shown or not. Unlike setAssignmentSelectionTo it clears first, so a name
// without assignment leaves the section with no selection.
void IAssignmentSupport::setAssignmentSelectionForDeviceSectionTo(unsigned section, const std::string& name)
{
    tSectionSelection* selection = getSectionSelection(section);
    if (selection == nullptr)
        return;
    selection->m_vecRows.clear();
    selection->m_nCurrentRow = -1;
    selection->m_strUnassignedControl.clear();
    tSelectionRow row;
    if (!makeRow(section, name, row))
        return;
    selection->m_vecRows.push_back(std::move(row));
    selection->m_nCurrentRow = 0;
    sigSelectionChanged();
}

bool IAssignmentSupport::removeAssignmentSelection(const std::string& name)
{
    tSectionSelection* selection = currentSelection();
    if (selection == nullptr)
        return false;
    auto& rows = selection->m_vecRows;
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&name](const tSelectionRow& row) { return row.getName() == name; });
    if (found == rows.end())
        return false;
    const int index = static_cast<int>(found - rows.begin());
    rows.erase(found);
    // Keeps the index on the same control. With three rows and the last one current, removing the
    // first moves the index from 2 to 1.
    if (selection->m_nCurrentRow > index)
        --selection->m_nCurrentRow;
    // Covers the removal of the current row itself: in the middle the next row takes its index, at
    // the end 2 becomes 1, and with no rows left min(0, -1) gives -1.
    selection->m_nCurrentRow = std::min(selection->m_nCurrentRow, static_cast<int>(rows.size()) - 1);
    // With no rows left, the choice of what to show next goes to the default hook instead of the
    // signal.
    if (rows.empty())
        setDefaultAssignmentSelection();
    else
        sigSelectionChanged();
    return true;
}

void IAssignmentSupport::clearAssignmentSelection()
{
    // Rows, index and unassigned name are reset together, because the other methods rely on them
    // agreeing. No signal is sent from here.
    if (tSectionSelection* selection = currentSelection())
    {
        selection->m_vecRows.clear();
        selection->m_nCurrentRow = -1;
        selection->m_strUnassignedControl.clear();
    }
}

// Keeps the names that share the most frequent assignment type, in the order given, so that a box
// selection yields controls of one kind. Three knobs and two buttons give the three knobs; names
// without assignment drop out, and an empty list gives an empty one.
std::vector<std::string> IAssignmentSupport::largestTypeGroup(const std::vector<std::string>& names) const
{
    const unsigned section = getCurrentDeviceSection();
    std::map<HWL2::Assignment::eType, std::vector<std::string>> groups;
    HWL2::Assignment found;
    for (const std::string& name : names)
    {
        if (findAssignment(section, name, found))
            groups[found.getType()].push_back(name);
    }
    // Ascending types: only a strictly larger group replaces an earlier one.
    std::vector<std::string>* largest = nullptr;
    // The map is ordered by type, so when two groups have the same size the one with the smaller
    // type value wins.
    for (auto& group : groups)
    {
        if (largest == nullptr || group.second.size() > largest->size())
            largest = &group.second;
    }
    // The group is moved out of the local map, which ends with this call.
    return largest != nullptr ? std::move(*largest) : std::vector<std::string>();
}

void IAssignmentSupport::testAddAssignmentSelections(std::vector<std::string>& names) const
{
    // Cuts the caller's list down by the same rule addAssignmentSelections applies, so a preview
    // shows what the finished box would select.
    names = largestTypeGroup(names);
}

// Replaces the section's selection with the largest type group and makes its first control
// current. The rows are built aside first, so on false the old selection is still in place.
bool IAssignmentSupport::addAssignmentSelections(const std::vector<std::string>& names)
{
    tSectionSelection* selection = currentSelection();
    if (selection == nullptr)
        return false;
    const std::vector<std::string> group = largestTypeGroup(names);
    const unsigned section = getCurrentDeviceSection();
    std::vector<tSelectionRow> rows;
    for (const std::string& name : group)
    {
        tSelectionRow row;
        if (makeRow(section, name, row))
            rows.push_back(std::move(row));
    }
    if (rows.empty())
        return false;
    selection->m_strUnassignedControl.clear();
    selection->m_vecRows = std::move(rows);
    selection->m_nCurrentRow = 0;
    sigSelectionChanged();
    return true;
}

void IAssignmentSupport::setDefaultAssignmentSelection() {}

// --- queries ---

std::size_t IAssignmentSupport::getNumSelectedAssignments() const
{
    const tSectionSelection* selection = currentSelection();
    return selection != nullptr ? selection->m_vecRows.size() : 0;
}

const std::string& IAssignmentSupport::getUnassignedControl() const
{
    // The result is a reference, so the answer without a selection needs an object that outlives
    // the call.
    static const std::string s_kNone;
    const tSectionSelection* selection = currentSelection();
    return selection != nullptr ? selection->m_strUnassignedControl : s_kNone;
}

// Points to the copy in the row, not into the template. It becomes invalid when the rows change,
// and an edit through it reaches the template when the selection is written.
HWL2::Assignment* IAssignmentSupport::getSelectedAssignment(std::size_t row, eActionType action)
{
    tSectionSelection* selection = currentSelection();
    if (selection == nullptr || row >= selection->m_vecRows.size() || action >= kActionCount)
        return nullptr;
    return &selection->m_vecRows[row].m_aActions[action];
}

HWL2::Assignment* IAssignmentSupport::getCurrentSelectedAssignment(eActionType action)
{
    const tSectionSelection* selection = currentSelection();
    // The index is tested before the cast, where -1 would turn into a huge number; the upper bound
    // is left to getSelectedAssignment.
    if (selection == nullptr || selection->m_nCurrentRow < 0)
        return nullptr;
    return getSelectedAssignment(static_cast<std::size_t>(selection->m_nCurrentRow), action);
}

bool IAssignmentSupport::isAssignmentSelected(const std::string& name) const
{
    const tSectionSelection* selection = currentSelection();
    return selection != nullptr &&
           std::any_of(selection->m_vecRows.begin(), selection->m_vecRows.end(),
                       [&name](const tSelectionRow& row) { return row.getName() == name; });
}

Multiple<std::string> IAssignmentSupport::getSelectedAssignmentId() const
{
    const tSectionSelection* selection = currentSelection();
    if (selection == nullptr || selection->m_vecRows.empty())
        return {};
    // The id is that of the first row, which need not be the current one; the state tells whether
    // more rows are selected.
    const std::string& first = selection->m_vecRows.front().getName();
    return {first, selection->m_vecRows.size() == 1 ? Multiple<std::string>::eStateOne
                                                    : Multiple<std::string>::eStateSeveral};
}

bool IAssignmentSupport::getAssignmentDisplayName(const std::string& name, std::string& displayName) const
{
    displayName = name;
    const HWL2::MapHandler* handler = getMap();
    // The template shortens the name in place; a "no" leaves it as it was.
    if (handler != nullptr && handler->getAssignmentDisplayName(displayName))
        return true;
    // Puts the full name back, so on false the output is still usable as a label.
    displayName = name;
    return false;
}

std::string IAssignmentSupport::getReadableAssignmentName(const std::string& name) const
{
    std::string displayName;
    // An empty string tells getReadableControlName that the template has no name of its own for
    // this control.
    if (!getAssignmentDisplayName(name, displayName))
        displayName.clear();
    return getReadableControlName(name, displayName);
}

HWL2::Assignment::eType IAssignmentSupport::getTypeForCurrentAssignment(eActionType action) const
{
    const tSectionSelection* selection = currentSelection();
    if (selection == nullptr || selection->m_vecRows.empty() || action >= kActionCount)
        return IA::eUnknown;
    // The first row stands for the selection here. After a box selection the main actions had the
    // same type; after single additions the rows may differ.
    return selection->m_vecRows.front().m_aActions[action].getType();
}

bool IAssignmentSupport::haveAllSelectedRowsAction(eActionType action) const
{
    const tSectionSelection* selection = currentSelection();
    // True without a selection too: all_of over no rows is true, and a null section is treated
    // alike. Callers that need at least one row have to test for that separately.
    return selection == nullptr ||
           std::all_of(selection->m_vecRows.begin(), selection->m_vecRows.end(),
                       [action](const tSelectionRow& row) { return hasAction(row.m_aActions[action]); });
}

bool IAssignmentSupport::haveAllSelectedAssignmentsSpecialAction() const
{
    return haveAllSelectedRowsAction(eActionSpecial);
}

bool IAssignmentSupport::haveAllSelectedAssignmentsExtraAction() const
{
    return haveAllSelectedRowsAction(eActionExtra);
}

bool IAssignmentSupport::isSelectedAssignmentActionAvailable(eActionType) const
{
    return true;
}

bool IAssignmentSupport::isSelectedAssignmentActionVisible(eActionType) const
{
    return true;
}

bool IAssignmentSupport::isDisabledAssignmentActionMessageAvailable(eActionType, std::string&) const
{
    return false;
}

// Names the gesture behind an action of the current row. The word depends on the assignment's type
// and flags and, for a linked button, on the main control. A type that does not fit the slot,
// including an empty slot, gives an empty string.
std::string IAssignmentSupport::getDescriptionForAction(eActionType action) const
{
    const tSelectionRow* row = currentRow();
    if (row == nullptr || action >= kActionCount)
        return std::string();
    const HWL2::Assignment& main = row->m_aActions[eActionMain];
    const HWL2::Assignment& a = row->m_aActions[action];
    switch (action)
    {
    case eActionMain:
        switch (a.getType())
        {
        case IA::eKnob:
            // The LED strip flag is tested before the fader flag, so a control with both reads
            // "Position".
            if (a.hasControlFlag(IA::eFlagLEDStrip))
                return "Position";
            return a.hasControlFlag(IA::eFlagFader) ? "Slide" : "Turn";
        case IA::eWheel:
            return "Turn";
        case IA::eButton:
            return "Push";
        case IA::eFootswitch:
            return "Tip";
        case IA::ePadTrigger:
            return "Hit";
        default:
            return std::string();
        }
    case eActionSpecial:
        switch (a.getType())
        {
        case IA::ePadPressure:
            return "Press";
        case IA::eFootswitch:
            return "Ring";
        case IA::eButton:
            if (a.hasControlFlag(IA::eFlagTouchNoLED))
                return "Touch";
            // The same type reads differently by what it belongs to: a button linked to a knob or
            // wheel is its "Push", one linked to a button or pad is a "Press".
            return main.getType() == IA::eKnob || main.getType() == IA::eWheel ? "Push" : "Press";
        default:
            return std::string();
        }
    case eActionExtra:
        return a.getType() == IA::eButton ? "Touch" : std::string();
    }
    return std::string();
}

// --- values ---

Multiple<bool> IAssignmentSupport::isSelectedAssignmentEnabled(eActionType action) const
{
    Multiple<bool> result;
    const tSectionSelection* selection = currentSelection();
    if (selection == nullptr || action >= kActionCount)
        return result;
    // Multiple collects the state over all rows, so the caller can tell a common value from a
    // mixed one.
    for (const tSelectionRow& row : selection->m_vecRows)
        result.add(row.m_aActions[action].isEnabled());
    return result;
}

// Sends the copies of one action slot to the map handler in a single call. The action is used as
// an index without a check, so callers have to pass one below kActionCount.
void IAssignmentSupport::writeSelection(eActionType action)
{
    const tSectionSelection* selection = currentSelection();
    if (selection == nullptr)
        return;
    // The pointers refer to the rows themselves, so the rows must not change until
    // updateAssignments has returned.
    std::vector<const HWL2::Assignment*> sources;
    for (const tSelectionRow& row : selection->m_vecRows)
    {
        // Empty slots stay out: they stand for no control of the template.
        if (hasAction(row.m_aActions[action]))
            sources.push_back(&row.m_aActions[action]);
    }
    if (sources.empty())
        return;
    // Called only with at least one source; onAssignmentsWritten follows, when the template
    // already has the new values.
    getMap()->updateAssignments(sources.data(), sources.size());
    onAssignmentsWritten();
}

void IAssignmentSupport::setSelectedAssignmentEnabled(bool enabled, eActionType action, bool notify)
{
    tSectionSelection* selection = currentSelection();
    if (selection == nullptr || action >= kActionCount)
        return;
    bool changed = false;
    for (tSelectionRow& row : selection->m_vecRows)
    {
        HWL2::Assignment& a = row.m_aActions[action];
        // Rows without this action and rows already in the wanted state do not count as a change.
        // If that holds for all of them, neither the template nor the views are touched.
        if (hasAction(a) && a.isEnabled() != enabled)
        {
            a.setEnabled(enabled);
            changed = true;
        }
    }
    if (!changed)
        return;
    writeSelection(action);
    // With notify off the template is written all the same; the caller then has to update the
    // views.
    if (notify)
        sigSelectionUpdate(eUpdateScopeStructure);
}

Multiple<std::string> IAssignmentSupport::getLabelForCurrentSelectedAssignment() const
{
    Multiple<std::string> result;
    const tSectionSelection* selection = currentSelection();
    if (selection == nullptr)
        return result;
    std::string label;
    // Only the main action's label counts here, which matches what
    // setLabelForCurrentSelectedAssignment writes.
    for (const tSelectionRow& row : selection->m_vecRows)
    {
        row.m_aActions[eActionMain].getLabel(label);
        result.add(label);
    }
    return result;
}

void IAssignmentSupport::setLabelForCurrentSelectedAssignment(const std::string& label)
{
    tSectionSelection* selection = currentSelection();
    if (selection == nullptr || selection->m_vecRows.empty())
        return;
    // All selected rows get the same label, and they are written even if it did not change.
    for (tSelectionRow& row : selection->m_vecRows)
        row.m_aActions[eActionMain].setLabel(label);
    writeSelection(eActionMain);
    sigSelectionUpdate(eUpdateScopeValue);
}

std::string IAssignmentSupport::getAssignmentLabel(const std::string& name) const
{
    // Its neighbours show what they send; this one shows that it sends nothing.
    if (isDeviceOwnControl(name))
        return s_szDeviceOwnLabel;
    // If the name has no assignment in the current section, the label stays empty.
    HWL2::Assignment found;
    std::string label;
    if (findAssignment(getCurrentDeviceSection(), name, found))
        found.getLabel(label);
    return label;
}

// Labels one control by name, selected or not. The edit is made on a copy, written back by itself,
// and then repeated in the selected rows.
void IAssignmentSupport::setAssignmentLabel(const std::string& name, const std::string& label)
{
    HWL2::Assignment found;
    if (!findAssignment(getCurrentDeviceSection(), name, found))
        return;
    found.setLabel(label);
    getMap()->updateAssignment(found, false);
    onAssignmentsWritten();
    // Selected copies of the control follow, so that writing them back keeps the new label.
    if (tSectionSelection* selection = currentSelection())
    {
        for (tSelectionRow& row : selection->m_vecRows)
        {
            // All slots are checked, not just the main one, since the control may be the special
            // or extra action of another selected control.
            for (HWL2::Assignment& a : row.m_aActions)
            {
                if (hasAction(a) && a.getControlID() == name)
                    a.setLabel(label);
            }
        }
    }
}

} // namespace VX
