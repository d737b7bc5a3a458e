#pragma once

#include "vx/hubvane/HIDDisplayImplementation.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace VX::HWL2::SERVER
{

/// The colour displays of a service controller that take their pixels as compressed bulk updates over the
/// device's vendor interface (display 0 finds it, the others share it), with settings over HID. Instead
/// of a contrast each display has a colour calibration: red, green and blue levels 0..100, which the
/// device keeps in feature report 0xF2 (3 bytes per display, display 0 red first).
///
/// Contrast ids select one colour level: 64 x (display + 1) + component (0 red, 1 green, 2 blue).
class BulkDisplayImplementation : public HIDDisplayImplementation
{
public:
    static constexpr std::uint8_t s_nColourReportId = 0xF2;
    static constexpr std::uint8_t s_nInitialColourLevel = 100;
    /// Bytes a client's request message may take beyond the pixel data.
    static constexpr unsigned s_nRequestOverhead = 68;
    /// Updates a client may send in one request message.
    static constexpr unsigned s_nRequestUpdates = 16;

    /// Also raises the controller's request size to what a client's draw messages of these displays take.
    BulkDisplayImplementation(unsigned int width, unsigned int height, unsigned char dataFormat,
                              unsigned char displayCount, HIDController& controller);
    ~BulkDisplayImplementation() override;

    /// The stored colour level / 100, bounded to 0..1; 1.0 for an invalid id.
    float getDisplayContrast(std::uint32_t id) const override;
    /// Stores round(level x 100) bounded to 0..100; a change is sent while connected. False for an invalid
    /// id.
    bool setDisplayContrast(std::uint32_t id, float level) override;
    bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t channel,
                     const GP::Rect* rect) override;
    /// Only the units that differ from `previous` go out; the rectangle is widened to the format's units.
    bool drawDisplayEx(std::uint32_t display, const UIA::Picture& picture, const GP::Rect* rect,
                       const UIA::Picture* previous) override;

    /// Display 0 searches its bulk interface, the others share it; then each reads its settings.
    void initializeDisplays() override;
    /// The client's complete bulk update goes unchanged to the bulk pipe. Answered with success in every
    /// case; without the bulk interface, for a display that does not exist or with data beyond the message
    /// nothing is sent.
    void onDrawDisplayMessage(MsgDisplayDraw& message) override;

    /// Closes the bulk interface; the owner calls it before disconnecting.
    void disconnectDisplays();
    /// Takes the device's colour levels when it answers with exactly 3 bytes per display.
    bool retrieveDisplayContrasts();
    /// Every level 255 (read back as 1.0).
    void resetDisplayContrasts();
    /// Copies the 3 bytes per display when `size` holds them.
    bool getDisplayContrastData(unsigned char* buffer, unsigned long size) const;

private:
    /// The index into the colour levels, or false for an invalid id.
    bool findColourLevel(std::uint32_t id, std::uint32_t& index) const;
    std::uint32_t getColourLevelCount() const { return 3 * getDisplayCount(); }

    std::unique_ptr<std::atomic<std::uint8_t>[]> m_pDisplayColour;
};

} // namespace VX::HWL2::SERVER
