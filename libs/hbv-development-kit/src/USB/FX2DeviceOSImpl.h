#pragma once

#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/FX2Driver.h"
#include "vx/hwl2/USBDeviceOSImpl.h"

#include <array>
#include <memory>
#include <mutex>

namespace VX::HWL2
{

/// The driver side of an `FX2Device`: the connection to the legacy driver, the fixed stream buffers the
/// driver fills, the mapped memories and the wake port that brings completions to the subscribing loop.
class FX2Device::OSImpl : public USBDevice::OSImpl
{
public:
    OSImpl(std::shared_ptr<USB::IBackend> backend, FX2Device& owner);
    ~OSImpl() override;

    bool connect(USBDeviceOSHandle handle) override;
    void disconnect() override;
    bool getDeviceInfo(USBDeviceInfo& info) const override;
    bool getDriverVersion(std::string& version) const override;
    bool getDriverVersion(unsigned& version) const override;

    bool subscribeToEvents();
    bool triggerAsyncMidiRead();

    /// Null while closed.
    FX2::IDriverConnection* getConnection() const { return m_pConnection.get(); }
    std::uint8_t* getDisplayMemory() const { return m_pDisplayMemory; }

    /// Device information with up to three retries while the driver has not read the device yet.
    static bool getQuarvUSBDeviceInfo(FX2::IDriverConnection* connection,
                                      std::array<std::uint8_t, FX2::s_nDeviceInfoSize>& info);
    /// Device capabilities, retried the same way.
    static bool getQuarvUSBDeviceSpec(FX2::IDriverConnection* connection,
                                      std::array<std::uint8_t, FX2::s_nDeviceSpecSize>& deviceInfo);
    static bool getDeviceInfo(FX2::IDriverConnection* connection, USBDeviceInfo& info, bool withStrings);

    /// The numeric form of a driver version text ("V 1.2.30.4": 0x01021E04) OR-ed into `version`.
    static void parseDriverVersion(const std::string& text, unsigned& version);

private:
    class tWakePort;

    /// A stream buffer as the driver left it at a completion, time stamp first (the largest stream's size).
    using tStreamCopy = std::array<std::uint8_t, 136>;

    bool asyncConnect(FX2::eAsyncCmd command);
    /// `stream`: the buffer of a digital, analog or encoder stream copied when the driver posted.
    void onCompletion(FX2::eAsyncCmd command, const std::uint64_t* args, std::uint32_t count,
                      const tStreamCopy& stream);
    void deliverMidi(const std::uint8_t* records, std::uint32_t stride, std::uint32_t count, bool stamped);

    FX2Device& m_rOwner;
    std::unique_ptr<FX2::IDriverConnection> m_pConnection;
    std::shared_ptr<tWakePort> m_pWakePort;
    std::uint8_t* m_pDisplayMemory = nullptr;
    std::uint8_t* m_pPadMemory = nullptr;
    std::array<std::uint8_t, 40> m_aDigital{};
    std::array<std::uint8_t, 136> m_aAnalog{};
    std::array<std::uint8_t, 72> m_aERP{};
    std::array<std::uint8_t, 640> m_aMidi{};
};

} // namespace VX::HWL2
