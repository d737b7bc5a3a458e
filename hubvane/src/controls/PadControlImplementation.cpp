/*
 * Turns the raw pad words of input reports into pad events and keeps the pad settings that shape
 * them. Words enter at `processPads`, run through the chain `m_pChain`, and leave as one record
 * handed to the owner. Settings arrive through setters, by property id, or from the device's
 * compensation reports. The chain and the velocity curve are shared by the input path and the
 * settings calls, so both are touched only under `m_mtx`, while calls to the owner are made
 * without it.
 */
#include "vx/hubvane/PadControlImplementation.h"

#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/IPadControlOwner.h"
#include "vx/hwl2/PadPropertyIds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr const char* s_strTraceGroup = "HWL.Server.UserData";

/// The threshold parameters by property, in the order of their parameter indices 0..7.
constexpr std::uint32_t s_aThresholdProperties[PadControl::s_nThresholdParameters] = {
    PropertyId::s_nPadPressure0,  PropertyId::s_nPadPressure1, PropertyId::s_nPadSwitchOff0,
    PropertyId::s_nPadSwitchOff1, PropertyId::s_nPadSwitchOn0, PropertyId::s_nPadSwitchOn1,
    PropertyId::s_nPadHit0,       PropertyId::s_nPadHit1};

/// Index of the switch-on threshold at sensitivity 1, and its value for the newer pad foils.
constexpr unsigned s_nSwitchOnAtOne = 5;
constexpr unsigned s_nNewFoilSwitchOn = 300;
constexpr float s_fDefaultSensitivity = 0.75f;

// The position in the table is the parameter index the chain expects: `s_nPadSwitchOn1` gives 5,
// the index `setNewFoilParams` writes. Reordering the table would redirect properties to other
// thresholds. An unknown id gives -1.
int findThresholdIndex(std::uint32_t id)
{
    for (unsigned i = 0; i < PadControl::s_nThresholdParameters; ++i)
        if (s_aThresholdProperties[i] == id)
            return int(i);
    return -1;
}

// One model's values for both compensation reports in a row: the first half stands in for the
// first report, the second half for the second.
struct tAveragedCompensation
{
    const char* m_strDeviceName;
    PadControlImplementation::tCompensationTable m_aValues;
};

/// Averaged compensation data of the models that may come without their own.
const tAveragedCompensation s_aAveragedCompensation[] = {
    {"Grovelle Pipsa MK2",
     {1354, 1473, 1363, 1478, 1328, 1432, 1390, 1464, 1340, 1397, 1376, 1413, 1350, 1448, 1371, 1470,
      2432, 2485, 2440, 2476, 2446, 2482, 2464, 2459, 2458, 2508, 2466, 2490, 2493, 2525, 2453, 2464}},
    {"Grovelle Controller MK2",
     {1179, 1301, 1028, 1188, 1221, 1209, 1007, 1114, 1200, 1118, 984,  1150, 1123, 1307, 1020, 1120,
      2365, 2307, 2297, 2323, 2317, 2290, 2284, 2290, 2326, 2303, 2311, 2330, 2333, 2304, 2337, 2323}},
    {"Grovelle Halvar Controller",
     {1427, 1361, 1411, 1450, 1381, 1343, 1384, 1449, 1410, 1318, 1323, 1410, 1509, 1382, 1423, 1459,
      2635, 2593, 2594, 2623, 2571, 2554, 2548, 2585, 2630, 2583, 2560, 2602, 2643, 2569, 2568, 2620}},
};

/// The 16 little-endian values after the report id; false when the report is too short to hold them.
bool readPadValues(const std::vector<std::uint8_t>& report, unsigned short* values)
{
    // With 16 pads a report needs 33 bytes, the id and two per pad; longer ones pass and their
    // tail is ignored.
    if (report.size() < 1 + 2 * PadControl::s_nPads)
        return false;
    // Pad 0 takes bytes 1 and 2, low byte first: 0x4A, 0x05 become 0x054A = 1354.
    for (unsigned i = 0; i < PadControl::s_nPads; ++i)
        values[i] = static_cast<unsigned short>(report[1 + 2 * i] | (report[2 + 2 * i] << 8));
    return true;
}

} // namespace

