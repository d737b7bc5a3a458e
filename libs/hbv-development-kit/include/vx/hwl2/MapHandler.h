#pragma once

#include "vx/gp/FileName.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/IMapDeviceNavigationSupport.h"
#include "vx/hwl2/IMapDeviceVisualisationSupport.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/MidiEvent.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pugi
{
class xml_document;
class xml_node;
} // namespace pugi

namespace VX::HWL2
{

class XMLStreamWriter;

class Assignment;
class AssignmentMap;
class AssignmentMapCollBase;
class AssignmentModifier;
class ControllerMap;

namespace MIDI
{
class SysEx;
}

/// The mapping engine of one device instance, in the editor and in the service's mapping client. It
/// owns the device's templates and works on the current one: a batch of hardware events becomes MIDI
/// on the template's port (one write lock, one output list and at most one send per batch), host MIDI
/// flows back into the template, and shift, deck and page-set buttons switch pages.
///
/// Per-model handlers derive from it and supply `createNewItem`, their number of device sections,
/// navigation and LED hooks.
///
/// A handler's workers (the screen thread of the handlers with displays) call into the parts of the
/// handler's own class, so they must end while the whole object is intact: owners hold handlers through a
/// `tHandle` (made by `make`), whose deleter calls `stop()` on the complete object before deleting it. The
/// destructors are protected so that nothing deletes a handler otherwise, and the base destructor checks
/// that `stop()` ran.
class MapHandler : public IMapDeviceVisualisationSupport
{
public:
    using EventList = std::vector<MIDI::Event>;

    /// The deleter of the owners' handles: stops, then deletes.
    using StopAndDelete = MapHandlerStopAndDelete;
    template <class T = MapHandler>
    using tHandle = tMapHandlerHandle<T>;

    /// A new handler of class T, held by a handle.
    template <class T, class... Args>
    static tHandle<T> make(Args&&... args)
    {
        return tHandle<T>(new T(std::forward<Args>(args)...));
    }

    /// The end of the handler's life, on the complete object: its workers are stopped and joined (what
    /// they do when the controller goes away, such as storing changed settings, runs first). Later calls
    /// do nothing. The handle calls it; not to be called from a worker of the handler.
    void stop();
    bool isStopped() const { return m_bStopped.load(); }

    /// Largest signed 64-bit value minus one: no configuration file time known yet.
    static constexpr std::int64_t kNoConfigFileTime = INT64_MAX - 1;

    /// Takes ownership of `defaultTemplate` (not null), which becomes the first and current template.
    MapHandler(const char* typeName, ControllerMap* defaultTemplate, ControllerBase* controller);
    MapHandler(const MapHandler&) = delete;
    MapHandler& operator=(const MapHandler&) = delete;

    // --- hardware events and host MIDI (each batch under one write lock) ---

    void onSwitchEvents(MsgSwitchesChanged& record) override;
    void onPedalEvents(MsgPedalsChanged& record) override;
    void onPotiEvents(MsgPotisChanged& record) override;
    void onEncoderEvents(MsgEncodersChanged& record) override;
    void onJogwheelEvents(MsgJogwheelsChanged& record) override;
    void onPadEvents(MsgPadsChanged& record) override;
    void onTouchEvents(MsgTouchControlsChanged& record) override;
    void onMidiEvents(MsgMidiBase& record) override;
    using ControllerCallback::onMidiEvents;

    /// Sends MIDI that a per-model handler made itself, as a batch's output is sent. The caller holds
    /// the write lock.
    void midiOut(const EventList& events);
    /// Remembers the last enabled control and reports a newly operated one to the owner.
    void onControlProcessed(unsigned controlId, bool enabled, bool active) override;
    /// The next operated control is reported whatever was operated before: the editor calls it when the
    /// controller it shows changes, so that a touch of the control touched last shows its controller again.
    void forgetLastTouchedControl();

    // --- templates ---

    ControllerMap* getCurMapUnlocked() const override { return m_pCurrentMap; }
    /// Position of the current template in the list; 0 when it is not there.
    unsigned long getCurrentTemplateIndexUnlocked() const;
    /// A new template of the model; the caller owns it.
    virtual ControllerMap* createNewItem() = 0;
    const std::string& getTypeName() const { return m_strTypeName; }

