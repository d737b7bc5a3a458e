#pragma once

#include "vx/hubvane/ClientProperties.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/USBDeviceInfo.h"
#include "vx/hwl2/server/MIDIPorts.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace VX::HWL2
{
class MapHandler;
class Message;
struct USBMidiBuffer;
} // namespace VX::HWL2

namespace VX::HWL2::SERVER
{

class ClientManager;
class InternalClient;
class MappingClient;
class MIDIDevice;
class Poti;

/// The root of every service controller: one object per hardware device, created by its device class
/// and specialised per model. It decides the device mode, which of the device's clients holds the focus
/// (only the focus client receives the device's events) and which one drives the transport LEDs, runs
/// the connection lifecycle and answers the clients' requests that the client manager passes on.
///
/// Focus and transport state change only under their recursive locks (never held together here); both
/// keys are also kept atomically, so the event path reads them without a lock. Messages are published
/// while the focus lock is held, and the client manager sends outside its own lock: the lock order is
/// focus (or transport) lock before the manager's lock.
///
/// The device I/O (connecting the USB device, decoding reports, the MIDI path) belongs to the bases of
/// the device kinds and to the models, through the pure hooks below.
///
/// Controllers are made by `makeController` (ControllerHandle.h) and live in the handle it returns: its
/// deleter calls `stop` on the complete object, then deletes it. The destructors are protected, so
/// nothing deletes a controller whose device traffic may still call into the parts already destroyed.
class ControllerBase : public HWL2::ControllerBase
{
    friend struct ControllerDeleter;

public:
    /// Device modes, four-character codes as the protocol carries them.
    enum eMode : std::uint32_t
    {
        eModeApplication = eDeviceModeApplication,
        eModeMidi = eDeviceModeMidi,
        eModeInstance = eDeviceModeInstance,
    };

    /// Ways a built-in client is reached: on the sender's thread, or from a ring on a thread of its own.
    enum eCommunicationType : int
    {
        eCommunicationDirect = 0,
        eCommunicationQueued = 1,
    };

    /// Sizes the input-state tables from `config`; `deviceName` names the model in traces and preferences.
    ControllerBase(std::string deviceName, const ControllerUIConfig& config);

    /// Ends the controller's life while the complete object still exists: every class saves its
    /// preferences (`savePreferencesOnStop`), then every class ends its device traffic and workers
    /// (`stopTraffic`). Runs once; later calls return at once.
    void stop();
    bool isStopped() const { return m_bStopped.load(); }

    /// The mode a client type belongs to: 'MIDI' for 'Midi' and 'SMap', 'Inst' for 'Inst', 'APP ' for
    /// 'prmy', 'scnd' and 'Slep'; false for any other type.
    static bool getModeOfClientType(std::uint32_t clientType, eMode& mode);
    /// The trace wording of a mode: "Server mode", "Mapping mode" or "Instance mode".
    static const char* getModeName(eMode mode);

    // Identity and state.
    const std::string& getDeviceName() const { return m_strDeviceName; }
    bool isConnected() const { return m_bConnected.load(); }
    bool isInitialised() const { return m_bInitialised; }
    /// The serial number of the last connected device (kept while disconnected).
    const std::string& getSerialNumberText() const { return m_strSerialNumber; }
    /// The handle of the device last connected; 0 before.
    virtual USBDeviceOSHandle getUSBDeviceOSHandle() const { return m_nDeviceHandle.load(); }
    /// Buffer size of the clients' request ports (0: the port's minimum); display models raise it.
    virtual unsigned getMaxRequestSize() const;
    /// Makes the request ports of clients connected from now on take requests of at least `size` bytes.
    void raiseMaxRequestSize(unsigned size);
    eMode getDeviceMode() const { return m_eDeviceMode.load(); }
    eMode getStartupMode() const { return m_eStartupMode.load(); }
    eMode getPreviousMode() const { return m_ePreviousMode.load(); }
    std::uint64_t getFocusClientKey() const { return m_nFocusKey.load(); }
    /// The client type of the focus client; false when there is none. Read without the lock, as the event
    /// path reads the focus.
    bool getFocusClientType(std::uint32_t& type) const;
    /// The name the focus client gave when it connected; empty when no client holds the focus.
    std::string getFocusClientName() const;
    /// The names of the device's MIDI client and ports while they are open; false when none are open.
    virtual bool getOpenMidiPortNames(IMIDIPorts::tNames& names) const;
    /// The device's virtual MIDI ports; null for a model whose MIDI goes to the unit's own MIDI port.
    virtual const MIDIDevice* getVirtualMidiDevice() const { return nullptr; }
    std::uint64_t getTransportClientKey() const { return m_nTransportKey.load(); }
    std::uint32_t getLEDOnLevel() const { return m_nLEDOnLevel.load(); }
    std::uint32_t getLEDOffLevel() const { return m_nLEDOffLevel.load(); }

