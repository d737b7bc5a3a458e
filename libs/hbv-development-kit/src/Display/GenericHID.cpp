/*
 * Draws picture rectangles on a USB display, either as one bulk transfer per update or as a series
 * of small HID output reports. The feature report in m_aFeature holds size, format, backlight,
 * contrast and inversion; initialize reads it from the device and then prepares a bulk buffer or
 * an output report. initializeWithBulkInterface first looks for a bulk device and ends with the
 * same initialization. draw clips the rectangle and encodes straight into the prepared buffer. The
 * entry points take m_mtx and pass on to helpers that expect it to be held.
 */
#include "vx/hwl2/DisplayGenericHID.h"

#include "vx/gp/Timer.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/HIDDevice.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/USBDeviceFactory.h"
#include "vx/hwl2/XMOSDevice.h"
#include "vx/uia/Picture.h"

#include <algorithm>
#include <cstring>

namespace VX::HWL2::Display
{

namespace
{

constexpr std::uint32_t s_nMaxPixelBytes = 256;
/// The Sonavex Trelkin keyboards take fewer pixel bytes per report.
constexpr std::uint32_t s_nKeyboardMaxPixelBytes = 240;
constexpr std::uint16_t s_aKeyboardIds[] = {0x1340, 0x1350, 0x1360, 0x1410};

void putLE16(std::uint8_t* at, unsigned int value)
{
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(value >> 8);
}

bool isDark(std::uint32_t argb)
{
    // Only the top bit of the blue byte is read: blue below 128 is dark, whatever red, green and
    // alpha hold.
    return (argb & 0x80) == 0;
}

} // namespace

GenericHID::GenericHID(unsigned char index)
    : m_nIndex(index), m_aFeature(eFeatureSize, std::uint8_t(0xF8 + index))
{
    // A starting value, which stands until initializeLocked reads the device's own report.
    m_aFeature.getPayload()[eFeatureContrast] = 50;
}

GenericHID::~GenericHID()
{
    disconnectBulkInterface();
}

unsigned int GenericHID::featureWidth() const
{
    // The size is stored low byte first: 0xE0, 0x01 gives 480. No lock is taken here; the caller
    // must hold m_mtx, as getWidth does.
    return unsigned(m_aFeature.getPayload()[0] | (m_aFeature.getPayload()[1] << 8));
}

unsigned int GenericHID::featureHeight() const
{
    return unsigned(m_aFeature.getPayload()[2] | (m_aFeature.getPayload()[3] << 8));
}

unsigned int GenericHID::getWidth() const
{
    tLock lock(m_mtx);
    return featureWidth();
}

unsigned int GenericHID::getHeight() const
{
    tLock lock(m_mtx);
    return featureHeight();
}

unsigned int GenericHID::getDataFormat() const
{
    tLock lock(m_mtx);
    return featureFormat();
}

unsigned int GenericHID::getBacklight() const
{
    tLock lock(m_mtx);
    return m_aFeature.getPayload()[eFeatureBacklight];
}

unsigned int GenericHID::getContrast() const
{
    tLock lock(m_mtx);
    return m_aFeature.getPayload()[eFeatureContrast];
}

bool GenericHID::isInverted() const
{
    tLock lock(m_mtx);
    return m_aFeature.getPayload()[eFeatureInverted] != 0;
}

std::uint32_t GenericHID::getMaxPixelBytes() const
{
    tLock lock(m_mtx);
    return m_nMaxPixelBytes;
}

void GenericHID::initialize()
{
    tLock lock(m_mtx);
    initializeLocked();
}

void GenericHID::initializeLocked()
{
    if (m_pDevice != nullptr)
    {
        HIDReport report(eFeatureSize, m_aFeature.getReportId());
        if (m_pDevice->getFeatureReport(report))
        {
            // Settings the service keeps (the backlight) stay; the device's own values are taken.
            const std::uint8_t backlight = m_aFeature.getPayload()[eFeatureBacklight];
            // A failed read leaves the stored values as they are, and a short report replaces only
            // the bytes it brings.
            std::memcpy(m_aFeature.getPayload(), report.getPayload(),
                        std::min<std::uint32_t>(report.getLength(), eFeatureSize));
            m_aFeature.getPayload()[eFeatureBacklight] = backlight;
        }
    }
    // Zero stands for not chosen yet, so a repeated initialization keeps the limit.
    if (m_nMaxPixelBytes == 0)
    {
        m_nMaxPixelBytes = s_nMaxPixelBytes;
        if (m_pDevice != nullptr && m_pDevice->getDeviceInfo().nVendorId == USBDeviceDB::getMakerVendorId())
            for (std::uint16_t id : s_aKeyboardIds)
                if (m_pDevice->getDeviceInfo().nProductId == id)
                    m_nMaxPixelBytes = s_nKeyboardMaxPixelBytes;
    }
    if (m_pBulkDevice)
    {
        // One update of the whole display: window request, at most 4 bytes per pixel, end request.
        const std::size_t pixels = std::size_t(featureWidth()) * featureHeight();
        // A display with too many pixels is left with a null buffer, and drawBulk then draws
        // nothing.
        m_pBulkBuffer.reset();
        m_nBulkBufferSize = 0;
        if (pixels <= s_nMaxBulkPixels)
        {
            // The two request constructors write 16 and 4 of the 80 extra bytes. The other 60
            // leave room for command words and for renderPixelData's check, which refuses a plain
            // row that ends exactly at the limit. For 480 by 272 pixels the size is 522320 bytes.
            m_nBulkBufferSize = pixels * 4 + 80;
            m_pBulkBuffer = std::make_unique<std::uint32_t[]>(m_nBulkBufferSize / 4);
        }
        return;
    }
    // Reached only without a bulk device. drawHID and sendReportData return early while this
    // report is null.
    m_pOutputReport = HIDReport::createOwned(m_nMaxPixelBytes + s_nHeaderSize, std::uint8_t(0xE0 + m_nIndex));
}

// The bulk device has to be settled before initialize runs at the end, because that call prepares
// the bulk buffer or the HID report by whether m_pBulkDevice is set. With a partner, only its
// connected device is shared and no search is made. m_mtx must stay free during the search, since
// the callback takes it.
void GenericHID::initializeWithBulkInterface(GenericHID* partner)
{
    if (partner != nullptr)
    {
        // The partner's lock is let go before this display's is taken: the two are never held together.
        std::shared_ptr<XMOSDevice> shared = partner->getBulkDevice();
        if (shared && shared->isConnected())
        {
            tLock lock(m_mtx);
            m_pBulkDevice = std::move(shared);
            // Not owned, so disconnectBulkInterface on this display merely lets go of its
            // reference.
            m_bOwnsBulkDevice = false;
        }
    }
    else if (m_pDevice != nullptr)
    {
        const USBDeviceInfo& info = m_pDevice->getDeviceInfo();
        const USBDeviceFilter* filter =
            USBDeviceDB::getDeviceFilterForIDs(info.nVendorId, info.nProductId, eUSBDeviceTypeGUID);
        if (filter == nullptr)
            filter = USBDeviceDB::getDeviceFilterForIDs(info.nVendorId, info.nProductId, eUSBDeviceTypeUSB);
        if (filter != nullptr)
        {
            // Declared before the factory and so destroyed after it, because the callback held
            // there refers to this string.
            const std::string serial = info.strSerialNumber;
            USBDeviceFactory factory;
            factory.setCallbacks(
                [this, &serial](const USBDeviceOSHandle& handle, const USBDeviceFilter& found)
                { connectToBulkDevice(serial, handle, found); },
                {});
            factory.initWithDeviceFilter(*filter, false);
            if (!getBulkDevice())
            {
                // The vendor interface may come up a little after the HID interface: one fixed pause,
                // then one more search.
                GP::Timer::sleepMS(s_nBulkSearchRetryMs);
                factory.initWithDeviceFilter(*filter, false);
            }
            factory.deInit();
        }
    }
    initialize();
}

// Called for devices the search finds. The serial number must equal that of the HID device, so
// that with two units of the same model connected this display does not take the other one's
// interface. The USB work runs without the lock.
void GenericHID::connectToBulkDevice(const std::string& serial, const USBDeviceOSHandle& handle,
                                     const USBDeviceFilter& /*filter*/)
{
    {
        tLock lock(m_mtx);
        if (m_pBulkDevice)
            return;
    }
    USBDeviceInfo info;
    if (!XMOSDevice::getDeviceInfoForOSHandle(handle, info, true) || info.strSerialNumber != serial)
        return;
    auto device = std::make_shared<XMOSDevice>();
    if (device->connect(handle) && device->openVendorInterface(s_nBulkSubclass, XMOSDevice::fPipeBulkOut))
    {
        tLock lock(m_mtx);
        m_pBulkDevice = std::move(device);
        m_bOwnsBulkDevice = true;
        return;
    }
    // Also reached when connect worked but the vendor interface did not open, so that the
    // connection is given back.
    device->disconnect();
}

// A shared device is not disconnected, as the partner may still be using it. Once m_pBulkDevice is
// null, draw takes the HID route.
void GenericHID::disconnectBulkInterface()
{
    tLock lock(m_mtx);
    if (m_pBulkDevice && m_bOwnsBulkDevice)
        m_pBulkDevice->disconnect();
    m_pBulkDevice.reset();
    m_bOwnsBulkDevice = false;
    m_pBulkBuffer.reset();
    m_nBulkBufferSize = 0;
}

bool GenericHID::isBulkInterfaceAvailable() const
{
    tLock lock(m_mtx);
    return m_pBulkDevice && m_pBulkDevice->isConnected();
}

std::shared_ptr<XMOSDevice> GenericHID::getBulkDevice() const
{
    tLock lock(m_mtx);
    return m_pBulkDevice;
}

bool GenericHID::bulkRequest(const Bulk::Request* request, unsigned long size)
{
    tLock lock(m_mtx);
    if (!m_pBulkDevice || request == nullptr)
        return false;
    return m_pBulkDevice->writeToPipe(XMOSDevice::fPipeBulkOut, request, size);
}

// Sends the whole feature block, so a backlight value that storeBacklight only stored goes out
// with the next change of any setting. The caller holds m_mtx.
void GenericHID::sendFeature()
{
    if (m_pDevice != nullptr)
        m_pDevice->sendFeatureReport(m_aFeature);
}

void GenericHID::storeBacklightLocked(unsigned int value)
{
    m_aFeature.getPayload()[eFeatureBacklight] = std::uint8_t(value < s_nMaxLevel ? value : s_nMaxLevel);
}

void GenericHID::storeBacklight(unsigned int value)
{
    tLock lock(m_mtx);
    storeBacklightLocked(value);
}

void GenericHID::setBacklight(unsigned int value)
{
    tLock lock(m_mtx);
    storeBacklightLocked(value);
    sendFeature();
}

void GenericHID::setContrast(unsigned int value)
{
    tLock lock(m_mtx);
    m_aFeature.getPayload()[eFeatureContrast] = std::uint8_t(value);
    sendFeature();
}

void GenericHID::setInverted(bool inverted)
{
    tLock lock(m_mtx);
    m_aFeature.getPayload()[eFeatureInverted] = inverted ? 0x80 : 0x00;
    sendFeature();
}

// `rect` changes only when the result is true. While the stored width or height is zero, the
// result is false and nothing is drawn.
bool GenericHID::clipToDisplay(GP::Rect& rect) const
{
    const GP::Rect display{0, 0, std::int32_t(featureWidth()), std::int32_t(featureHeight())};
    if (display.isEmpty() || rect.isEmpty() || !rect.intersects(display))
        return false;
    rect = GP::Rect::intersection(rect, display);
    return true;
}

// Splits a row into k strips, rounded up, with the smallest k that fits: 480 pixels of 2 bytes and
// a limit of 256 give 240, 160, then 120 pixels, which take 240 bytes. A single unit must fit the
// limit or the loop would not end, and `units` must not be zero, since callers divide by the
// result.
std::uint32_t GenericHID::stripWidth(std::uint32_t units, std::uint32_t unitBytes) const
{
    if (units * unitBytes <= m_nMaxPixelBytes)
        return units;
    for (std::uint32_t k = 2;; ++k)
    {
        const std::uint32_t width = (units + k - 1) / k;
        if (width * unitBytes <= m_nMaxPixelBytes)
            return width;
    }
}

// The header is little-endian, unlike the bulk requests. The pixel bytes must already lie behind
// it in the payload. Position and size are in the units of the format, which for the 1-bit formats
// are pages or byte columns.
void GenericHID::sendReport(unsigned int x, unsigned int y, unsigned int width, unsigned int height)
{
    std::uint8_t* header = m_pOutputReport->getPayload();
    putLE16(header, x);
    putLE16(header + 2, y);
    putLE16(header + 4, width);
    putLE16(header + 6, height);
    m_pDevice->sendOutputReport(*m_pOutputReport);
}

// The presence of a bulk device alone decides the route; if drawBulk gives up, HID is not tried.
// `previous` matters only there, since the HID route sends the complete rectangle.
void GenericHID::draw(const UIA::Picture& picture, const GP::Rect& rect, const UIA::Picture* previous)
{
    tLock lock(m_mtx);
    if (m_pBulkDevice)
        drawBulk(picture, rect, previous);
    else
        drawHID(picture, rect);
}

void GenericHID::drawBulk(const UIA::Picture& picture, const GP::Rect& rect, const UIA::Picture* previous)
{
    if (!m_pBulkBuffer)
        return;
    GP::Rect area = rect;
    if (!clipToDisplay(area))
        return;
    const unsigned format = featureFormat();
    if (!((format >= 16 && format <= 33) || format == eDataFormatCompressedXRGB ||
          format == eDataFormatCompressedRGB565))
        return;
    // Widening to pixel pairs can pass the right edge of a display of odd width, hence the second
    // clip.
    adjustUpdateRectForFormat(area, eDataFormat(format));
    if (!clipToDisplay(area))
        return;
    auto* bytes = reinterpret_cast<unsigned char*>(m_pBulkBuffer.get());
    Bulk::WriteWindowRequest(bytes, m_nIndex, 0, unsigned(area.x1), unsigned(area.y1),
                             unsigned(area.getWidth()), unsigned(area.getHeight()), eDataFormat(format));
    unsigned int* out = m_pBulkBuffer.get() + Bulk::WriteWindowRequest::s_nSize / 4;
    // The pixel data may take the whole buffer between the two requests: a frame of 4-byte pixels fills
    // width x height x 4 bytes exactly, and a compressed one needs its command words beside.
    const std::size_t pixelSpace =
        m_nBulkBufferSize - Bulk::WriteWindowRequest::s_nSize - Bulk::EndOfUpdateRequest::s_nSize;
    if (!Bulk::renderPixelData(picture, unsigned(area.x1), unsigned(area.y1), unsigned(area.getWidth()),
                               unsigned(area.getHeight()), eDataFormat(format), out, unsigned(pixelSpace),
                               previous))
        return;
    // renderPixelData has moved `out` behind its padded data, so the end request starts on a word
    // boundary and all three parts go out in one write.
    auto* end = reinterpret_cast<unsigned char*>(out);
    Bulk::EndOfUpdateRequest(end, m_nIndex);
    const std::size_t length = std::size_t(end - bytes) + Bulk::EndOfUpdateRequest::s_nSize;
    m_pBulkDevice->writeToPipe(XMOSDevice::fPipeBulkOut, bytes, length);
}

void GenericHID::drawHID(const UIA::Picture& picture, const GP::Rect& rect)
{
    if (m_pDevice == nullptr || !m_pOutputReport || m_nMaxPixelBytes == 0)
        return;
    const unsigned format = featureFormat();
    if (format == 0)
        return drawHIDMonoCol(picture, rect);
    if (format == 1)
        return drawHIDMonoRow(picture, rect);
    std::uint32_t bytesPerPixel = 0;
    if (format >= 16 && format <= 23)
        bytesPerPixel = 4;
    else if (format >= 24 && format <= 33)
        bytesPerPixel = 2;
    else
        return;
    GP::Rect area = rect;
    if (!clipToDisplay(area))
        return;
    if (bytesPerPixel == 2)
    {
        adjustUpdateRectForFormat(area, eDataFormat(format));
        if (!clipToDisplay(area))
            return;
    }
    // The picture must hold every pixel read.
    if (picture.getPixels() == nullptr || area.x2 > picture.getWidth() || area.y2 > picture.getHeight())
        return;
    const std::uint32_t width = std::uint32_t(area.getWidth());
    const std::uint32_t strip = stripWidth(width, bytesPerPixel);
    // At least 1, because stripWidth made one row of a strip fit. An area 20 pixels wide with 2
    // bytes each takes 40 bytes a row, so six rows share a report of 256.
    const std::uint32_t rowsPerReport = m_nMaxPixelBytes / (strip * bytesPerPixel);
    const std::uint32_t* pixels = picture.getPixels();
    const std::size_t stride = std::size_t(picture.getWidth());
    for (std::uint32_t left = std::uint32_t(area.x1); left < std::uint32_t(area.x2); left += strip)
    {
        const std::uint32_t stripW = std::min(strip, std::uint32_t(area.x2) - left);
        for (std::uint32_t top = std::uint32_t(area.y1); top < std::uint32_t(area.y2); top += rowsPerReport)
        {
            const std::uint32_t rows = std::min(rowsPerReport, std::uint32_t(area.y2) - top);
            unsigned char* out = m_pOutputReport->getPayload() + s_nHeaderSize;
            for (std::uint32_t row = 0; row < rows; ++row)
                for (std::uint32_t column = 0; column < stripW; ++column)
                    renderPixel(pixels[(top + row) * stride + left + column], eDataFormat(format), out);
            sendReport(left, top, stripW, rows);
        }
    }
}

void GenericHID::drawHIDMonoCol(const UIA::Picture& picture, GP::Rect rect)
{
    if (!clipToDisplay(rect))
        return;
    adjustUpdateRectForFormat(rect, eDataFormatMonoVertical);
    if (!clipToDisplay(rect) || picture.getPixels() == nullptr || rect.x2 > picture.getWidth() ||
        rect.y2 > picture.getHeight() || (rect.y2 % 8) != 0)
        return;
    // One byte covers eight rows of a column: 128 columns fit a limit of 256 as two pages per
    // report, and a limit of 240 as one.
    const std::uint32_t strip = stripWidth(std::uint32_t(rect.getWidth()), 1);
    const std::uint32_t pagesPerReport = m_nMaxPixelBytes / strip;
    const std::uint32_t* pixels = picture.getPixels();
    const std::size_t stride = std::size_t(picture.getWidth());
    const std::uint32_t firstPage = std::uint32_t(rect.y1) / 8, endPage = std::uint32_t(rect.y2) / 8;
    for (std::uint32_t left = std::uint32_t(rect.x1); left < std::uint32_t(rect.x2); left += strip)
    {
        const std::uint32_t stripW = std::min(strip, std::uint32_t(rect.x2) - left);
        for (std::uint32_t page = firstPage; page < endPage; page += pagesPerReport)
        {
            const std::uint32_t pages = std::min(pagesPerReport, endPage - page);
            unsigned char* out = m_pOutputReport->getPayload() + s_nHeaderSize;
            for (std::uint32_t p = page; p < page + pages; ++p)
                for (std::uint32_t x = left; x < left + stripW; ++x)
                {
                    // Bit 0 is the top row: dark pixels in rows 0 and 3 of the page give 0x09.
                    unsigned char byte = 0;
                    for (std::uint32_t k = 0; k < 8; ++k)
                        if (isDark(pixels[(8 * p + k) * stride + x]))
                            byte = static_cast<unsigned char>(byte | (1u << k));
                    *out++ = byte;
                }
            // y and height count pages here, not rows.
            sendReport(left, page, stripW, pages);
        }
    }
}

void GenericHID::drawHIDMonoRow(const UIA::Picture& picture, GP::Rect rect)
{
    if (!clipToDisplay(rect))
        return;
    adjustUpdateRectForFormat(rect, eDataFormatMonoHorizontal);
    if (!clipToDisplay(rect) || picture.getPixels() == nullptr || rect.x2 > picture.getWidth() ||
        rect.y2 > picture.getHeight() || (rect.x2 % 8) != 0)
        return;
    // A byte holds eight pixels side by side, so strip, x and width count bytes: 128 pixels make
    // 16 bytes, and a limit of 256 gives 16 rows per report.
    const std::uint32_t rowBytes = std::uint32_t(rect.getWidth()) / 8;
    const std::uint32_t strip = stripWidth(rowBytes, 1);
    const std::uint32_t rowsPerReport = m_nMaxPixelBytes / strip;
    const std::uint32_t* pixels = picture.getPixels();
    const std::size_t stride = std::size_t(picture.getWidth());
    const std::uint32_t firstByte = std::uint32_t(rect.x1) / 8, endByte = std::uint32_t(rect.x2) / 8;
    for (std::uint32_t left = firstByte; left < endByte; left += strip)
    {
        const std::uint32_t stripW = std::min(strip, endByte - left);
        for (std::uint32_t top = std::uint32_t(rect.y1); top < std::uint32_t(rect.y2); top += rowsPerReport)
        {
            const std::uint32_t rows = std::min(rowsPerReport, std::uint32_t(rect.y2) - top);
            unsigned char* out = m_pOutputReport->getPayload() + s_nHeaderSize;
            for (std::uint32_t y = top; y < top + rows; ++y)
                for (std::uint32_t b = left; b < left + stripW; ++b)
                {
                    // The leftmost pixel is the highest bit, the reverse of the column format's
                    // order: dark pixels 0 and 3 give 0x90.
                    unsigned char byte = 0;
                    for (std::uint32_t k = 0; k < 8; ++k)
                        if (isDark(pixels[y * stride + 8 * b + k]))
                            byte = static_cast<unsigned char>(byte | (0x80u >> k));
                    *out++ = byte;
                }
            sendReport(left, top, stripW, rows);
        }
    }
}

// Sends bytes that are already in the display's format; x, y and width go into the header as
// given. The row size comes from the data, not from `width`: 1024 bytes in 8 rows make 128 each,
// so a limit of 256 gives four reports at y, y + 2, y + 4 and y + 6.
void GenericHID::sendReportData(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
                                const unsigned char* data, unsigned int size)
{
    tLock lock(m_mtx);
    if (m_pDevice == nullptr || !m_pOutputReport || data == nullptr || height == 0)
        return;
    // Whole rows only: a row must fit one report, and the data must hold every row it claims.
    const std::uint32_t rowBytes = size / height;
    if (rowBytes == 0 || rowBytes > m_nMaxPixelBytes)
        return;
    const std::uint32_t rowsPerReport = m_nMaxPixelBytes / rowBytes;
    for (std::uint32_t sent = 0; sent < height; sent += rowsPerReport)
    {
        const std::uint32_t rows = std::min(rowsPerReport, height - sent);
        std::memcpy(m_pOutputReport->getPayload() + s_nHeaderSize, data + std::size_t(sent) * rowBytes,
                    std::size_t(rows) * rowBytes);
        sendReport(x, y + sent, width, rows);
    }
}

} // namespace VX::HWL2::Display