// The owner is kept by reference, so it must outlive this object.
PadControlImplementation::PadControlImplementation(float sampleRate, IPadControlOwner& owner)
    : m_pChain(std::make_unique<SERVER::PadControl>(sampleRate)), m_rOwner(owner)
{
}

PadControlImplementation::~PadControlImplementation() = default;

const PadControlImplementation::tCompensationTable*
PadControlImplementation::getAveragedPadCompensationDataForController(const IPadControlOwner& owner) const
{
    // The name must match a table entry exactly; any other model gets null, and the caller then
    // leaves the compensation unchanged.
    const std::string name = owner.getDeviceName();
    for (const tAveragedCompensation& entry : s_aAveragedCompensation)
        if (name == entry.m_strDeviceName)
            return &entry.m_aValues;
    return nullptr;
}

void PadControlImplementation::processPads(unsigned short const* words, Timestamp const& time)
{
    std::uint32_t focusType = 0;
    // Without a focus client, or while the sleep client has the focus, the words are dropped
    // before the chain sees them, so its state does not advance.
    if (!m_rOwner.getFocusClientType(focusType) || focusType == eClientRoleSleep)
        return;

    // The chain is given no capacity, so the array has to hold the most events one report can
    // produce.
    std::array<PadEvent, SERVER::PadControl::s_nMaxEventsPerReport> events;
    unsigned int count = 0;
    {
        // The block ends the lock before the owner is called: the mutex is not recursive, and an
        // owner that came back to a setter here would otherwise deadlock.
        std::lock_guard<std::mutex> lock(m_mtx);
        m_pChain->processPadData(words, count, events.data());
    }
    if (count == 0)
        return;
    ControlEventsRecord<MsgPadsChanged> record(time);
    for (unsigned i = 0; i < count; ++i)
        record.addEntry(events[i]);
    m_rOwner.onPadEvents(record);
}

void PadControlImplementation::setNewFoilParams()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_pChain->setThresholdParameter(s_nSwitchOnAtOne, s_nNewFoilSwitchOn);
}

unsigned short PadControlImplementation::getPadSensitivity() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    // Adding a half rounds to the nearest thousandth instead of truncating: 0.7506 gives 751,
    // 0.7504 gives 750.
    return static_cast<unsigned short>(m_pChain->getSensitivity() * 1000.0f + 0.5f);
}

void PadControlImplementation::setPadSensitivity(unsigned short sensitivity)
{
    // Values above 1000 are ignored here, whereas the float property clamps to its range.
    if (sensitivity > 1000)
        return;
    std::lock_guard<std::mutex> lock(m_mtx);
    m_pChain->setSensitivity(float(sensitivity) / 1000.0f);
}

unsigned char PadControlImplementation::getPadVelocity() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_nPadVelocity;
}

void PadControlImplementation::setPadVelocity(unsigned char curve)
{
    if (curve > s_nMaxVelocityCurve)
        return;
    std::lock_guard<std::mutex> lock(m_mtx);
    m_nPadVelocity = curve;
}

void PadControlImplementation::resetPadStates()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_pChain->init();
}

// Goes further than `resetPadStates`: compensation data and velocity curve are reset too, and the
// sensitivity is set to 0.75 on request.
void PadControlImplementation::forgetPadValues(bool resetSensitivity)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_pChain->init();
    m_pChain->resetCompensationData();
    m_nPadVelocity = s_nDefaultVelocityCurve;
    if (resetSensitivity)
        m_pChain->setSensitivity(s_fDefaultSensitivity);
}

