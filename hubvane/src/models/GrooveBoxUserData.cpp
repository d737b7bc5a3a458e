// The flash user data and factory data of the Grovelle MK2 and the Pipsa MK2.
#include "vx/hubvane/GrooveBoxUserData.h"

#include "Trace.h"
#include "vx/hubvane/GrovelleHIDController.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hubvane/PadControlImplementation.h"
#include "vx/hwl2/HIDReport.h"

#include <algorithm>
#include <cstring>

namespace VX::HWL2::SERVER
{

namespace GrooveBoxUserDataDetail
{
namespace
{
constexpr std::size_t s_nBacklightByte = 4;
constexpr std::size_t s_nContrast0Byte = 5;
constexpr std::size_t s_nContrast1Byte = 6;
constexpr std::size_t s_nCompensationByte = 8;
constexpr std::size_t s_nVelocityByte = 9;
// A word, so byte 11 belongs to it as well; a new byte field must not be placed there.
constexpr std::size_t s_nSensitivityByte = 10;
} // namespace
} // namespace GrooveBoxUserDataDetail

namespace GBUD = GrooveBoxUserDataDetail;

// The stored block starts as all 0xFF. Its header then matches no product id, so the first write
// builds a fresh header, and its compensation byte is non-zero, which counts as enabled.
GrooveBoxUserData::GrooveBoxUserData(std::uint16_t productId, const std::string& modelName)
    : m_nProductId(productId), m_strGroup("HWL.Server.UserData." + modelName),
      m_strAlwaysGroup("+HWL.Server.UserData." + modelName), m_vecStored(s_nSize, 0xFF)
{
}

void GrooveBoxUserData::trace(const std::string& text) const
{
    if (HBV1::DETAIL::isTraced(m_strGroup.c_str()))
        HBV1::DETAIL::trace(m_strGroup.c_str(), text);
}

// Returns whether a valid user block was found. Only then are the backlight and the pad settings
// changed; otherwise the caller's value stays as it was.
bool GrooveBoxUserData::read(GrovelleHIDController& controller, std::uint8_t& backlight)
{
    const std::uint32_t own = std::uint32_t(m_nProductId) << 16;
    PadControlImplementation& pads = controller.getPadControl();
    bool valid = false;
    HIDReport user(s_nReportSize, s_nUserReportId);
    if (!controller.getHIDFeatureReport(user) || user.getLength() < s_nSize)
    {
        trace("Error reading user data from device");
    }
    else
    {
        std::vector<std::uint8_t> block(user.getPayload(), user.getPayload() + s_nSize);
        // The lowest header byte is ignored. For a product id of 0x1234, 0x12340001 is accepted
        // and 0x12340100 is refused.
        if ((HIDUserDataBlock::readHeader(block) & 0xFFFFFF00u) != own)
        {
            trace("Invalid user data ID");
        }
        else
        {
            m_vecStored = block;
            backlight = block[GBUD::s_nBacklightByte];
            pads.setPadVelocity(block[GBUD::s_nVelocityByte]);
            pads.setPadSensitivity(HIDUserDataBlock::readWord(block, GBUD::s_nSensitivityByte));
            valid = true;
        }
    }

    // Done even if the user data was unreadable; the flag then comes from the block kept before,
    // or from the 0xFF fill.
    readFactoryData(controller, m_nProductId, m_strGroup, m_vecStored[GBUD::s_nCompensationByte] != 0);
    return valid;
}

void GrooveBoxUserData::readFactoryData(GrovelleHIDController& controller, std::uint16_t productId,
                                        const std::string& group, bool enableCompensation)
{
    const auto trace = [&group](const char* text)
    {
        if (HBV1::DETAIL::isTraced(group.c_str()))
            HBV1::DETAIL::trace(group.c_str(), text);
    };
    HIDReport factory(s_nReportSize, s_nFactoryReportId);
    // The flag byte is read by index below, so the report must be longer than that index, not just
    // as long.
    if (!controller.getHIDFeatureReport(factory) || factory.getLength() <= s_nCompensationFlagByte)
    {
        trace("Error reading factory data from device");
        return;
    }
    const std::vector<std::uint8_t> header(factory.getPayload(), factory.getPayload() + 4);
    // The factory header carries a 1 in its second lowest byte, where user data has 0: 0x12340100
    // for product 0x1234, with the lowest byte ignored.
    if ((HIDUserDataBlock::readHeader(header) & 0xFFFFFF00u) != ((std::uint32_t(productId) << 16) | 0x100u))
        trace("Invalid factory data ID");
    else if (factory.getPayload()[s_nCompensationFlagByte] != 1)
        trace("No valid pad compensation data found");
    else
        controller.getPadControl().readPadCompensationData(enableCompensation);
}

void GrooveBoxUserData::write(GrovelleHIDController& controller, std::uint8_t backlight,
                              std::uint8_t contrast0, int contrast1)
{
    const PadControlImplementation& pads = controller.getPadControl();
    // Starts from the last known block, so bytes that are not set below go back unchanged.
    std::vector<std::uint8_t> block = m_vecStored;
    HIDUserDataBlock::writeHeader(block, prepareForWrite(HIDUserDataBlock::readHeader(block)));
    block[GBUD::s_nBacklightByte] = backlight;
    block[GBUD::s_nContrast0Byte] = contrast0;
    // A negative contrast1 keeps the stored byte.
    if (contrast1 >= 0)
        block[GBUD::s_nContrast1Byte] = std::uint8_t(contrast1);
    block[GBUD::s_nCompensationByte] = 0xFF;
    block[GBUD::s_nVelocityByte] = pads.getPadVelocity();
    HIDUserDataBlock::writeWord(block, GBUD::s_nSensitivityByte, pads.getPadSensitivity());
    // The header takes part in the comparison, so a block with a new header is written even if all
    // settings are equal.
    if (block == m_vecStored)
    {
        trace("User data not written because there weren't any changes");
        return;
    }
    HIDReport report(s_nReportSize, s_nUserReportId);
    std::memcpy(report.getPayload(), block.data(), s_nSize);
    // On failure m_vecStored keeps the old contents, so the next call sees the difference again
    // and retries.
    if (!controller.sendHIDFeatureReport(report))
    {
        HBV1::DETAIL::trace(m_strAlwaysGroup.c_str(), "Error writing data to device");
        return;
    }
    m_vecStored = block;
}

// After this the next write cannot be skipped as unchanged, because prepareForWrite replaces the
// 0xFFFFFFFF header.
void GrooveBoxUserData::forget()
{
    std::fill(m_vecStored.begin(), m_vecStored.end(), std::uint8_t(0xFF));
}

// Keeps a header of this product with its lowest byte: 0x12340005 stays as it is for product
// 0x1234, while 0xFFFFFFFF becomes 0x12340000.
std::uint32_t GrooveBoxUserData::prepareForWrite(std::uint32_t header) const
{
    const std::uint32_t own = std::uint32_t(m_nProductId) << 16;
    if ((header & 0xFFFFFF00u) == own && (header & 0xFFu) != 0)
        return header;
    return own;
}

} // namespace VX::HWL2::SERVER