    // --- device sections and pages ---

    unsigned getNumDeviceSections() const override;
    void selectDeviceSection(unsigned section) override;
    bool getPagesOfTypeEnabled(unsigned set) const override;
    void setPagesOfTypeEnabled(unsigned set, bool enabled) override;
    void updatePageMappingState() override;
    /// Applies the shift and deck states to the current pages under the write lock; true when a page
    /// changed.
    virtual bool updateCurPage(bool notify);

    // --- template properties ---

    void setTemplateProperty(const MapProperty& property) override;
    bool getTemplateProperty(MapProperty& property) const override;
    bool queryTemplatePropertySupport(unsigned id, bool lock) const override;
    virtual void setTemplatePropertyForAllTemplates(const MapProperty& property);
    virtual bool getCurrentTransportmodeEnabled() const;
    /// Takes the write lock; code that holds it uses `setCurrentTransportmodeEnabledUnlocked`.
    virtual void setCurrentTransportmodeEnabled(bool enabled);

    // --- assignments ---

    virtual bool getAssignmentByName(const std::string& name, Assignment& copy) const;
    virtual bool getAssignmentByID(unsigned controlId, Assignment& copy) const;
    virtual std::string getAssignmentNameByID(unsigned controlId) const;
    virtual bool findAssignmentInCurrentDeviceSection(unsigned controlId) const;
    /// The device section that holds the control in the current template; -1 when no section does.
    int findDeviceSectionOfControl(unsigned controlId) const;
    virtual bool findAssignmentByName(const std::string& name) const;
    virtual bool getAssignmentDisplayName(std::string& name) const;
    /// The assignment of the same control name takes the source's settings (and, with `withValue`, its
    /// live state); it keeps its own child assignments, whatever the source's are.
    void updateAssignment(const Assignment& source, bool withValue);
    void updateAssignments(const Assignment* const* sources, unsigned long count);
    virtual void changeTemplateAndPageAssignments(const AssignmentModifier& modifier);

    // --- device, focus and connection (MapHandlerDevice.cpp) ---

    /// Device arrival or removal: the editor saves when the device goes while it holds the focus, the
    /// service re-reads the file when the device arrives while it holds it.
    void onDeviceEvent(bool present) override;
    /// Focus gained (re-read the file when it changed) or lost (save it), in both programs.
    void onFocusEvent(bool focus) override;
    void onConnectionStateChanged(bool connected, bool update) override;
    void onFocusGained() override;
    /// Sends the release messages of a page that stops being current. The caller holds the write lock.
    void onFocusLost(const AssignmentMap* page) override;
    /// Applies the template's transport request, then notifies.
    void onTemplateChanged(bool notify) override;
    void onUIntPropertyChanged(std::uint32_t id, std::uint32_t value) override;
    void onFloatPropertyChanged(std::uint32_t id, float value) override;

    // --- template editing (MapHandlerTemplates.cpp) ---

    unsigned long getCurrentTemplateIndex() const;
    unsigned long getNumTemplates() const;
    void selectPreviousTemplate(bool notify) override;
    void selectNextTemplate(bool notify) override;
    void selectTemplate(unsigned long index, bool notify) override;
    void highlightTemplate(unsigned long index);
    void deleteTemplate(unsigned long index);
    void addTemplate(const std::string& name, bool select);
    void duplicateTemplateAtIndex(unsigned long source, unsigned long insertAt, const std::string& name,
                                  bool select, bool notify);
    void moveTemplate(unsigned long from, unsigned long to);
    void setTemplateName(unsigned long index, const std::string& name);
    bool getTemplateName(unsigned long index, std::string& name) const;
    /// Reads the template file into the current template; false, with the reason in `error` when given,
    /// when it is refused (the template then stays as it was).
    bool loadIntoCurrentMap(const VX::GP::FileName& file, std::string* error = nullptr);
    /// Writes the template as a template file named after the file; false when it cannot be written.
    bool saveMapAtIndexAs(unsigned long index, const VX::GP::FileName& file) const;
    virtual bool readTemplate(const pugi::xml_node& node, unsigned index);
    virtual void writeTemplate(pugi::xml_node& parent, unsigned index) const;

