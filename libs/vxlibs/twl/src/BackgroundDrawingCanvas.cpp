/*
 * Draws text, lines, rectangles and pictures into a back buffer, which blit later copies to a
 * device context. Drawing calls are passed on to the buffer, which also holds the clip rectangle;
 * the origin is kept both there and in the canvas, and the two copies must stay equal. Rotated
 * text takes a detour: the background is turned into a scratch picture, the text is rendered there
 * as ordinary horizontal text, and the result is turned back. A canvas may work on a buffer owned
 * by someone else, which it then neither resizes nor frees.
 */
#include "vx/twl/BackgroundDrawingCanvas.h"

#include "vx/gp/CharSequence.h"
#include "vx/uia/DeviceContext.h"
#include "vx/uia/Font.h"
#include "vx/uia/PictureCombiner.h"

#include <algorithm>
#include <cstring>

namespace VX::TWL
{

// Read by the default constructor when it sets up its buffer; a later change does not reach
// buffers that already exist.
bool BackgroundDrawingCanvas::s_bUseLegacyAlphaCompositing = false;

BackgroundDrawingCanvas::BackgroundDrawingCanvas() : m_pBuffer(std::make_unique<BGDrawBuffer>())
{
    m_pBuffer->setUseLegacyAlphaCompositing(s_bUseLegacyAlphaCompositing);
}

BackgroundDrawingCanvas::~BackgroundDrawingCanvas()
{
    // A buffer lent by someone else stays theirs.
    if (!m_bOwnsBuffer)
        static_cast<void>(m_pBuffer.release());
}

void BackgroundDrawingCanvas::resetClip()
{
    m_pBuffer->resetClipRect();
}

void BackgroundDrawingCanvas::setClip(const GP::Rect& rect)
{
    m_pBuffer->setClipRect(rect);
}

void BackgroundDrawingCanvas::resetOrigin()
{
    m_ptOrigin = GP::Point{};
    m_pBuffer->setOrigin(m_ptOrigin);
}

// The canvas keeps its own copy because drawText90Degree needs the origin to work out which part
// of a rectangle lies inside the buffer.
void BackgroundDrawingCanvas::setOrigin(const GP::Point& origin)
{
    m_ptOrigin = origin;
    m_pBuffer->setOrigin(origin);
}

// A new size discards the old contents: the buffer is cleared to 0 and has to be painted again
// before the next blit. An unchanged size returns early and so keeps the picture.
void BackgroundDrawingCanvas::onSize(const GP::Point& size)
{
    if (!m_bOwnsBuffer || (size.x == m_pBuffer->getWidth() && size.y == m_pBuffer->getHeight()))
        return;
    // Negative extents become 0, so (-5, 30) gives a buffer 0 wide and 30 high.
    m_pBuffer->setSize(std::max(size.x, 0), std::max(size.y, 0));
    m_pBuffer->clear(0);
}

void BackgroundDrawingCanvas::blit(UIA::DeviceContext& dc, bool alpha)
{
    dc.updateFromPicture(*m_pBuffer, alpha);
}

void BackgroundDrawingCanvas::setPixel(const GP::Point& p, std::uint32_t colour)
{
    // The clip test is made here, before setPixelUC is called. With clipping off, the picture area
    // takes its place, so a point outside is dropped silently.
    const GP::Rect clip = m_pBuffer->isClipEnabled() ? m_pBuffer->getClipRect() : m_pBuffer->pictureArea();
    if (clip.contains(p.x, p.y))
        m_pBuffer->setPixelUC(p.x, p.y, colour);
}

std::uint32_t BackgroundDrawingCanvas::getPixel(const GP::Point& p) const
{
    return m_pBuffer->getPixelUC(p.x, p.y);
}

void BackgroundDrawingCanvas::drawLine(const GP::Point& from, const GP::Point& to, std::uint32_t colour, bool)
{
    m_pBuffer->drawLine(from.x, from.y, to.x, to.y, colour);
}

void BackgroundDrawingCanvas::drawLineV(const GP::Point& start, int length, std::uint32_t colour)
{
    m_pBuffer->drawLineV(start.x, start.y, length, colour);
}

void BackgroundDrawingCanvas::drawLineH(const GP::Point& start, int length, std::uint32_t colour)
{
    m_pBuffer->drawLineH(start.x, start.y, length, colour);
}

void BackgroundDrawingCanvas::drawLineAA(float x1, float y1, float x2, float y2, std::uint32_t colour)
{
    m_pBuffer->drawLineAA(x1, y1, x2, y2, colour);
}

void BackgroundDrawingCanvas::drawRect(const GP::Rect& rect, std::uint32_t colour)
{
    m_pBuffer->drawRectangle(rect.x1, rect.y1, rect.getWidth(), rect.getHeight(), colour);
}

void BackgroundDrawingCanvas::fillRect(const GP::Rect& rect, std::uint32_t colour)
{
    m_pBuffer->fillArea(rect.x1, rect.y1, rect.getWidth(), rect.getHeight(), colour);
}

void BackgroundDrawingCanvas::drawPicture(const GP::Point& topLeft, const UIA::Picture& picture,
                                          unsigned frame, const GP::Rect* source)
{
    m_pBuffer->putPicture(topLeft.x, topLeft.y, picture, frame, source);
}

void BackgroundDrawingCanvas::drawPictureStretched(const GP::Rect& rect, const UIA::Picture& picture,
                                                   unsigned frame, const GP::Rect* source)
{
    m_pBuffer->putStretched(rect, picture, frame, source);
}

void BackgroundDrawingCanvas::dyeUsingStretchedAlphaMask(const GP::Rect& rect, std::uint32_t colour,
                                                         const UIA::Picture& mask, unsigned frame,
                                                         const GP::Rect* source)
{
    UIA::PictureCombinerFunctors::DyeUsingAlphaMask dye(colour);
    UIA::PictureCombiner<UIA::PictureCombinerFunctors::DyeUsingAlphaMask> combiner(*m_pBuffer, dye);
    combiner.combineStretchedApplySourceAnimation(rect, mask, frame, source);
}

void BackgroundDrawingCanvas::drawText(const char* text, const GP::Rect& rect, const UIA::Font& font,
                                       std::uint32_t colour, eTextAlignment alignment, eTextRotation rotation)
{
    // Any rotation other than eRotationNone takes the same path, with the line running upwards.
    // The text must be zero-terminated, as its length comes from strlen.
    if (rotation != eRotationNone)
    {
        drawText90Degree(rect, font, text, colour, alignment);
        return;
    }
    font.renderTextMultiline(*m_pBuffer, rect, GP::CharSequence<char>(text, std::strlen(text)), colour,
                             UIA::Font::eAlignment(alignment), 0);
}

void BackgroundDrawingCanvas::drawText90Degree(const GP::Rect& rect, const UIA::Font& font, const char* text,
                                               std::uint32_t colour, eTextAlignment alignment)
{
    // The bottom of the screen becomes the start of the line, the left edge the top of the glyphs.
    std::uint32_t turned = 0;
    // An axis with neither flag set passes none on to the renderer.
    if (alignment & eAlignBottom)
        turned |= eAlignLeft;
    else if (alignment & eAlignTop)
        turned |= eAlignRight;
    if (alignment & eAlignLeft)
        turned |= eAlignTop;
    else if (alignment & eAlignRight)
        turned |= eAlignBottom;

    const int l = rect.x1;
    const int t = rect.y1;
    const int r = rect.x2;
    const int b = rect.y2;
    if (l >= r || t >= b)
        return;
    // Coordinates are relative to the origin, so the right and bottom limits shrink by it: a
    // buffer 200 wide with origin x 50 ends at x 150.
    const GP::Rect visible = GP::Rect::intersection(
        rect, GP::Rect{0, 0, m_pBuffer->getWidth() - m_ptOrigin.x, m_pBuffer->getHeight() - m_ptOrigin.y});

    // The scratch picture's x axis runs upwards from rect's bottom edge, its y axis rightwards from its left.
    UIA::Picture& scratch = m_aRotationScratch;
    // Width and height swap. A rect from (10, 20) to (30, 100) needs a scratch 80 wide and 20
    // high; its bottom left pixel (10, 99) maps to (0, 0) and its top left pixel (10, 20) to (79,
    // 0).
    scratch.setSize(b - t, r - l);
    scratch.clear(0);
    scratch.setUseLegacyAlphaCompositing(m_pBuffer->getUseLegacyAlphaCompositing());
    const GP::Rect scratchArea = scratch.pictureArea();
    if (!visible.isEmpty())
    {
        // The background is copied in first because glyph edges blend with what lies beneath them,
        // and because the copy back overwrites every visible pixel, not just those of the text.
        for (int y = visible.y1; y < visible.y2; ++y)
            for (int x = visible.x1; x < visible.x2; ++x)
                if (scratchArea.contains(b - 1 - y, x - l))
                    scratch.setPixelUC(b - 1 - y, x - l, m_pBuffer->getPixelUC(x, y));
    }
    font.renderTextMultiline(scratch, GP::Rect{0, 0, b - t, r - l},
                             GP::CharSequence<char>(text, std::strlen(text)), colour,
                             UIA::Font::eAlignment(turned), 0);
    if (visible.isEmpty())
        return;
    // The buffer's clip played no part while rendering into the scratch picture, so it is applied
    // here, pixel by pixel, on the way back.
    const GP::Rect clip = m_pBuffer->isClipEnabled() ? m_pBuffer->getClipRect() : m_pBuffer->pictureArea();
    for (int y = visible.y1; y < visible.y2; ++y)
        for (int x = visible.x1; x < visible.x2; ++x)
            if (clip.contains(x, y))
                m_pBuffer->setPixelUC(x, y, scratch.getPixelUC(b - 1 - y, x - l));
}

} // namespace VX::TWL
