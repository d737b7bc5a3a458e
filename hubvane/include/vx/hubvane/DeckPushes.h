#pragma once

// The two jog-wheel push detectors of the deck models that sense a push with a pressure sensor under each
// wheel: their readings, their calibration fields in the flash user data, the factory calibration record
// and the jog-wheel calibration requests ('jgO', 'jsO').
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/Timestamp.h"
#include "vx/hwl2/server/JogwheelPush.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace VX::HWL2
{
class Message;
}

namespace VX::HWL2::SERVER
{

class ControllerBase;
class Poti;

class DeckPushes
{
public:
    /// The properties under which the models show each wheel's calibration origin.
    static constexpr std::uint32_t s_nLeftOriginId = makeFourCC("JWLM");
    static constexpr std::uint32_t s_nRightOriginId = makeFourCC("JWRM");

    /// The detectors report as switches `leftSwitch` and `rightSwitch`; a factory record that cannot be
    /// read or has an unknown marker is traced in `factoryGroup`.
    DeckPushes(std::uint32_t leftSwitch, std::uint32_t rightSwitch, const char* factoryGroup);

    std::uint32_t getSwitch(unsigned wheel) const { return m_arrSwitches[wheel]; }
    /// Feeds wheel `wheel`'s reading; true, with the new state in `pushed`, when the pushed state changed.
    bool feed(unsigned wheel, std::uint32_t raw, const Timestamp& t, bool& pushed);
    /// The words of a deck's analog report, `raw(i)` the reading of word i < `count`: words `pushWords`
    /// (left, right) feed the detectors, whose changes go to `controller` as switch events; the others go to
    /// their potentiometer `potiOf(i)`, whose changes go as potentiometer events. Each record is sent only
    /// when it holds an entry, the switches first.
    void feedAnalogWords(ControllerBase& controller, std::uint32_t count,
                         const std::array<std::uint32_t, 2>& pushWords,
                         const std::function<std::uint32_t(std::uint32_t)>& raw,
                         const std::function<Poti*(std::size_t)>& potiOf, const Timestamp& t);
    void forgetValues();
    /// The origin of wheel `wheel`'s calibration (0 user, 66 re-levelled, 255 factory).
    std::uint8_t getOrigin(unsigned wheel) const;

    /// Takes the calibration fields of a user data block: off and on level of each wheel as big-endian
    /// words from `levelsOffset` (four bytes a wheel), the origin bytes from `originOffset`. A wheel whose
    /// levels are not 12-bit values keeps its calibration (traced when enabled). Answers the wheels whose
    /// fields are blank (bit 0 left, bit 1 right): never calibrated by the user.
    unsigned readFrom(const std::vector<std::uint8_t>& block, std::size_t levelsOffset,
                      std::size_t originOffset);
    /// Writes the fields of each wheel holding a valid calibration.
    void writeTo(std::vector<std::uint8_t>& block, std::size_t levelsOffset, std::size_t originOffset) const;
    /// A factory record (bytes 8-11 left, 12-15 right, marker in byte 16: 42 the second level is the full
    /// push, 255 it is the on level); false when the record is unusable or its marker unknown.
    bool applyFactoryRecord(const std::vector<std::uint8_t>& factory, unsigned wheel);

    /// 'jgO' (the wheel's calibration mode) and 'jsO' (calibration steps; 10 finalises and writes the user
    /// data, 42 re-levels and releases a held push, 4012 takes the factory record and writes the user
    /// data). `readFactory` gives the factory record, empty when it could not be read; `writeLocked` writes
    /// the user data while the caller's device-data lock `deviceData` is held. False for other codes.
    bool onJogwheelMessage(ControllerBase& controller, Message& message, std::mutex& deviceData,
                           const std::function<std::vector<std::uint8_t>()>& readFactory,
                           const std::function<void()>& writeLocked);

private:
    const std::array<std::uint32_t, 2> m_arrSwitches;
    const char* const m_szFactoryGroup;
    /// Fed on the input thread, calibrated by client requests.
    mutable std::mutex m_mtx;
    std::array<JogwheelPush, 2> m_aPushes;
};

} // namespace VX::HWL2::SERVER
