#pragma once

#include "vx/hubvane/USBController.h"
#include "vx/hwl2/server/FX2ERP.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace VX::HWL2
{
class FX2Device;
struct FX2DeviceFeatures;
struct FX2DeviceConfiguration;
} // namespace VX::HWL2

namespace VX::HWL2::SERVER
{

class FX2Pedal;

/// A service controller of a legacy bulk-driver device: it declares the device's inputs, receives the
/// driver's stream callbacks on the main loop (analog and digital inputs, endless encoders, pads, MIDI),
/// owns the encoder and pedal decoders and answers the pedal requests.
class FX2Controller : public USBController, public IFX2ERPOwner
{
public:
    FX2Controller(std::string deviceName, const ControllerUIConfig& config);

protected:
    ~FX2Controller() override;

public:
    /// Features, MIDI states, thresholds and the driver callbacks of the inputs the model has.
    bool init() override;
    void forgetValues() override;
    /// Forgets the counters and switches the LEDs off.
    void suspend() override;
    /// The revision the driver reports; false while not connected.
    bool getDeviceRevision(std::uint32_t& revision) const override;
    std::uint8_t getERPMinDiff() const override;

    /// The inputs of a model whose device has a fixed set, told to the driver at init with both MIDI ports:
    /// encoders, switches, analog inputs and their threshold, pads.
    struct tInputs
    {
        std::uint8_t nERPs = 0;
        std::uint8_t nDigital = 0;
        std::uint8_t nAnalog = 0;
        std::uint8_t nAnalogThreshold = 2;
        std::uint8_t nPads = 0;
    };

    /// The inputs `setDeviceInputs` gave; without them, as many as the configuration's encoders, pedals
    /// and switches.
    virtual void initDeviceFeatures(FX2DeviceFeatures& features);
    /// Byte 0 = 2; byte 1 the pedals whose tip is not sampled, byte 2 those used as switches. False
    /// without pedals.
    virtual bool getDeviceConfiguration(FX2DeviceConfiguration& configuration) const;
    /// Writes the configuration when connected and there is one.
    virtual void configureDevice();
    /// The two report bytes of encoder `index`; false in the base.
    virtual bool getERPBytePosition(int index, int& first, int& second);

    virtual void processAnalogInputs(const std::uint8_t* data, const Timestamp& t);
    virtual void processDigitalInputs(const std::uint8_t* data, const Timestamp& t);
    virtual void processERPs(const std::uint8_t* data, const Timestamp& t);
    virtual void processPadData(const std::uint8_t* data, const Timestamp& t);
    /// Two bytes per pedal, big-endian unless `littleEndian`.
    virtual void processPedals(const std::uint8_t* data, const Timestamp& t, bool littleEndian);
    /// One driver MIDI buffer; after the last of a batch the next read starts.
    virtual void processMidiData(eMidiPortType portType, const USBMidiBuffer& buffer, const Timestamp& t,
                                 bool lastOfBatch);

    FX2Pedal* getPedal(std::size_t index) const;
    std::size_t getPedalCount() const { return m_vecPedals.size(); }
    /// The decoder of endless encoder `index`, or null.
    FX2ERP* getERP(std::size_t index) const
    {
        return index < m_vecERPs.size() ? m_vecERPs[index].get() : nullptr;
    }

    /// The pedal's stored settings under "<deviceName> Pedal <index> ...": tip sampling and switch use
    /// (when `withTipAndSwitch`), then its learned low and high positions. Settings not stored leave
    /// the pedal's own; a position that is not a number up to 1 counts as not stored.
    static void readPedalValues(const char* deviceName, FX2Pedal& pedal, bool withTipAndSwitch);
    /// Stores the low and high positions and, when `withTipAndSwitch`, tip sampling and switch use (0/1).
    static void savePedalValues(const char* deviceName, const FX2Pedal& pedal, bool withTipAndSwitch);

protected:
    /// Subscribes to the driver's streams and starts the MIDI reads; a failure closes the device again.
    void postConnect() override;
    void sendMidiEventsToDevice(eMidiPortType portType, const USBMidiBuffer& buffer) override;
    bool onPedalMessage(std::uint64_t key, Message& message) override;

    FX2Device& getFX2Device() const { return *m_pFX2Device; }
    /// In the model's constructor: the device's fixed inputs.
    void setDeviceInputs(const tInputs& inputs) { m_oInputs = inputs; }

private:
    bool hasMidiPorts() const;

    FX2Device* m_pFX2Device;
    std::vector<std::unique_ptr<FX2ERP>> m_vecERPs;
    std::vector<std::unique_ptr<FX2Pedal>> m_vecPedals;
    std::optional<tInputs> m_oInputs;
};

} // namespace VX::HWL2::SERVER
