#pragma once

#include "vx/twl/Canvas.h"

namespace VX::GP
{
class Region;
} // namespace VX::GP

namespace VX::TWL
{

/// What a widget's `onPaint` draws through: the window's canvas bound to one widget (the canvas origin is
/// the widget's top-left corner) and to the region being repainted. Every operation takes widget-local
/// coordinates and runs once per piece of the region it touches, clipped to that piece and to the
/// widget's clip rectangle. Built on the stack per widget and pass; owns nothing.
class PaintContext
{
public:
    /// 1 while the widget paints before its children, 2 after them.
    enum ePass : int
    {
        ePassBeforeChildren = 1,
        ePassAfterChildren = 2,
    };

    /// The pieces of the region within a widget-local rectangle, each in widget-local coordinates.
    class RegionPieceIterator
    {
    public:
        /// The next piece (possibly empty); false when there are none left.
        bool next(GP::Rect& piece);

    private:
        friend class PaintContext;

        const GP::Region* m_pRegion = nullptr;
        bool m_bSingleRect = false;
        const void* m_pItem = nullptr;
        int m_nState = 2; ///< 0 every rectangle, 1 those meeting the target, 2 finished
        GP::Rect m_rectTarget;
        GP::Point m_ptOrigin;
    };

    PaintContext(Canvas& canvas, const GP::Region& region, const GP::Rect& clip, int pass)
        : m_pCanvas(&canvas), m_pRegion(&region), m_pClipRect(&clip), m_nPass(pass)
    {
    }

    RegionPieceIterator intersectBegin(const GP::Rect& rect) const;

    /// Fills with fillColour, then outlines the whole rect with borderColour; alpha 0 draws nothing.
    void drawFillRect(const GP::Rect& rect, std::uint32_t fillColour, std::uint32_t borderColour);
    void drawText(const char* text, const GP::Rect& rect, const UIA::Font& font, std::uint32_t colour,
                  eTextAlignment alignment, eTextRotation rotation);
    /// Where the region holds the point; the widget clip is not consulted.
    void setPixel(const GP::Point& point, std::uint32_t colour);
    void drawLine(const GP::Point& from, const GP::Point& to, std::uint32_t colour, bool antiAlias);
    void drawLineH(const GP::Point& point, int length, std::uint32_t colour);
    /// Stretched into rect when the picture is resizable, else at rect's top-left corner.
    void drawPicture(const GP::Rect& rect, const UIA::Picture& picture, unsigned frameIndex);
    void dyeUsingStretchedAlphaMask(const GP::Rect& rect, std::uint32_t colour, const UIA::Picture& mask,
                                    unsigned frameIndex);

    Canvas* m_pCanvas;
    const GP::Region* m_pRegion;
    const GP::Rect* m_pClipRect;
    int m_nPass;
};

} // namespace VX::TWL
