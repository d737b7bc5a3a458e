#pragma once

// Potentiometer calibration records in a model's flash user data: little-endian words, either minimum,
// centre and maximum (six bytes) or minimum and maximum (four bytes).
#include "vx/hwl2/server/HIDUserDataBlock.h"
#include "vx/hwl2/server/Poti.h"

#include <cstdint>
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

} // namespace VX::HWL2::SERVER::PotiCalibrationRecords
