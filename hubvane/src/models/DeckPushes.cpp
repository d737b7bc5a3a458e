/*
 * Turns analog readings into push events for two jogwheels and value events for the other
 * controls, and manages the calibration of both pushes. Levels come from the device's data block,
 * from its factory record or from calibration messages, and are written back into the block. One
 * mutex guards both pushes. Where the device data lock is needed too, it is taken first, and
 * events and device writes go out only after the push mutex is released.
 */
#include "vx/hubvane/DeckPushes.h"

#include "../server/ControllerTrace.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/server/Poti.h"

namespace VX::HWL2::SERVER
{

namespace DeckPushesDetail
{
namespace
{

constexpr char s_szCalibrationGroup[] = "-HWL.Server.Calibration.JWPush";
// These commands lie outside the range of position modes that a message may pass on by number.
constexpr std::uint32_t s_nCommandFinalize = 10;
constexpr std::uint32_t s_nCommandRelevel = 42;
constexpr std::uint32_t s_nCommandFactory = 4012;

std::uint16_t readBigEndian(const std::uint8_t* bytes)
{
    return std::uint16_t((bytes[0] << 8) | bytes[1]);
}

void writeBigEndian(std::uint8_t* bytes, std::uint32_t value)
{
    bytes[0] = std::uint8_t(value >> 8);
    bytes[1] = std::uint8_t(value);
}

void traceUnusableFields(unsigned wheel, std::uint8_t origin, std::uint16_t off, std::uint16_t on)
{
    if (!HBV1::DETAIL::isTraced(s_szCalibrationGroup))
        return;
    const int w = int(wheel);
    HBV1::DETAIL::trace(s_szCalibrationGroup,
                        GP::format("data.jwversion[%d]: 0x%02X (%d)", w, unsigned(origin), int(origin)));
    HBV1::DETAIL::trace(s_szCalibrationGroup, GP::format("[%d].minV: 0x%04X (%d)", w, off, int(off)));
    HBV1::DETAIL::trace(s_szCalibrationGroup, GP::format("[%d].maxV: 0x%04X (%d)", w, on, int(on)));
    // The hex form wraps to 16 bits while the decimal one keeps its sign: off 0x0100 and on 0x00F0
    // print as 0xFFF0 (-16).
    HBV1::DETAIL::trace(s_szCalibrationGroup, GP::format("   Range: 0x%04X (%d)",
                                                         unsigned(on - off) & 0xFFFFu, int(on) - int(off)));
}

} // namespace
} // namespace DeckPushesDetail

namespace DPD = DeckPushesDetail;

DeckPushes::DeckPushes(std::uint32_t leftSwitch, std::uint32_t rightSwitch, const char* factoryGroup)
    : m_arrSwitches{leftSwitch, rightSwitch}, m_szFactoryGroup(factoryGroup)
{
    m_aPushes[0].setIndex(0);
    m_aPushes[1].setIndex(1);
}

// True means there is a change to report, with the new state in `pushed`. The wheel is used as an
// index unchecked, so it must be 0 or 1.
bool DeckPushes::feed(unsigned wheel, std::uint32_t raw, const Timestamp& t, bool& pushed)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_aPushes[wheel].setCurrentValue(raw, t, pushed);
}