    // Properties ('@Cln', 'LED0', 'LED1', 'MTpt'); float properties are the models'.
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    bool getFloatProperty(std::uint32_t id, float& value) const override;
    bool setFloatProperty(std::uint32_t id, float value) override;
    /// Accepts 'APP ' and 'MIDI' when they differ from the device mode, and chooses a focus client for it.
    void setDeviceMode(std::uint32_t mode) override;

    /// No effect: clients choose their MIDI ports with 'Mu'.
    bool subscribeToMidiEvents(std::uint32_t mask) override;
    bool getMIDITransportEnabled() const override;
    /// Stores the flag; enabling picks the first MIDI-role or mapping client as transport client when none
    /// is set, disabling forgets the transport client.
    bool setMIDITransportEnabled(bool enabled) override;
    /// The service's version number shifted right by 8 bits; false when it is below 256.
    bool getServiceVersion(std::uint32_t& version) const override;
    /// 0 in the base.
    bool getDeviceRevision(std::uint32_t& revision) const override;

    // Lifecycle, driven by the device class.
    virtual bool init();
    /// Clears the stored input state, so that the next report counts as the first.
    virtual void forgetValues();
    /// Connects the device: `connectDevice`, then its data and preferences; publishes 'DN' 'true' to every
    /// client when it worked. False, with nothing published, when the device or its serial number failed.
    bool connect(const USBDeviceOSHandle& handle);
    /// Disconnects the device, publishes 'DN' 0 and leaves instance mode.
    void disconnect();
    virtual void suspend();
    /// Announces the focus again to the focus client.
    virtual void resume();
    /// Sets every LED dark and, when connected, writes them; display models clear their displays too.
    virtual void turnAllDisplaysOff();

    // Clients.
    virtual void setClientManager(ClientManager* manager);
    ClientManager* getClientManager() const { return m_pClientManager.load(); }
    /// Registers the model's built-in clients and chooses the first focus client; nothing in the base.
    virtual void registerInternalClientsFor(std::shared_ptr<ControllerBase> self);
    /// Hands a built-in client to the client manager on an in-process connection named "internal"; without
    /// a manager the client is dropped.
    void registerInternalClientFor(std::shared_ptr<ControllerBase> self,
                                   std::unique_ptr<InternalClient> client,
                                   eCommunicationType communicationType);
    /// The mapping client over `handler`, talking as `communication`; none without a handler or a client
    /// manager. Answers the client, owned by the client manager, or null when none was registered.
    MappingClient* registerMappingClient(std::shared_ptr<ControllerBase> self,
                                         tMapHandlerHandle<MapHandler> handler,
                                         eCommunicationType communication);
    /// The built-in clients of most models: the mapping client over `handler` (when there is one), talking
    /// as `mappingCommunication`, and the sleep client; then the first focus client for `focusMode`. Answers
    /// the mapping client, owned by the client manager, or null when none was registered.
    MappingClient* registerMappingAndSleepClients(std::shared_ptr<ControllerBase> self,
                                                  tMapHandlerHandle<MapHandler> handler,
                                                  eCommunicationType mappingCommunication, eMode focusMode);
    /// After a connection: a device that starts in MIDI mode, still held by the sleep client, goes to MIDI
    /// mode.
    void enterStartupMidiMode();
    /// A request of the client `key` that the client manager does not answer itself; the reply is written
    /// into the record. False when it was not handled.
    virtual bool onClientRequest(std::uint64_t key, Message& message);
    /// The client has gone: its focus or transport role passes on.
    virtual void onClientRemoved(std::uint64_t key);
    virtual void onClientPropertiesChanged(std::uint64_t key, const ClientProperties& properties);

