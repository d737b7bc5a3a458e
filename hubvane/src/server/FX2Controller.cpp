// The service controller of a legacy bulk-driver device: its input streams, decoders, MIDI and pedals.
#include "vx/hubvane/FX2Controller.h"

#include "ControllerTrace.h"
#include "IPCServerReply.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Registry.h"
#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/USBMidiBuffer.h"
#include "vx/hwl2/server/FX2Pedal.h"

#include <cmath>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr const char* s_szFX2DeviceGroup = "HWL.Server.Device";

// Reading and saving both build their keys here, so a change to the pattern loses every stored
// value. For a device named "X", the pedal with index 1 keeps its low position under "X Pedal 1
// Low".
std::string pedalPreferenceKey(const char* deviceName, const FX2Pedal& pedal, const char* setting)
{
    return std::string(deviceName) + " Pedal " + std::to_string(pedal.getIndex()) + " " + setting;
}

/// A learned position is a fraction of the pedal's travel; negative means not learned yet. A stored
/// value beyond that (a damaged or hand-edited file) would poison every later reading, so it is skipped.
bool readPedalPosition(const std::string& key, double& position)
{
    float stored = 0.0f;
    if (!GP::Registry::get(key.c_str(), 0.0f, stored, GP::Registry::eGetUserThenSystem))
        return false;
    // NaN fails every comparison, so the upper bound alone would let it through; isfinite() stops
    // it along with the infinities. Negative values pass: -1 loads as "not learned", while 1.5 is
    // refused and the caller's position stays as it was.
    if (!std::isfinite(stored) || stored > 1.0f)
        return false;
    position = stored;
    return true;
}

} // namespace

// The base takes the FX2Device made here, and m_pFX2Device is a typed view of that same object,
// not a second owner. Bases are built before members, so getUSBDevice() already has it. The
// static_cast is unchecked and holds only while this constructor creates the device as an
// FX2Device.
FX2Controller::FX2Controller(std::string deviceName, const ControllerUIConfig& config)
    : USBController(std::move(deviceName), config, std::make_unique<FX2Device>()),
      m_pFX2Device(static_cast<FX2Device*>(&getUSBDevice()))
{
    for (std::uint32_t i = 0; i < config.numERPs; ++i)
        m_vecERPs.push_back(std::make_unique<FX2ERP>(this, int(i)));
    for (std::uint32_t i = 0; i < config.numPedals; ++i)
        m_vecPedals.push_back(std::make_unique<FX2Pedal>(i));
}

FX2Controller::~FX2Controller() = default;

// The answer rests on the counts that init() hands to setMidiStateCounts(), so it is of use only
// after that step. One port of either type is enough.
bool FX2Controller::hasMidiPorts() const
{
    return getMidiStateCount(eMidiPortTypeInternal) + getMidiStateCount(eMidiPortTypeExternal) != 0;
}

// The feature counts decide which streams get a callback; a count of zero leaves that stream
// unconnected. The MIDI counts must be set before hasMidiPorts() is asked below, and the base's
// init() runs last, with thresholds and callbacks in place. The callbacks capture this, so none
// may run once the controller is gone.
bool FX2Controller::init()
{
    FX2DeviceFeatures features;
    initDeviceFeatures(features);
    setMidiStateCounts(features.nMidiPort1, features.nMidiPort2);
    m_pFX2Device->setAnalogThreshold(features.nAnalogThreshold);
    m_pFX2Device->setERPThreshold(features.nERPThreshold);
    if (features.nAnalogInputCount != 0)
        m_pFX2Device->setAnalogInputsCallback([this](const unsigned char* data, const Timestamp& t)
                                              { processAnalogInputs(data, t); });
    if (features.nDigitalInputCount != 0)
        m_pFX2Device->setDigitalInputsCallback([this](const unsigned char* data, const Timestamp& t)
                                               { processDigitalInputs(data, t); });
    if (features.nERPCount != 0)
        m_pFX2Device->setERPInputsCallback([this](const unsigned char* data, const Timestamp& t)
                                           { processERPs(data, t); });
    if (features.nPadCount != 0)
        m_pFX2Device->setPadDataCallback([this](const unsigned char* data, const Timestamp& t)
                                         { processPadData(data, t); });
    // postConnect() tests the same two conditions before it starts the MIDI read whose data arrive
    // in this callback. Change both places together, or reads would run with nobody to take their
    // data.
    if (hasMidiPorts() && !isOwnMidi())
        m_pFX2Device->setMidiDataCallback(
            [this](eMidiPortType portType, const USBMidiBuffer& buffer, const Timestamp& t, bool last)
            { processMidiData(portType, buffer, t, last); });
    return ControllerBase::init();
}

