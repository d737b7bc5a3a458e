/*
 * Checks how DeviceContext::updateFromPicture brings a Picture to its target, which is either a
 * cairo context, set between attachOSHandle and detachOSHandle, or another Picture given at
 * construction. The bool argument decides whether the source's alpha is ignored or used for
 * blending. CairoTarget paints a known background and reads single pixels back, so the tests can
 * compare plain 0xRRGGBB values inside and outside the picture.
 */
#include "vx/uia/DeviceContext.h"
#include "vx/uia/Picture.h"

#include <cairo.h>

#include <gtest/gtest.h>

namespace DeviceContextTests
{
namespace
{

using namespace VX::UIA;
namespace GP = VX::GP;

/// A cairo image as a window's drawing context, cleared to a known colour.
class CairoTarget
{
public:
    CairoTarget(int width, int height, std::uint32_t background)
        : m_pSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
          m_pContext(cairo_create(m_pSurface))
    {
        cairo_set_source_rgb(m_pContext, ((background >> 16) & 0xFF) / 255.0,
                             ((background >> 8) & 0xFF) / 255.0, (background & 0xFF) / 255.0);
        cairo_paint(m_pContext);
    }
    ~CairoTarget()
    {
        cairo_destroy(m_pContext);
        cairo_surface_destroy(m_pSurface);
    }
    // Both handles are released in the destructor, so a copy would release them a second time.
    CairoTarget(const CairoTarget&) = delete;
    CairoTarget& operator=(const CairoTarget&) = delete;

    cairo_t* get() const { return m_pContext; }
    std::uint32_t pixel(int x, int y) const
    {
        // Cairo may hold back drawing; the flush finishes it before the memory is read directly.
        cairo_surface_flush(m_pSurface);
        const unsigned char* data = cairo_image_surface_get_data(m_pSurface);
        const int stride = cairo_image_surface_get_stride(m_pSurface);
        // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels.
        // The top byte of an RGB24 pixel is unused and is masked off.
        return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFFu;
    }

private:
    // Must stay declared before the context: members are initialised in this order, and the
    // context is created on the surface.
    cairo_surface_t* m_pSurface;
    cairo_t* m_pContext;
};

TEST(DeviceContext, OpaquePictureIgnoresItsAlphaBytes)
{
    Picture picture;
    ASSERT_TRUE(picture.setSize(3, 2));
    picture.clear(0x00123456u); // alpha 0, but drawn opaque
    picture.setPixelUC(2, 1, 0x80FF0000u);
    // One column and one row larger than the picture, which leaves background to check.
    CairoTarget target(4, 3, 0x0000FF);
    DeviceContext context;
    context.attachOSHandle(target.get(), GP::Rect{0, 0, 4, 3});
    context.updateFromPicture(picture, false);
    context.detachOSHandle();
    EXPECT_EQ(target.pixel(0, 0), 0x123456u);
    EXPECT_EQ(target.pixel(2, 1), 0xFF0000u);
    EXPECT_EQ(target.pixel(3, 2), 0x0000FFu) << "outside the picture";
}

TEST(DeviceContext, PictureWithAlphaBlendsOverWhatIsThere)
{
    Picture picture;
    ASSERT_TRUE(picture.setSize(2, 1));
    picture.setPixelUC(0, 0, 0x80FF0000u); // half red
    picture.setPixelUC(1, 0, 0x00FFFFFFu); // transparent
    CairoTarget target(2, 1, 0x0000FF);
    DeviceContext context;
    context.attachOSHandle(target.get(), GP::Rect{0, 0, 2, 1});
    context.updateFromPicture(picture, true);
    context.detachOSHandle();
    const std::uint32_t blended = target.pixel(0, 0);
    // Alpha 0x80 is 128 of 255, so red gives 128 and the blue background keeps 255 - 128 = 127, or
    // 0x7F. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(int(blended >> 16), 0x80, 1);
    EXPECT_EQ((blended >> 8) & 0xFF, 0u);
    EXPECT_NEAR(int(blended & 0xFF), 0x7F, 1);
    EXPECT_EQ(target.pixel(1, 0), 0x0000FFu);
    // The picture itself keeps its straight alpha.
    EXPECT_EQ(picture.getPixelUC(0, 0), 0x80FF0000u);
}

TEST(DeviceContext, DetachedContextDrawsNothingAndPictureContextCopies)
{
    Picture source;
    ASSERT_TRUE(source.setSize(2, 2));
    source.clear(0x00ABCDEFu);
    DeviceContext detached;
    detached.updateFromPicture(source, false); // no target: nothing happens

    Picture window;
    ASSERT_TRUE(window.setSize(3, 3));
    window.clear(0xFF000000u);
    DeviceContext context(window, GP::Rect{0, 0, 3, 3});
    context.updateFromPicture(source, false);
    // The source's alpha byte is 0, but an opaque copy stores 0xFF. The pixel at 2,2 lies beyond
    // the 2 by 2 source and keeps its black.
    EXPECT_EQ(window.getPixelUC(1, 1), 0xFFABCDEFu);
    EXPECT_EQ(window.getPixelUC(2, 2), 0xFF000000u);
}

} // namespace
} // namespace DeviceContextTests
