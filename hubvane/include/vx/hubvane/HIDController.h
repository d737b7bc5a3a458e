#pragma once

#include "vx/hubvane/USBController.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VX::HWL2
{
class HIDDevice;
class HIDReport;
} // namespace VX::HWL2

namespace VX::HWL2::SERVER
{

class ERP;
class MappingClient;
class MIDIDevice;

/// A service controller of a HID device: input reports arrive on the main loop and go to the model's
/// `processInputReport`; report reads and writes for the models; the endless-encoder decoders; and, when
/// the model makes one, the virtual MIDI port that carries the device's MIDI.
///
/// The virtual port's input runs on the MIDI system's thread: `stopTraffic` (the handle's stop, on the
/// complete object) calls `shutdown`, which stops the port and the device before any destructor runs.
class HIDController : public USBController
{
public:
    /// The sizes of a deck's two input reports: the switches' (id 1) and the analog values' (id 2).
    struct tDeckReportSizes
    {
        std::uint32_t nSwitch;
        std::uint32_t nAnalog;
    };

    HIDController(std::string deviceName, const ControllerUIConfig& config);

protected:
    ~HIDController() override;

public:
    /// MIDI states of one port of each type, the port's input and the device's input reports wired here.
    bool init() override;
    void forgetValues() override;
    /// Forgets the counters and the LED report cache; the LEDs stay as they are.
    void suspend() override;
    /// Reads the device's state again, then announces the focus.
    void resume() override;
    /// Stops the virtual MIDI port and closes the device; no callbacks run afterwards.
    void shutdown() override;

    // Hooks of the models.
    /// Polls the device's current state (at connect and resume); in the base, the model's fixed input
    /// reports.
    virtual void readInputReports();
    /// Decodes one input report; in the base, hands the single (or switch) input report to
    /// `processInputData` and a deck's analog report to `processAnalogData`.
    virtual void processInputReport(const HIDReport& report, const Timestamp& t);
    /// MIDI from the virtual port.
    virtual void processMidiData(eMidiPortType portType, std::uint8_t portIndex, const std::uint8_t* data,
                                 unsigned length, const Timestamp& t);

    // Report operations.
    virtual USBDeviceInfo getHIDDeviceInfo() const;
    virtual bool getHIDInputReport(HIDReport& report);
    virtual bool getHIDFeatureReport(HIDReport& report);
    virtual bool sendHIDOutputReport(const HIDReport& report);
    virtual bool sendHIDFeatureReport(const HIDReport& report);
    virtual void subscribeToHIDInputReports();

    /// One little-endian word per potentiometer.
    void processPotis(const std::uint8_t* data, const Timestamp& t);
    /// One little-endian counter word per endless encoder.
    void processERPs(const std::uint8_t* data, const Timestamp& t);

    MIDIDevice* getVirtualMidiPort() const { return m_pMidiPort.get(); }
    bool getOpenMidiPortNames(IMIDIPorts::tNames& names) const override;
    const MIDIDevice* getVirtualMidiDevice() const override { return m_pMidiPort.get(); }
    /// The device; display drivers send their reports to it directly.
    HIDDevice& getHIDDevice() const { return *m_pHIDDevice; }

protected:
    void postConnect() override;
    void postDisconnect() override;
    /// To the virtual port when the model has one; otherwise dropped.
    void sendMidiEventsToDevice(eMidiPortType portType, const USBMidiBuffer& buffer) override;

    /// For a model whose whole state comes in one input report: `id`, of at least `size` bytes.
    void setSingleInputReport(std::uint8_t id, std::uint32_t size);
    /// For a deck whose state comes in two input reports: the switch report (id 1) and the analog report
    /// (id 2), each taken when it has at least its size.
    void setDeckInputReports(const tDeckReportSizes& sizes);
    /// The payload of the single input report, or of a deck's switch report; nothing in the base.
    virtual void processInputData(const std::uint8_t* data, const Timestamp& t);
    /// The payload of a deck's analog report; nothing in the base.
    virtual void processAnalogData(const std::uint8_t* data, const Timestamp& t);
    /// Polls input report `id` of `size` bytes (on the heap when it does not fit in place); a report that
    /// came goes to `processInputReport` stamped `t`.
    void pollInputReport(std::uint8_t id, std::uint32_t size, const Timestamp& t);
    /// The models' constructors hand over their virtual MIDI port.
    void setVirtualMidiPort(std::unique_ptr<MIDIDevice> port);
    /// After `init`: the port in use stops and goes, `port` takes its place with its input wired here (the
    /// multi-unit models name their port after the unit). Started by the next `postConnect`.
    void replaceVirtualMidiPort(std::unique_ptr<MIDIDevice> port);
    /// Before the base's `postConnect` of a model that runs up to four units: when the unit's device ID is
    /// not the one its port was made for, the port "<name> - <id + 1>" replaces it and `mappingClient`
    /// (when there is one) takes the ID. A change while connected waits for the next connection.
    void followUnitDeviceID(std::uint8_t id, MappingClient* mappingClient);
    /// As above for a port named "<portName> - <id + 1>", with the input and output suffixes only when
    /// `splitNames` (the keyboards' DAW port has none).
    void followUnitDeviceID(std::uint8_t id, MappingClient* mappingClient, const std::string& portName,
                            bool splitNames);

    /// The levels last written per LED; 0xFF makes the next update write the LED.
    std::vector<std::uint8_t> m_vecLEDReportCache;
    /// Guards the cache (the update thread and a mode toggle on the input thread both update). Most models
    /// hold it from reading the levels until their reports went out (`LEDUpdate::ifChangedLocked`), so a
    /// later state is never sent before an earlier one; the models whose sending can reach their LED
    /// update again on the same thread hold it only to compare with and to write the cache
    /// (`ChangedLEDReports::sendLocked`).
    std::mutex m_mtxLEDReports;

private:
    void forgetCounters();
    void wireVirtualMidiPort();

    HIDDevice* m_pHIDDevice;
    /// The single input report; size 0 when the model has none.
    std::uint8_t m_nSingleReportId = 0;
    std::uint32_t m_nSingleReportSize = 0;
    /// A deck's analog report; size 0 when the model has none.
    std::uint32_t m_nAnalogReportSize = 0;
    std::unique_ptr<MIDIDevice> m_pMidiPort;
    /// The unit the port was named for (units start as 0).
    std::uint8_t m_nPortDeviceID = 0;
    std::vector<std::unique_ptr<ERP>> m_vecERPs;
    /// The raw words `processPotis` fed last, and `Poti::getSettingsChangeCount` then; empty until the
    /// first report. A word fed again is skipped while the count stays: the potentiometer would report
    /// nothing, and reading each of them (one heap object apiece) costs a report most of its decode.
    std::vector<std::uint16_t> m_vecPotiWords;
    std::uint64_t m_nPotiSettingsCount = 0;
};

} // namespace VX::HWL2::SERVER
