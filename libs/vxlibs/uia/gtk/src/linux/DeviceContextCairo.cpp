/*
 * Copies pictures either into another picture in memory or onto a cairo context. attachOSHandle()
 * saves the context's state and sets drawing defaults, and detachOSHandle() restores that state,
 * so the two belong together as a pair. updateFromPicture() writes to the target picture if there
 * is one; otherwise it wraps the source in a cairo surface and paints that at the origin.
 */
#include "vx/uia/DeviceContext.h"

#include "vx/uia/Picture.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

namespace VX::UIA
{

namespace
{

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using tSurface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Cairo's ARGB32 wants colours already multiplied by alpha. Adding 127 before the division rounds
// to the nearest value: with alpha 128, a channel of 100 gives 12927 / 255 = 50, and 255 gives
// 128.
std::uint32_t premultiply(std::uint32_t pixel)
{
    const std::uint32_t alpha = pixel >> 24;
    auto channel = [alpha, pixel](int shift)
    { return ((((pixel >> shift) & 0xFFu) * alpha + 127u) / 255u) << shift; };
    return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

/// A surface over the picture: its own buffer when opaque (cairo only reads a source), a premultiplied
/// copy when its alpha counts.
tSurface makeSurface(const Picture& picture, bool alpha)
{
    const int width = picture.getWidth();
    const int height = picture.getHeight();
    if (!alpha)
    {
        // The cast is needed because cairo takes a writable pointer. RGB24 ignores the top byte,
        // so whatever alpha the pixels hold has no effect here.
        auto* pixels = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.getPixels()));
        return tSurface(
            cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, width, height,
                                                cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width)));
    }
    tSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // A surface in an error state has no pixels to write to. It is returned as it is, and the
    // caller checks its status again.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return surface;
    // Cairo must finish its own drawing before the pixels are written directly, and must be told
    // of the change by cairo_surface_mark_dirty() afterwards.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const std::uint32_t* source = picture.getPixels();
    for (int y = 0; y < height; ++y)
    {
        // The stride counts bytes and may be larger than width * 4, while the source rows follow
        // each other without a gap.
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x)
            row[x] = premultiply(source[std::ptrdiff_t(y) * width + x]);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

} // namespace

void DeviceContext::attachOSHandle(void* context, const GP::Rect& updateRect)
{
    m_pOSHandle = context;
    m_rectUpdate = updateRect;
    // With a null context only the fields are set, and detachOSHandle() has nothing to restore.
    if (auto* cr = static_cast<cairo_t*>(context))
    {
        cairo_save(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cr, 0.1);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

void DeviceContext::detachOSHandle()
{
    if (auto* cr = static_cast<cairo_t*>(m_pOSHandle))
        cairo_restore(cr);
    m_pOSHandle = nullptr;
}

void DeviceContext::updateFromPicture(const Picture& picture, bool alpha)
{
    if (!picture.getPixels() || picture.getWidth() <= 0 || picture.getHeight() <= 0)
        return;
    if (m_pPicture)
    {
        // Only the area that both pictures cover is written: 100 x 50 onto 80 x 60 changes 80 x 50
        // pixels. Each side steps by its own width.
        const int width = std::min(picture.getWidth(), m_pPicture->getWidth());
        const int height = std::min(picture.getHeight(), m_pPicture->getHeight());
        for (int y = 0; y < height; ++y)
        {
            const std::uint32_t* source = picture.getPixels() + std::ptrdiff_t(y) * picture.getWidth();
            std::uint32_t* target = m_pPicture->getPixels() + std::ptrdiff_t(y) * m_pPicture->getWidth();
            // Without alpha the copy gets an alpha byte of 255, whatever the source pixel holds
            // there.
            for (int x = 0; x < width; ++x)
                target[x] = alpha ? Picture::blendOver(target[x], source[x]) : (source[x] | 0xFF000000u);
        }
        return;
    }
    auto* cr = static_cast<cairo_t*>(m_pOSHandle);
    if (!cr)
        return;
    tSurface surface = makeSurface(picture, alpha);
    if (!surface || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_save(cr);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    // Nearest keeps the pixels sharp if the context is scaled, instead of mixing neighbours.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    // This also takes the surface off the context as its source.
    cairo_restore(cr);
    // The opaque surface borrows the picture's buffer: it must be gone before the picture changes.
    cairo_surface_finish(surface.get());
}

} // namespace VX::UIA
