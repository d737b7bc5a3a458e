#pragma once

#include "vx/hubvane/ControllerBase.h"
#include "vx/hubvane/InstanceModeClient.h"
#include "vx/hubvane/InternalClient.h"
#include "vx/hwl2/MapHandlerHandle.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::TESTING
{
class FakeLCDDisplay;
class TestMapHandler;
} // namespace VX::HWL2::TESTING

namespace VX::HBV1::TESTING
{

class TestInstanceThread;

/// A test model of the service controller base, without USB: connecting succeeds (or fails) as the test
/// says and gives the serial number it sets. It keeps an LED store, records every LED write, MIDI request
/// and hook call, and registers the built-in clients the test asks for: the mapping client around a test
/// map handler, the sleep-mode client and the instance client with a recording screen thread.
class TestServerController : public HWL2::SERVER::ControllerBase
{
public:
    struct tBuiltIns
    {
        bool m_bMapping = true;
        eCommunicationType m_eMappingCommunication = eCommunicationQueued;
        bool m_bSleep = false;
        bool m_bInstance = false;
    };

    /// 8 LEDs, 8 buttons, 2 potentiometers unless `config` says otherwise.
    explicit TestServerController(std::string deviceName,
                                  const HWL2::ControllerUIConfig& config = getDefaultConfig());

protected:
    ~TestServerController() override;

public:
    static HWL2::ControllerUIConfig getDefaultConfig();

    // What the test sets.
    void setBuiltIns(const tBuiltIns& builtIns) { m_aBuiltIns = builtIns; }
    /// The map handler the mapping client gets; a `TestMapHandler` of this controller when not set.
    void setMapHandlerFactory(
        std::function<HWL2::tMapHandlerHandle<HWL2::MapHandler>(TestServerController&)> factory);
    void setConnectResult(bool connects, std::string serial);
    void setTransportLEDs(std::set<unsigned> leds) { m_setTransportLEDs = std::move(leds); }
    void setDisplayCount(std::uint32_t count);
    void setHasDeviceID(bool hasId) { m_bHasDeviceID = hasId; }
    void setFirmwareVersion(std::uint32_t version) { m_nFirmwareVersion = version; }
    void setDriverVersion(std::string text) { m_strDriverVersion = std::move(text); }

    // What the test reads.
    std::vector<std::uint8_t> getLEDLevels() const;
    /// The force flag of every `updateLEDs`, in order.
    std::vector<bool> getLEDUpdates() const;
    /// Keys of the clients whose 'MS' requests reached the MIDI path, in order.
    std::vector<std::uint64_t> getMidiRequests() const;
    /// A MIDI buffer written to the device.
    struct tMidiOutput
    {
        HWL2::eMidiPortType m_ePortType;
        std::uint8_t m_nPortIndex;
        std::vector<std::uint8_t> m_vecBytes;
    };
    /// Every MIDI buffer written to the device, in order.
    std::vector<tMidiOutput> getMidiOutput() const;
    /// Sets the MIDI input contexts (one of each port type unless said otherwise).
    void setJogwheelCount(std::size_t count) { m_vecJogwheelValues.assign(count, -999); }
    void setMidiPorts(unsigned internalCount, unsigned externalCount)
    {
        setMidiStateCounts(internalCount, externalCount);
    }
    /// Hook calls in order ("willChange:MIDI", "modeChanged", "brightness", "loadPrefs", "savePrefs",
    /// "readData", "writeData", "connectDevice", "disconnectDevice", "deviceSpecific:<code>").
    std::vector<std::string> getHooks() const;
    void clearRecords();
    HWL2::TESTING::FakeLCDDisplay* getDisplay() const { return m_pDisplay.get(); }
    /// The built-in clients as registered (owned by their connections).
    HWL2::TESTING::TestMapHandler* getTestMapHandler() const { return m_pTestMapHandler; }
    TestInstanceThread* getTestInstanceThread() const { return m_pTestInstanceThread; }
    std::uint8_t getDeviceIDValue() const { return m_nDeviceID; }

    // The LED store and the device.
    bool setLEDLevelByte(std::uint32_t led, std::uint8_t level) override;
    bool updateLEDs(bool force) override;
    HWL2::Interfaces::LCDDisplay* getLCDDisplayInterface() override;
    bool getDeviceID(std::uint8_t& id) const override;
    void setDeviceID(std::uint8_t id) override;
    bool getFirmwareVersion(std::uint32_t& version) const override;
    bool getDriverVersion(std::string& text) const override;
    bool getSerialNumber(std::string& text) const override;
    bool isTransportLED(unsigned index) const override;