// Both reports must be read and decoded before anything is applied; on failure the chain keeps its
// data and `enable` has no effect.
void PadControlImplementation::readPadCompensationData(bool enable)
{
    // The device is read without the lock: the input path goes on meanwhile.
    std::vector<std::uint8_t> firstReport, secondReport;
    std::array<unsigned short, SERVER::PadControl::s_nPads> first{}, second{};
    if (!m_rOwner.getHIDFeatureReport(s_nCompensationReportFirst, firstReport) ||
        !m_rOwner.getHIDFeatureReport(s_nCompensationReportSecond, secondReport) ||
        !readPadValues(firstReport, first.data()) || !readPadValues(secondReport, second.data()))
    {
        HBV1::DETAIL::trace(s_strTraceGroup, "Error reading pad compensation data from device");
        return;
    }
    // Four sample values, pads 0 and 1 of the first report and 2 and 3 of the second, decide
    // whether the data counts as missing. One that is not zero is enough to keep the device's
    // values.
    if (first[0] == 0 && first[1] == 0 && second[2] == 0 && second[3] == 0)
    {
        const tCompensationTable* averaged = getAveragedPadCompensationDataForController(m_rOwner);
        if (averaged == nullptr)
        {
            HBV1::DETAIL::trace(s_strTraceGroup, "Ignoring invalid pad compensation data");
            return;
        }
        HBV1::DETAIL::trace(s_strTraceGroup, GP::format("Repairing invalid pad compensation data (%s)",
                                                        m_rOwner.getDeviceName()));
        // Both halves are replaced together, so device and averaged values never mix. For
        // "Grovelle Pipsa MK2", `first[0]` becomes 1354 and `second[0]` 2432.
        std::copy(averaged->begin(), averaged->begin() + SERVER::PadControl::s_nPads, first.begin());
        std::copy(averaged->begin() + SERVER::PadControl::s_nPads, averaged->end(), second.begin());
    }
    // Data and switch change under one lock, so no report is processed with only one of them
    // updated.
    std::lock_guard<std::mutex> lock(m_mtx);
    m_pChain->setCompensationData(first.data(), second.data());
    m_pChain->setCompensation(enable);
}

bool PadControlImplementation::getPadProperty(unsigned int id, float& value) const
{
    if (id != PropertyId::s_nPadSensitivity)
        return false;
    std::lock_guard<std::mutex> lock(m_mtx);
    value = m_pChain->getSensitivity();
    return true;
}

bool PadControlImplementation::setPadProperty(unsigned int id, float value)
{
    if (id != PropertyId::s_nPadSensitivity)
        return false;
    // A value that is no number leaves the sensitivity as it is.
    if (std::isnan(value))
        return true;
    std::lock_guard<std::mutex> lock(m_mtx);
    // Out-of-range values are pulled to the nearest limit: 1.7 becomes 1.0.
    m_pChain->setSensitivity(std::clamp(value, 0.0f, 1.0f));
    return true;
}

bool PadControlImplementation::getPadProperty(unsigned int id, unsigned int& value) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    if (id == PropertyId::s_nPadCompensation)
    {
        value = m_pChain->getCompensation() ? 1 : 0;
        return true;
    }
    if (id == PropertyId::s_nPadVelocityCurve)
    {
        value = m_nPadVelocity;
        return true;
    }
    // Ids other than the two above are looked up as thresholds; false means that this overload
    // does not know the id.
    const int index = findThresholdIndex(id);
    if (index < 0)
        return false;
    value = m_pChain->getThresholdParameter(unsigned(index));
    return true;
}

// The result tells whether the id is known, not whether the value was taken: a velocity curve
// above the maximum is dropped, yet the answer is true.
bool PadControlImplementation::setPadProperty(unsigned int id, unsigned int value)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    if (id == PropertyId::s_nPadCompensation)
    {
        m_pChain->setCompensation(value != 0);
        return true;
    }
    if (id == PropertyId::s_nPadVelocityCurve)
    {
        if (value <= s_nMaxVelocityCurve)
            m_nPadVelocity = std::uint8_t(value);
        return true;
    }
    const int index = findThresholdIndex(id);
    if (index < 0)
        return false;
    m_pChain->setThresholdParameter(unsigned(index), value);
    return true;
}

SERVER::PadControl::tThresholds PadControlImplementation::getThresholds() const
{
    // The returned object is built before the lock is released, so the caller gets one consistent
    // set of thresholds.
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_pChain->getThresholds();
}

} // namespace VX::HWL2::SERVER