    // --- page editing (MapHandlerTemplates.cpp); pages of the current device section ---

    unsigned getNumPageSets() const;
    unsigned long getAllPageNames(unsigned set, std::vector<std::string>& names) const;
    bool getCurrentPageNameForAssignment(const std::string& assignmentName, std::string& pageName,
                                         unsigned& set, unsigned& pageIndex);
    /// Current page of the set in device section 0; takes no lock.
    unsigned long getSelectedPageIndex(unsigned set) const;
    /// For callers that hold the lock.
    unsigned long getNumPagesUnlocked(unsigned set);
    void selectPreviousPage(unsigned set, bool notify) override;
    void selectNextPage(unsigned set, bool notify) override;
    virtual void selectPage(unsigned set, unsigned long index, bool notify);
    void highlightPage(unsigned set, unsigned long index);
    void deleteCurrentPage(unsigned set);
    void addPage(unsigned set, const std::string& name, bool select);
    void movePage(unsigned set, unsigned long from, unsigned long to);
    void setPageName(unsigned set, unsigned index, const std::string& name);
    /// Page copy and paste of the editor.
    void writeCurrentPage(unsigned set, pugi::xml_node& parent) const;
    void addPageAtIndex(unsigned set, const pugi::xml_node& node, unsigned long index);
    /// `index` 0xFFFFFFFF is the current page.
    virtual bool readPage(const pugi::xml_node& node, unsigned set, unsigned index);
    virtual void writePage(pugi::xml_node& parent, unsigned set, unsigned index) const;

    // --- configuration file (MapHandlerConfiguration.cpp) ---

    virtual bool getConfigurationFileName(const std::string& typeName, VX::GP::FileName& file, bool) const;
    VX::GP::FileName getConfigurationIOLockFileName(const VX::GP::FileName& config) const;
    /// Waits (bounded) while another writer holds the lock file; always true.
    bool waitForFileIOIfConfigurationFileLocked(const VX::GP::FileName& config) const;
    long long getSizeOfConfigurationFile() const;
    /// Loads this handler's configuration file; a fresh template (and false) when it cannot. A file
    /// that exists but cannot be read completely is kept as "<name>.bad".
    bool loadDefaultConfiguration() override;
    bool loadConfiguration(const VX::GP::FileName& file);
    /// One new template replaces all; always true. The first call keeps the template the handler was made
    /// with when nothing has taken the write lock before it: that template is still what a new one would
    /// be, and a model without a configuration file is not built twice at start.
    bool loadDefaultTemplate();
    /// Saves the configuration file when the templates changed. Only a save that reached the disk
    /// clears the modification state; a failed one is traced and leaves the handler modified.
    void saveDefaultConfiguration() const override;
    bool saveConfiguration(const VX::GP::FileName& file) const;
    /// Reloads the configuration file when another program saved it since this handler last read or
    /// wrote it; otherwise only renews the MIDI subscription.
    void syncDefaultConfiguration() override;
    static bool readDocHeader(const VX::GP::FileName& file, pugi::xml_document& doc);
    virtual bool read(const pugi::xml_node& root, bool append);
    virtual void write(pugi::xml_node& root) const;
    virtual void readControllerSpecific(const pugi::xml_node& root);
    /// Elements of the model's own in the configuration's root, before the templates.
    virtual void writeControllerSpecific(XMLStreamWriter& out) const;
    virtual bool needsMapSaving() const;
    virtual bool checkAndResetMapModificationState() const;

protected:
    /// Only the handle deletes a handler, after `stop()`.
    ~MapHandler() override;
    /// Reads a configuration from the bytes of its file, parsing them in place (they are changed).
    bool loadConfigurationBytes(std::string& bytes, bool& partial);
    /// The configuration document as the file holds it.
    std::string writeConfigurationDocument() const;
    /// The same written into `text`, which it replaces; the string's room is kept.
    void writeConfigurationDocument(std::string& text) const;
    friend struct MapHandlerStopAndDelete;

    /// Runs once, from `stop()`, on the complete object: stops the handler's workers. Nothing by default.
    virtual void onStop();

