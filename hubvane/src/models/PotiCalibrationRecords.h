#pragma once

// Potentiometer calibration records in a model's flash user data: 16-bit words (little-endian unless a
// model says otherwise), either minimum, centre and maximum (six bytes) or minimum and maximum (four bytes).
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hwl2/server/Poti.h"

#include <cstdint>
#include <iterator>
#include <vector>

namespace VX::HWL2::SERVER::PotiCalibrationRecords
{

/// A stored word replaces the current value only when it is a 12-bit value: an erased word keeps it.
inline void takeStoredWord(int& current, std::uint16_t stored)
{
    if (stored <= 4095)
        current = stored;
}

inline std::uint16_t readRecordWord(const std::vector<std::uint8_t>& block, std::size_t offset,
                                    bool bigEndian)
{
    if (!bigEndian)
        return HIDUserDataBlock::readWord(block, offset);
    if (offset + 1 >= block.size())
        return 0xFFFF;
    return std::uint16_t((block[offset] << 8) | block[offset + 1]);
}

inline void writeRecordWord(std::vector<std::uint8_t>& block, std::size_t offset, int value, bool bigEndian)
{
    if (!bigEndian)
        return HIDUserDataBlock::writeWord(block, offset, std::uint16_t(value));
    if (offset + 1 >= block.size())
        return;
    block[offset] = std::uint8_t(std::uint16_t(value) >> 8);
    block[offset + 1] = std::uint8_t(value);
}

inline void apply(const std::vector<std::uint8_t>& block, std::size_t offset, bool withCenter, Poti* poti,
                  bool bigEndian = false)
{
    if (poti == nullptr)
        return;
    int minimum = 0, center = 0, maximum = 0;
    if (withCenter)
    {
        poti->getCalibrationValues(minimum, center, maximum);
        takeStoredWord(minimum, readRecordWord(block, offset, bigEndian));
        takeStoredWord(center, readRecordWord(block, offset + 2, bigEndian));
        takeStoredWord(maximum, readRecordWord(block, offset + 4, bigEndian));
        poti->setCalibrationValues(minimum, center, maximum);
        return;
    }
    poti->getCalibrationValues(minimum, maximum);
    takeStoredWord(minimum, readRecordWord(block, offset, bigEndian));
    takeStoredWord(maximum, readRecordWord(block, offset + 2, bigEndian));
    poti->setCalibrationValues(minimum, maximum);
}

inline void fill(std::vector<std::uint8_t>& block, std::size_t offset, bool withCenter, const Poti* poti,
                 bool bigEndian = false)
{
    if (poti == nullptr)
        return;
    int minimum = 0, center = 0, maximum = 0;
    if (withCenter)
    {
        poti->getCalibrationValues(minimum, center, maximum);
        writeRecordWord(block, offset, minimum, bigEndian);
        writeRecordWord(block, offset + 2, center, bigEndian);
        writeRecordWord(block, offset + 4, maximum, bigEndian);
        return;
    }
    poti->getCalibrationValues(minimum, maximum);
    writeRecordWord(block, offset, minimum, bigEndian);
    writeRecordWord(block, offset + 2, maximum, bigEndian);
}

/// Takes the records of a block in which the centred potentiometers' six-byte records start at
/// `centredOffset` and the others' four-byte records at `plainOffset`; `getPoti` gives a potentiometer by
/// index. A potentiometer listed twice takes its later record.
template <typename TCentred, typename TPlain, typename TGetPoti>
void applyAll(const std::vector<std::uint8_t>& block, std::size_t centredOffset, const TCentred& centred,
              std::size_t plainOffset, const TPlain& plain, TGetPoti getPoti, bool bigEndian = false)
{
    for (std::size_t k = 0; k < std::size(centred); ++k)
        apply(block, centredOffset + 6 * k, true, getPoti(centred[k]), bigEndian);
    for (std::size_t j = 0; j < std::size(plain); ++j)
        apply(block, plainOffset + 4 * j, false, getPoti(plain[j]), bigEndian);
}

/// Writes the records of the same layout as `applyAll`.
template <typename TCentred, typename TPlain, typename TGetPoti>
void fillAll(std::vector<std::uint8_t>& block, std::size_t centredOffset, const TCentred& centred,
             std::size_t plainOffset, const TPlain& plain, TGetPoti getPoti, bool bigEndian = false)
{
    for (std::size_t k = 0; k < std::size(centred); ++k)
        fill(block, centredOffset + 6 * k, true, getPoti(centred[k]), bigEndian);
    for (std::size_t j = 0; j < std::size(plain); ++j)
        fill(block, plainOffset + 4 * j, false, getPoti(plain[j]), bigEndian);
}

} // namespace VX::HWL2::SERVER::PotiCalibrationRecords
