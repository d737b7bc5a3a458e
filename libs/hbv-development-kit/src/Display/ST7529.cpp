/*
 * Drives a greyscale panel through an FX2Device, addressing it with a display select value.
 * Everything sent passes through command or sendDisplayCommandLong, and without a connected device
 * nothing is sent. Settings are still stored then, so initialize must run after connecting to
 * bring the chip to the stored state. Drawing selects the scan mode, sets the line and column
 * window and then sends the bytes. calcDrawDataParams and renderDrawData prepare those bytes from
 * a Picture.
 */
#include "vx/hwl2/DisplayST7529.h"

#include "vx/gp/Timer.h"
#include "vx/hwl2/FX2Device.h"
#include "vx/uia/Picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VX::HWL2::Display
{

namespace
{
/// The chip's power circuits settle between these steps.
void settleST7529()
{
    GP::Timer::sleepMS(20);
}
} // namespace

// Stores the pointer and sends nothing. The pointer is used by each later command, so the device
// must stay alive until it is replaced here.
void ST7529::connectToDevice(FX2Device* device, unsigned char displaySelect)
{
    m_pDevice = device;
    m_nDisplaySelect = displaySelect;
}

bool ST7529::isConnected() const
{
    return m_pDevice != nullptr && m_pDevice->isConnected();
}

void ST7529::command(unsigned char code)
{
    if (isConnected())
        m_pDevice->sendDisplayCommandLong(m_nDisplaySelect, code);
}

void ST7529::command(unsigned char code, std::initializer_list<unsigned char> parameters)
{
    if (isConnected())
        m_pDevice->sendDisplayCommandLong(m_nDisplaySelect, code, parameters.begin(),
                                          unsigned(parameters.size()));
}

// The chip revision decides the range: contrast 0.5 gives 165 of 140 to 190 above revision 1, and
// 265 of 230 to 300 otherwise.
unsigned int ST7529::volumeFor(unsigned short revision, float contrast)
{
    if (revision > 1)
        return unsigned(std::clamp(140L + std::lround(double(contrast) * 50.0), 140L, 190L));
    return unsigned(std::clamp(230L + std::lround(double(contrast) * 70.0), 230L, 300L));
}

void ST7529::sendVolume()
{
    // The volume needs nine bits and goes out as the low six and then the high three: 265 is sent
    // as 9 and 4, since 4 * 64 + 9 = 265.
    command(0x81,
            {static_cast<unsigned char>(m_nVolume & 0x3F), static_cast<unsigned char>((m_nVolume >> 6) & 7)});
}

// Sends nothing, so it belongs before initialize. A later setContrast with the same contrast finds
// the volume unchanged and does not send it either.
void ST7529::setRevision(unsigned short revision)
{
    m_nRevision = revision;
    m_nVolume = volumeFor(m_nRevision, m_fContrast);
}

void ST7529::initialize(bool reset)
{
    if (reset)
        command(0xAE);
    command(0x30);
    command(0xCA, {0x04, 0x0F, 0x00});
    settleST7529();
    command(0xBB, {0x00});
    command(0xD1);
    command(0x94);
    // A starting volume of 2 * 64 + 30 = 158 for power-up; sendVolume replaces it below.
    command(0x81, {0x1E, 0x02});
    settleST7529();
    command(0x20, {0x08});
    settleST7529();
    command(0x20, {0x0B});
    settleST7529();
    command(0xA6);
    command(0x31);
    command(0x32, {0x00, 0x00, 0x05});
    command(0x34);
    command(0x30);
    command(0xBC, {0x00, 0x01, 0x02});
    command(0x75, {0x00, 0x3F});
    command(0x15, {0x00, 0x54});
    command(0x5C);
    command(0x25);
    settleST7529();
    command(0xAF);
    settleST7529();
    // Replaces the scan parameters sent above with the stored ones. selectScanMode relies on chip
    // and members agreeing from here on.
    command(0xBC, {static_cast<unsigned char>(m_nScanDirection),
                   static_cast<unsigned char>(m_nPixelArrangement), static_cast<unsigned char>(m_nScanMode)});
    // Must come before clear, which chooses its fill byte by m_bInverted.
    if (reset)
        m_bInverted = false;
    command(static_cast<unsigned char>(0xA6 | (m_bInverted ? 1 : 0)));
    sendVolume();
    clear();
}

void ST7529::setDataScanParameters(eDataScanDirection direction, eDataPixelArrangement arrangement,
                                   eDataScanMode mode)
{
    m_nScanDirection = direction;
    m_nPixelArrangement = arrangement;
    m_nScanMode = mode;
    command(0xBC, {static_cast<unsigned char>(direction), static_cast<unsigned char>(arrangement),
                   static_cast<unsigned char>(mode)});
}

void ST7529::selectScanMode(eDataScanMode mode)
{
    // Skips the command when the mode is already set, since drawing calls this for each picture
    // part. m_nScanMode must therefore change together with the chip.
    if (m_nScanMode == mode)
        return;
    m_nScanMode = mode;
    command(0xBC, {static_cast<unsigned char>(m_nScanDirection),
                   static_cast<unsigned char>(m_nPixelArrangement), static_cast<unsigned char>(mode)});
}

void ST7529::clear()
{
    if (!isConnected())
        return;
    static const std::vector<unsigned char> s_collBright(s_nClearBytes, 0xFF);
    static const std::vector<unsigned char> s_collDark(s_nClearBytes, 0x00);
    command(0x75, {0x00, 0x3F});
    command(0x15, {0x00, 0x54});
    selectScanMode(eScanModeThreeInTwo);
    const std::vector<unsigned char>& fill = m_bInverted ? s_collDark : s_collBright;
    m_pDevice->sendDisplayCommandLong(m_nDisplaySelect, 0x5C, fill.data(), s_nClearBytes);
}

void ST7529::setContrast(float contrast)
{
    m_fContrast = std::clamp(contrast, 0.0f, 1.0f);
    const unsigned volume = volumeFor(m_nRevision, m_fContrast);
    // Different contrasts can round to the same volume, and then nothing needs sending.
    if (volume == m_nVolume)
        return;
    m_nVolume = volume;
    sendVolume();
}

void ST7529::setInverted(bool inverted)
{
    m_bInverted = inverted;
    command(static_cast<unsigned char>(0xA6 | (inverted ? 1 : 0)));
}

void ST7529::drawBytes(unsigned int column0, unsigned int line0, unsigned int column1, unsigned int line1,
                       const unsigned char* data, unsigned int size, eDataScanMode mode)
{
    // The window bounds are inclusive and travel as single bytes, hence the limit of 0xFF. `size`
    // is not compared with the window, so the caller must keep the two in step.
    if (!isConnected() || data == nullptr || column0 > column1 || line0 > line1 || column1 > 0xFF ||
        line1 > 0xFF)
        return;
    selectScanMode(mode);
    command(0x75, {static_cast<unsigned char>(line0), static_cast<unsigned char>(line1)});
    command(0x15, {static_cast<unsigned char>(column0), static_cast<unsigned char>(column1)});
    m_pDevice->sendDisplayCommandLong(m_nDisplaySelect, 0x5C, data, size);
}

void ST7529::draw(unsigned int column0, unsigned int line0, unsigned int column1, unsigned int line1,
                  const unsigned char* data, unsigned int size)
{
    drawBytes(column0, line0, column1, line1, data, size, eScanModeBytePerPixel);
}

void ST7529::draw(unsigned int column0, unsigned int line0, unsigned int column1, unsigned int line1,
                  const unsigned short* data, unsigned int size)
{
    // `size` counts bytes, not shorts, as it is passed on unchanged. The shorts go out in their
    // memory order.
    drawBytes(column0, line0, column1, line1, reinterpret_cast<const unsigned char*>(data), size,
              eScanModeThreeInTwo);
}

void ST7529::calcDrawDataParams(eDataScanMode mode, GP::Rect& rect, unsigned int& size)
{
    if (rect != GP::Rect{0, 0, 255, 64})
    {
        // Widens the rectangle to whole groups of three pixels: x 4 to 8 becomes 3 to 9.
        rect.x1 -= rect.x1 % 3;
        rect.x2 += (3 - rect.x2 % 3) % 3;
        // A single group is widened to two, to the right where there is room: x 3 to 6 becomes 3
        // to 9, but 252 to 255 becomes 249 to 255.
        if (rect.getWidth() == 3)
        {
            if (rect.x2 > 251)
                rect.x1 -= 3;
            else
                rect.x2 += 3;
        }
    }
    size = rect.isEmpty() ? 0u : unsigned(rect.getHeight() * rect.getWidth());
    // Three pixels take two bytes, so 6 by 10 pixels need 40 bytes instead of 60.
    if (mode == eScanModeThreeInTwo)
        size = size * 2 / 3;
}

bool ST7529::renderDrawData(eDataScanMode mode, const UIA::Picture& picture, unsigned int channel,
                            const GP::Rect& rect, unsigned char* data, unsigned int size)
{
    if (rect.isEmpty() || rect.x1 < 0 || rect.y1 < 0 || channel > 3 || data == nullptr ||
        picture.getPixels() == nullptr || rect.x2 > picture.getWidth() || rect.y2 > picture.getHeight())
        return false;
    const std::uint64_t pixels = std::uint64_t(rect.getWidth()) * unsigned(rect.getHeight());
    // Packing goes by x % 3, so each row must start and end on a group border. Otherwise a row
    // would add bits to a byte that was never started.
    if (mode == eScanModeThreeInTwo && ((rect.x1 % 3) != 0 || (rect.getWidth() % 3) != 0))
        return false;
    if ((mode == eScanModeThreeInTwo ? pixels * 2 / 3 : pixels) > size)
        return false;
    const std::uint32_t* source = picture.getPixels();
    const std::size_t stride = std::size_t(picture.getWidth());
    const unsigned shift = 8 * channel;
    unsigned char* out = data;
    for (int y = rect.y1; y < rect.y2; ++y)
        for (int x = rect.x1; x < rect.x2; ++x)
        {
            const unsigned v = (source[std::size_t(y) * stride + std::size_t(x)] >> shift) & 0xFF;
            if (mode != eScanModeThreeInTwo)
            {
                *out++ = static_cast<unsigned char>(v);
                continue;
            }
            // Keeps the top five bits of each pixel: the first fills the high end of byte 0, the
            // second is split three and two across both bytes, and the third fills the low end of
            // byte 1. Bit 5 of byte 1 stays 0, so three pixels of 0xFF give 0xFF and 0xDF.
            switch (x % 3)
            {
            case 0:
                out[0] = static_cast<unsigned char>(v & 0xF8);
                out[1] = 0;
                break;
            case 1:
                out[0] = static_cast<unsigned char>(out[0] | (v >> 5));
                out[1] = static_cast<unsigned char>(((v >> 3) & 3) << 6);
                break;
            default:
                out[1] = static_cast<unsigned char>(out[1] | (v >> 3));
                out += 2;
                break;
            }
        }
    return true;
}

} // namespace VX::HWL2::Display