// A filled m_oInputs wins as a whole and gives each MIDI port type one port. Otherwise the counts
// come from the sizes of the controller's own lists, and fields not set here keep the defaults of
// the struct. The sizes are narrowed to a byte, so no list may pass 255 entries.
void FX2Controller::initDeviceFeatures(FX2DeviceFeatures& features)
{
    if (m_oInputs)
    {
        features.nERPCount = m_oInputs->nERPs;
        features.nDigitalInputCount = m_oInputs->nDigital;
        features.nAnalogInputCount = m_oInputs->nAnalog;
        features.nAnalogThreshold = m_oInputs->nAnalogThreshold;
        features.nPadCount = m_oInputs->nPads;
        features.nMidiPort1 = 1;
        features.nMidiPort2 = 1;
        return;
    }
    features.nERPCount = std::uint8_t(m_vecERPs.size());
    features.nAnalogInputCount = std::uint8_t(m_vecPedals.size());
    features.nDigitalInputCount = std::uint8_t(m_vecButtonStates.size());
}

// Bit i of byte 1 is set when pedal i does not sample the tip, bit i of byte 2 when it acts as a
// switch; note the opposite sense of the first. With three pedals, pedal 1 not sampling the tip
// and pedal 2 as a switch, the bytes are 2, 2, 4. The bound of 8 keeps each bit inside its byte.
// The result is false without pedals, and then configureDevice() writes nothing.
bool FX2Controller::getDeviceConfiguration(FX2DeviceConfiguration& configuration) const
{
    configuration.aBytes.fill(0);
    configuration.aBytes[0] = 2;
    for (std::size_t i = 0; i < m_vecPedals.size() && i < 8; ++i)
    {
        if (!m_vecPedals[i]->getSampleTip())
            configuration.aBytes[1] |= std::uint8_t(1u << i);
        if (m_vecPedals[i]->getAsSwitch())
            configuration.aBytes[2] |= std::uint8_t(1u << i);
    }
    return !m_vecPedals.empty();
}

// While disconnected nothing is sent or queued; the settings stay in the pedals, and the next call
// with a connection sends them all.
void FX2Controller::configureDevice()
{
    if (!isConnected())
        return;
    FX2DeviceConfiguration configuration;
    if (getDeviceConfiguration(configuration))
        m_pFX2Device->writeConfiguration(configuration);
}

// While this returns false, the lambda in processERPs() stops before it reads a data byte, so no
// encoder position is calculated.
bool FX2Controller::getERPBytePosition(int, int&, int&)
{
    return false;
}

std::uint8_t FX2Controller::getERPMinDiff() const
{
    return 0;
}

// On false the caller's revision is left untouched.
bool FX2Controller::getDeviceRevision(std::uint32_t& revision) const
{
    if (!m_pFX2Device->isConnected())
        return false;
    revision = m_pFX2Device->getFeatures().nRevision;
    return true;
}

// Events are subscribed to first, and only if that works is the first MIDI read started. A failure
// of either step undoes the connection at both the device and the controller, so no half-working
// unit stays marked as connected.
void FX2Controller::postConnect()
{
    bool ok = m_pFX2Device->subscribeToEvents();
    if (!ok)
        HBV1::DETAIL::trace(s_szFX2DeviceGroup, getDeviceName() + "::subscribeToEvents() failed");
    else if (!isOwnMidi() && hasMidiPorts() && !m_pFX2Device->triggerAsyncMidiRead())
    {
        HBV1::DETAIL::trace(s_szFX2DeviceGroup, getDeviceName() + "::triggerAsyncMidiRead() failed");
        ok = false;
    }
    if (!ok)
    {
        m_pFX2Device->disconnect();
        markDisconnected();
    }
}

