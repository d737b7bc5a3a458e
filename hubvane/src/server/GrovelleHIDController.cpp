// The HID controller base of the groove boxes with pads.
#include "vx/hubvane/GrovelleHIDController.h"

#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/gp/Registry.h"
#include "vx/hubvane/InternalClient.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hubvane/PadControlImplementation.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"

#include <algorithm>

namespace VX::HWL2::SERVER
{

namespace GrovelleHIDDetail
{
namespace
{

constexpr std::uint32_t s_nWriteUserDataId = makeFourCC("FUsr");
constexpr char s_szPadGroup[] = "HWL.Server.Event.Pad";
constexpr char s_szPadSwitchGroup[] = "HWL.Server.Event.Pad.Switch";
constexpr char s_szPadHitGroup[] = "HWL.Server.Event.Pad.Hit";
// The leading minus keeps this group silent until it is named in the trace settings, unlike the
// other pad groups.
constexpr char s_szPadPressureGroup[] = "-HWL.Server.Event.Pad.Pressure";

void tracePadEvent(const char* group, const std::string& text)
{
    if (HBV1::DETAIL::isTraced(group))
        HBV1::DETAIL::trace(group, text);
}

} // namespace
} // namespace GrovelleHIDDetail

namespace GHD = GrovelleHIDDetail;

GrovelleHIDController::GrovelleHIDController(std::string deviceName, const ControllerUIConfig& config)
    : HIDController(std::move(deviceName), config),
      m_pPadControl(std::make_unique<PadControlImplementation>(s_fPadSampleRate, *this))
{
}

// No report reaches the pad interface while it goes: the handle's stop closed the device before.
GrovelleHIDController::~GrovelleHIDController() = default;

// The pad control is asked first, so an id known to both is answered by it and never reaches the
// base. The local variable keeps the caller's value untouched until the pad control has accepted
// the id.
bool GrovelleHIDController::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    unsigned int padValue = 0;
    if (m_pPadControl->getPadProperty(id, padValue))
    {
        value = padValue;
        return true;
    }
    return HIDController::getUIntProperty(id, value);
}

// This id is a command in the form of a property: any value but 0 writes the device data, and 0 is
// accepted without effect. Either way it stops here and is not offered to the pad control or the
// base.
bool GrovelleHIDController::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (id == GHD::s_nWriteUserDataId)
    {
        if (value != 0)
            writeDeviceData();
        return true;
    }
    if (m_pPadControl->setPadProperty(id, static_cast<unsigned int>(value)))
        return true;
    return HIDController::setUIntProperty(id, value);
}

// Float properties belong to the pad control alone; unlike the integer ones, an id it refuses is
// not passed on to the base.
bool GrovelleHIDController::getFloatProperty(std::uint32_t id, float& value) const
{
    return m_pPadControl->getPadProperty(id, value);
}

bool GrovelleHIDController::setFloatProperty(std::uint32_t id, float value)
{
    return m_pPadControl->setPadProperty(id, value);
}

void GrovelleHIDController::forgetValues()
{
    // The base also refills the last-sent LED bytes, so the next update sends every report.
    HIDController::forgetValues();
    m_pPadControl->forgetPadValues(true);
    // The held Shift outlives a record. If its release were missed, later presses would still be
    // taken as combinations.
    m_aSwitchWalk.releaseShift();
    // A waiting first half is dropped, or it would be paired with a frame that arrives after the
    // values were forgotten.
    m_bFramePending = false;
}