// Handles one set of readings and collects the changes, so that the controller gets at most one
// record of each kind, all under the same timestamp.
void DeckPushes::feedAnalogWords(ControllerBase& controller, std::uint32_t count,
                                 const std::array<std::uint32_t, 2>& pushWords,
                                 const std::function<std::uint32_t(std::uint32_t)>& raw,
                                 const std::function<Poti*(std::size_t)>& potiOf, const Timestamp& t)
{
    ControlEventsRecord<MsgSwitchesChanged> switches(t);
    ControlEventsRecord<MsgPotisChanged> potis(t);
    const bool pushTraced = HBV1::DETAIL::isTraced(DETAIL::s_szPushEventGroup);
    const bool potiTraced = HBV1::DETAIL::isTraced(DETAIL::s_szPotiEventGroup);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t reading = raw(i);
        if (i == pushWords[0] || i == pushWords[1])
        {
            const unsigned wheel = i == pushWords[0] ? 0 : 1;
            bool pushed = false;
            // A push word ends here even without a change, so it is never taken for a poti.
            if (!feed(wheel, reading, t, pushed))
                continue;
            const std::uint32_t id = getSwitch(wheel);
            switches.addEntry(SwitchEvent{id, pushed ? 1u : 0u});
            if (pushTraced)
                HBV1::DETAIL::trace(DETAIL::s_szPushEventGroup,
                                    GP::format("%02d changed to %d", int(id), pushed ? 1 : 0));
            continue;
        }
        float value = 0.0f;
        // The lookup is made for each index that is not a push word and has to return a poti
        // there.
        if (!potiOf(i)->calculate(int(reading), value))
            continue;
        potis.addEntry(ValueEvent{i, value});
        if (potiTraced)
            HBV1::DETAIL::trace(DETAIL::s_szPotiEventGroup, GP::format("%02d changed to %f", int(i), value));
    }
    // Switch events go before poti events. The push mutex is free by now, since feed holds it for
    // a single reading only.
    if (switches.getEntryCount() != 0)
        controller.onSwitchEvents(switches);
    if (potis.getEntryCount() != 0)
        controller.onPotiEvents(potis);
}

void DeckPushes::forgetValues()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    for (JogwheelPush& push : m_aPushes)
        push.forgetValues();
}

std::uint8_t DeckPushes::getOrigin(unsigned wheel) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    unsigned off = 0, on = 0;
    unsigned char kind = 0;
    m_aPushes[wheel].getCalibValues(off, on, kind);
    return kind;
}

// Each wheel has four bytes of levels, off before on and high byte first, and one origin byte. The
// result has a bit set for each wheel whose levels are both 0xFFFF: 2 means only the second is
// blank. A block that is too short gives 0 and changes nothing.
unsigned DeckPushes::readFrom(const std::vector<std::uint8_t>& block, std::size_t levelsOffset,
                              std::size_t originOffset)
{
    unsigned blank = 0;
    if (levelsOffset + 8 > block.size() || originOffset + 2 > block.size())
        return blank;
    for (unsigned wheel = 0; wheel < 2; ++wheel)
    {
        const std::uint8_t* levels = block.data() + levelsOffset + 4 * wheel;
        const std::uint8_t origin = block[originOffset + wheel];
        const std::uint16_t off = DPD::readBigEndian(levels);
        const std::uint16_t on = DPD::readBigEndian(levels + 2);
        // Accepts 12-bit levels only: 0x0FFF passes and 0x1000 does not. A wheel that fails keeps
        // the calibration it had.
        if (levels[0] <= 15 && levels[2] <= 15)
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            m_aPushes[wheel].setCalibValues(off, on, origin);
            continue;
        }
        DPD::traceUnusableFields(wheel, origin, off, on);
        if (off == 0xFFFF && on == 0xFFFF)
            blank |= 1u << wheel;
    }
    return blank;
}

void DeckPushes::writeTo(std::vector<std::uint8_t>& block, std::size_t levelsOffset,
                         std::size_t originOffset) const
{
    if (levelsOffset + 8 > block.size() || originOffset + 2 > block.size())
        return;
    // Held over both wheels so that the block gets levels and origins from one moment.
    std::lock_guard<std::mutex> lock(m_mtx);
    for (unsigned wheel = 0; wheel < 2; ++wheel)
    {
        // The bytes of an uncalibrated wheel stay as they are in the block.
        if (!m_aPushes[wheel].isCalibrated())
            continue;
        unsigned off = 0, on = 0;
        unsigned char kind = 0;
        m_aPushes[wheel].getCalibValues(off, on, kind);
        DPD::writeBigEndian(block.data() + levelsOffset + 4 * wheel, off);
        DPD::writeBigEndian(block.data() + levelsOffset + 4 * wheel + 2, on);
        block[originOffset + wheel] = kind;
    }
}

