#pragma once

#include "vx/hwl2/Assignment.h"
#include "vx/mapwright/Multiple.h"
#include "vx/mapwright/SelectionChangeNotifier.h"

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace VX
{

namespace HWL2
{
class MapHandler;
}

/// The assignment selection of a model. Each device section keeps its selected elements in selection
/// order, each a row of copies of three assignments: the control's main action, its special action
/// and its extra action (the controls linked to it by `insertSpecialAction`), and a current row. The
/// inspector reads and edits the rows; the setters here write them back to the map handler.
///
/// Assignments are looked up by control name in the current template: its own controls, then the
/// current page of each page set in the section. Used on the main thread.
class IAssignmentSupport : public SelectionChangeNotifier
{
public:
    enum eActionType : unsigned
    {
        eActionMain = 0,
        eActionSpecial = 1,
        eActionExtra = 2,
    };
    static constexpr std::size_t kActionCount = 3;

    /// How a click changes the selection.
    enum eSelectMode : unsigned
    {
        eSelectReplace = 0,   ///< plain click: the control alone
        eSelectRange = 1,     ///< Shift: extend within the control's shift range
        eSelectAddToggle = 2, ///< Command (Ctrl): add, or remove when selected
    };

    /// One selected element: its assignments by action slot (an empty slot holds a blank assignment).
    struct tSelectionRow
    {
        std::array<HWL2::Assignment, kActionCount> m_aActions;

        const std::string& getName() const { return m_aActions[eActionMain].getControlID(); }
    };

    /// The selection of one device section; no current row is -1. A click on a control the current
    /// template has no assignment for leaves no row: the control is kept by name, so that the inspector
    /// names what was clicked (with nothing to edit) rather than what was selected before.
    struct tSectionSelection
    {
        std::vector<tSelectionRow> m_vecRows;
        int m_nCurrentRow = -1;
        std::string m_strUnassignedControl; ///< empty unless such a control is shown alone
    };

    ~IAssignmentSupport() override;

    virtual HWL2::MapHandler* getMap() = 0;
    virtual const HWL2::MapHandler* getMap() const = 0;
    virtual unsigned getCurrentDeviceSection() const = 0;

    eActionType getCurrentAction() const { return m_eCurrentAction; }
    void setCurrentAction(eActionType action) { m_eCurrentAction = action; }

    // --- special actions and shift ranges ---

    /// Links `special` (and `extra` when not empty) to the control `name`: the first linked control
    /// fills action slot 1 of its rows, the second slot 2.
    void insertSpecialAction(const std::string& name, const std::string& special, const std::string& extra);
    void clearSpecialActions();
    /// The control's presses and turns never reach an assignment (the device takes them for its own shift
    /// or deck switching, or keeps the control to itself): the editor finds no assignment of it, whatever
    /// the template holds, so that a click on it names it with nothing to edit, and its label says that it
    /// sends no MIDI (`s_szDeviceOwnLabel`).
    void addDeviceOwnControl(const std::string& name) { m_setDeviceOwnControls.insert(name); }
    bool isDeviceOwnControl(const std::string& name) const { return m_setDeviceOwnControls.count(name) != 0; }
    /// The label of a control the device keeps to itself.
    static constexpr const char* s_szDeviceOwnLabel = "No MIDI";
    /// Appends a range for Shift selection; takes the names over (the list is empty afterwards).
    void addShiftRange(std::vector<std::string>& names);
    /// The first range holding the name; -1 when none does.
    int findShiftRangePosition(const std::string& name) const;

    // --- changing the selection of the current device section ---

    /// A click on a control. One the current template has no assignment for joins no group: whatever the
    /// keys, it is shown alone, with no row (`getUnassignedControl`); signals unless it already was.
    /// Virtual: a model with other selectable elements (key zones) leaves them first.
    virtual void setOrAddAssignmentSelection(const std::string& name, eSelectMode mode);
    /// Makes the control the only selected one, unless it already is; nothing for an unknown name.
    void setAssignmentSelectionTo(const std::string& name);
    /// Clears the section's selection and selects the control when the template has it (then signals).
    void setAssignmentSelectionForDeviceSectionTo(unsigned section, const std::string& name);
    /// False, changing nothing, when the control is not selected. Otherwise removes it, then applies
    /// the default selection when none is left, else signals.
    bool removeAssignmentSelection(const std::string& name);
    /// Empties the current section's selection without a signal.
    void clearAssignmentSelection();
    /// Reads every section's rows again by control name from the current template and pages (after a
    /// template or page switch), dropping controls the template no longer has; a control shown without
    /// assignment becomes a row where the template now has one. Signals when any row was read.
    void renewAssignmentSelection();
    /// Replaces the names by the largest group of names with an assignment of the same control type
    /// (the lowest type on a tie), in their order; empty when no name has an assignment.
    void testAddAssignmentSelections(std::vector<std::string>& names) const;
    /// Makes that group the selection and signals; false, changing nothing, when there is none.
    virtual bool addAssignmentSelections(const std::vector<std::string>& names);
    /// The model's selection when nothing is selected; nothing by default.
    virtual void setDefaultAssignmentSelection();

    // --- queries of the current device section ---

    std::size_t getNumSelectedAssignments() const;
    /// The clicked control the current template has no assignment for, shown alone; empty otherwise.
    const std::string& getUnassignedControl() const;
    /// The slot's assignment of a row; null when the row does not exist.
    HWL2::Assignment* getSelectedAssignment(std::size_t row, eActionType action);
    /// The slot's assignment of the current row; null without one.
    HWL2::Assignment* getCurrentSelectedAssignment(eActionType action);
    bool isAssignmentSelected(const std::string& name) const;
    /// The control names, several values as soon as two are selected.
    Multiple<std::string> getSelectedAssignmentId() const;
    /// The name the current template gives the control for people to read (the map handler's
    /// `getAssignmentDisplayName`): set and true when it gives one; the name itself and false when it
    /// gives none or the model has no map handler.
    bool getAssignmentDisplayName(const std::string& name, std::string& displayName) const;
    /// The control's name as people read it in the inspector's heading and on the pictures: the name the
    /// template gives it, else the control name, in words (`getReadableControlName`).
    std::string getReadableAssignmentName(const std::string& name) const;
    /// Control type of the slot in the first row; no control type without a selection.
    HWL2::Assignment::eType getTypeForCurrentAssignment(eActionType action) const;
    /// True when every row has a special (extra) action; true without a selection.
    bool haveAllSelectedAssignmentsSpecialAction() const;
    bool haveAllSelectedAssignmentsExtraAction() const;
    virtual bool isSelectedAssignmentActionAvailable(eActionType action) const;
    virtual bool isSelectedAssignmentActionVisible(eActionType action) const;
    virtual bool isDisabledAssignmentActionMessageAvailable(eActionType action, std::string& message) const;
    /// Caption of an action slot of the current row.
    virtual std::string getDescriptionForAction(eActionType action) const;

    // --- values of the selection ---

    Multiple<bool> isSelectedAssignmentEnabled(eActionType action) const;
    /// Sets the flag of the slot in every row; when one changed, writes them and with `notify` signals
    /// scope 1.
    void setSelectedAssignmentEnabled(bool enabled, eActionType action, bool notify);
    /// The user label, or the default label, of the main actions.
    Multiple<std::string> getLabelForCurrentSelectedAssignment() const;
    /// Sets the user label of every row's main action, writes them and signals scope 0.
    void setLabelForCurrentSelectedAssignment(const std::string& label);
    /// Label (user or default) of the control in the current template; empty when it has none, and
    /// `s_szDeviceOwnLabel` for a control the device keeps to itself.
    std::string getAssignmentLabel(const std::string& name) const;
    /// Sets the user label of the control in the current template.
    void setAssignmentLabel(const std::string& name, const std::string& label);

    // --- per-section state ---

    std::size_t getNumberOfSelectionSections() const { return m_vecSections.size(); }
    /// Null for a section without state.
    tSectionSelection* getSectionSelection(unsigned section);
    const tSectionSelection* getSectionSelection(unsigned section) const;

    /// The template's own assignment of the named control in a section (its own controls first, then the
    /// current page of each page set); null when the template has none. A selection row holds a copy whose
    /// child pointers are those of the template it was copied from, which the map handler may have
    /// replaced since: what a row's children are is asked here. Under the map handler's lock, which keeps
    /// the answer alive.
    const HWL2::Assignment* findAssignmentUnlocked(unsigned section, const std::string& name) const;

protected:
    /// Adds empty section states up to `count`; never removes any.
    void growSelectionSections(unsigned count);
    /// Writes the slot's assignments of every row to the map handler.
    void writeSelection(eActionType action);
    /// Assignments of the selection were written to the map handler; nothing by default.
    virtual void onAssignmentsWritten() {}
    /// Whether the slot holds an assignment (a blank one has no control type).
    static bool holdsAction(const HWL2::Assignment& assignment);

private:
    /// A copy of the named control's assignment in a section; false when the template has none.
    bool findAssignment(unsigned section, const std::string& name, HWL2::Assignment& copy) const;
    /// The row of a control in a section with its linked actions; false when the control has none.
    bool makeRow(unsigned section, const std::string& name, tSelectionRow& row) const;
    /// The names of the largest group of one control type.
    std::vector<std::string> largestTypeGroup(const std::vector<std::string>& names) const;
    bool extendShiftRange(tSectionSelection& selection, const std::string& name);
    /// Shows the control without assignment alone; false when it already was.
    static bool showUnassignedControl(tSectionSelection& selection, const std::string& name);
    void addOrToggle(tSectionSelection& selection, const std::string& name);
    bool haveAllSelectedRowsAction(eActionType action) const;
    tSectionSelection* currentSelection();
    const tSectionSelection* currentSelection() const;
    const tSelectionRow* currentRow() const;

    std::vector<tSectionSelection> m_vecSections;
    std::map<std::string, std::vector<std::string>> m_mapSpecialActions;
    std::set<std::string> m_setDeviceOwnControls;
    std::vector<std::vector<std::string>> m_vecShiftRanges;
    eActionType m_eCurrentAction = eActionMain;
};

} // namespace VX