    // Event hooks of the input path that models take over: each forwards its record to the focus client
    // (none to the sleep client). Pedal, jog-wheel and touch records are forwarded as they are.
    virtual void onSwitchEvents(MsgSwitchesChanged& record);
    virtual void onPotiEvents(MsgPotisChanged& record);
    virtual void onEncoderEvents(MsgEncodersChanged& record);
    virtual void onPadEvents(MsgPadsChanged& record);

    // Decoders of the models' report parsers: `data` points at the control's first byte in the report.
    // Each sends at most one record, and none without a change.
    /// One bit per button, least significant first.
    void processButtons(const std::uint8_t* data, const Timestamp& t);
    /// One nibble per 4-bit encoder, the even encoder in the low nibble.
    void processEncoders(const std::uint8_t* data, const Timestamp& t);
    /// Four bytes per wheel: a 10-bit position and 22 bits of device time; `flag` goes into every entry.
    void processJogwheels(const std::uint8_t* data, const Timestamp& t, std::uint8_t flag);
    /// Six bytes per strip: three little-endian words, the last two the position pair.
    void processTouchstrips(const std::uint8_t* data, const Timestamp& t);
    /// The movements of `count` endless potentiometers, as potentiometer events: `move(i, delta)` is true
    /// with the movement of the i-th when it moved.
    void processERPMovements(std::size_t count, const Timestamp& t,
                             const std::function<bool(std::size_t, float&)>& move);

    // MIDI to the device, in buffers of at most 61 bytes through `sendMidiEventsToDevice`; dropped while
    // the device is not connected or has no MIDI ports.
    bool sendMIDIEvent(const MIDI::Event& event, eMidiPortType portType, std::uint32_t portIndex) override;
    void sendMIDIEvents(const std::vector<MIDI::Event>& events, eMidiPortType portType,
                        std::uint32_t portIndex) override;
    void sendMIDISysEx(const MIDI::SysEx& sysex, eMidiPortType portType, std::uint32_t portIndex) override;
    void sendMidiEvent(const Timestamp& t, eMidiPortType portType, const AB::Event& event) override;
    void sendMidiEvents(const Timestamp& t, eMidiPortType portType,
                        const std::list<std::shared_ptr<AB::Event>>& events) override;
    /// Bytes a MIDI message with this status byte takes (1 for data bytes and the other system bytes).
    static unsigned getMidiMessageLength(std::uint8_t status);

    /// Number of MIDI input parsing contexts of a port type (1 internal, 2 external).
    unsigned getMidiStateCount(eMidiPortType portType) const;

    // Focus.
    /// 'CC': the client moves to the front and, as the device mode allows, takes the focus.
    virtual bool onControllerAcquire(std::uint64_t key, Message& message);
    /// 'C-': the client moves to the back and the focus is chosen anew for the device mode.
    virtual bool onControllerRelease(std::uint64_t key, Message& message);
    /// Gives the focus to `key` (0: nobody) and sets the device mode from its type.
    virtual void setFocusClient(std::uint64_t key, bool notify);
    virtual void setFocusClientByID(std::uint32_t clientId, bool notify);
    /// The current client keeps the focus when its type belongs to `mode`; else the first client of the mode
    /// in list order, else a MIDI-role client, else the mapping client.
    virtual void chooseNewFocusClient(eMode mode, bool takeLock);
    /// Application mode becomes MIDI mode and back; instance mode goes back to the previous mode.
    void toggleMode();
    /// Stores the start-up mode; a built-in client holding the focus gives way to the new mode's client.
    void setStartupMode(eMode mode);

