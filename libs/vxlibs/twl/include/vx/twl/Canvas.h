#pragma once

#include "vx/gp/Rect.h"

#include <cstdint>

namespace VX::UIA
{
class DeviceContext;
class Font;
class Picture;
} // namespace VX::UIA

namespace VX::TWL
{

/// Text placement bits, shared with `VX::UIA::Font`; a value without a horizontal (vertical) bit is
/// centred horizontally (vertically).
enum eTextAlignment : std::uint32_t
{
    eAlignCenter = 0,
    eAlignRight = 0x1,
    eAlignBottom = 0x10,
    eAlignTop = 0x100,
    eAlignLeft = 0x1000,
};

/// `eRotation90`: a quarter turn counter-clockwise, read from bottom to top. Any value but 0 draws so.
enum eTextRotation : std::uint32_t
{
    eRotationNone = 0,
    eRotation90 = 1,
};

/// The drawing surface a pane paints its tree into. Coordinates are relative to the origin, which the
/// painting code sets to each widget's pane position; the clip is given in origin coordinates too.
/// Colours are 0xAARRGGBB.
class Canvas
{
public:
    Canvas() = default;
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    virtual void resetClip() = 0;
    virtual void setClip(const GP::Rect& rect) = 0;
    virtual void resetOrigin() = 0;
    virtual void setOrigin(const GP::Point& origin) = 0;
    virtual const GP::Point& getOrigin() const = 0;
    virtual void onSize(const GP::Point& size) = 0;
    virtual void blit(UIA::DeviceContext& dc, bool alpha) = 0;
    virtual void setPixel(const GP::Point& p, std::uint32_t colour) = 0;
    virtual std::uint32_t getPixel(const GP::Point& p) const = 0;
    virtual void drawLine(const GP::Point& from, const GP::Point& to, std::uint32_t colour,
                          bool antiAlias) = 0;
    virtual void drawLineV(const GP::Point& start, int length, std::uint32_t colour) = 0;
    virtual void drawLineH(const GP::Point& start, int length, std::uint32_t colour) = 0;
    virtual void drawLineAA(float x1, float y1, float x2, float y2, std::uint32_t colour) = 0;
    virtual void drawRect(const GP::Rect& rect, std::uint32_t colour) = 0;
    virtual void fillRect(const GP::Rect& rect, std::uint32_t colour) = 0;
    virtual void drawPicture(const GP::Point& topLeft, const UIA::Picture& picture, unsigned frame,
                             const GP::Rect* source) = 0;
    virtual void drawPictureStretched(const GP::Rect& rect, const UIA::Picture& picture, unsigned frame,
                                      const GP::Rect* source) = 0;
    virtual void dyeUsingStretchedAlphaMask(const GP::Rect& rect, std::uint32_t colour,
                                            const UIA::Picture& mask, unsigned frame,
                                            const GP::Rect* source) = 0;
    virtual void drawText(const char* text, const GP::Rect& rect, const UIA::Font& font, std::uint32_t colour,
                          eTextAlignment alignment, eTextRotation rotation) = 0;
    virtual const std::uint32_t* getRawData() const = 0;
    virtual const UIA::Picture& getPicture() const = 0;
    virtual UIA::Picture& getPicture() = 0;
};

} // namespace VX::TWL