    /// Records a change cause 1 to 5 unless one is pending, until the templates are saved.
    void recordPendingCause(std::uint32_t cause);
    /// For the models used with unit numbers: a new number is stored in `unit` under the write lock and
    /// that unit's configuration is loaded after it is released; the stored number changes nothing.
    void changeUnit(std::atomic<unsigned>& unit, unsigned id);
    /// The assignment of a control name: the template's own search, then the current page of each page
    /// set in the current device section. The caller holds the lock.
    Assignment* findAssignmentByNameUnlocked(const std::string& name) const;
    /// The template's port for output: 'MpMp' when supported, else 1.
    std::uint32_t getOutputPortUnlocked() const;
    /// The echoes of control events' MIDI that the pages not shown have not taken yet (see
    /// `ControllerMap::offerMIDIEventsToPages`); only the current template receives echoes.
    void doDeferredWorkUnlocked() const override;
    /// Sends a non-empty list to the controller, echoes it into the template and reports the activity.
    void sendOutputUnlocked(const EventList& events);
    /// A batch of control events starts with no changed control known yet.
    void startEventControlsUnlocked();
    /// The batch changed the assignment `a` of the control `controlId`.
    void noteEventControlUnlocked(unsigned controlId, const Assignment& a);
    /// For an update of a batch of control events (buttons and continuous controls): the ids of the
    /// controls whose assignments the batch changed (the echo of its MIDI included), when every one of them
    /// is known and none has child assignments; null for every other update, which may have changed
    /// anything.
    const std::vector<unsigned>* getControlsChangedByEvents(const tUpdateData& data) const;
    /// Beside `getControlsChangedByEvents`, entry for entry: the assignment the current template's look-up
    /// by id gave for the control when the batch looked it up; null where it did not (an echo's change).
    const std::vector<const Assignment*>& getAssignmentsFoundByEvents() const
    {
        return m_vecEventAssignments;
    }
    void setCurrentTransportmodeEnabledUnlocked(bool enabled);
    /// Selects the page of a navigation state in page set 0 of a section; true when a previous page
    /// existed and another one became current (it has been released then).
    bool selectNavigationPageUnlocked(ControllerMap& map, unsigned section, unsigned pageIndex);

    // Steps shared by the template and page operations; the caller holds the write lock.
    void resubscribeUnlocked();
    bool wrapStopsUnlocked() const;
    std::map<unsigned, const AssignmentMap*> takeCurrentPagesUnlocked() const;
    void handOverTemplatesUnlocked(const std::map<unsigned, const AssignmentMap*>& oldPages);
    void switchTemplateUnlocked(ControllerMap* next);
    AssignmentMapCollBase* getCurrentPageSetUnlocked(unsigned set) const;
    AssignmentMap* getPageUnlocked(unsigned set, unsigned index) const;

    ControllerMap* m_pCurrentMap = nullptr;
    std::string m_strTypeName;
    /// Modification time of the configuration file version last read or written, in nanoseconds since
    /// 1970; `kNoConfigFileTime` when none.
    mutable std::atomic<std::int64_t> m_nConfigFileTime{kNoConfigFileTime};
    std::vector<std::unique_ptr<ControllerMap>> m_vecMaps;
    std::atomic<bool> m_bConfigSyncBusy{false};
    /// Set on connection: the next potentiometer (encoder) batch skips navigation.
    std::atomic<bool> m_bSkipPotiNavigation{false};
    /// Set while `updateController` runs for a batch of control events: such an update changes values
    /// only (no label, name or page), so a screen refreshes just what the events can have moved. Written
    /// and read under the write lock.
    bool m_bUpdateFromControlEvents = false;
    /// The controls whose assignments a batch of control events changed, with those its echo changed; for
    /// `getControlsChangedByEvents`. Written and read under the write lock.
    std::vector<unsigned> m_vecEventControls;
    std::vector<const Assignment*> m_vecEventAssignments;
    bool m_bEventControlsKnown = false;
    /// The storage of a batch's outgoing MIDI, kept from one batch to the next so that an event costs no
    /// allocation. A batch takes it out while it runs (a batch started inside one starts with none). Under
    /// the write lock.
    EventList m_vecBatchOutput;
    std::atomic<bool> m_bSkipEncoderNavigation{false};

private:
    /// `target` takes the settings of `source` and keeps its own children (under the write lock).
    static void assignKeepingChildren(Assignment& target, const Assignment& source);
    /// `loadDefaultTemplate`'s reuse of the template the handler was made with; the caller holds the write
    /// lock, taken for writing for the first time.
    bool keepBuiltTemplateUnlocked();
    /// The template the handler was made with, until the first `loadDefaultTemplate`; only compared.
    const ControllerMap* m_pBuiltTemplate = nullptr;
    template <class TMsg, class Fn>
    void navigationPass(TMsg& record, Fn consumes);
    /// One write-locked pass over a batch of a continuous control kind: `apply` moves each enabled
    /// assignment by its entry.
    template <class TMsg, class Fn>
    void processValueBatch(TMsg& record, ControlIdType type, Fn apply);
    void processSwitchUnlocked(Assignment& a, bool pressed, EventList& out, bool& changed);
    void finishBatchUnlocked(const EventList& out, bool changed);

