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

/// The pixel displays of a controller: contrast, backlight, inversion and drawing of pictures. Setters and
/// draws answer whether the request went through.
class LCDDisplay
{
public:
    virtual ~LCDDisplay() = default;

    virtual std::uint32_t getDisplayCount() const = 0;
    virtual Display::eDataFormat getDisplayDataFormat() const = 0;
    virtual float getDisplayContrast(std::uint32_t display) const = 0;
    virtual bool setDisplayContrast(std::uint32_t display, float contrast) = 0;
    virtual std::uint32_t getDisplayBacklight(std::uint32_t display) const = 0;
    virtual bool setDisplayBacklight(std::uint32_t display, std::uint32_t backlight) = 0;
    virtual bool getDisplayInverted(std::uint32_t display) const = 0;
    virtual bool setDisplayInverted(std::uint32_t display, bool inverted) = 0;
    /// Draws the picture, or the rectangle of it when given; true when it was drawn.
    virtual bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t flags,
                             const GP::Rect* rect) = 0;
    /// Draws with the previously shown picture at hand; by default `drawDisplay`, the previous
    /// picture unused.
    virtual bool drawDisplayEx(std::uint32_t display, const UIA::Picture& picture, const GP::Rect* rect,
                               const UIA::Picture* previous);
    /// Sends prepared bulk display requests; false by default.
    virtual bool sendBulkDisplayRequest(Display::Bulk::Request* request, unsigned long size);
};

} // namespace VX::HWL2::Interfaces
