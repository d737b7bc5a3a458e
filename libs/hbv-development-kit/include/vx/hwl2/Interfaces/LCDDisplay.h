#pragma once

#include "vx/gp/Rect.h"

#include <cstdint>

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::HWL2::Display
{
/// Pixel formats of device displays; the values belong to the display pixel encoding.
enum eDataFormat : std::uint32_t;

namespace Bulk
{
/// One request of the bulk display protocol.
struct Request;
} // namespace Bulk
} // namespace VX::HWL2::Display

namespace VX::HWL2::Interfaces
{

/// The pixel displays of a controller: contrast, backlight, inversion and drawing of pictures.
class LCDDisplay
{
public:
    virtual ~LCDDisplay() = default;

    virtual std::uint32_t getDisplayCount() const = 0;
    virtual Display::eDataFormat getDisplayDataFormat() const = 0;
    virtual float getDisplayContrast(std::uint32_t display) const = 0;
    virtual void setDisplayContrast(std::uint32_t display, float contrast) = 0;
    virtual std::uint32_t getDisplayBacklight(std::uint32_t display) const = 0;
    virtual void setDisplayBacklight(std::uint32_t display, std::uint32_t backlight) = 0;
    virtual bool getDisplayInverted(std::uint32_t display) const = 0;
    virtual void setDisplayInverted(std::uint32_t display, bool inverted) = 0;
    /// Draws the picture, or the rectangle of it when given.
    virtual void drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t flags,
                             const GP::Rect* rect) = 0;
    /// Draws with the previously shown picture at hand; by default `drawDisplay`, the previous
    /// picture unused.
    virtual void drawDisplayEx(std::uint32_t display, const UIA::Picture& picture, const GP::Rect* rect,
                               const UIA::Picture* previous);
    /// Sends prepared bulk display requests; false by default.
    virtual bool sendBulkDisplayRequest(Display::Bulk::Request* request, unsigned long size);
};

} // namespace VX::HWL2::Interfaces
