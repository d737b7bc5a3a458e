#pragma once

#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/Timestamp.h"
#include "vx/hwl2/USBDevice.h"
#include "vx/hwl2/USBMidiBuffer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace VX::HWL2
{

/// What a device of the legacy driver has, filled at connection from the driver (or from the built-in
/// table when the driver does not say); the controllers describe what they process with one of their own.
struct FX2DeviceFeatures
{
    std::uint16_t nRevision = 0;
    std::string strDriverVersion;
    std::uint8_t nERPCount = 0;
    std::uint8_t nERPThreshold = 5;
    std::uint8_t nAnalogInputCount = 0;
    std::uint8_t nAnalogThreshold = 2;
    std::uint8_t nDigitalInputCount = 0;
    /// Stored only.
    std::uint8_t nOutputCount = 0;
    /// Set by the controllers for their own use.
    std::uint8_t nPadCount = 0;
    /// Further capability bytes of the driver, stored only.
    std::uint8_t nC8 = 0;
    std::uint8_t nC7 = 0;
    std::uint8_t nC10 = 0;
    std::uint8_t nC9 = 0;
    std::uint8_t nMidiPort1 = 0;
    std::uint8_t nMidiPort2 = 0;
};

/// The 32-byte configuration block that the controller fills and `FX2Device::writeConfiguration` sends.
struct FX2DeviceConfiguration
{
    std::array<std::uint8_t, 32> aBytes{};
};

/// A device of the maker's legacy bulk driver: identity and capabilities from the driver, the input streams
/// (digital, analog, encoders, pad samples, MIDI) delivered as callbacks on the loop of the thread that
/// subscribed, and the synchronous writes of the models (outputs, configuration, flash user data, display
/// transfers, MIDI). Writes take no lock of their own; the driver accepts concurrent calls.
class FX2Device : public USBDevice
{
public:
    class OSImpl;

    using tInputCallback = std::function<void(const unsigned char* data, const Timestamp& time)>;
    using tMidiCallback = std::function<void(eMidiPortType port, const USBMidiBuffer& buffer,
                                             const Timestamp& time, bool last)>;

    FX2Device();
    ~FX2Device() override;

    void setAnalogInputsCallback(const tInputCallback& callback) { m_fnAnalog = callback; }
    void setDigitalInputsCallback(const tInputCallback& callback) { m_fnDigital = callback; }
    void setERPInputsCallback(const tInputCallback& callback) { m_fnERP = callback; }
    void setPadDataCallback(const tInputCallback& callback) { m_fnPads = callback; }
    void setMidiDataCallback(const tMidiCallback& callback) { m_fnMidi = callback; }

    /// Take effect at the next `subscribeToEvents`.
    void setAnalogThreshold(unsigned char threshold) { m_aFeatures.nAnalogThreshold = threshold; }
    void setERPThreshold(unsigned char threshold) { m_aFeatures.nERPThreshold = threshold; }

    const FX2DeviceFeatures& getFeatures() const { return m_aFeatures; }
    FX2DeviceFeatures& getFeatures() { return m_aFeatures; }

    /// Starts the input streams the device has, delivered on the calling thread's `RunLoop`; false when not
    /// connected, without a loop, or when a stream cannot be started.
    bool subscribeToEvents();
    /// Arms one delivery of the MIDI stream (up to 5 attempts).
    bool triggerAsyncMidiRead();

    bool writeAnalogIO(const unsigned char* data, unsigned int length);
    /// At most 8 bytes, sent in a zeroed 8-byte block.
    bool writeDigitalIO(const unsigned char* data, unsigned int length);
    bool writeConfiguration(const FX2DeviceConfiguration& configuration);
    bool setDirectMonitorState(unsigned int state);
    /// User data in the flash, in 32-byte blocks from `firstBlock` on (block numbers wrap at 256).
    bool readDeviceUserData(unsigned int firstBlock, unsigned char* data, unsigned int length);
    bool writeDeviceUserData(unsigned int firstBlock, const unsigned char* data, unsigned int length);

    /// Short display transfers: one command byte, a command and its value, or up to 63 data bytes.
    bool sendDisplayCommand(unsigned char command);
    bool sendDisplayCommand(unsigned char command, unsigned char value);
    bool sendDisplayData(const unsigned char* data, unsigned int length);
    /// Long display transfers through the display memory (only devices that map it): the command byte and
    /// up to 65532 data bytes in one call.
    bool sendDisplayCommandLong(unsigned char display, unsigned char command);
    bool sendDisplayCommandLong(unsigned char display, unsigned char command, const unsigned char* data,
                                unsigned int length);

    bool sendMidiEvents(eMidiPortType port, const USBMidiBuffer& buffer);

    /// The driver's version as a number (bytes of up to four components); false when it is 0.
    bool getDriverVersion(unsigned int& version) const;
    using USBDevice::getDriverVersion;

private:
    friend class OSImpl;
    OSImpl& getFX2Impl() const;

    FX2DeviceFeatures m_aFeatures;
    tInputCallback m_fnAnalog;
    tInputCallback m_fnDigital;
    tInputCallback m_fnERP;
    tInputCallback m_fnPads;
    tMidiCallback m_fnMidi;
};

} // namespace VX::HWL2
