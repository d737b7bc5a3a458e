#pragma once

#include "vx/gp/FileName.h"
#include "vx/hwl2/AssignmentEnums.h"
#include "vx/mapwright/EditingChangeNotifier.h"
#include "vx/mapwright/IAssignmentSupport.h"
#include "vx/mapwright/IModel.h"
#include "vx/mapwright/IModelDevicePropertiesSupport.h"
#include "vx/mapwright/IMultiControllerSupport.h"
#include "vx/mapwright/IMultiSectionSupport.h"
#include "vx/mapwright/IPagesSupport.h"
#include "vx/mapwright/ModelEnums.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pugi
{
class xml_node;
}

namespace VX
{

class IKeyZoneSupport;

/// The editing model of one controller unit, which every model base extends: its device and map
/// handler (supplied by the model base), the assignment selection per device section, templates and
/// page sets of the map handler, page copies through the clipboard, the factory templates, and the
/// values of the selection with their getters and setters. Pictures and inspector keep plain pointers
/// to it; it outlives them. Used on the main thread.
class Model : public IModel,
              public EditingChangeNotifier,
              public IAssignmentSupport,
              public IPagesSupport,
              public IMultiControllerSupport,
              public IMultiSectionSupport,
              public IModelDevicePropertiesSupport
{
public:
    /// The factory templates installed for a model, compared with the content history stored when
    /// they were last committed: installed ones, installed ones not in the history (0 while no history
    /// was ever stored), history entries no longer installed.
    struct tFactoryContentStatistics
    {
        unsigned m_nInstalled = 0;
        unsigned m_nAdded = 0;
        unsigned m_nRemoved = 0;

        friend bool operator==(const tFactoryContentStatistics& a, const tFactoryContentStatistics& b)
        {
            return a.m_nInstalled == b.m_nInstalled && a.m_nAdded == b.m_nAdded &&
                   a.m_nRemoved == b.m_nRemoved;
        }
    };

    /// One device section at first.
    explicit Model(HWL2::ProductDB::eProductType productType);

    HWL2::MapHandler* getMap() override = 0;
    const HWL2::MapHandler* getMap() const override = 0;

    // --- life ---

    /// Model bases set themselves up (their excluded controls among them); false by default.
    virtual bool init();
    /// When the device is enabled and the templates were changed, the map handler saves the
    /// configuration; then lets the device go (waiting) and forgets the special actions.
    virtual void deInit();
    /// Reads the names of the installed factory templates of the model's file type again.
    virtual void loadFactoryMap();

    // --- device sections: those of the map handler ---

    unsigned getNumberOfDeviceSections() const override;
    unsigned getCurrentDeviceSection() const override;
    /// Makes the section the map handler's current one and emits `sigDeviceSectionChanged`; nothing for
    /// a section at or above the count.
    void selectDeviceSection(unsigned section) override;
    /// Adds per-section state until the model has `count` sections; never removes any.
    void setNumberOfDeviceSections(unsigned count);

    // --- templates ---

    unsigned long getNumTemplates() const;
    unsigned long getCurrentTemplateIndex() const;
    /// The stored name; empty for none or an index out of range.
    std::string getTemplateName(unsigned long index) const;
    /// The stored name, "<unnamed>" when empty.
    std::string getTemplateNameForGUI(unsigned long index) const;
    /// Appends an empty template with the name and makes it current; its pages are named as new pages
    /// are.
    void addTemplate(const std::string& name);
    /// Inserts after the highest row one copy of each row's template, in ascending order, named with
    /// " copy" appended (then a number, " copy 2", where another template has that name).
    void duplicateTemplateSelection(const std::vector<unsigned long>& rows);
    /// Deletes the rows' templates; when all are deleted "Template 1" takes their place.
    void deleteTemplateSelection(const std::vector<unsigned long>& rows);
    /// Moves a template, keeping the current one current; nothing when equal.
    void moveTemplate(unsigned long from, unsigned long to);
    void selectTemplate(unsigned long index);
    void selectPreviousTemplate();
    void selectNextTemplate();
    void setTemplateName(unsigned long index, const std::string& name);
    /// With `asNew` a new empty template becomes current first; the file is loaded into the current
    /// template. Returns whether it was loaded; a refused file changes and emits nothing (with `asNew` the
    /// new template goes again and the one that was current stays current), and `error`, when given,
    /// receives why. The loaded template takes the file's name, made its own as a copy's is where
    /// another template has it.
    bool loadTemplate(const GP::FileName& file, bool asNew, bool factory, std::string* error = nullptr);
    /// Writes the template as a template file; counts a factory-content edit when it was written.
    bool saveTemplateAtIndexAs(unsigned long index, const GP::FileName& file);
    bool loadTemplateFromXml(const pugi::xml_node& node, unsigned index);
    /// Writes the template below `node` (a copy) and counts a user edit.
    void saveTemplateToXml(pugi::xml_node& node, unsigned index);
    /// The template files loaded so far, factory or user content.
    unsigned getLoadedTemplateCount(bool factory) const { return m_aLoadedTemplates[factory ? 1 : 0]; }
    /// The registered file type of the model's template files; null when none.
    GP::FileTypeHandle getTemplateFileType() const;

    // --- template properties of the current template ---

    bool queryTemplatePropertySupport(std::uint32_t code, bool lock) const;
    unsigned getTemplateIntegerProperty(std::uint32_t code, unsigned flags) const;
    /// Sets it under the map handler's lock and counts a user edit.
    void setTemplateIntegerProperty(std::uint32_t code, unsigned value, unsigned flags);

    // --- pages of the current template ---

    unsigned getNumPageSetsOfTemplate() const;
    unsigned long getNumPages(unsigned set) const;
    /// The set's current page; 0 for a set the template does not have.
    unsigned long getSelectedPageIndex(unsigned set) const;
    /// The names (empty ones stay empty) and the selected page's index, 0 without pages.
    unsigned long getAllPageNames(unsigned set, std::vector<std::string>& names) const;
    /// Nothing unless the set exists and the page exists and is not selected; else selects it, renews
    /// the selection and emits `sigPageChanged`.
    void selectPage(unsigned set, unsigned long index);
    void selectPreviousPage(unsigned set);
    void selectNextPage(unsigned set);
    /// Appends a page with the name and makes it current.
    void addPage(unsigned set, const std::string& name);
    /// The name of a page the user adds at `position` of the set: the default name there
    /// (`getDefaultPageName`), or, when a page of the set has that name, the default name of the first
    /// later position that no page has.
    std::string getNewPageName(unsigned set, unsigned long position) const;
    void movePage(unsigned set, unsigned long from, unsigned long to);
    void setPageName(unsigned set, unsigned index, const std::string& name);
    /// Inserts after the highest row a copy of each row's page, in ascending order.
    void duplicatePageSelection(unsigned set, const std::vector<unsigned long>& rows);
    /// Deletes the rows' pages from the highest down; a set keeps its last page.
    void deletePageSelection(unsigned set, const std::vector<unsigned long>& rows);
    /// Puts the rows' pages on the clipboard in the set's page format.
    void copyPageSelectionToClipboard(unsigned set, const std::vector<unsigned long>& rows);
    /// Inserts the clipboard's pages in order from `position` until the set is full; signals when one
    /// was inserted. Returns the number inserted.
    unsigned insertPageSelectionFromClipboard(unsigned set, unsigned long position);
    bool isPageSetInClipboard(unsigned set) const;
    /// The current page's name (`name`) and default name of the selected controls; true when the
    /// default name is the same for all and not empty.
    bool getPageNameForSelectedAssignment(std::string& defaultName, std::string& name);

    // --- factory content ---

    /// Computed once, then cached.
    tFactoryContentStatistics queryFactoryContentStatistics();
    /// Stores the installed factory templates as the content history when they differ from it or no
    /// history is stored yet; the second and third counts are 0 afterwards.
    void commitCurrentFactoryContentStatistics();
    /// Factory template file by name.
    const std::map<std::string, GP::FileName>& getFactoryTemplates() const { return m_mapFactoryTemplates; }

    // --- model-specific answers (defaults) ---

    virtual bool isMCUMappingAllowed() const { return true; }
    virtual bool isPageColorEditNeeded(eActionType action) const;
    /// Only posts `assignmentChanged` by default.
    virtual void setCurrentGroupPageColor(unsigned colour);
    virtual unsigned getCurrentGroupPageColor() const { return 0; }
    /// Stores nothing by default.
    virtual void setDisplayInExplicitMCUMode(int mode);
    virtual bool getDisplayInExplicitMCUMode() const { return false; }
    virtual bool getDisplayColumnFromAssignment(const HWL2::Assignment& assignment, unsigned& column) const;
    virtual Multiple<unsigned> getSelectedAssignmentDisplayColumnColor() const;
    virtual void setSelectedAssignmentDisplayColumnColor(unsigned colour);
    virtual bool isBipolarDisplayEditNeeded(eActionType action) const;
    virtual bool isDisplayDirectionEditNeeded(eActionType action) const;
    virtual bool isDisplayColumnColorEditNeeded(eActionType action) const;
    virtual bool isResolutionEditNeeded(eActionType action) const;
    /// The key zones of a model whose device has them (the inspector edits them when the model selects
    /// key zones); null by default.
    virtual IKeyZoneSupport* getKeyZoneSupport() { return nullptr; }

    // --- values of the selection (slot `action` of every selected row) ---

    Multiple<HWL2::IMidiAssignment::eMidiRemoteType> getSelectedAssignmentMidiType(eActionType action) const;
    Multiple<unsigned> getSelectedAssignmentMidiChannel(eActionType action) const;
    Multiple<unsigned> getSelectedAssignmentMidiID(eActionType action) const;
    Multiple<HWL2::IMidiAssignment::eMidiControllerMode>
    getSelectedAssignmentMidiControllerMode(eActionType action) const;
    Multiple<HWL2::IButtonAssignment::eButtonBehavior>
    getSelectedAssignmentButtonBehavior(eActionType action) const;
    Multiple<HWL2::IButtonAssignment::eButtonReaction>
    getButtonReactionForSelectedAssignment(eActionType action) const;
    /// Percent of the pad pressure thresholds.
    Multiple<int> getSelectedAssignmentThresholdOffValue(eActionType action) const;
    Multiple<int> getSelectedAssignmentThresholdOnValue(eActionType action) const;
    Multiple<bool> getSelectedAssignmentIsCapacitiveTouch(eActionType action) const;
    virtual Multiple<bool> getSelectedAssignmentHasLEDSettings(eActionType action) const;
    virtual Multiple<bool> getSelectedAssignmentHasLEDControlMode(eActionType action) const;
    virtual Multiple<bool> getSelectedAssignmentHasLEDStyleType(eActionType action) const;
    Multiple<LEDColorType> getSelectedAssignmentLEDColorType() const;
    virtual Multiple<LEDColorType> getSelectedAssignmentLEDColorType(eActionType action) const;
    Multiple<LEDControlType> getSelectedAssignmentLEDControlType() const;
    virtual Multiple<LEDControlType> getSelectedAssignmentLEDControlType(eActionType action) const;
    Multiple<LEDStyleType> getSelectedAssignmentLEDStyleType(bool& colourVariant) const;
    virtual Multiple<HWL2::ILEDProperties::eLEDColorMode>
    getSelectedAssignmentLEDColorMode(eActionType action) const;
    Multiple<unsigned> getSelectedAssignmentLEDOnColor() const;
    Multiple<unsigned> getSelectedAssignmentLEDOffColor() const;

    void setSelectedAssignmentMidiType(HWL2::IMidiAssignment::eMidiRemoteType type, eActionType action);
    /// At most 15.
    void setSelectedAssignmentMidiChannel(unsigned channel, eActionType action);
    /// 0..127.
    void setSelectedAssignmentMidiID(int number, eActionType action);
    void setSelectedAssignmentMidiControllerMode(HWL2::IMidiAssignment::eMidiControllerMode mode,
                                                 eActionType action);
    /// 0..16383 for MCU Channel, MCU Master, Pitchbend and Song Position, else 0..127.
    void setSelectedAssignmentMinValue(int value, eActionType action);
    void setSelectedAssignmentMaxValue(int value, eActionType action);
    /// ±16383 for Pitchbend and Song Position, else ±127.
    void setSelectedAssignmentIncValue(int value, eActionType action);
    void setSelectedAssignmentWrapMode(bool wrap, eActionType action);
    /// 30..3600 degrees.
    void setSelectedAssignmentKnobRange(int degrees, eActionType action);
    void setSelectedAssignmentKnobSteps(int steps, eActionType action);
    void setSelectedAssignmentTickResolution(int ticks, eActionType action);
    void setSelectedAssignmentKnobDisplayDirection(HWL2::IKnobAssignment::eKnobDisplayDirection direction,
                                                   eActionType action);
    /// Bipolar puts the default in the middle of minimum and maximum, unipolar at the minimum.
    void setSelectedAssignmentKnobBipolarDisplayMode(HWL2::IKnobAssignment::eKnobBipolarDisplay display,
                                                     eActionType action);
    void setButtonBehaviorForSelectedAssignment(HWL2::IButtonAssignment::eButtonBehavior behavior,
                                                eActionType action);
    void setButtonReactionForSelectedAssignment(HWL2::IButtonAssignment::eButtonReaction reaction,
                                                eActionType action);
    /// Percent, stored as a fraction 0..1.
    void setSelectedAssignmentThresholdOffValue(int percent, eActionType action);
    void setSelectedAssignmentThresholdOnValue(int percent, eActionType action);
    /// One setting of the touch strips among the selection (other controls keep other settings in the same
    /// words): the mode changes which edits there are, the others change no view. Defined for the fields
    /// of 16 and of 8 bits.
    template <class T>
    void setSelectedAssignmentTouchstripSetting(T HWL2::Assignment::tTouchStripSettings::*setting,
                                                unsigned value, eActionType action);
    void setSelectedAssignmentLEDControlType(LEDControlType type, eActionType action);
    void setSelectedAssignmentLEDStyleType(LEDStyleType style, eActionType action, bool colourVariant);
    void setLEDColorModeForSelectedAssignment(HWL2::ILEDProperties::eLEDColorMode mode, eActionType action);
    void setSelectedAssignmentLEDOnColor(unsigned colour);
    void setSelectedAssignmentLEDOffColor(unsigned colour);

    // --- signals ---

    boost::signals2::signal<void(unsigned)> sigDeviceSectionChanged;
    /// The current template changed (the flag: the change came from the device).
    boost::signals2::signal<void(bool)> sigTemplateChanged;
    /// Templates were added, deleted, moved or loaded.
    boost::signals2::signal<void()> sigTemplateListChanged;

protected:
    ~Model() override;

    /// An edit of the selection wrote assignments: a user edit.
    void onAssignmentsWritten() override;

    /// Controls without the bipolar display edit, and without the resolution edit; model bases fill
    /// them in `init`.
    std::set<std::string> m_setNoBipolarDisplayControls;
    std::set<std::string> m_setNoResolutionControls;

private:
    /// The slot's assignment of every selected row that has one, for reading.
    std::vector<const HWL2::Assignment*> selectedActions(eActionType action) const;
    std::vector<HWL2::Assignment*> selectedActionsForWrite(eActionType action);
    /// Writes the slot's assignments and signals the scope (none when negative).
    void finishValueEdit(eActionType action, int scope);
    void templateListChanged();
    void stepPage(unsigned set, bool forward);
    /// The rows below `count`, ascending, each once.
    static std::vector<unsigned long> validRows(const std::vector<unsigned long>& rows, unsigned long count);
    void pagesChanged(unsigned set, bool listChanged);
    /// The pages from `first` on (`count` of them) that a copy inserted keep their names where no other
    /// page of the set has them; the others are named as new pages are there.
    void nameInsertedPages(unsigned set, unsigned long first, unsigned long count);
    /// Names the pages of the current template, fresh from the hardware library, as the user's new pages
    /// are named at their places.
    void nameFreshPages();
    /// Gives the template at `index` the name `name` when no other template has it, else `name` with
    /// " copy", then " copy 2", " copy 3" ... appended, the first that no other template has.
    void nameTemplateApart(unsigned long index, const std::string& name);
    /// The new-page name at `position` that none of `names` has.
    std::string uniquePageName(unsigned set, unsigned long position,
                               const std::vector<std::string>& names) const;
    bool readFactoryHistory(std::vector<std::string>& names) const;

    std::map<std::string, GP::FileName> m_mapFactoryTemplates;
    bool m_bFactoryStatisticsValid = false;
    tFactoryContentStatistics m_aFactoryStatistics;
    unsigned m_aLoadedTemplates[2] = {0, 0};
};

} // namespace VX
