// The bulk colour displays of a service controller: drawing over the vendor interface's bulk pipe and the
// displays' colour calibration.
#include "vx/hubvane/BulkDisplayImplementation.h"

#include "vx/hubvane/HIDController.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MsgDisplayDraw.h"

#include <algorithm>
#include <cmath>

namespace VX::HWL2::SERVER
{

namespace
{

// Keeps one byte of colour level per component of each display and draws pictures through
// per-display drivers. A public id is split into display and component by findColourLevel, which
// the getter and setter both use to reach the shared atomic array. A changed level goes to the
// device in a feature report holding the levels of all displays, and retrieveDisplayContrasts
// reads the same report back. Drawing arrives either as a picture, through drawDisplayEx, or as a
// ready bulk request in a message; both need a connected controller and an existing driver.
constexpr std::uint32_t s_nFirstColourId = 64;
constexpr std::uint32_t s_nColourComponents = 3;

/// round(level x 100) bounded to 0..100; not-a-number counts as 0.
std::uint8_t toColourLevel(float level)
{
    // Written as a negated comparison because not-a-number fails every comparison: it lands here
    // together with zero and negative levels and never reaches lround.
    if (!(level > 0.0f))
        return 0;
    if (level >= 1.0f)
        return std::uint8_t(HIDDisplayImplementation::s_nMaxLevel);
    // Only levels strictly between 0 and 1 get here, so the result fits the byte: 0.426 gives 43.
    return std::uint8_t(std::lround(level * 100.0f));
}

unsigned bytesPerPixelOf(unsigned char dataFormat)
{
    unsigned int bytesPerPixel = 0, pixelsPerByte = 1;
    bool flagA = false, flagB = false;
    Display::getDataFormatProperties(Display::eDataFormat(dataFormat), bytesPerPixel, pixelsPerByte, flagA,
                                     flagB);
    return bytesPerPixel;
}

} // namespace

BulkDisplayImplementation::BulkDisplayImplementation(unsigned int width, unsigned int height,
                                                     unsigned char dataFormat, unsigned char displayCount,
                                                     HIDController& controller)
    : HIDDisplayImplementation(width, height, dataFormat, displayCount, controller),
      m_pDisplayColour(std::make_unique<std::atomic<std::uint8_t>[]>(s_nColourComponents * displayCount))
{
    // The product is formed in 64 bits and capped before narrowing, so large dimensions cannot
    // wrap round to a small request size.
    const std::uint64_t requestSize =
        std::uint64_t(s_nRequestUpdates) * width * height * bytesPerPixelOf(dataFormat) + s_nRequestOverhead;
    controller.raiseMaxRequestSize(unsigned(std::min<std::uint64_t>(requestSize, UINT32_MAX)));
    for (std::uint32_t i = 0; i < getColourLevelCount(); ++i)
        m_pDisplayColour[i].store(s_nInitialColourLevel);
}

BulkDisplayImplementation::~BulkDisplayImplementation() = default;

// Ids count displays from 1 in steps of 64, with the component in the remainder. Id 129 gives
// display 129 / 64 - 1 = 1 and component 1, hence index 3 * 1 + 1 = 4. On false, index is left as
// it was.
bool BulkDisplayImplementation::findColourLevel(std::uint32_t id, std::uint32_t& index) const
{
    // Without this test the unsigned subtraction below would wrap for ids under 64.
    if (id < s_nFirstColourId)
        return false;
    const std::uint32_t display = id / s_nFirstColourId - 1;
    const std::uint32_t component = id % s_nFirstColourId;
    if (display >= getDisplayCount() || component >= s_nColourComponents)
        return false;
    index = s_nColourComponents * display + component;
    return true;
}

float BulkDisplayImplementation::getDisplayContrast(std::uint32_t id) const
{
    std::uint32_t index = 0;
    if (!findColourLevel(id, index))
        return 1.0f;
    const std::uint8_t level = m_pDisplayColour[index].load();
    // Bytes taken from the device or set by a reset can lie above the maximum; they read as full
    // level.
    return level >= s_nMaxLevel ? 1.0f : float(level) / 100.0f;
}

// False means an unknown id. While disconnected the level is still stored and true returned, but
// no report is sent.
bool BulkDisplayImplementation::setDisplayContrast(std::uint32_t id, float level)
{
    std::uint32_t index = 0;
    if (!findColourLevel(id, index))
        return false;
    const std::uint8_t value = toColourLevel(level);
    // The exchange stores the level and yields the old one in one atomic step, so an unchanged
    // level causes no device traffic.
    if (m_pDisplayColour[index].exchange(value) == value || !isControllerConnected())
        return true;
    HIDReport report(getColourLevelCount(), s_nColourReportId);
    getDisplayContrastData(report.getPayload(), report.getLength());
    m_rController.sendHIDFeatureReport(report);
    return true;
}

bool BulkDisplayImplementation::retrieveDisplayContrasts()
{
    if (!isControllerConnected())
        return false;
    // Room for more than the displays need: a device answering with another length is not taken.
    HIDReport report(HIDReport::s_nInPlaceCapacity, s_nColourReportId);
    if (!m_rController.getHIDFeatureReport(report) || report.getLength() != getColourLevelCount())
        return false;
    // Reached only after a complete answer, so a failed read leaves the stored levels as they
    // were. The bytes are kept raw, without bounding.
    for (std::uint32_t i = 0; i < getColourLevelCount(); ++i)
        m_pDisplayColour[i].store(report.getPayload()[i]);
    return true;
}

// Changes the stored levels only. 0xFF reads back as 1.0 but differs from any value toColourLevel
// yields, so the next set of a component sends a report even for full level.
void BulkDisplayImplementation::resetDisplayContrasts()
{
    for (std::uint32_t i = 0; i < getColourLevelCount(); ++i)
        m_pDisplayColour[i].store(0xFF);
}

// Copies raw bytes, three per display in display order; a longer buffer keeps its remaining bytes.
bool BulkDisplayImplementation::getDisplayContrastData(unsigned char* buffer, unsigned long size) const
{
    if (buffer == nullptr || size < getColourLevelCount())
        return false;
    for (std::uint32_t i = 0; i < getColourLevelCount(); ++i)
        buffer[i] = m_pDisplayColour[i].load();
    return true;
}

bool BulkDisplayImplementation::drawDisplay(std::uint32_t display, const UIA::Picture& picture,
                                            std::uint32_t /*channel*/, const GP::Rect* rect)
{
    return drawDisplayEx(display, picture, rect, nullptr);
}

bool BulkDisplayImplementation::drawDisplayEx(std::uint32_t display, const UIA::Picture& picture,
                                              const GP::Rect* rect, const UIA::Picture* previous)
{
    Display::GenericHID* driver = getDriver(display);
    if (!isControllerConnected() || driver == nullptr)
        return false;
    // The area is a local copy, so fitting it to the pixel format leaves the caller's rectangle
    // alone. It must be fitted before the driver draws.
    GP::Rect area = getDrawRect(rect);
    Display::adjustUpdateRectForFormat(area, getDisplayDataFormat());
    driver->draw(picture, area, previous);
    return true;
}

// The first display is initialised without a partner, and each later one is handed that first
// driver, so display 0 has to come first.
void BulkDisplayImplementation::initializeDisplays()
{
    for (std::size_t i = 0; i < m_vecDisplays.size(); ++i)
        m_vecDisplays[i]->initializeWithBulkInterface(i == 0 ? nullptr : m_vecDisplays[0].get());
}

void BulkDisplayImplementation::disconnectDisplays()
{
    for (const auto& driver : m_vecDisplays)
        driver->disconnectBulkInterface();
}

void BulkDisplayImplementation::onDrawDisplayMessage(MsgDisplayDraw& message)
{
    // The mask keeps the index within 0 to 3; the null test below covers indices without a driver.
    Display::GenericHID* driver = getDriver(message.getDisplayIndex() & 3);
    const std::uint8_t* data = message.getPictureData();
    if (isControllerConnected() && driver != nullptr && !m_vecDisplays.empty() &&
        m_vecDisplays[0]->isBulkInterfaceAvailable() && data != nullptr && message.getPictureDataSize() != 0)
        driver->bulkRequest(reinterpret_cast<const Display::Bulk::Request*>(data),
                            message.getPictureDataSize());
    // The result is true whether the request was passed on or dropped.
    message.setResult(true);
}

} // namespace VX::HWL2::SERVER