    void registerInternalClientsFor(std::shared_ptr<HWL2::SERVER::ControllerBase> self) override;

    using ControllerBase::deliverDriverMidiInput;
    using ControllerBase::deliverMidiInput;
    using ControllerBase::disableCenters;
    using ControllerBase::getPoti;
    using ControllerBase::getSerialNumberText;
    using ControllerBase::setPotiIdOffset;

protected:
    bool connectDevice(const HWL2::USBDeviceOSHandle& handle) override;
    void disconnectDevice() override;
    void onMidiMessage(std::uint64_t key, HWL2::Message& message) override;
    void sendMidiEventsToDevice(HWL2::eMidiPortType portType, const HWL2::USBMidiBuffer& buffer) override;
    void onDeviceModeWillChange(eMode newMode) override;
    void onDeviceModeChanged() override;
    void configureLEDBrightness(bool changed) override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    void readDeviceData() override;
    void writeDeviceData() override;
    bool onDeviceSpecificMessage(std::uint64_t key, HWL2::Message& message) override;

    void record(std::string hook);

private:
    tBuiltIns m_aBuiltIns;
    std::function<HWL2::tMapHandlerHandle<HWL2::MapHandler>(TestServerController&)> m_fnMapHandlerFactory;
    bool m_bConnects = true;
    std::string m_strConnectSerial = "TEST-1";
    std::set<unsigned> m_setTransportLEDs;
    std::unique_ptr<HWL2::TESTING::FakeLCDDisplay> m_pDisplay;
    bool m_bHasDeviceID = false;
    std::uint8_t m_nDeviceID = 0;
    std::uint32_t m_nFirmwareVersion = 0;
    std::string m_strDriverVersion;
    HWL2::TESTING::TestMapHandler* m_pTestMapHandler = nullptr;
    TestInstanceThread* m_pTestInstanceThread = nullptr;

    mutable std::mutex m_mtxRecords;
    std::vector<std::uint8_t> m_vecLEDLevels;
    std::vector<bool> m_vecLEDUpdates;
    std::vector<std::uint64_t> m_vecMidiRequests;
    std::vector<tMidiOutput> m_vecMidiOutput;
    std::vector<std::string> m_vecHooks;
};

/// A screen thread of the instance client that draws nothing and counts its drawing passes.
class TestInstanceThread : public HWL2::SERVER::InstanceModeClient::UpdateThread
{
public:
    explicit TestInstanceThread(HWL2::SERVER::ControllerBase* controller) : UpdateThread(controller) {}

    int getDrawCount() const { return m_nDraws.load(); }
    int getUpdateCount() const { return m_nUpdates.load(); }

protected:
    void drawDisplays(std::uint32_t mask) override;
    void onInstancesUpdated() override { ++m_nUpdates; }

private:
    std::atomic<int> m_nDraws{0};
    std::atomic<int> m_nUpdates{0};
};

/// A built-in client that stands in for an application or a test's own client: properties as the test
/// gives them, every message recorded (a copy of its bytes), requests sent into the service's request
/// path. A test may hold its delivery (`block`) to fill a queued connection's ring.
class RecordingClient : public HWL2::SERVER::InternalClient
{
public:
    RecordingClient(std::uint32_t clientType, std::string name, std::uint32_t midiPortMask = 0);

    void onMessage(HWL2::Message& message) override;
    bool request(HWL2::Message& message) const { return sendRequest(message); }

    /// Every message received, in order, as bytes (header included).
    std::vector<std::vector<std::uint8_t>> getMessages() const;
    /// The value at +16 of every message of `code`, in order.
    std::vector<std::uint32_t> getWords(std::uint32_t code, std::size_t offset = 16) const;
    /// Every message of `code` received, in order, as bytes.
    std::vector<std::vector<std::uint8_t>> getMessagesOf(std::uint32_t code) const;
    std::size_t getMessageCount() const;
    void clear();

    /// The next delivery waits inside `onMessage` until `release`; `isBlocked` tells when it waits.
    void block();
    void release();
    bool isBlocked() const;

private:
    mutable std::mutex m_mtx;
    std::condition_variable m_cvRelease;
    bool m_bBlockNext = false;
    bool m_bWaiting = false;
    std::vector<std::vector<std::uint8_t>> m_vecMessages;
};

} // namespace VX::HBV1::TESTING
