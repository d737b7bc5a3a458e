/*
 * Keeps a block of bytes on a HID device as a run of feature reports with consecutive IDs, and
 * remembers the contents last exchanged with it. read() fetches the reports in order and checks
 * the header before it replaces the remembered copy and the caller's block. write() compares a new
 * block with that copy and sends only the reports that differ, so the copy has to match the
 * device, through an earlier read() or forget(). The static helpers store and fetch the header and
 * 16-bit words low byte first.
 */
#include "vx/hubvane/HIDUserDataBlock.h"

#include "Trace.h"
#include "vx/hubvane/HIDController.h"
#include "vx/hwl2/HIDReport.h"

#include <algorithm>
#include <cstring>

namespace VX::HWL2::SERVER
{

// The size given here fixes the length of the block for good: write() refuses any other. A report
// size of 0 selects the default, and the copy starts as all 0xFF.
HIDUserDataBlock::HIDUserDataBlock(std::uint32_t size, std::uint16_t productId, const std::string& modelName,
                                   std::uint32_t reportSize, std::uint8_t minimumVersion,
                                   bool traceReadFailures)
    : m_nProductId(productId), m_nReportSize(reportSize == 0 ? s_nReportSize : reportSize),
      m_nMinimumVersion(minimumVersion), m_bTraceReadFailures(traceReadFailures),
      m_strGroup("HWL.Server.UserData." + modelName), m_strAlwaysGroup("+HWL.Server.UserData." + modelName),
      m_vecStored(size, 0xFF)
{
}

HIDUserDataBlock::eReadResult HIDUserDataBlock::read(HIDController& controller,
                                                     std::vector<std::uint8_t>& block)
{
    std::vector<std::uint8_t> data(m_vecStored.size(), 0xFF);
    // Rounds up so that a partial last report counts: 100 bytes in reports of 32 need 4, the last
    // one carrying 4 bytes.
    const std::size_t reports = (data.size() + m_nReportSize - 1) / m_nReportSize;
    for (std::size_t r = 0; r < reports; ++r)
    {
        const HIDReport::tPtr report =
            HIDReport::createOwned(m_nReportSize, std::uint8_t(s_nFirstReportId + r));
        if (!report || !controller.getHIDFeatureReport(*report) || report->getLength() != m_nReportSize)
        {
            if (m_bTraceReadFailures)
                HBV1::DETAIL::trace(m_strAlwaysGroup.c_str(), "Error reading user data from device");
            return eReadFailed;
        }
        // Tested before the header so that a blank device is told apart from one holding another
        // product's data.
        if (r == 0 && report->getPayload()[0] == 0xFF && report->getPayload()[1] == 0xFF)
            return eReadErased;
        const std::size_t offset = r * m_nReportSize;
        const std::size_t count = std::min<std::size_t>(m_nReportSize, data.size() - offset);
        std::memcpy(data.data() + offset, report->getPayload(), count);
    }
    const std::uint32_t header = readHeader(data);
    // The upper 16 bits must be the product ID, the next byte 0, and the lowest byte at least the
    // minimum version. Product 0x1234 with version 2 reads 0x12340002.
    if ((header & 0xFFFFFF00u) != (std::uint32_t(m_nProductId) << 16) || (header & 0xFFu) < m_nMinimumVersion)
    {
        HBV1::DETAIL::trace(m_strGroup.c_str(), "Invalid user data ID");
        return eReadForeign;
    }
    // Nothing is handed over until the whole block has passed; on an earlier return the copy and
    // the caller's block are unchanged.
    m_vecStored = data;
    block = std::move(data);
    return eReadValid;
}

bool HIDUserDataBlock::write(HIDController& controller, const std::vector<std::uint8_t>& block)
{
    if (block.size() != m_vecStored.size())
        return false;
    if (block == m_vecStored)
    {
        HBV1::DETAIL::trace(m_strGroup.c_str(), "User data not written because there weren't any changes");
        return true;
    }
    const std::size_t reports = (block.size() + m_nReportSize - 1) / m_nReportSize;
    for (std::size_t r = 0; r < reports; ++r)
    {
        const std::size_t offset = r * m_nReportSize;
        const std::size_t count = std::min<std::size_t>(m_nReportSize, block.size() - offset);
        if (std::memcmp(block.data() + offset, m_vecStored.data() + offset, count) == 0)
            continue;
        const HIDReport::tPtr report =
            HIDReport::createOwned(m_nReportSize, std::uint8_t(s_nFirstReportId + r));
        if (!report)
            return false;
        std::memcpy(report->getPayload(), block.data() + offset, count);
        if (!controller.sendHIDFeatureReport(*report))
        {
            HBV1::DETAIL::trace(m_strAlwaysGroup.c_str(), "Error writing data to device");
            return false;
        }
    }
    // Reached only when each changed report has been sent. After a failure the copy is still the
    // old one, so writing the same block again repeats those reports.
    m_vecStored = block;
    return true;
}

// Afterwards write() sends each report that holds anything other than 0xFF.
void HIDUserDataBlock::forget()
{
    std::fill(m_vecStored.begin(), m_vecStored.end(), 0xFF);
}

// Changes the copy alone and sends nothing; an offset past the end is ignored.
void HIDUserDataBlock::setStoredByte(std::size_t offset, std::uint8_t value)
{
    if (offset < m_vecStored.size())
        m_vecStored[offset] = value;
}

std::uint32_t HIDUserDataBlock::readHeader(const std::vector<std::uint8_t>& block)
{
    // A block too short for a header gives all ones. Its second byte is not 0, so read() treats it
    // as foreign.
    if (block.size() < 4)
        return 0xFFFFFFFFu;
    return std::uint32_t(block[0]) | (std::uint32_t(block[1]) << 8) | (std::uint32_t(block[2]) << 16) |
           (std::uint32_t(block[3]) << 24);
}

// Byte i receives bits 8i to 8i + 7, the reverse of readHeader(). A block shorter than four bytes
// gets the part that fits.
void HIDUserDataBlock::writeHeader(std::vector<std::uint8_t>& block, std::uint32_t header)
{
    for (std::size_t i = 0; i < 4 && i < block.size(); ++i)
        block[i] = std::uint8_t(header >> (8 * i));
}

std::uint16_t HIDUserDataBlock::readWord(const std::vector<std::uint8_t>& block, std::size_t offset)
{
    // Both bytes must lie inside the block, otherwise the result is 0xFFFF, just as two blank
    // bytes would read.
    if (offset + 1 >= block.size())
        return 0xFFFF;
    return std::uint16_t(block[offset] | (block[offset + 1] << 8));
}

void HIDUserDataBlock::writeWord(std::vector<std::uint8_t>& block, std::size_t offset, std::uint16_t value)
{
    if (offset + 1 >= block.size())
        return;
    block[offset] = std::uint8_t(value);
    block[offset + 1] = std::uint8_t(value >> 8);
}

} // namespace VX::HWL2::SERVER