    /// True for LEDs that show transport state; only those are driven by the transport client.
    virtual bool isTransportLED(unsigned index) const;
    /// MIDI transport enabled, the device not in MIDI mode, and a focus client that asked for it ('IsT' 1).
    virtual bool needsTransportProcessing() const;

protected:
    /// Forwards a control-event record to the focus client unless it is the sleep client.
    void forwardEvents(Message& record);
    /// Asserts that `stop` ran: a controller deleted without it may have had a worker inside it.
    ~ControllerBase() override;

    // The two steps of `stop`, each overridden by the class that owns what it saves or stops; an override
    // does its own part first, then calls its base's.
    /// Writes the preferences that the class keeps; in the base, `onSaveUserPreferences` when the model
    /// asked for it with `saveUserPreferencesOnStop`.
    virtual void savePreferencesOnStop();
    /// For a model whose preferences on stop are its user preferences: `stop` saves them first.
    void saveUserPreferencesOnStop() { m_bSaveUserPreferencesOnStop = true; }
    /// Ends the device traffic and the workers that call into the class; afterwards no callback arrives.
    /// Nothing in the base.
    virtual void stopTraffic();

    // Hooks of the device kinds and models.
    virtual void preConnect();
    virtual void postConnect();
    virtual void preDisconnect();
    virtual void postDisconnect();
    virtual bool connectDevice(const USBDeviceOSHandle& handle) = 0;
    virtual void disconnectDevice() = 0;
    virtual void onDeviceModeWillChange(eMode newMode);
    /// Refreshes the LEDs in the base.
    virtual void onDeviceModeChanged();
    virtual void onLoadUserPreferences();
    virtual void onSaveUserPreferences();
    virtual void readDeviceData();
    virtual void writeDeviceData();
    /// Writes the device data in the base.
    virtual void onPotiCalibrationEnded(unsigned index);
    /// Applies the LED on and off levels to the model's LED output; nothing in the base.
    virtual void configureLEDBrightness(bool changed);

    // Request handlers by class letter; the base answers display and potentiometer requests.
    virtual bool onDisplayMessage(std::uint64_t key, Message& message);
    virtual bool onPadMessage(std::uint64_t key, Message& message);
    virtual bool onPedalMessage(std::uint64_t key, Message& message);
    virtual bool onPotiMessage(std::uint64_t key, Message& message);
    virtual bool onJogwheelMessage(std::uint64_t key, Message& message);
    virtual bool onDeviceSpecificMessage(std::uint64_t key, Message& message);
    /// An 'MS' request of the focus or transport client: the MIDI goes out to the device.
    virtual void onMidiMessage(std::uint64_t key, Message& message);
    /// Writes one buffer of MIDI bytes to the device's port of this type.
    virtual void sendMidiEventsToDevice(eMidiPortType portType, const USBMidiBuffer& buffer) = 0;