bool DeckPushes::applyFactoryRecord(const std::vector<std::uint8_t>& factory, unsigned wheel)
{
    // Levels take bytes 8 to 11 for the first wheel and 12 to 15 for the second; byte 16 tells how
    // to read them, hence at least 17 bytes.
    if (factory.size() < 17 || wheel > 1)
        return false;
    const std::uint8_t* record = factory.data() + 8 + 4 * wheel;
    // A 12-bit level has no bit of 0xF0 in its high byte.
    if (((record[0] | record[2]) & 0xF0) != 0)
        return false;
    const std::uint32_t off = DPD::readBigEndian(record);
    const std::uint32_t second = DPD::readBigEndian(record + 2);
    std::uint32_t on = 0;
    switch (factory[16])
    {
    case 42:
        // The second level is the full push: the wheel counts as on from half way.
        on = std::uint32_t(std::int32_t(off) + (std::int32_t(second) - std::int32_t(off)) / 2);
        break;
    case 255:
        on = second;
        break;
    default:
        HBV1::DETAIL::trace(m_szFactoryGroup, "Invalid data");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mtx);
    m_aPushes[wheel].setCalibValues(off, on, JogwheelPush::s_nKindFactory);
    return true;
}

// The result tells whether the message was one of the two calibration codes, not whether it
// succeeded: a set for an unknown wheel or command also returns true.
bool DeckPushes::onJogwheelMessage(ControllerBase& controller, Message& message, std::mutex& deviceData,
                                   const std::function<std::vector<std::uint8_t>()>& readFactory,
                                   const std::function<void()>& writeLocked)
{
    const std::uint32_t code = message.getCode();
    if (code != eMsgGetJogwheelCalibration && code != eMsgSetJogwheelCalibration)
        return false;
    const std::uint32_t wheel = message.readU32(16);
    if (code == eMsgGetJogwheelCalibration)
    {
        // Stays the answer for a wheel number above 1, so a get request is replied to in any case.
        std::uint32_t mode = JogwheelPush::eCalibrationError;
        if (wheel <= 1)
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            mode = m_aPushes[wheel].getCalibrationMode();
        }
        message.writeU32(20, mode);
        message.setReply(20, 4);
        return true;
    }
    if (wheel >= 2)
        return true;
    const std::uint32_t command = message.readU32(20);
    if (command <= JogwheelPush::eCalibrationPosition4)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_aPushes[wheel].calibrate(JogwheelPush::eCalibrationMode(command));
    }
    else if (command == DPD::s_nCommandFinalize)
    {
        // Covers both the new calibration and its write, so no other holder of this lock comes
        // between them.
        std::lock_guard<std::mutex> lock(deviceData);
        bool failed = false;
        {
            // Ends before the write callback, which can then call writeTo; that locks the same
            // non-recursive mutex and would otherwise block.
            std::lock_guard<std::mutex> pushLock(m_mtx);
            m_aPushes[wheel].calibrate(JogwheelPush::eCalibrationFinalize);
            failed = m_aPushes[wheel].getCalibrationMode() == JogwheelPush::eCalibrationError;
        }
        if (!failed && controller.isConnected())
            writeLocked();
    }
    else if (command == DPD::s_nCommandRelevel)
    {
        // A push held while re-levelling ends: its release must reach the client.
        bool released = false;
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            const bool wasPushed = m_aPushes[wheel].isPushed();
            m_aPushes[wheel].calibrate(JogwheelPush::eCalibrationRelevel);
            // Only a change from pushed to released counts; a wheel that was already up causes no
            // event.
            released = wasPushed && !m_aPushes[wheel].isPushed();
        }
        if (released)
        {
            // Sent after the lock is gone, so a handler may call back into this object.
            ControlEventsRecord<MsgSwitchesChanged> record(Timestamp::now());
            record.addEntry(SwitchEvent{m_arrSwitches[wheel], 0});
            controller.onSwitchEvents(record);
        }
    }
    else if (command == DPD::s_nCommandFactory)
    {
        std::lock_guard<std::mutex> lock(deviceData);
        const std::vector<std::uint8_t> factory = readFactory();
        // Without a record the current calibration stays and nothing is written.
        if (factory.empty())
            return true;
        applyFactoryRecord(factory, wheel);
        if (controller.isConnected())
            writeLocked();
    }
    return true;
}

} // namespace VX::HWL2::SERVER
