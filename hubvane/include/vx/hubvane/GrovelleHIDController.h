#pragma once

#include "vx/hubvane/GrooveBoxSwitchWalk.h"
#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/IPadControlOwner.h"
#include "vx/hwl2/MapHandlerHandle.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VX::HWL2
{
class MapHandler;
} // namespace VX::HWL2

namespace VX::HWL2::SERVER
{

class InternalClient;
class PadControlImplementation;

/// The HID controller base of the groove boxes with pads: a HID controller that owns the pad interface,
/// which runs at the pads' sample rate of 1500 frames per second. The models feed it the pad words of
/// their input reports and route the pad requests to it. It answers the pad properties, "FUsr" and the
/// request "Ds@" (both write the flash user data), decodes the firmware's pad-event reports, and walks the
/// models' switch events: the Shift combinations that toggle the mode or open instance selection, and the
/// transport switches that go to the transport client alone.
class GrovelleHIDController : public HIDController, public IPadControlOwner
{
public:
    static constexpr float s_fPadSampleRate = 1500.0f;
    /// Words of one frame of the 16 pads; the pad chain takes two frames per run.
    static constexpr std::size_t s_nFrameWords = 16;
    /// The report of the pads' frames.
    static constexpr std::uint8_t s_nPadReportId = 0x20;
    /// Entries of one firmware pad event (pad, type and high value nibble, low value byte).
    static constexpr std::uint32_t s_nPadEventSize = 3;

    /// Makes the model's map handler for the mapping client; none registers no mapping client.
    using tMapHandlerMaker = std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller)>;
    /// Makes the model's instance-mode client with its screen; none registers no instance-mode client.
    using tInstanceClientMaker = std::function<std::unique_ptr<InternalClient>(ControllerBase* controller)>;

    /// The switches a model's switch walk looks at.
    using tSwitchLayout = GrooveBoxSwitchWalk::tLayout;

    GrovelleHIDController(std::string deviceName, const ControllerUIConfig& config);

protected:
    ~GrovelleHIDController() override;

public:
    PadControlImplementation& getPadControl() const { return *m_pPadControl; }

    /// The pad interface's properties first, then the base controller's.
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    /// "FUsr": a value other than 0 writes the flash user data; answered true with any value. Other ids go
    /// to the pad interface, then to the base controller.
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    /// "PadS" only.
    bool getFloatProperty(std::uint32_t id, float& value) const override;
    bool setFloatProperty(std::uint32_t id, float value) override;
    /// The base's, the last-sent LED bytes, the pads (velocity curve 3, sensitivity 0.75), the shift flag
    /// and a pad frame waiting for its pair.
    void forgetValues() override;

    /// Firmware pad events: 3-byte entries up to the first all-zero one, as one 'PN' record to
    /// `onPadEvents`. Entries of an unknown type (5 and above) are traced and dropped.
    void processPadEvents(const HIDReport& report, const Timestamp& t);
    /// Pad frames of 16 words each (pad index in the top four bits, reading in the low twelve): pairs go to
    /// the pad chain, a single frame waits for the next one.
    void processPadFrames(const unsigned short* words, std::size_t frames, const Timestamp& t);
    /// A pad report of little-endian words: one frame from 32 bytes, two from 64.
    void processPadReport(const HIDReport& report, const Timestamp& t);

    bool isShiftHeld() const { return m_aSwitchWalk.isShiftHeld(); }

    // What the pad interface asks of its controller.
    std::string getDeviceName() const override;
    bool getFocusClientType(std::uint32_t& type) const override;
    /// To the focus client, unless the sleep-mode client holds the focus.
    void onPadEvents(MsgPadsChanged& record) override;
    /// The id byte, then the payload the device answered with.
    bool getHIDFeatureReport(std::uint8_t reportId, std::vector<std::uint8_t>& report) override;
    using HIDController::getHIDFeatureReport;

protected:
    /// "Ds@" writes the flash user data and is answered true; other codes are not handled.
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;
    /// The groove boxes' switch walk (`GrooveBoxSwitchWalk`); what remains goes to the focus client unless
    /// it is the sleep client.
    void walkSwitchEvents(MsgSwitchesChanged& record, const tSwitchLayout& layout);
    /// The groove boxes' built-in clients: the mapping client (queued) and the instance-mode client
    /// (queued), in this order or with `instanceFirst` the other way round, then the sleep client
    /// (direct); the device starts in application mode.
    void registerGrooveBoxClients(std::shared_ptr<ControllerBase> self,
                                  const tMapHandlerMaker& mapHandlerMaker,
                                  const tInstanceClientMaker& instanceClientMaker,
                                  std::unique_ptr<InternalClient> sleepClient, bool instanceFirst);
    /// `prefix` + " LEDLevel On" (100 when missing) and " LEDLevel Off" (`defaultOff` when missing).
    void loadLEDLevelKeys(const std::string& prefix, std::uint32_t defaultOff);
    void saveLEDLevelKeys(const std::string& prefix) const;

private:
    std::unique_ptr<PadControlImplementation> m_pPadControl;
    GrooveBoxSwitchWalk m_aSwitchWalk;
    /// A frame of a one-frame pad report, waiting for the next report's frame.
    std::array<unsigned short, 2 * s_nFrameWords> m_arrPadWords{};
    bool m_bFramePending = false;
};

} // namespace VX::HWL2::SERVER