    /// Sizes the MIDI input contexts: `internalCount` of port type 1, then `externalCount` of type 2.
    void setMidiStateCounts(unsigned internalCount, unsigned externalCount);
    /// MIDI bytes from the device's virtual port: parsed per port, and handed as 'MS' records to the focus
    /// client when it subscribed to the port type; otherwise they only advance the parser.
    void deliverMidiInput(eMidiPortType portType, unsigned portIndex, const std::uint8_t* data,
                          std::size_t length, const Timestamp& t);
    /// MIDI bytes from the legacy driver (port indices 64 and up are the external ports). Messages collect
    /// over the buffers of one batch; after its last buffer, in MIDI mode, they go to a MIDI-role client
    /// that subscribed to the port type or a mapping client for external ports. False when the bytes
    /// belong to no port (after a last buffer the caller starts its next read either way).
    bool deliverDriverMidiInput(eMidiPortType portType, unsigned portIndex, const std::uint8_t* data,
                                std::size_t length, const Timestamp& t, bool lastOfBatch);
    /// MIDI bytes of a port that reach the clients only in MIDI mode: parsed per port; with `complete`, in
    /// MIDI mode, what they completed goes to a MIDI-role focus client that subscribed to the port type or,
    /// for external ports, the mapping client; then the collected messages are dropped in every mode. False
    /// when the bytes belong to no port.
    bool deliverMidiModeInput(eMidiPortType portType, unsigned portIndex, const std::uint8_t* data,
                              std::size_t length, const Timestamp& t, bool complete);
    /// A model that sends the device's MIDI its own way sets this: driver MIDI input is then ignored.
    void setOwnMidi(bool ownMidi) { m_bOwnMidi.store(ownMidi); }
    bool isOwnMidi() const { return m_bOwnMidi.load(); }
    /// A device kind whose connection failed after the device opened (its streams did not start).
    void markDisconnected() { m_bConnected.store(false); }

    /// Sends `message` to the client `key` only.
    void publishToClient(std::uint64_t key, Message& message);
    /// Sends `message` to every client of this controller but `exceptKey` (0: to all).
    void publishToAll(Message& message, std::uint64_t exceptKey = 0);

    // The preferences and settings that every model keeps alike, under keys made of `prefix` (the device
    // name, or the name with the unit number) and the setting's name.
    /// " StartInMidiMode" (only when present: the start-up mode), " LEDLevel On" (100 when missing) and
    /// " LEDLevel Off" (0 when missing); the levels are used as read. Each key missing under `prefix` is
    /// read under `olderPrefix` when one is given (older keys are read, never written).
    void loadModelPreferences(const std::string& prefix, const std::string& olderPrefix = std::string());
    /// Writes the three keys of `loadModelPreferences`.
    void saveModelPreferences(const std::string& prefix) const;
    /// The class-wide lock for application of a model: " LockForApp", only when the key is present (under
    /// `prefix`, else under `olderPrefix` when one is given).
    static void loadLockForApp(const std::string& prefix, std::atomic<bool>& locked,
                               const std::string& olderPrefix = std::string());
    /// 'DgL' answers "true" or 0 at +20; 'DsL' takes (+20 == "true") and writes the key when it changed.
    /// False for any other code.
    static bool onLockForAppMessage(const std::string& prefix, std::atomic<bool>& locked, Message& message);
    /// True when a client other than the sleep client holds the focus, read under the focus lock: the
    /// lock for application keeps such a client's device in application mode.
    bool isHeldByApplication() const;
    /// The class-wide lock `locked` is set and keeps an application's device: in application mode and held
    /// by an application, a completed mode toggle stays unanswered.
    bool lockKeepsDevice(const std::atomic<bool>& locked) const;

    void setSerialNumberText(std::string serial) { m_strSerialNumber = std::move(serial); }
    /// The stored start-up mode without side effects (preference loading).
    void storeStartupMode(eMode mode) { m_eStartupMode.store(mode); }
    void storeLEDLevels(std::uint32_t onLevel, std::uint32_t offLevel);

    Poti* getPoti(std::size_t index) const;
    /// The potentiometers `indices` (faders) have no centre detent; an index without a potentiometer is
    /// passed over.
    void disableCenters(const unsigned* indices, std::size_t count);
    template <class TIndices>
    void disableCenters(const TIndices& indices)
    {
        disableCenters(std::data(indices), std::size(indices));
    }
    std::size_t getPotiCount() const { return m_vecPotis.size(); }
    std::int32_t getPotiIdOffset() const { return m_nPotiIdOffset; }
    void setPotiIdOffset(std::int32_t offset) { m_nPotiIdOffset = offset; }

