// The HID displays of a service controller: settings, the service's drawing and the focus client's draw
// messages, one display driver per display.
#include "vx/hubvane/HIDDisplayImplementation.h"

#include "vx/hubvane/HIDController.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/uia/Picture.h"

#include <cmath>

namespace VX::HWL2::SERVER
{

namespace
{

/// round(value x 100) bounded to 0..100; not-a-number counts as 0.
unsigned int toDisplayPercent(float value)
{
    // Written as a negated comparison because a comparison with not-a-number is false, which sends
    // that case here too. The test against 1 then keeps huge values and infinity away from
    // lround(); 0.456 gives 45.6 and rounds to 46.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return HIDDisplayImplementation::s_nMaxLevel;
    return unsigned(std::lround(value * 100.0f));
}

} // namespace

// The drivers keep the address of the controller's device and this object keeps a reference to the
// controller, so the controller must outlive it. A driver's index is its position in
// m_vecDisplays.
HIDDisplayImplementation::HIDDisplayImplementation(unsigned int width, unsigned int height,
                                                   unsigned char dataFormat, unsigned char displayCount,
                                                   HIDController& controller)
    : m_nWidth(width), m_nHeight(height), m_rController(controller), m_nDataFormat(dataFormat)
{
    m_vecDisplays.reserve(displayCount);
    for (unsigned char i = 0; i < displayCount; ++i)
    {
        auto driver = std::make_unique<Display::GenericHID>(i);
        driver->storeBacklight(s_nInitialBacklight);
        driver->connectToDevice(&controller.getHIDDevice());
        m_vecDisplays.push_back(std::move(driver));
    }
}

HIDDisplayImplementation::~HIDDisplayImplementation() = default;

// Gives null for an index past the end, and the methods that take a display index from outside
// depend on that check.
Display::GenericHID* HIDDisplayImplementation::getDriver(std::uint32_t display) const
{
    return display < m_vecDisplays.size() ? m_vecDisplays[display].get() : nullptr;
}

bool HIDDisplayImplementation::isControllerConnected() const
{
    return m_rController.isConnected();
}

// A null rectangle stands for the whole display. A given one is passed on as it is, without
// clipping.
GP::Rect HIDDisplayImplementation::getDrawRect(const GP::Rect* rect) const
{
    return rect != nullptr ? *rect : GP::Rect{0, 0, std::int32_t(m_nWidth), std::int32_t(m_nHeight)};
}

std::uint32_t HIDDisplayImplementation::getDisplayCount() const
{
    return std::uint32_t(m_vecDisplays.size());
}

Display::eDataFormat HIDDisplayImplementation::getDisplayDataFormat() const
{
    return Display::eDataFormat(m_nDataFormat);
}

// Reads back the rounded percentage, so a contrast set as 0.456 returns as 0.46. An unknown
// display gives 0.
float HIDDisplayImplementation::getDisplayContrast(std::uint32_t display) const
{
    const Display::GenericHID* driver = getDriver(display);
    return driver != nullptr ? float(driver->getContrast()) / 100.0f : 0.0f;
}

bool HIDDisplayImplementation::setDisplayContrast(std::uint32_t display, float contrast)
{
    Display::GenericHID* driver = getDriver(display);
    if (driver == nullptr)
        return false;
    const unsigned int value = toDisplayPercent(contrast);
    // The comparison is made on whole percentages: 0.456 and 0.46 are both 46, so the second call
    // sends nothing to the driver.
    if (value != driver->getContrast())
        driver->setContrast(value);
    return true;
}

// One level is shared by all displays, so the index is ignored here and in the setter, and an
// unknown index is not refused.
std::uint32_t HIDDisplayImplementation::getDisplayBacklight(std::uint32_t /*display*/) const
{
    return m_nBacklight.load();
}

bool HIDDisplayImplementation::setDisplayBacklight(std::uint32_t /*display*/, std::uint32_t backlight)
{
    const std::uint32_t value = backlight < s_nMaxLevel ? backlight : s_nMaxLevel;
    // The exchange stores the new level and fetches the old one in a single atomic step, so of two
    // threads setting the same new level only one goes on to the drivers.
    if (m_nBacklight.exchange(value) == value)
        return true;
    // While the controller is away, the level is only left with the drivers.
    if (isControllerConnected())
        showBacklight(value);
    else
        for (const auto& driver : m_vecDisplays)
            driver->storeBacklight(value);
    return true;
}

// Only display 0 gets setBacklight(); the others just store the level. With two displays and level
// 60, one is set to 60 and the other remembers 60. m_nBacklight is not touched, which is what lets
// turnOnDisplays() bring back the chosen level.
void HIDDisplayImplementation::showBacklight(std::uint32_t level)
{
    for (std::size_t i = 0; i < m_vecDisplays.size(); ++i)
    {
        if (i == 0)
            m_vecDisplays[i]->setBacklight(level);
        else
            m_vecDisplays[i]->storeBacklight(level);
    }
}

bool HIDDisplayImplementation::getDisplayInverted(std::uint32_t display) const
{
    const Display::GenericHID* driver = getDriver(display);
    return driver != nullptr && driver->isInverted();
}

bool HIDDisplayImplementation::setDisplayInverted(std::uint32_t display, bool inverted)
{
    Display::GenericHID* driver = getDriver(display);
    if (driver == nullptr)
        return false;
    if (driver->isInverted() != inverted)
        driver->setInverted(inverted);
    return true;
}

// Returns false without drawing when the controller is disconnected or the index is unknown. The
// channel has no effect.
bool HIDDisplayImplementation::drawDisplay(std::uint32_t display, const UIA::Picture& picture,
                                           std::uint32_t /*channel*/, const GP::Rect* rect)
{
    if (!isControllerConnected())
        return false;
    Display::GenericHID* driver = getDriver(display);
    if (driver == nullptr)
        return false;
    driver->draw(picture, getDrawRect(rect), nullptr);
    return true;
}

void HIDDisplayImplementation::initializeDisplays()
{
    for (const auto& driver : m_vecDisplays)
        driver->initialize();
}

void HIDDisplayImplementation::onDrawDisplayMessage(MsgDisplayDraw& message)
{
    // The word carries more than an index: its low two bits choose display 0 to 3, and
    // s_nDrawRowsFlag, tested further down, tells how the rows are to be counted.
    const std::uint32_t word = message.getDisplayIndex();
    Display::GenericHID* driver = getDriver(word & 3);
    const std::uint8_t* data = message.getPictureData();
    const GP::Rect rect = message.getUpdateRect();
    // The client's rectangle must lie on the display, and its data inside the message, before a byte of
    // it is read.
    if (isControllerConnected() && driver != nullptr && data != nullptr && !rect.isEmpty() &&
        std::uint32_t(rect.x2) <= m_nWidth && std::uint32_t(rect.y2) <= m_nHeight)
    {
        std::uint32_t top = std::uint32_t(rect.y1);
        std::uint32_t bottom = std::uint32_t(rect.y2);
        if ((word & s_nDrawRowsFlag) != 0)
        {
            // Rows of a page-organised display: 8 rows make a page.
            top >>= 3;
            bottom >>= 3;
        }
        // The horizontal values stay in pixels, but top and height are in pages when the flag is
        // set: y1 = 8 and y2 = 24 become 1 and 3, so the driver gets top 1 and height 2. The data
        // size goes along so that the driver knows how much it was given.
        driver->sendReportData(unsigned(rect.x1), top, unsigned(rect.getWidth()), bottom - top, data,
                               message.getPictureDataSize());
    }
    // The result is set to true whether or not anything was drawn.
    message.setResult(true);
}

// One white picture of full display size serves all displays. If it cannot be allocated, the
// displays keep their contents; drawDisplay() ignores the call while disconnected.
void HIDDisplayImplementation::clearDisplays()
{
    UIA::Picture picture;
    if (!picture.setSize(int(m_nWidth), int(m_nHeight)))
        return;
    picture.clear(0xFFFFFFFF);
    for (std::uint32_t i = 0; i < m_vecDisplays.size(); ++i)
        drawDisplay(i, picture, 0, nullptr);
}

// Goes back to the level last set through setDisplayBacklight(), which turning off and dimming
// leave unchanged.
void HIDDisplayImplementation::turnOnDisplays()
{
    showBacklight(m_nBacklight.load());
}

void HIDDisplayImplementation::turnOffDisplays()
{
    showBacklight(0);
}

// The level is temporary: it is not kept in m_nBacklight, so getDisplayBacklight() still returns
// the chosen one.
void HIDDisplayImplementation::dimDisplays(std::uint32_t level)
{
    showBacklight(level);
}

} // namespace VX::HWL2::SERVER
