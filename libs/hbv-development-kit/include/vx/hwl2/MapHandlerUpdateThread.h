#pragma once

#include "vx/hwl2/ControllerUpdateThread.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/MappingDisplayState.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace pugi
{
class xml_node;
}

namespace VX::HWL2
{

class XMLStreamWriter;

class Assignment;
class ControllerMap;

/// The screen state and display data of a controller with displays while it runs in MIDI mode: the screen
/// shown, the template, page and instance lists, the header texts, the mapping screen's buttons and knobs,
/// the MIDI monitor and the device information. Its worker ("ControllerUpdater") pushes LED updates and
/// redraws the displays; the model's derived class draws (`drawScreen`) and reacts to its navigation
/// controls (`handleSwitch`, `handlePoti`).
///
/// The data are plain fixed-size texts and numbers. The map handler's threads write them and the worker
/// reads them while drawing; both hold the display-data mutex (`getDisplayDataMutex`) meanwhile, so that no
/// frame shows a half-written text. Control events do not wait for a pass to end: they leave the mapping
/// screen's data to the worker instead (see `onControlEvents`). The mutex is recursive: a model's
/// `attachData` may hold it and call this class's. Models that write fields of their own (the mapping extras,
/// the pad block) hold it too.
class MapHandlerUpdateThread : public ControllerUpdateThread, public Display::DataDefs
{
public:
    /// Values as stored in the configuration file.
    enum eScreen : std::uint32_t
    {
        eMenu = 0,
        eInstances = 1,
        eInfo = 2,
        eCalibration = 3,
        eMapping = 4,
        ePads = 5,
        eTemplates = 6,
        ePages = 7,
        eSettings = 8,
        eMidiMonitor = 9,
    };

    static constexpr std::size_t kSoftButtons = 8;
    static constexpr std::size_t kMappingControls = 8;
    static constexpr std::size_t kPads = 16;
    static constexpr std::size_t kMaxInstances = kMaxListRows;

    /// Channel, kind, number and value texts of the MIDI monitor.
    struct tMonitorFields
    {
        tText m_aTexts[4] = {};
    };

    /// Room reserved for the model's mapping screen.
    struct tMappingExtra
    {
        std::uint32_t m_aWords[2] = {};
        tText m_aTexts[4] = {};
        bool m_aFlags[3] = {};
    };

    using tUIntCallback = std::function<void(unsigned, unsigned)>;
    using tFloatCallback = std::function<void(unsigned, float)>;

    MapHandlerUpdateThread(ControllerBase* controller, tUIntCallback uintCallback,
                           tFloatCallback floatCallback);

protected:
    ~MapHandlerUpdateThread() override;

public:
    /// With `available` the next drawing pushes the whole display; then starts or stops the worker.
    void onControllerAvailable(bool available) override;

    /// Reports a device-settings change; redraws the calibration and settings screens at once.
    virtual void onControllerSettingsChanged(bool changed);
    virtual void onUIntPropertyChanged(unsigned id, unsigned value);
    virtual void onFloatPropertyChanged(unsigned id, float value);
    /// Refreshes the MIDI monitor or the mapping screen for the last touched control.
    virtual void onControllerEvent(ControllerMap* map, int controlId);
    /// The same after a batch of control events of `map`, the last of them `controlId`: such events move
    /// values only, so the mapping screen refreshes through `mineMappingControlEvent`, or, when the
    /// controls the batch changed are known (`controls`, with `found` beside them as the map handler's
    /// `getAssignmentsFoundByEvents` gives it), through `mineMappingControlChanges`. True when the mapping
    /// screen's data was refreshed or left to the worker; `shownChanged` tells whether the caller still has
    /// to mark the displays. While the worker draws (it holds the display data for a whole pass) the
    /// events do not wait for it: the worker fills the mapping screen's data itself before its next pass,
    /// through the refresh of `setMappingRefresh`.
    bool onControlEvents(ControllerMap* map, unsigned controlId, const std::vector<unsigned>* controls,
                         const std::vector<const Assignment*>& found, bool& shownChanged);
    /// Fills the data of `screen` and the header texts from `templates[index]`.
    virtual void attachData(eScreen screen, const std::vector<ControllerMap*>& templates, unsigned index);
    virtual void setListWrapMode(bool wrap);
    /// The model's reaction to a navigation button: an action code for the map handler, `value` its
    /// argument (a page set in the upper 16 bits when 0x10000 or more).
    virtual int handleSwitch(unsigned id, bool pressed, int& value) = 0;
    /// The model's reaction to a knob on the setup screens; true when consumed.
    virtual bool handlePoti(unsigned id, float value) = 0;
    /// Moves the highlight of a list screen by whole rows; false on other screens.
    virtual bool handleEncoder(unsigned id, int delta);
    virtual void minePagesDisplayContent(ControllerMap* map);
    virtual void mineMappingDisplayContent(ControllerMap* map);
    /// The mapping screen's data after control events (see `onControlEvents`); the base mines it all.
    virtual void mineMappingControlEvent(ControllerMap* map, unsigned controlId);
    /// The mapping screen's data after control events that changed the assignments of `controls` only;
    /// true when what the screen shows changed. The base mines it all and says it changed.
    virtual bool mineMappingControlChanges(ControllerMap* map, const std::vector<unsigned>& controls,
                                           const std::vector<const Assignment*>& found);
    /// The assignment of `controls[i]` as `map`'s look-up by id finds it: `found[i]` when the batch
    /// looked it up already (the same template under the same lock), else looked up now.
    static const Assignment* findChangedAssignment(ControllerMap* map, const std::vector<unsigned>& controls,
                                                   const std::vector<const Assignment*>& found,
                                                   std::size_t i);
    virtual void minePadsDisplayContent(ControllerMap* map);
    virtual void mineTouchDisplayContent(ControllerMap* map, Assignment* assignment, int controlId);

