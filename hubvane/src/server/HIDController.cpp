// The service controller of a HID device: input reports, report operations, potentiometer and
// endless-encoder decoding, and the virtual MIDI port.
#include "vx/hubvane/HIDController.h"

#include "../models/MultiUnit.h"
#include "ControllerTrace.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hwl2/HIDDevice.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/server/ERP.h"
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/server/Poti.h"

#include <algorithm>

namespace VX::HWL2::SERVER
{

namespace
{

/// The two input reports of the deck models.
constexpr std::uint8_t s_nDeckSwitchReportId = 1;
constexpr std::uint8_t s_nDeckAnalogReportId = 2;

// Combines two bytes low byte first, so 0x34, 0x02 becomes 0x0234 (564). There is no length check
// here: the caller must make sure both bytes exist.
std::uint16_t readHIDWord(const std::uint8_t* data)
{
    return std::uint16_t(data[0] | (data[1] << 8));
}

} // namespace

// The HIDDevice is made here and handed to the base class, which is constructed before the
// members, so getUSBDevice() is ready when m_pHIDDevice is set. That pointer is only a typed view
// of the base's device and is not to be deleted; the static_cast holds because this constructor
// chose the type.
HIDController::HIDController(std::string deviceName, const ControllerUIConfig& config)
    : USBController(std::move(deviceName), config, std::make_unique<HIDDevice>()),
      m_vecLEDReportCache(config.numLEDs, 0xFF), m_pHIDDevice(static_cast<HIDDevice*>(&getUSBDevice()))
{
    setMidiStateCounts(1, 1);
    m_vecERPs.reserve(config.numERPs);
    // The index given to an ERP is also its position in m_vecERPs and, in processERPs(), the
    // position of its word in the report.
    for (std::uint32_t i = 0; i < config.numERPs; ++i)
        m_vecERPs.push_back(std::make_unique<ERP>(i));
}

HIDController::~HIDController() = default;

// The MIDI port goes first because postConnect() started it on this same device, which must still
// be connected while the port stops. Each half has its own test, so a controller without a port or
// without a connection skips that half.
void HIDController::shutdown()
{
    if (m_pMidiPort)
    {
        m_pMidiPort->stop();
        m_pMidiPort.reset();
    }
    if (m_pHIDDevice->isConnected())
    {
        m_pHIDDevice->unsubscribeFromInputReports();
        m_pHIDDevice->disconnect();
    }
}

// The callback captures a bare this, which works because the controller owns the port. Without a
// port this does nothing, so init() can call it unconditionally.
void HIDController::wireVirtualMidiPort()
{
    if (m_pMidiPort)
    {
        m_pMidiPort->setInputCallback(
            [this](eMidiPortType portType, std::uint8_t portIndex, const std::uint8_t* data,
                   std::uint32_t length, const Timestamp& t)
            { processMidiData(portType, portIndex, data, length, t); });
    }
}

// The old port is stopped before the assignment destroys it. The new one gets its input callback
// here but is not started; postConnect() starts the port held at that moment.
void HIDController::replaceVirtualMidiPort(std::unique_ptr<MIDIDevice> port)
{
    if (m_pMidiPort)
        m_pMidiPort->stop();
    m_pMidiPort = std::move(port);
    wireVirtualMidiPort();
}

// Uses the device's own name as the base of the port name, with split names.
void HIDController::followUnitDeviceID(std::uint8_t id, MappingClient* mappingClient)
{
    followUnitDeviceID(id, mappingClient, getDeviceName(), true);
}

void HIDController::followUnitDeviceID(std::uint8_t id, MappingClient* mappingClient,
                                       const std::string& portName, bool splitNames)
{
    // An unchanged ID must return here, otherwise a repeated call would stop and rebuild a port
    // that is in use.
    if (id == m_nPortDeviceID)
        return;
    replaceVirtualMidiPort(std::make_unique<MIDIDevice>(MultiUnit::portName(portName, id), splitNames));
    if (mappingClient != nullptr)
        mappingClient->setDeviceID(id);
    m_nPortDeviceID = id;
}

// Both callbacks are in place before the base class initialises, so input that arrives from then
// on already has a handler.
bool HIDController::init()
{
    wireVirtualMidiPort();
    m_pHIDDevice->setInputReportCallback([this](const HIDReport& report, const Timestamp& t)
                                         { processInputReport(report, t); });
    return ControllerBase::init();
}

// Potentiometer words are left alone here, so processPotis() goes on comparing with the last words
// it saw. The mutex covers the LED cache only, and its refill uses the same 0xFF the constructor
// starts with.
void HIDController::forgetCounters()
{
    std::fill(m_vecEncoderValues.begin(), m_vecEncoderValues.end(), -999);
    std::fill(m_vecJogwheelValues.begin(), m_vecJogwheelValues.end(), -999);
    for (const auto& erp : m_vecERPs)
        erp->forgetValue();
    std::lock_guard<std::mutex> lock(m_mtxLEDReports);
    std::fill(m_vecLEDReportCache.begin(), m_vecLEDReportCache.end(), std::uint8_t(0xFF));
}

void HIDController::forgetValues()
{
    ControllerBase::forgetValues();
    forgetCounters();
}

// Drops less than forgetValues(): the values kept by the base class survive a suspend.
void HIDController::suspend()
{
    forgetCounters();
}

// The current reports are read before the base class resumes, so changes made in the meantime are
// processed first.
void HIDController::resume()
{
    readInputReports();
    ControllerBase::resume();
}

// A report size of 0 means the model has no such report and skips the poll. Both polls share one
// timestamp, so their events count as simultaneous.
void HIDController::readInputReports()
{
    const Timestamp t = Timestamp::now();
    if (m_nSingleReportSize != 0)
        pollInputReport(m_nSingleReportId, m_nSingleReportSize, t);
    if (m_nAnalogReportSize != 0)
        pollInputReport(s_nDeckAnalogReportId, m_nAnalogReportSize, t);
}

// Polled and subscribed reports both arrive here. A report is matched by ID and must be at least
// as long as configured, because the decoders index the payload without a length of their own:
// with a size of 20, a 19-byte report is dropped and a 24-byte one is accepted.
void HIDController::processInputReport(const HIDReport& report, const Timestamp& t)
{
    if (m_nSingleReportSize != 0 && report.getReportId() == m_nSingleReportId &&
        report.getLength() >= m_nSingleReportSize)
        processInputData(report.getPayload(), t);
    else if (m_nAnalogReportSize != 0 && report.getReportId() == s_nDeckAnalogReportId &&
             report.getLength() >= m_nAnalogReportSize)
        processAnalogData(report.getPayload(), t);
}

void HIDController::setSingleInputReport(std::uint8_t id, std::uint32_t size)
{
    m_nSingleReportId = id;
    m_nSingleReportSize = size;
}

// The switch report takes the single-report slot and so reaches processInputData(), while the
// analog report goes to processAnalogData().
void HIDController::setDeckInputReports(const tDeckReportSizes& sizes)
{
    setSingleInputReport(s_nDeckSwitchReportId, sizes.nSwitch);
    m_nAnalogReportSize = sizes.nAnalog;
}

void HIDController::processInputData(const std::uint8_t*, const Timestamp&) {}

void HIDController::processAnalogData(const std::uint8_t*, const Timestamp&) {}

void HIDController::pollInputReport(std::uint8_t id, std::uint32_t size, const Timestamp& t)
{
    // A report that fits the in-place capacity, the exact limit included, needs no separate
    // allocation. A larger one does, and if that allocation or the device read fails, nothing is
    // delivered.
    if (size > HIDReport::s_nInPlaceCapacity)
    {
        const HIDReport::tPtr report = HIDReport::createOwned(size, id);
        if (report && getHIDInputReport(*report))
            processInputReport(*report, t);
        return;
    }
    HIDReport report(size, id);
    if (getHIDInputReport(report))
        processInputReport(report, t);
}

void HIDController::processMidiData(eMidiPortType portType, std::uint8_t portIndex, const std::uint8_t* data,
                                    unsigned length, const Timestamp& t)
{
    deliverMidiInput(portType, portIndex, data, length, t);
}

USBDeviceInfo HIDController::getHIDDeviceInfo() const
{
    return m_pHIDDevice->getDeviceInfo();
}

bool HIDController::getHIDInputReport(HIDReport& report)
{
    return m_pHIDDevice->getInputReport(report);
}

bool HIDController::getHIDFeatureReport(HIDReport& report)
{
    return m_pHIDDevice->getFeatureReport(report);
}

bool HIDController::sendHIDOutputReport(const HIDReport& report)
{
    return m_pHIDDevice->sendOutputReport(report);
}

bool HIDController::sendHIDFeatureReport(const HIDReport& report)
{
    return m_pHIDDevice->sendFeatureReport(report);
}

void HIDController::subscribeToHIDInputReports()
{
    m_pHIDDevice->subscribeToInputReports();
}

// The data must hold two bytes for each potentiometer. Words are compared first, and only changed
// ones are converted, so a resting control costs no calculation.
void HIDController::processPotis(const std::uint8_t* data, const Timestamp& t)
{
    ControlEventsRecord<MsgPotisChanged> record(t);
    const bool traced = HBV1::DETAIL::isTraced(DETAIL::s_szPotiEventGroup);
    const std::size_t count = getPotiCount();
    // The potentiometers read here are read nowhere else, so each last had the word kept for it.
    const std::uint64_t settings = Poti::getSettingsChangeCount();
    // The same word can give a different value once the settings change, so a new settings count
    // forces a recalculation of all potentiometers, as does a changed number of them.
    const bool bAll = m_vecPotiWords.size() != count || settings != m_nPotiSettingsCount;
    if (bAll)
        m_vecPotiWords.resize(count);
    m_nPotiSettingsCount = settings;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint16_t word = readHIDWord(data + 2 * i);
        if (!bAll && word == m_vecPotiWords[i])
            continue;
        // The word is stored before the conversion, so one that yields no new value is not tried
        // again until it changes.
        m_vecPotiWords[i] = word;
        float value = 0.0f;
        if (!getPoti(i)->calculate(word, value))
            continue;
        if (traced)
            HBV1::DETAIL::trace(DETAIL::s_szPotiEventGroup, GP::format("%02d changed to %f", int(i), value));
        // The event carries the position plus the model's offset: position 3 with an offset of 10
        // is reported as 13.
        record.addEntry(ValueEvent{std::uint32_t(std::int32_t(i) + getPotiIdOffset()), value});
    }
    if (record.getEntryCount() != 0)
        onPotiEvents(record);
}

