/*
 * Drives a monochrome panel through an FX2Device and keeps a shadow copy of what the panel shows.
 * draw compares new page data with the shadow and sends just the blocks that changed. Contrast and
 * inversion are stored even without a device, and initialize sends them. The shadow also follows
 * draws made without a device, so initialize must run after connecting to bring chip and shadow
 * back into step.
 */
#include "vx/hwl2/DisplayS6B1713.h"

#include "Display/PageData.h"
#include "vx/gp/Timer.h"
#include "vx/hwl2/FX2Device.h"

#include <algorithm>
#include <cmath>

namespace VX::HWL2::Display
{

namespace
{
// Columns sent at a time; a change of one byte sends the 32 bytes of its block.
constexpr unsigned s_nBlock = 32;

/// The chip needs its booster and regulator to settle between these steps.
void settle()
{
    GP::Timer::sleepMS(100);
}
} // namespace

bool S6B1713::isConnected() const
{
    return m_pDevice != nullptr && m_pDevice->isConnected();
}

void S6B1713::initialize(bool reset)
{
    if (isConnected())
    {
        if (reset)
            m_pDevice->sendDisplayCommand(0xE2);
        for (unsigned char code : {0xA1, 0xC8, 0xA2, 0x2C})
            m_pDevice->sendDisplayCommand(code);
        settle();
        m_pDevice->sendDisplayCommand(0x2E);
        settle();
        m_pDevice->sendDisplayCommand(0x2F);
        m_pDevice->sendDisplayCommand(0x27);
        m_pDevice->sendDisplayCommand(0x81, static_cast<unsigned char>(m_nContrast));
        m_pDevice->sendDisplayCommand(m_bInverted ? 0xA7 : 0xA6);
        for (unsigned char code : {0x88, 0xEF, 0xAF})
            m_pDevice->sendDisplayCommand(code);
    }
    // Every block of the shadow differs from any fill, so the first draw sends each block.
    for (std::size_t i = 0; i < m_aShadow.size(); ++i)
        m_aShadow[i] = static_cast<unsigned char>(i);
    clear();
}

void S6B1713::clear()
{
    static const std::array<unsigned char, s_nWidth* s_nPages> s_aDark = []
    {
        std::array<unsigned char, s_nWidth * s_nPages> bytes{};
        bytes.fill(0xFF);
        return bytes;
    }();
    static const std::array<unsigned char, s_nWidth * s_nPages> s_aBright{};
    // Under inversion the blank picture is made of set bits, so the fill byte follows m_bInverted.
    const auto& fill = m_bInverted ? s_aDark : s_aBright;
    draw(0, 0, s_nWidth - 1, s_nPages - 1, fill.data(), unsigned(fill.size()));
}

void S6B1713::draw(unsigned int x0, unsigned int page0, unsigned int x1, unsigned int page1,
                   const unsigned char* data, unsigned int size)
{
    // x1 and page1 are inclusive, hence >= in the range tests. A bad range or too little data
    // draws nothing at all.
    if (data == nullptr || x0 > x1 || page0 > page1 || x1 >= s_nWidth || page1 >= s_nPages)
        return;
    const unsigned columns = x1 - x0 + 1;
    if (std::uint64_t(columns) * (page1 - page0 + 1) > size)
        return;
    for (unsigned page = page0; page <= page1; ++page)
    {
        const unsigned char* row = data + (page - page0) * columns;
        for (unsigned block = x0 / s_nBlock; block <= x1 / s_nBlock; ++block)
        {
            // Cuts the block to the drawn columns: x0 20 and x1 70 give 20 to 31, 32 to 63 and 64
            // to 70.
            const unsigned first = std::max(x0, block * s_nBlock);
            const unsigned last = std::min(x1, block * s_nBlock + s_nBlock - 1);
            unsigned char* shadow = m_aShadow.data() + page * s_nWidth;
            if (std::equal(row + (first - x0), row + (last - x0) + 1, shadow + first))
                continue;
            std::copy(row + (first - x0), row + (last - x0) + 1, shadow + first);
            if (!isConnected())
                continue;
            m_pDevice->sendDisplayCommand(static_cast<unsigned char>(0xB0 | page));
            // Column address of the block's first column; the panel starts 4 columns into the chip.
            m_pDevice->sendDisplayCommand(static_cast<unsigned char>(0x10 | (2 * block)), 0x04);
            // Sends the whole block from the shadow, which also holds the neighbouring columns
            // that this draw did not touch.
            m_pDevice->sendDisplayData(shadow + block * s_nBlock, s_nBlock);
        }
    }
}

void S6B1713::setContrast(float contrast)
{
    // Maps 0 to 1 onto 0 to 63 and limits values beyond: 0.5 gives 31.5, rounded to 32.
    const long value = std::lround(double(contrast) * 63.0);
    m_nContrast = unsigned(std::clamp(value, 0L, 63L));
    if (isConnected())
        m_pDevice->sendDisplayCommand(0x81, static_cast<unsigned char>(m_nContrast));
}

void S6B1713::setInverted(bool inverted)
{
    // The shadow and the chip's data stay as they are; just the way they are shown changes.
    m_bInverted = inverted;
    if (isConnected())
        m_pDevice->sendDisplayCommand(static_cast<unsigned char>(0xA6 | (inverted ? 1 : 0)));
}

void S6B1713::calcDrawDataParams(GP::Rect& rect, unsigned int& size)
{
    DETAIL::calcPageDataParams(rect, size);
}

bool S6B1713::renderDrawData(const UIA::Picture& picture, unsigned int channel, const GP::Rect& rect,
                             unsigned char* data, unsigned int size)
{
    // Passing true sets a bit for channel values from 128 up.
    return DETAIL::renderPageData(picture, channel, rect, data, size, true);
}

} // namespace VX::HWL2::Display
