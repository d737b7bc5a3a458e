#pragma once

#include "vx/hwl2/IMapDeviceNavigationSupport.h"
#include "vx/hwl2/MidiEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::HWL2
{

class Assignment;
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
class MapHandler : public IMapDeviceNavigationSupport
{
public:
    using EventList = std::vector<MIDI::Event>;

    /// Largest signed 64-bit value minus one: no configuration file time known yet.
    static constexpr std::int64_t kNoConfigFileTime = INT64_MAX - 1;

    /// Takes ownership of `defaultTemplate` (not null), which becomes the first and current template.
    MapHandler(const char* typeName, ControllerMap* defaultTemplate, ControllerBase* controller);
    ~MapHandler() override;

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
    virtual bool findAssignmentByName(const std::string& name) const;
    virtual bool getAssignmentDisplayName(std::string& name) const;
    /// The assignment of the same control name takes the source's settings (and, with `withValue`, its
    /// live state).
    void updateAssignment(const Assignment& source, bool withValue);
    void updateAssignments(const Assignment* const* sources, unsigned long count);
    virtual void changeTemplateAndPageAssignments(const AssignmentModifier& modifier);

protected:
    /// The assignment of a control name: the template's own search, then the current page of each page
    /// set in the current device section. The caller holds the lock.
    Assignment* findAssignmentByNameUnlocked(const std::string& name) const;
    /// The template's port for output: 'MpMp' when supported, else 1.
    std::uint32_t getOutputPortUnlocked() const;
    /// Sends a non-empty list to the controller, echoes it into the template and reports the activity.
    void sendOutputUnlocked(const EventList& events);
    void setCurrentTransportmodeEnabledUnlocked(bool enabled);
    /// Selects the page of a navigation state in page set 0 of a section; true when a previous page
    /// existed and another one became current (it has been released then).
    bool selectNavigationPageUnlocked(ControllerMap& map, unsigned section, unsigned pageIndex);

    ControllerMap* m_pCurrentMap = nullptr;
    std::string m_strTypeName;
    std::atomic<std::int64_t> m_nConfigFileTime{kNoConfigFileTime};
    std::vector<std::unique_ptr<ControllerMap>> m_vecMaps;
    std::atomic<bool> m_bConfigSyncBusy{false};
    /// Set on connection: the next potentiometer (encoder) batch skips navigation.
    std::atomic<bool> m_bSkipPotiNavigation{false};
    std::atomic<bool> m_bSkipEncoderNavigation{false};

private:
    template <class TMsg, class Fn>
    void navigationPass(TMsg& record, Fn consumes);
    void processSwitchUnlocked(Assignment& a, bool pressed, EventList& out, bool& changed);
    void finishBatchUnlocked(const EventList& out, bool changed);
};

} // namespace VX::HWL2
