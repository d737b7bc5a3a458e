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

/// A record's values in their order in the block: minimum, centre and maximum, or minimum and maximum.
struct tRecordValues
{
    int arrValues[3] = {0, 0, 0};
    std::size_t nCount = 2;
};

inline tRecordValues currentValues(const Poti& poti, bool withCenter)
{
    tRecordValues values;
    int* v = values.arrValues;
    if (withCenter)
    {
        poti.getCalibrationValues(v[0], v[1], v[2]);
        values.nCount = 3;
    }
    else
        poti.getCalibrationValues(v[0], v[1]);
    return values;
}

inline void apply(const std::vector<std::uint8_t>& block, std::size_t offset, bool withCenter, Poti* poti,
                  bool bigEndian = false)
{
    if (poti == nullptr)
        return;
    tRecordValues values = currentValues(*poti, withCenter);
    int* v = values.arrValues;
    for (std::size_t i = 0; i < values.nCount; ++i)
        takeStoredWord(v[i], readRecordWord(block, offset + 2 * i, bigEndian));
    if (withCenter)
        poti->setCalibrationValues(v[0], v[1], v[2]);
    else
        poti->setCalibrationValues(v[0], v[1]);
}

inline void fill(std::vector<std::uint8_t>& block, std::size_t offset, bool withCenter, const Poti* poti,
                 bool bigEndian = false)
{
    if (poti == nullptr)
        return;
    const tRecordValues values = currentValues(*poti, withCenter);
    for (std::size_t i = 0; i < values.nCount; ++i)
        writeRecordWord(block, offset + 2 * i, values.arrValues[i], bigEndian);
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
