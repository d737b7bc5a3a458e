#include "vx/hwl2/MCUDisplay.h"

#include "vx/hwl2/MidiSysEx.h"

#include <algorithm>

namespace VX::HWL2
{

bool MCUDisplay::onSysExEvent(const MIDI::SysEx& message)
{
    if (message.getManufacturerId() != kManufacturerId)
    {
        return false;
    }
    const std::vector<std::uint8_t>& data = message.getData();
    if (data.size() < 4 || data[1] != kDisplayTextCommand)
    {
        return true;
    }
    const std::size_t offset = data[2];
    std::size_t lineStart = 0;
    std::size_t position = 0;
    if (offset < kLineLength)
    {
        position = offset;
    }
    else if (offset == kLineLength || offset > 2 * kLineLength)
    {
        // 55 lies between the lines and offsets past the second line address nothing.
        return true;
    }
    else
    {
        lineStart = kLineLength;
        position = offset - (kLineLength + 1);
    }
    // Text running past its line is cut off; it never continues on the other line.
    const std::size_t count = std::min(data.size() - 3, kLineLength - position);
    std::copy_n(data.begin() + 3, count, m_vecBuffer.begin() + std::ptrdiff_t(lineStart + position));
    return true;
}

void MCUDisplay::copyAndSplitTextLineToDisplayBuffers(unsigned long line, char* left, char* right) const
{
    if (line > 1)
    {
        left[0] = 0;
        right[0] = 0;
        return;
    }
    const std::size_t start = std::size_t(line) * kLineLength;
    // The left display takes 28 characters, or 27 when the 28th is the space between two words.
    const std::size_t split = (start + 27 < m_vecBuffer.size() && m_vecBuffer[start + 27] == ' ') ? 27 : 28;

    auto copyHalf = [this](std::size_t from, std::size_t count, char* to)
    {
        for (std::size_t j = 0; j < count; ++j)
        {
            if (from + j >= m_vecBuffer.size())
            {
                to[j] = 0;
                return;
            }
            to[j] = char(m_vecBuffer[from + j]);
            if (to[j] == 0)
            {
                return;
            }
        }
    };
    copyHalf(start, split, left);
    left[split] = 0;
    copyHalf(start + 28, 27, right);
    right[27] = 0;
}

} // namespace VX::HWL2
