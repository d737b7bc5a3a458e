#pragma once

#include "vx/hwl2/ABEvent.h"
#include "vx/hwl2/ControllerUIConfig.h"
#include "vx/hwl2/Interfaces/LEDs.h"
#include "vx/hwl2/MidiEvent.h"
#include "vx/hwl2/MidiSysEx.h"
#include "vx/hwl2/MsgMidi.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/Timestamp.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VX::HWL2
{

namespace Interfaces
{
class LCDDisplay;
class LEDDisplay;
class LevelMeter;
} // namespace Interfaces

/// The controller of one device as its users see it, in both programs: the client's controller
/// turns the operations into requests to the service, the service's controller base derives from it
/// as well. Holds the model's control counts and the event-timing trace settings that both sides
/// answer through the debug requests.
class ControllerBase : public Interfaces::LEDs
{
public:
    explicit ControllerBase(const ControllerUIConfig& config);

    ControllerBase(const ControllerBase&) = delete;
    ControllerBase& operator=(const ControllerBase&) = delete;

    /// The device's displays, segment displays and level meters; none in the base.
    virtual Interfaces::LCDDisplay* getLCDDisplayInterface();
    virtual Interfaces::LEDDisplay* getLEDDisplayInterface();
    virtual Interfaces::LevelMeter* getLevelMeterInterface();

    virtual bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const = 0;
    virtual bool setUIntProperty(std::uint32_t id, std::uint32_t value) = 0;
    virtual bool getFloatProperty(std::uint32_t id, float& value) const = 0;
    virtual bool setFloatProperty(std::uint32_t id, float value) = 0;
    /// Does nothing in the base.
    virtual void setDeviceMode(std::uint32_t mode);
    /// Writes 255 and returns false in the base.
    virtual bool getDeviceID(std::uint8_t& id) const;
    /// Does nothing in the base.
    virtual void setDeviceID(std::uint8_t id);
    /// Send received-event records as MIDI; nothing in the base.
    virtual void sendMidiEvent(const Timestamp& t, eMidiPortType portType, const AB::Event& event);
    virtual void sendMidiEvents(const Timestamp& t, eMidiPortType portType,
                                const std::list<std::shared_ptr<AB::Event>>& events);
    virtual bool sendMIDIEvent(const MIDI::Event& event, eMidiPortType portType, std::uint32_t portIndex) = 0;
    /// Sends the events as one MIDI record; nothing for an empty list.
    virtual void sendMIDIEvents(const std::vector<MIDI::Event>& events, eMidiPortType portType,
                                std::uint32_t portIndex) = 0;
    virtual void sendMIDISysEx(const MIDI::SysEx& sysex, eMidiPortType portType, std::uint32_t portIndex) = 0;
    /// Asks for the device's incoming MIDI of the port types in mask (1 internal, 2 external).
    virtual bool subscribeToMidiEvents(std::uint32_t mask) = 0;
    virtual bool getMIDITransportEnabled() const = 0;
    virtual bool setMIDITransportEnabled(bool enabled) = 0;
    virtual bool getServiceVersion(std::uint32_t& version) const = 0;
    virtual bool getDeviceRevision(std::uint32_t& revision) const = 0;
    virtual bool getFirmwareVersion(std::uint32_t& version) const = 0;
    virtual bool getDriverVersion(std::string& text) const = 0;
    virtual bool getSerialNumber(std::string& text) const = 0;

    /// One MIDI record for the type-1 and type-2 event records of the list, in list order; none when
    /// the list holds neither.
    static std::shared_ptr<MsgMidiBase>
    createMessageForMidiEvents(const Timestamp& t, eMidiPortType portType,
                               const std::list<std::shared_ptr<AB::Event>>& events);

    /// Answers the debug requests '#g?', '#gI', '#s?' and '#sI'; false for any other code. A reply is
    /// written into the record, which must be a receive record (Message::s_nMinReceiveCapacity).
    bool onDebugMessage(Message& record);

    const ControllerUIConfig& getUIConfig() const { return m_aConfig; }
    std::uint32_t getTraceCode() const { return m_nTraceCode.load(std::memory_order_relaxed); }
    double getEventTimeThreshold() const { return m_fEventTimeThreshold.load(std::memory_order_relaxed); }
    /// Held by every screen thread of the device while it draws a pass: when the displays pass from one
    /// thread to another (a focus change between built-in clients), a pass already drawing ends before
    /// the next thread's first one begins.
    std::recursive_mutex& getScreenPassMutex() const { return m_mtxScreenPass; }
    /// Counts the hand-offs of the displays from one client to another. A screen thread takes the count
    /// when it is told the device is its own and draws only while the count stays: the thread of a client
    /// that lost the focus but has not yet heard of it draws nothing over its successor's screen.
    std::uint64_t getScreenHandOffs() const { return m_nScreenHandOffs.load(); }
    void handOffScreens() { m_nScreenHandOffs.fetch_add(1); }

protected:
    /// Nothing deletes a controller through this class: the client's handle and the service's owners hold
    /// the complete object.
    ~ControllerBase() override = default;

    ControllerUIConfig m_aConfig;
    /// 'All ' or 'ipc ' switch on the event-timing trace. Set on the receive thread, read on others.
    std::atomic<std::uint32_t> m_nTraceCode{0};
    /// Milliseconds from which an event's processing time is traced.
    std::atomic<double> m_fEventTimeThreshold{5.0};

private:
    mutable std::recursive_mutex m_mtxScreenPass;
    std::atomic<std::uint64_t> m_nScreenHandOffs{0};
};

} // namespace VX::HWL2
