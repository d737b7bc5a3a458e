#include "MultiUnit.h"

#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/server/ControllerBase.h"
#include "vx/hwl2/server/Poti.h"

namespace VX::HWL2::SERVER::MultiUnit
{

namespace
{

constexpr int s_nLargestStored = 4095;

std::uint16_t readField(const std::vector<std::uint8_t>& block, std::size_t offset, bool bigEndian)
{
    if (offset + 1 >= block.size())
        return 0xFFFF;
    return bigEndian ? std::uint16_t((block[offset] << 8) | block[offset + 1])
                     : std::uint16_t(block[offset] | (block[offset + 1] << 8));
}

void writeField(std::vector<std::uint8_t>& block, std::size_t offset, int value, bool bigEndian)
{
    if (offset + 1 >= block.size())
        return;
    const auto word = std::uint16_t(value);
    block[offset + (bigEndian ? 1 : 0)] = std::uint8_t(word);
    block[offset + (bigEndian ? 0 : 1)] = std::uint8_t(word >> 8);
}

void takeStored(int& current, std::uint16_t stored)
{
    if (stored <= s_nLargestStored)
        current = stored;
}

} // namespace

bool acceptsDeviceID(std::uint8_t id, std::uint8_t current)
{
    return std::uint8_t(id + 1) <= 4 && id != current;
}

std::uint8_t deviceIDFromBlock(std::uint8_t stored)
{
    return stored > 3 ? 0 : stored;
}

std::string unitPrefix(const std::string& name, std::uint8_t id)
{
    return name + "-" + std::to_string(unsigned(id));
}

std::string portName(const std::string& name, std::uint8_t id)
{
    return name + " - " + std::to_string(unsigned(id) + 1);
}

void traceDeviceIDChange(const ControllerBase& controller, std::uint8_t from, std::uint8_t to)
{
    constexpr char group[] = "HWL.Server.Device";
    if (!HBV1::DETAIL::isTraced(group))
        return;
    HBV1::DETAIL::trace(
        group, GP::format("Changing DeviceID of %s (%s) from %u to %u", controller.getDeviceName().c_str(),
                          controller.getSerialNumberText().c_str(), unsigned(from), unsigned(to)));
}

void applyCalibration(Poti* poti, const std::vector<std::uint8_t>& block, const tCalibrationField& field,
                      bool bigEndian)
{
    if (poti == nullptr)
        return;
    int minimum = 0, center = 0, maximum = 0;
    if (field.bCenter)
    {
        poti->getCalibrationValues(minimum, center, maximum);
        takeStored(minimum, readField(block, field.nOffset, bigEndian));
        takeStored(center, readField(block, field.nOffset + 2, bigEndian));
        takeStored(maximum, readField(block, field.nOffset + 4, bigEndian));
        poti->setCalibrationValues(minimum, center, maximum);
        return;
    }
    poti->getCalibrationValues(minimum, maximum);
    takeStored(minimum, readField(block, field.nOffset, bigEndian));
    takeStored(maximum, readField(block, field.nOffset + 2, bigEndian));
    poti->setCalibrationValues(minimum, maximum);
}

void storeCalibration(const Poti* poti, std::vector<std::uint8_t>& block, const tCalibrationField& field,
                      bool bigEndian)
{
    if (poti == nullptr)
        return;
    int minimum = 0, center = 0, maximum = 0;
    if (field.bCenter)
    {
        poti->getCalibrationValues(minimum, center, maximum);
        writeField(block, field.nOffset, minimum, bigEndian);
        writeField(block, field.nOffset + 2, center, bigEndian);
        writeField(block, field.nOffset + 4, maximum, bigEndian);
        return;
    }
    poti->getCalibrationValues(minimum, maximum);
    writeField(block, field.nOffset, minimum, bigEndian);
    writeField(block, field.nOffset + 2, maximum, bigEndian);
}

} // namespace VX::HWL2::SERVER::MultiUnit
