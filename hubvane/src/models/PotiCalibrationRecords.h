#pragma once

// Potentiometer calibration records in a model's flash user data: little-endian words, either minimum,
// centre and maximum (six bytes) or minimum and maximum (four bytes).
#include "vx/hwl2/server/HIDUserDataBlock.h"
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

inline void apply(const std::vector<std::uint8_t>& block, std::size_t offset, bool withCenter, Poti* poti)
{
    if (poti == nullptr)
        return;
    int minimum = 0, center = 0, maximum = 0;
    if (withCenter)
    {
        poti->getCalibrationValues(minimum, center, maximum);
        takeStoredWord(minimum, HIDUserDataBlock::readWord(block, offset));
        takeStoredWord(center, HIDUserDataBlock::readWord(block, offset + 2));
        takeStoredWord(maximum, HIDUserDataBlock::readWord(block, offset + 4));
        poti->setCalibrationValues(minimum, center, maximum);
        return;
    }
    poti->getCalibrationValues(minimum, maximum);
    takeStoredWord(minimum, HIDUserDataBlock::readWord(block, offset));
    takeStoredWord(maximum, HIDUserDataBlock::readWord(block, offset + 2));
    poti->setCalibrationValues(minimum, maximum);
}

inline void fill(std::vector<std::uint8_t>& block, std::size_t offset, bool withCenter, const Poti* poti)
{
    if (poti == nullptr)
        return;
    int minimum = 0, center = 0, maximum = 0;
    if (withCenter)
    {
        poti->getCalibrationValues(minimum, center, maximum);
        HIDUserDataBlock::writeWord(block, offset, std::uint16_t(minimum));
        HIDUserDataBlock::writeWord(block, offset + 2, std::uint16_t(center));
        HIDUserDataBlock::writeWord(block, offset + 4, std::uint16_t(maximum));
        return;
    }
    poti->getCalibrationValues(minimum, maximum);
    HIDUserDataBlock::writeWord(block, offset, std::uint16_t(minimum));
    HIDUserDataBlock::writeWord(block, offset + 2, std::uint16_t(maximum));
}

/// Takes the records of a block in which the centred potentiometers' six-byte records start at
/// `centredOffset` and the others' four-byte records at `plainOffset`; `getPoti` gives a potentiometer by
/// index.
template <typename TCentred, typename TPlain, typename TGetPoti>
void applyAll(const std::vector<std::uint8_t>& block, std::size_t centredOffset, const TCentred& centred,
              std::size_t plainOffset, const TPlain& plain, TGetPoti getPoti)
{
    for (std::size_t k = 0; k < std::size(centred); ++k)
        apply(block, centredOffset + 6 * k, true, getPoti(centred[k]));
    for (std::size_t j = 0; j < std::size(plain); ++j)
        apply(block, plainOffset + 4 * j, false, getPoti(plain[j]));
}

/// Writes the records of the same layout as `applyAll`.
template <typename TCentred, typename TPlain, typename TGetPoti>
void fillAll(std::vector<std::uint8_t>& block, std::size_t centredOffset, const TCentred& centred,
             std::size_t plainOffset, const TPlain& plain, TGetPoti getPoti)
{
    for (std::size_t k = 0; k < std::size(centred); ++k)
        fill(block, centredOffset + 6 * k, true, getPoti(centred[k]));
    for (std::size_t j = 0; j < std::size(plain); ++j)
        fill(block, plainOffset + 4 * j, false, getPoti(plain[j]));
}

} // namespace VX::HWL2::SERVER::PotiCalibrationRecords