// The word of encoder i sits at bytes 2i and 2i + 1, so encoder 3 uses bytes 6 and 7. The lambda
// reports whether it moved and puts the movement in delta.
void HIDController::processERPs(const std::uint8_t* data, const Timestamp& t)
{
    processERPMovements(m_vecERPs.size(), t,
                        [&](std::size_t i, float& delta)
                        { return m_vecERPs[i]->calculate(readHIDWord(data + 2 * i), delta); });
}

// The present state is polled before the subscription begins, so later reports are measured
// against known values.
void HIDController::postConnect()
{
    readInputReports();
    if (m_pMidiPort)
        m_pMidiPort->start(m_pHIDDevice);
    subscribeToHIDInputReports();
}

// The port is stopped but kept, so the next postConnect() can start it again.
void HIDController::postDisconnect()
{
    if (m_pMidiPort)
        m_pMidiPort->stop();
}

void HIDController::sendMidiEventsToDevice(eMidiPortType portType, const USBMidiBuffer& buffer)
{
    if (m_pMidiPort)
        m_pMidiPort->sendEvents(portType, buffer);
}

// On false the caller's names are left untouched.
bool HIDController::getOpenMidiPortNames(IMIDIPorts::tNames& names) const
{
    if (!m_pMidiPort || !m_pMidiPort->isStarted())
        return false;
    names = m_pMidiPort->getNames();
    return true;
}

// Only takes ownership. The input callback is attached by init(), so a port has to be set before
// that call; replaceVirtualMidiPort() is the way to change it later.
void HIDController::setVirtualMidiPort(std::unique_ptr<MIDIDevice> port)
{
    m_pMidiPort = std::move(port);
}

} // namespace VX::HWL2::SERVER