    void stepPage(unsigned set, bool notify, bool forward);
    /// Stores 'MpTM' from 'MpTm' and tells the controller; false when the template asks for it and no
    /// controller is bound.
    bool applyTransportRequest();
    bool wantsDevicePropertyChange(std::uint32_t id) const;
    bool readCollection(const pugi::xml_node& root, bool append, bool& partial);
    /// The children of the configuration's root element: wrap mode, current template, the model's own
    /// elements, then the templates (the kept ones in their places).
    void writeCollection(XMLStreamWriter& out) const;
    /// Before a save: when the file is no longer the version this handler last read or wrote, the
    /// templates another program saved meanwhile are taken over, so that the save drops none of them.
    /// False when the file is there but cannot be read (the save is then refused).
    bool mergeChangedFile(const VX::GP::FileName& name) const;
    /// Notes the version just read or written (its text), as the base of the next merge.
    void setMergeBaseUnlocked(std::string document, const ConfigurationFile::tStamp& stamp) const;
    /// The digests of the base version's template elements, in the order written; empty without a base.
    std::vector<std::size_t> baseTemplateDigests() const;
    void restoreModificationState(std::uint32_t state) const;
    void setConfigFileStampUnlocked(const ConfigurationFile::tStamp& stamp) const;
    void forgetConfigFileStamp() const;

    /// Serialises this handler's own file operations; guards the stamp.
    mutable std::timed_mutex m_mtxConfigIO;
    /// The configuration file version last read or written (or none).
    mutable ConfigurationFile::tStamp m_aConfigFileStamp;
    /// The text of the file version last written, and that version's stamp: what a save compares a
    /// changed file with. Its templates' digests are taken only when a merge needs them, as taking them
    /// at every save cost about a tenth of it. A file read is parsed in place, so of the version last
    /// read its parsed document is kept instead (`m_strBaseDocument` is then empty).
    mutable std::string m_strBaseDocument;
    struct tParsedBase;
    // Shared, so that its type is known only where it is made.
    mutable std::shared_ptr<tParsedBase> m_pParsedBase;
    mutable ConfigurationFile::tStamp m_aBaseStamp;
    /// A "midi-map" element of the file that could not be read, as its original text, and the readable
    /// template it followed (null: it came before all of them). Written back after that template, so that
    /// no save drops it or moves it; it follows its neighbour when templates are moved, added or deleted.
    struct tKeptTemplate
    {
        const ControllerMap* pAfter = nullptr;
        std::string strText;
    };
    /// One "midi-map" element of the file: a template of `m_vecMaps` or a kept one, by index.
    struct tFileSlot
    {
        bool bKept = false;
        std::size_t nIndex = 0;
    };
    /// The templates in the order the file holds them.
    std::vector<tFileSlot> fileOrderUnlocked() const;
    /// A kept template that followed `from` follows `to` from now on.
    void reanchorKeptUnlocked(const ControllerMap* from, const ControllerMap* to) const;
    /// Guarded by the handler's lock.
    mutable std::vector<tKeptTemplate> m_vecKeptTemplates;
    std::atomic<bool> m_bStopped{false};
};

} // namespace VX::HWL2