    /// The input state of the decoders, cleared by `forgetValues`.
    std::vector<bool> m_vecButtonStates;
    std::vector<std::int32_t> m_vecEncoderValues;
    /// Sized by the models with jog wheels.
    std::vector<std::int32_t> m_vecJogwheelValues;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> m_vecTouchValues;
    /// Held by the models while they read or write the device's flash data.
    std::mutex m_mtxDeviceData;

private:
    struct MidiState;
    class MidiBufferWriter;

    enum eGate
    {
        eGateDenied,
        eGateAll,
        eGateTransportOnly,
        eGateNoTransport,
    };

    /// The parsing context of a port, or none.
    MidiState* findMidiState(eMidiPortType portType, unsigned portIndex) const;
    /// Sends the collected events and SysEx messages of `state` to `key` as 'MS' records.
    void sendCollectedMidi(std::uint64_t key, MidiState& state, eMidiPortType portType, const Timestamp& t);
    bool canSendMidi() const;
    /// The processing-time trace of a MIDI send when the trace code asks for it.
    void traceMidiTiming(eMidiPortType portType, const Timestamp& stamp, const Timestamp& arrival) const;

    /// Clears the focus key, type and properties (under the focus lock).
    void clearFocus();
    /// The property echo after a successful 'Vsu' or 'Vsf'.
    void echoProperty(std::uint64_t key, std::uint32_t id, bool isFloat);
    bool onTransportRequest(std::uint64_t key, Message& message);
    /// Which LEDs a requester may drive ('lu', 'lU', 'MS' and model codes).
    eGate evaluateGate(std::uint64_t key) const;
    bool onGatedRequest(std::uint64_t key, Message& message);
    void setLEDLevelsByIndex(const Message& message, eGate gate);
    void setLEDLevelsInBulk(std::uint64_t key, const Message& message, eGate gate);
    void queryPotis(std::uint64_t key, const Message& message);
    bool onExactRequest(std::uint64_t key, Message& message, bool& handled);

    const std::string m_strDeviceName;
    std::string m_strSerialNumber;
    bool m_bInitialised = false;
    std::atomic<USBDeviceOSHandle> m_nDeviceHandle{0};
    std::atomic<bool> m_bConnected{false};

    std::vector<std::unique_ptr<Poti>> m_vecPotis;
    std::int32_t m_nPotiIdOffset = 0;
    std::atomic<std::uint32_t> m_nLEDOnLevel{100};
    std::atomic<std::uint32_t> m_nLEDOffLevel{0};
    std::atomic<unsigned> m_nMaxRequestSize{0};

    mutable std::recursive_mutex m_mtxFocus;
    std::atomic<std::uint64_t> m_nFocusKey{0};
    /// Copies of the focus client's type and kind flag, for the readers without the lock.
    std::atomic<std::uint32_t> m_nFocusType{eClientRolePrimary};
    std::atomic<std::uint32_t> m_nFocusKindFlag{0};
    ClientProperties m_aFocusProperties;

    mutable std::recursive_mutex m_mtxTransport;
    std::atomic<std::uint64_t> m_nTransportKey{0};
    ClientProperties m_aTransportProperties;

    std::atomic<ClientManager*> m_pClientManager{nullptr};

    std::atomic<eMode> m_eDeviceMode{eModeApplication};
    std::atomic<eMode> m_eStartupMode{eModeApplication};
    std::atomic<eMode> m_ePreviousMode{eModeMidi};
    std::atomic<bool> m_bMIDITransportEnabled{false};

    /// Internal-port contexts first, then the external ones.
    std::vector<std::unique_ptr<MidiState>> m_vecMidiStates;
    unsigned m_nInternalMidiStates = 0;
    unsigned m_nExternalMidiStates = 0;
    std::atomic<bool> m_bOwnMidi{false};
    std::atomic<bool> m_bStopped{false};
    /// Set by `saveUserPreferencesOnStop`, in the model's constructor.
    bool m_bSaveUserPreferencesOnStop = false;
};

} // namespace VX::HWL2::SERVER
