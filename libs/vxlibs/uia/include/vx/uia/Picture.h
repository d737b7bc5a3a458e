#pragma once

#include "vx/gp/Rect.h"
#include "vx/uia/PictureProperties.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VX::UIA
{

/// The system's raster: 32-bit pixels 0xAARRGGBB with straight alpha, rows top to bottom, stride equal to
/// the width. Drawing coordinates are relative to the origin. Operations ending in `UC` do no clipping
/// and trust their caller; the others keep to the clip rectangle when clipping is on.
class Picture : public PictureProperties
{
public:
    Picture();
    ~Picture() override;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    /// Provides a buffer of width x height pixels; keeps a larger one when shrinking unless forced. Never
    /// stores the size. False when there is no buffer (also for negative or oversized requests).
    virtual bool reallocData(int width, int height, bool force);
    /// Reallocates, then sets the size, resets the origin and switches clipping off.
    bool setSize(int width, int height, bool force = false);

    int getWidth() const { return m_nWidth; }
    int getHeight() const { return m_nHeight; }
    std::uint32_t getCapacity() const { return m_nCapacity; }
    std::uint32_t* getPixels() { return m_pPixels; }
    const std::uint32_t* getPixels() const { return m_pPixels; }
    /// The pixel at origin-relative (x, y); no checks.
    std::uint32_t getPixelUC(int x, int y) const;

    int getAnimationWidth() const;
    int getAnimationHeight() const;

    bool getUseLegacyAlphaCompositing() const { return m_bUseLegacyAlphaCompositing; }
    void setUseLegacyAlphaCompositing(bool legacy) { m_bUseLegacyAlphaCompositing = legacy; }

    // Clipping and origin.
    bool isClipEnabled() const { return m_bClipEnabled; }
    const GP::Rect& getClipRect() const { return m_aClipRect; }
    const GP::Point& getOrigin() const { return m_aOrigin; }
    void setClipRect(const GP::Rect& rect);
    void resetClipRect();
    void setOrigin(const GP::Point& origin);
    /// Clips `rect` to the clip rectangle; dx/dy receive minus the amounts cut off the left and top.
    bool checkClipRect(GP::Rect& rect, int* dx, int* dy) const;
    /// As checkClipRect when clipping is on; otherwise clips to the picture area, so no operation
    /// writes outside the buffer.
    bool clipToDrawable(GP::Rect& rect, int* dx, int* dy) const;
    /// The whole picture in origin-relative coordinates.
    GP::Rect pictureArea() const;

    // Drawing.
    void clear(std::uint32_t colour);
    void setPixelUC(int x, int y, std::uint32_t colour);
    void drawLineH(int x, int y, int length, std::uint32_t colour);
    void drawLineHUC(int x, int y, int length, std::uint32_t colour);
    void drawLineV(int x, int y, int length, std::uint32_t colour);
    void drawLineVUC(int x, int y, int length, std::uint32_t colour);
    void drawLine(int x0, int y0, int x1, int y1, std::uint32_t colour);
    void drawLineUC(int x0, int y0, int x1, int y1, std::uint32_t colour);
    void drawLineAA(float x0, float y0, float x1, float y1, std::uint32_t colour);
    void drawRectangle(int x, int y, int w, int h, std::uint32_t colour);
    void drawRectangleUC(int x, int y, int w, int h, std::uint32_t colour);
    void fillArea(int x, int y, int w, int h, std::uint32_t colour);
    void fillAreaUC(int x, int y, int w, int h, std::uint32_t colour);
    /// Stores the colour (no blending) in the rectangle; no clipping.
    void setAreaColor(const GP::Rect& rect, std::uint32_t colour);
    void copyArea(int x, int y, int w, int h, const Picture& src, int sx, int sy);
    void copyAreaUC(int x, int y, int w, int h, const Picture& src, int sx, int sy);
    /// One animation frame of src at natural size; srcRect is left, top, width, height when given.
    void putPicture(int x, int y, const Picture& src, unsigned frame = 0, const GP::Rect* srcRect = nullptr);
    /// One animation frame of src as a nine-slice image into dst.
    void putStretched(const GP::Rect& dst, const Picture& src, unsigned frame = 0,
                      const GP::Rect* clip = nullptr);
    void invertArea(int x, int y, int w, int h);
    void invertAreaUC(int x, int y, int w, int h);

    // Picture files. Every reader returns false on any failure (the picture may then be resized or
    // partly filled); sizes beyond s_nMaxDimension are refused. The orientation has no effect.
    static constexpr int s_nMaxDimension = 16384;
    /// The largest picture a reader makes (8192 x 4096, 128 MiB of pixels): a larger declared size is
    /// refused before anything is allocated.
    static constexpr std::int64_t s_nMaxPixelCount = std::int64_t(1) << 25;
    /// A compressed stream of known length may declare at most this many pixels per byte it holds; more
    /// is a decompression bomb (a few hundred bytes declaring hundreds of megabytes of pixels).
    static constexpr std::int64_t s_nMaxPixelsPerByte = 4096;
    /// Tries PNG, then JPEG, then TGA, each from the stream's position on entry.
    bool readDetect(GP::Stream& stream, eOrientation orientation, bool detectAlpha);
    bool readPNG(GP::Stream& stream, eOrientation orientation, bool detectAlpha);
    bool readJPG(GP::Stream& stream, eOrientation orientation, bool detectAlpha);
    bool readTGA(GP::Stream& stream, eOrientation orientation, bool detectAlpha);
    /// An uncompressed 32-bit TGA, bottom row first; returns the bytes written (18 + width x height x 4).
    std::uint32_t writeTGA(GP::Stream& stream, eOrientation orientation);

    /// Marks, per animation frame, the nine-slice cells that are fully transparent (bit column + 3 x row).
    void initEmptyAreaFlags();
    const std::vector<std::uint32_t>& getEmptyAreaFlags() const { return m_vecEmptyAreaFlags; }

    /// The blend rule of the drawing operations, exposed for the combiner and text code.
    static std::uint32_t blendOver(std::uint32_t destination, std::uint32_t colour);
    static std::uint32_t blendLegacy(std::uint32_t destination, std::uint32_t colour);

    /// Ends a size set-up as setSize does: stores the size, resets origin and clipping.
    void applySize(int width, int height);
    /// The readers' size set-up: a forced reallocation, then applySize. Running out of memory is a
    /// failed read here, not an exception.
    bool sizeForReading(int width, int height);

protected:
    struct FreeBuffer
    {
        void operator()(std::uint32_t* buffer) const;
    };
    std::unique_ptr<std::uint32_t[], FreeBuffer> m_pBuffer;
    std::uint32_t* m_pPixels = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::uint32_t m_nCapacity = 0;
    bool m_bUseLegacyAlphaCompositing = false;
    bool m_bClipEnabled = false;
    GP::Rect m_aClipRect{};
    GP::Point m_aOrigin{};
    std::vector<std::uint32_t> m_vecEmptyAreaFlags;

private:
    std::uint32_t* rowPtr(int x, int y)
    {
        return m_pPixels + (x + pointXOrigin()) + std::ptrdiff_t(y + pointYOrigin()) * m_nWidth;
    }
    const std::uint32_t* rowPtr(int x, int y) const
    {
        return m_pPixels + (x + pointXOrigin()) + std::ptrdiff_t(y + pointYOrigin()) * m_nWidth;
    }
    int pointXOrigin() const;
    int pointYOrigin() const;
    void blendPixel(std::uint32_t* pixel, std::uint32_t colour) const;
    /// The region drawLine keeps to: the clip rectangle, or the picture area limited by the clip.
    GP::Rect lineRegion() const;
};

} // namespace VX::UIA
