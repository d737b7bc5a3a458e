#pragma once

#include "vx/hwl2/Interfaces/LCDDisplay.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace VX::HWL2
{
class MsgDisplayDraw;
namespace Display
{
class GenericHID;
} // namespace Display
} // namespace VX::HWL2

namespace VX::HWL2::SERVER
{

class HIDController;

/// The displays of a service controller that are driven by HID reports, one driver per display: the
/// service's own drawing, the focus client's draw messages (pixels the client already encoded) and the
/// display settings. The backlight is one value for all displays; display 0's feature report carries it
/// to the device, the other displays keep it in their reports until they send them.
///
/// Draw messages arrive on the client port's thread, the service's drawing on the update thread, the input
/// thread (the sleep picture of a mode toggle) and the built-in clients' threads, settings from client
/// requests: each display's driver holds its own lock over its buffers and the reports sent from them.
class HIDDisplayImplementation : public Interfaces::LCDDisplay
{
public:
    static constexpr std::uint32_t s_nInitialBacklight = 80;
    static constexpr std::uint32_t s_nMaxLevel = 100;
    /// Bit of a draw message's display word: the rectangle's rows are to be turned into 8-row pages.
    static constexpr std::uint32_t s_nDrawRowsFlag = 1u << 28;

    /// One driver per display, connected to the controller's HID device; `controller` owns this object.
    HIDDisplayImplementation(unsigned int width, unsigned int height, unsigned char dataFormat,
                             unsigned char displayCount, HIDController& controller);
    ~HIDDisplayImplementation() override;

    HIDDisplayImplementation(const HIDDisplayImplementation&) = delete;
    HIDDisplayImplementation& operator=(const HIDDisplayImplementation&) = delete;

    std::uint32_t getDisplayCount() const override;
    Display::eDataFormat getDisplayDataFormat() const override;
    /// The display's contrast byte / 100; 0 for a display that does not exist.
    float getDisplayContrast(std::uint32_t display) const override;
    /// Sends round(contrast x 100), bounded to 0..100, when it differs; false for a display that does not
    /// exist.
    bool setDisplayContrast(std::uint32_t display, float contrast) override;
    /// The one stored backlight of all displays.
    std::uint32_t getDisplayBacklight(std::uint32_t display) const override;
    /// Stores the level (at most 100); while connected display 0 sends it. Nothing when unchanged.
    bool setDisplayBacklight(std::uint32_t display, std::uint32_t backlight) override;
    bool getDisplayInverted(std::uint32_t display) const override;
    bool setDisplayInverted(std::uint32_t display, bool inverted) override;
    /// The rectangle (the whole display without one) in HID reports; false while not connected or for a
    /// display that does not exist. The channel is not used.
    bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t channel,
                     const GP::Rect* rect) override;

    /// Reads each display's settings from the device; the owner calls it after connecting.
    virtual void initializeDisplays();
    /// The focus client's encoded pixels for one rectangle, split into output reports while connected.
    /// Answered with success in every case; a display that does not exist, a rectangle outside the
    /// display or data beyond the message draw nothing.
    virtual void onDrawDisplayMessage(MsgDisplayDraw& message);

    /// Every display white.
    void clearDisplays();
    /// Display 0 sends the stored backlight.
    void turnOnDisplays();
    /// Display 0 sends backlight 0; the stored backlight stays, so turning on restores it.
    void turnOffDisplays();
    void dimDisplays(std::uint32_t level);

    unsigned int getWidth() const { return m_nWidth; }
    unsigned int getHeight() const { return m_nHeight; }

protected:
    /// The driver of a display, or null when there is no such display.
    Display::GenericHID* getDriver(std::uint32_t display) const;
    bool isControllerConnected() const;
    /// The whole display, or the given rectangle.
    GP::Rect getDrawRect(const GP::Rect* rect) const;

    std::vector<std::unique_ptr<Display::GenericHID>> m_vecDisplays;
    unsigned int m_nWidth;
    unsigned int m_nHeight;
    HIDController& m_rController;
    std::atomic<std::uint32_t> m_nBacklight{s_nInitialBacklight};
    unsigned char m_nDataFormat;

private:
    /// Display 0 sends `level`, the others only store it.
    void showBacklight(std::uint32_t level);
};

} // namespace VX::HWL2::SERVER