// Each entry holds the pad in byte 0, the type in the high four bits of byte 1, and a 12-bit value
// in the remaining bits and byte 2. The bytes 5, 0x38, 0x00 give pad 5, type 3 and 2048 / 4095,
// about 0.5; the largest value, 4095, gives exactly 1. An incomplete entry at the end of the
// report is ignored by the integer division.
void GrovelleHIDController::processPadEvents(const HIDReport& report, const Timestamp& t)
{
    const std::uint32_t count = report.getLength() / s_nPadEventSize;
    const std::uint8_t* data = report.getPayload();
    ControlEventsRecord<MsgPadsChanged> record(t);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint8_t* entry = data + s_nPadEventSize * i;
        // An entry of three zero bytes ends the list, and whatever follows it in the report is not
        // read.
        if (entry[0] == 0 && entry[1] == 0 && entry[2] == 0)
            break;
        const std::uint32_t pad = entry[0];
        const std::uint32_t type = entry[1] >> 4;
        const float value = float((entry[1] & 0x0F) * 256 + entry[2]) / 4095.0f;
        switch (type)
        {
        case ePadSwitchOn:
            GHD::tracePadEvent(GHD::s_szPadSwitchGroup, GP::format("%2i ON: %f", int(pad), value));
            record.addEntry(PadEvent{pad, type, value});
            break;
        case ePadHitOn:
            GHD::tracePadEvent(GHD::s_szPadHitGroup, GP::format("   %2i ON: %f", int(pad), value));
            record.addEntry(PadEvent{pad, type, value});
            break;
        // Both "off" types send 0 whatever value the entry carries, so clients never see a
        // released pad with a leftover level.
        case ePadSwitchOff:
            GHD::tracePadEvent(GHD::s_szPadSwitchGroup, GP::format("%2i OFF", int(pad)));
            record.addEntry(PadEvent{pad, type, 0.0f});
            break;
        case ePadHitOff:
            GHD::tracePadEvent(GHD::s_szPadHitGroup, GP::format("   %2i OFF", int(pad)));
            record.addEntry(PadEvent{pad, type, 0.0f});
            break;
        case ePadPressure:
            GHD::tracePadEvent(GHD::s_szPadPressureGroup, GP::format("%2i: %f", int(pad), value));
            record.addEntry(PadEvent{pad, type, value});
            break;
        default:
            // No client knows what such an entry means: it is dropped, never sent with another's value.
            GHD::tracePadEvent(GHD::s_szPadGroup, GP::format("  %2i illegal event type!", int(pad)));
            break;
        }
    }
    if (record.getEntryCount() > 0)
        onPadEvents(record);
}

// The pad control takes two frames at a time, and m_bFramePending remembers across calls whether
// the first half is already stored. Three frames on a fresh start give one processed pair and one
// waiting frame, which the first frame of the next call completes. The pair gets the timestamp of
// the call that completed it.
void GrovelleHIDController::processPadFrames(const unsigned short* words, std::size_t frames,
                                             const Timestamp& t)
{
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
        const unsigned short* source = words + frame * s_nFrameWords;
        if (!m_bFramePending)
        {
            std::copy(source, source + s_nFrameWords, m_arrPadWords.begin());
            m_bFramePending = true;
            continue;
        }
        std::copy(source, source + s_nFrameWords, m_arrPadWords.begin() + s_nFrameWords);
        m_bFramePending = false;
        m_pPadControl->processPads(m_arrPadWords.data(), t);
    }
}

// A word is two bytes, low byte first: 0x34, 0x12 becomes 0x1234 on any host. The limit of two
// frames matches the size of the local array, so a longer report cannot overrun it. A report
// shorter than one frame yields none and changes nothing.
void GrovelleHIDController::processPadReport(const HIDReport& report, const Timestamp& t)
{
    const std::size_t frames = std::min<std::size_t>(report.getLength() / (2 * s_nFrameWords), 2);
    std::array<unsigned short, 2 * s_nFrameWords> words{};
    const std::uint8_t* data = report.getPayload();
    for (std::size_t i = 0; i < frames * s_nFrameWords; ++i)
        words[i] = static_cast<unsigned short>(data[2 * i] | (data[2 * i + 1] << 8));
    processPadFrames(words.data(), frames, t);
}

std::string GrovelleHIDController::getDeviceName() const
{
    return HIDController::getDeviceName();
}

bool GrovelleHIDController::getFocusClientType(std::uint32_t& type) const
{
    return HIDController::getFocusClientType(type);
}

void GrovelleHIDController::onPadEvents(MsgPadsChanged& record)
{
    HIDController::onPadEvents(record);
}