void FX2Controller::forgetValues()
{
    ControllerBase::forgetValues();
    for (const auto& pedal : m_vecPedals)
        pedal->forgetValue();
}

// The counters go back to -999, the mark of a value not read yet, so that no position from before
// the suspension counts as current. Pedal values are left alone here; forgetValues() clears those.
void FX2Controller::suspend()
{
    std::fill(m_vecEncoderValues.begin(), m_vecEncoderValues.end(), -999);
    std::fill(m_vecJogwheelValues.begin(), m_vecJogwheelValues.end(), -999);
    for (const auto& erp : m_vecERPs)
        erp->forgetValue();
    turnAllDisplaysOff();
}

void FX2Controller::processAnalogInputs(const std::uint8_t* data, const Timestamp& t)
{
    processPedals(data, t, false);
}

void FX2Controller::processDigitalInputs(const std::uint8_t* data, const Timestamp& t)
{
    processButtons(data, t);
}

// The lambda runs per encoder: it finds the two data bytes of encoder i, then lets that encoder
// turn them into a delta. It captures data by reference, so it must not outlive this call.
void FX2Controller::processERPs(const std::uint8_t* data, const Timestamp& t)
{
    processERPMovements(m_vecERPs.size(), t,
                        [&](std::size_t i, float& delta)
                        {
                            int first = 0, second = 0;
                            return getERPBytePosition(int(i), first, second) &&
                                   m_vecERPs[i]->calculate(data[first], data[second], delta);
                        });
}

void FX2Controller::processPadData(const std::uint8_t*, const Timestamp&) {}

// Each pedal takes two bytes in index order, and no length is passed, so data must hold twice as
// many bytes as there are pedals. The bytes 0x01, 0x02 read as 258 with the high byte first and as
// 513 with littleEndian set. Pedals whose calculate() returns false add no entry, and a record
// without entries is not forwarded.
void FX2Controller::processPedals(const std::uint8_t* data, const Timestamp& t, bool littleEndian)
{
    ControlEventsRecord<MsgPedalsChanged> record(t);
    const bool traced = HBV1::DETAIL::isTraced(DETAIL::s_szPedalEventGroup);
    for (std::size_t i = 0; i < m_vecPedals.size(); ++i)
    {
        const std::uint8_t a = data[2 * i];
        const std::uint8_t b = data[2 * i + 1];
        const unsigned raw = littleEndian ? unsigned(a | (b << 8)) : unsigned((a << 8) | b);
        float value = 0.0f;
        if (!m_vecPedals[i]->calculate(raw, value))
            continue;
        if (traced)
            HBV1::DETAIL::trace(DETAIL::s_szPedalEventGroup, GP::format("%02d changed to %f", int(i), value));
        record.addEntry(ValueEvent{std::uint32_t(i), value});
    }
    if (record.getEntryCount() != 0)
        forwardEvents(record);
}

// MIDI input is a chain: postConnect() starts the first read, and the last buffer of each batch
// starts the next one here. Without that restart, input would end after one batch. Restarting on
// earlier buffers would ask for a new read while the batch is still being delivered.
void FX2Controller::processMidiData(eMidiPortType portType, const USBMidiBuffer& buffer, const Timestamp& t,
                                    bool lastOfBatch)
{
    if (isOwnMidi())
        return;
    // The byte count is capped at the buffer's capacity, so delivery cannot run past the end of
    // its data.
    const std::uint32_t length = std::min(buffer.byteCount, USBMidiBuffer::s_nCapacity);
    deliverDriverMidiInput(portType, buffer.portIndex, buffer.data, length, t, lastOfBatch);
    if (lastOfBatch && isConnected())
        m_pFX2Device->triggerAsyncMidiRead();
}

void FX2Controller::sendMidiEventsToDevice(eMidiPortType portType, const USBMidiBuffer& buffer)
{
    if (isConnected())
        m_pFX2Device->sendMidiEvents(portType, buffer);
}

// Null for an index out of range is a meaningful answer: onPedalMessage() takes it as "all
// pedals".
FX2Pedal* FX2Controller::getPedal(std::size_t index) const
{
    return index < m_vecPedals.size() ? m_vecPedals[index].get() : nullptr;
}