    /// Makes `screen` the shown one; true when the instance list was shown and its drawing is due.
    bool showPage(eScreen screen, bool resetHighlight, bool force);
    /// Moves the highlight of the shown list; true on the three list screens.
    bool scrollList(float delta);
    /// Fills the instance list (at most 99 rows) in ascending id order.
    void attachInstances(const std::map<unsigned, std::string>& instances, unsigned currentId);
    /// Restores the screen and knob mode of "display_state" below `node`, when present.
    void readDisplayState(const pugi::xml_node& node);
    /// Writes "display_state" with the screen and the knob mode.
    void writeDisplayState(XMLStreamWriter& out) const;
    /// The same appended to `node`.
    void writeDisplayState(pugi::xml_node& node) const;
    /// The menu and instance-list steps of a screen change made by the map handler: sets the screen,
    /// clears the soft buttons and reports the change when it is another one, and invalidates the displays.
    void enterScreen(eScreen screen);

    void setPropertyCallbacks(tUIntCallback uintCallback, tFloatCallback floatCallback);
    /// What the worker calls before a pass when control events left the mapping screen's data to it:
    /// fills that data again from the handler's template and returns true, or returns false at once when
    /// the handler's lock is taken (the worker then tries again at its next frame). Set before the worker
    /// starts.
    void setMappingRefresh(std::function<bool()> refresh) { m_fnMappingRefresh = std::move(refresh); }

    std::recursive_mutex& getDisplayDataMutex() const { return m_mtxDisplayData; }

    eScreen getScreen() const { return m_eScreen.load(); }
    void setScreen(eScreen screen) { m_eScreen.store(screen); }
    bool getFullRedraw() const { return m_bFullRedraw.load(); }
    void setFullRedraw(bool full) { m_bFullRedraw.store(full); }
    bool getKnobMode() const { return m_bKnobMode.load(); }
    void setKnobMode(bool mode) { m_bKnobMode.store(mode); }

    // The display data; read and written under the display-data mutex.
    std::uint8_t m_aSoftButtonStates[kSoftButtons] = {};
    List m_aTemplateList;
    List m_aPageList;
    List m_aInstanceList;
    std::uint32_t m_aInstanceIds[kMaxInstances] = {};

    std::uint32_t m_nMonitorPadIndex = 0;
    tText m_strMonitorTitle = {};
    tMonitorFields m_aMonitorFields;
    tText m_strMonitorPadTitle = {};
    tMonitorFields m_aMonitorPadHitFields;
    tMonitorFields m_aMonitorPadPressureFields;
    bool m_bMonitorIsPad = false;
    bool m_bMonitorValid = false;

    tText m_strTemplateTitle = {};
    tText m_strPageTitle = {};
    tText m_strSecondPageTitle = {};
    tText m_strSecondPageLetter = {};
    tText m_strPageNumber = {};
    tText m_strPageCount = {};
    tText m_strTemplateNumber = {};
    Mapping::ButtonState m_aButtons[kMappingControls];
    Mapping::KnobState m_aKnobs[kMappingControls];
    tMappingExtra m_aMappingExtra;

    tText m_aPadLabels[kPads] = {};
    std::uint32_t m_aPadValues[kPads] = {};
    std::uint8_t m_aPadFlags[kPads] = {};
    bool m_bPadValid = false;

    bool m_bInfoValid = false;
    std::uint32_t m_nServiceVersion = 0;
    std::uint32_t m_nFirmwareVersion = 0;
    tText m_strDriverVersion = {};
    tText m_strSerialNumber = {};

protected:
    /// Reads the device information, then `onControllerSettingsChanged(false)`.
    void onThreadStarted() override;
    /// Draws the shown screen under the display-data mutex; the mask is not used.
    void drawDisplays(std::uint32_t mask) override;
    /// Draws the screen with the model's drawer: the whole display with `getFullRedraw`, else the changed
    /// rectangle; then clears the full-redraw flag. Runs under the display-data mutex.
    virtual void drawScreen(eScreen screen) = 0;
    virtual void onScreenChanged(eScreen previous, eScreen next);

    /// The list a screen shows, or null.
    List* getListOfScreen(eScreen screen);
    void reportUIntProperty(unsigned id, unsigned value) const;
    void reportFloatProperty(unsigned id, float value) const;

private:
    void fillHeaderTexts(ControllerMap& map, unsigned index);
    void fillTemplateList(const std::vector<ControllerMap*>& templates, unsigned index);

    /// Before a pass: the mapping screen's data again, when control events left it to the worker.
    void refreshDeferredMapping();

    mutable std::recursive_mutex m_mtxDisplayData;
    std::function<bool()> m_fnMappingRefresh;
    /// Set by control events that found the display data taken by a pass; cleared by the worker.
    std::atomic<bool> m_bMappingDeferred{false};
    std::atomic<bool> m_bFullRedraw{true};
    std::atomic<bool> m_bKnobMode{true};
    std::atomic<eScreen> m_eScreen{eMapping};
    tUIntCallback m_fnUIntPropertyCallback;
    tFloatCallback m_fnFloatPropertyCallback;
};

} // namespace VX::HWL2