// The copy starts at the id field, so the result is the id followed by the payload: a payload of 3
// bytes gives 4. This relies on the payload directly following the id in the report's memory. On
// failure the caller's vector stays as it was.
bool GrovelleHIDController::getHIDFeatureReport(std::uint8_t reportId, std::vector<std::uint8_t>& report)
{
    HIDReport read(HIDReport::s_nInPlaceCapacity, reportId);
    if (!getHIDFeatureReport(read))
        return false;
    report.assign(read.getIdField(), read.getIdField() + 1 + read.getLength());
    return true;
}

// This message does the same as setting the write property to a value other than 0.
bool GrovelleHIDController::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    if (message.getCode() == eMsgWriteUserData)
    {
        writeDeviceData();
        return true;
    }
    return HIDController::onDeviceSpecificMessage(key, message);
}

// Nothing goes to the ordinary client when the walk refuses the record or has taken out every
// event. The qualified call goes straight to the base, so an override of onSwitchEvents() that
// calls this method is not entered again.
void GrovelleHIDController::walkSwitchEvents(MsgSwitchesChanged& record, const tSwitchLayout& layout)
{
    const auto toTransport = [this](MsgSwitchesChanged& single)
    { publishToClient(getTransportClientKey(), single); };
    if (m_aSwitchWalk.walk(*this, record, layout, toTransport) && record.getEntryCount() > 0)
        HIDController::onSwitchEvents(record);
}

// Either maker may be empty, and the instance maker may also return null; that client is then left
// out. instanceFirst only swaps the order in which the mapping and instance clients are
// registered. The sleep client comes after both and communicates directly, while the others are
// queued. The focus is chosen last, once all clients are there to choose from.
void GrovelleHIDController::registerGrooveBoxClients(std::shared_ptr<ControllerBase> self,
                                                     const tMapHandlerMaker& mapHandlerMaker,
                                                     const tInstanceClientMaker& instanceClientMaker,
                                                     std::unique_ptr<InternalClient> sleepClient,
                                                     bool instanceFirst)
{
    // Without a client manager a built-in client would be dropped at once.
    if (getClientManager() == nullptr)
        return;
    const auto registerMapping = [&]
    {
        if (mapHandlerMaker)
            registerMappingClient(self, mapHandlerMaker(this), eCommunicationQueued);
    };
    const auto registerInstance = [&]
    {
        if (!instanceClientMaker)
            return;
        if (std::unique_ptr<InternalClient> client = instanceClientMaker(this))
            registerInternalClientFor(self, std::move(client), eCommunicationQueued);
    };
    if (instanceFirst)
        registerInstance();
    registerMapping();
    if (!instanceFirst)
        registerInstance();
    if (sleepClient)
        registerInternalClientFor(self, std::move(sleepClient), eCommunicationDirect);
    // The groove boxes start in application mode, whatever they were last in.
    chooseNewFocusClient(eModeApplication, false);
}

// The two levels are looked up separately, so one may come from the settings while the other falls
// back to its default: 100 for on, the caller's defaultOff for off. The defaults are assigned
// again after a failed lookup, so the result does not depend on what the call left in the
// variable.
void GrovelleHIDController::loadLEDLevelKeys(const std::string& prefix, std::uint32_t defaultOff)
{
    unsigned int onLevel = 100;
    unsigned int offLevel = defaultOff;
    if (!GP::Registry::get((prefix + " LEDLevel On").c_str(), 100u, onLevel,
                           GP::Registry::eGetUserThenSystem))
        onLevel = 100;
    if (!GP::Registry::get((prefix + " LEDLevel Off").c_str(), static_cast<unsigned int>(defaultOff),
                           offLevel, GP::Registry::eGetUserThenSystem))
        offLevel = defaultOff;
    storeLEDLevels(onLevel, offLevel);
}

// The keys must match those in loadLEDLevelKeys(). Only the user's settings are written, and these
// are looked up first on loading, so saved levels take precedence over the system's.
void GrovelleHIDController::saveLEDLevelKeys(const std::string& prefix) const
{
    GP::Registry::set((prefix + " LEDLevel On").c_str(), static_cast<unsigned int>(getLEDOnLevel()),
                      GP::Registry::eSetUser);
    GP::Registry::set((prefix + " LEDLevel Off").c_str(), static_cast<unsigned int>(getLEDOffLevel()),
                      GP::Registry::eSetUser);
}

} // namespace VX::HWL2::SERVER
