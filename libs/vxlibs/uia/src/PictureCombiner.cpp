/*
 * Tints a rectangle of the target with one colour, using the alpha of a mask picture to decide how
 * strongly each pixel takes it. The mask's own colours are ignored and the target's alpha is kept.
 */
#include "vx/uia/PictureCombiner.h"

namespace VX::UIA::PictureCombinerFunctors
{

// Nothing is clipped here, so the rectangle must lie inside the target, and the equally large area
// at maskPosition inside the mask. Both positions are shifted by the origin of their own picture.
void DyeUsingAlphaMask::combineArea(Picture& target, const GP::Rect& destination, const Picture& mask,
                                    const GP::Point& maskPosition) const
{
    if (DETAIL::isEmpty(destination))
        return;
    // The member and the picture data are read into locals: the target's pixels could alias the functor
    // as far as the compiler knows, which would make it reload everything after each store.
    const std::uint32_t colour = m_nColour;
    const std::uint32_t dyeAlpha = colour >> 24;
    const std::uint32_t dye[3] = {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
    const int w = DETAIL::width(destination);
    const int h = DETAIL::height(destination);
    const int mx = DETAIL::pointX(maskPosition) + DETAIL::pointX(mask.getOrigin());
    const int my = DETAIL::pointY(maskPosition) + DETAIL::pointY(mask.getOrigin());
    const int tx = DETAIL::left(destination) + DETAIL::pointX(target.getOrigin());
    const int ty = DETAIL::top(destination) + DETAIL::pointY(target.getOrigin());
    const std::uint32_t* const maskPixels = mask.getPixels();
    const std::ptrdiff_t maskWidth = mask.getWidth();
    std::uint32_t* const targetPixels = target.getPixels();
    const std::ptrdiff_t targetWidth = target.getWidth();
    for (int row = 0; row < h; ++row)
    {
        const std::uint32_t* from = maskPixels + mx + (my + row) * maskWidth;
        std::uint32_t* to = targetPixels + tx + (ty + row) * targetWidth;
        for (int i = 0; i < w; ++i)
        {
            std::uint32_t a = (from[i] >> 24) * dyeAlpha;
            // Divides by 255 without a division: 255 * 255 = 65025 gives 65280 >> 8 = 255, so two
            // full alphas stay full.
            a = (a + (a >> 8) + 1) >> 8;
            const std::uint32_t pixel = to[i];
            std::uint32_t out = pixel & 0xFF000000u;
            for (int c = 0; c < 3; ++c)
            {
                const int shift = 8 * c;
                // The two weights add up to 255, so the sum is at most 65025 and the result fits
                // its byte.
                const std::uint32_t v = ((pixel >> shift) & 0xFF) * (255 - a) + dye[c] * a;
                out |= (((v + (v >> 8) + 1) >> 8) & 0xFF) << shift;
            }
            to[i] = out;
        }
    }
}

} // namespace VX::UIA::PictureCombinerFunctors