// A tip or switch setting is changed only when its key is found, so a missing key keeps the
// present setting instead of the 0 passed as default.
void FX2Controller::readPedalValues(const char* deviceName, FX2Pedal& pedal, bool withTipAndSwitch)
{
    if (withTipAndSwitch)
    {
        unsigned int stored = 0;
        if (GP::Registry::get(pedalPreferenceKey(deviceName, pedal, "Tip").c_str(), 0u, stored,
                              GP::Registry::eGetUserThenSystem))
            pedal.setSampleTip(stored != 0);
        if (GP::Registry::get(pedalPreferenceKey(deviceName, pedal, "Switch").c_str(), 0u, stored,
                              GP::Registry::eGetUserThenSystem))
            pedal.setAsSwitch(stored != 0);
    }
    // Both positions start from the pedal's present ones, so a missing or refused key leaves that
    // end as it is while the other can still be loaded.
    double low = 0.0, high = 0.0;
    pedal.getLowHighPosition(low, high);
    readPedalPosition(pedalPreferenceKey(deviceName, pedal, "Low"), low);
    readPedalPosition(pedalPreferenceKey(deviceName, pedal, "High"), high);
    pedal.setLowHighPosition(low, high);
}

// Values go to the user's settings, which readPedalValues() looks up before the system's.
// Positions are stored as float, the type readPedalPosition() asks for.
void FX2Controller::savePedalValues(const char* deviceName, const FX2Pedal& pedal, bool withTipAndSwitch)
{
    double low = 0.0, high = 0.0;
    pedal.getLowHighPosition(low, high);
    GP::Registry::set(pedalPreferenceKey(deviceName, pedal, "Low").c_str(), float(low),
                      GP::Registry::eSetUser);
    GP::Registry::set(pedalPreferenceKey(deviceName, pedal, "High").c_str(), float(high),
                      GP::Registry::eSetUser);
    if (!withTipAndSwitch)
        return;
    GP::Registry::set(pedalPreferenceKey(deviceName, pedal, "Tip").c_str(), pedal.getSampleTip() ? 1u : 0u,
                      GP::Registry::eSetUser);
    GP::Registry::set(pedalPreferenceKey(deviceName, pedal, "Switch").c_str(), pedal.getAsSwitch() ? 1u : 0u,
                      GP::Registry::eSetUser);
}

// The pedal index is at byte 16 and the value, if there is one, at byte 20. An index without a
// pedal addresses all of them in the commands: with two pedals, index 7 recalibrates both. The
// queries then answer with fixed values, off for the switch and on for the tip. After a change the
// whole configuration is written to the device.
bool FX2Controller::onPedalMessage(std::uint64_t, Message& message)
{
    constexpr std::uint32_t kTrue = GP::makeFourCC("true");
    const std::uint32_t index = message.readU32(16);
    FX2Pedal* pedal = getPedal(index);
    auto forEach = [&](auto&& action)
    {
        for (const auto& each : m_vecPedals)
        {
            if (pedal == nullptr || pedal == each.get())
                action(*each);
        }
    };
    switch (message.getCode())
    {
    case eMsgPedalStopCalibration:
        forEach([](FX2Pedal& p) { p.stopCalibration(); });
        return true;
    case eMsgPedalRecalibrate:
        forEach([](FX2Pedal& p) { p.recalibrate(); });
        return true;
    case eMsgGetPedalAsSwitch:
        DETAIL::answerWord(message, 20, pedal != nullptr && pedal->getAsSwitch() ? kTrue : 0);
        return true;
    case eMsgGetPedalSampleTip:
        DETAIL::answerWord(message, 20, pedal == nullptr || pedal->getSampleTip() ? kTrue : 0);
        return true;
    case eMsgSetPedalAsSwitch:
    {
        const bool on = message.readU32(20) == kTrue;
        forEach([on](FX2Pedal& p) { p.setAsSwitch(on); });
        configureDevice();
        return true;
    }
    case eMsgSetPedalSampleTip:
    {
        const bool on = message.readU32(20) == kTrue;
        forEach([on](FX2Pedal& p) { p.setSampleTip(on); });
        configureDevice();
        return true;
    }
    default:
        return false;
    }
}

} // namespace VX::HWL2::SERVER
