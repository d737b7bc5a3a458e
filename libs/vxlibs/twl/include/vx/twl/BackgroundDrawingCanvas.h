#pragma once

#include "vx/twl/Canvas.h"
#include "vx/uia/Picture.h"

#include <memory>

namespace VX::TWL
{

/// The canvas of every window: a back buffer picture that is copied to the device context in one piece.
class BackgroundDrawingCanvas : public Canvas
{
public:
    /// The back buffer's class; it adds nothing to a picture.
    class BGDrawBuffer : public UIA::Picture
    {
    };

    /// An empty buffer; its compositing follows `s_bUseLegacyAlphaCompositing`.
    BackgroundDrawingCanvas();
    ~BackgroundDrawingCanvas() override;

    /// The toolkit-wide choice of the pictures' legacy blending formula for new canvases.
    static bool s_bUseLegacyAlphaCompositing;

    void resetClip() override;
    void setClip(const GP::Rect& rect) override;
    void resetOrigin() override;
    void setOrigin(const GP::Point& origin) override;
    const GP::Point& getOrigin() const override { return m_ptOrigin; }
    /// Resizes and clears the buffer to 0 only when the size differs.
    void onSize(const GP::Point& size) override;
    void blit(UIA::DeviceContext& dc, bool alpha) override;
    /// Blends the colour in; nothing outside the clip (right and bottom edges excluded).
    void setPixel(const GP::Point& p, std::uint32_t colour) override;
    /// The stored pixel at p plus origin, unchecked: p must lie in the buffer.
    std::uint32_t getPixel(const GP::Point& p) const override;
    /// Never anti-aliased here; `drawLineAA` is.
    void drawLine(const GP::Point& from, const GP::Point& to, std::uint32_t colour, bool antiAlias) override;
    void drawLineV(const GP::Point& start, int length, std::uint32_t colour) override;
    void drawLineH(const GP::Point& start, int length, std::uint32_t colour) override;
    void drawLineAA(float x1, float y1, float x2, float y2, std::uint32_t colour) override;
    void drawRect(const GP::Rect& rect, std::uint32_t colour) override;
    void fillRect(const GP::Rect& rect, std::uint32_t colour) override;
    void drawPicture(const GP::Point& topLeft, const UIA::Picture& picture, unsigned frame,
                     const GP::Rect* source) override;
    void drawPictureStretched(const GP::Rect& rect, const UIA::Picture& picture, unsigned frame,
                              const GP::Rect* source) override;
    void dyeUsingStretchedAlphaMask(const GP::Rect& rect, std::uint32_t colour, const UIA::Picture& mask,
                                    unsigned frame, const GP::Rect* source) override;
    void drawText(const char* text, const GP::Rect& rect, const UIA::Font& font, std::uint32_t colour,
                  eTextAlignment alignment, eTextRotation rotation) override;
    const std::uint32_t* getRawData() const override { return m_pBuffer->getPixels(); }
    const UIA::Picture& getPicture() const override { return *m_pBuffer; }
    UIA::Picture& getPicture() override { return *m_pBuffer; }

private:
    /// Text turned a quarter turn counter-clockwise into rect, through the scratch picture.
    void drawText90Degree(const GP::Rect& rect, const UIA::Font& font, const char* text, std::uint32_t colour,
                          eTextAlignment alignment);

    std::unique_ptr<BGDrawBuffer> m_pBuffer;
    GP::Point m_ptOrigin;
    bool m_bOwnsBuffer = true;
    UIA::Picture m_aRotationScratch;
};

} // namespace VX::TWL
