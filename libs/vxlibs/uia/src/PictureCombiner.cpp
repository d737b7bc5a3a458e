#include "vx/uia/PictureCombiner.h"

namespace VX::UIA::PictureCombinerFunctors
{

void DyeUsingAlphaMask::combineArea(Picture& target, const GP::Rect& destination, const Picture& mask,
                                    const GP::Point& maskPosition) const
{
    if (DETAIL::isEmpty(destination))
        return;
    const std::uint32_t dyeAlpha = m_nColour >> 24;
    const int w = DETAIL::width(destination);
    const int h = DETAIL::height(destination);
    const int mx = DETAIL::pointX(maskPosition) + DETAIL::pointX(mask.getOrigin());
    const int my = DETAIL::pointY(maskPosition) + DETAIL::pointY(mask.getOrigin());
    const int tx = DETAIL::left(destination) + DETAIL::pointX(target.getOrigin());
    const int ty = DETAIL::top(destination) + DETAIL::pointY(target.getOrigin());
    for (int row = 0; row < h; ++row)
    {
        const std::uint32_t* from = mask.getPixels() + mx + std::ptrdiff_t(my + row) * mask.getWidth();
        std::uint32_t* to = target.getPixels() + tx + std::ptrdiff_t(ty + row) * target.getWidth();
        for (int i = 0; i < w; ++i)
        {
            std::uint32_t a = (from[i] >> 24) * dyeAlpha;
            a = (a + (a >> 8) + 1) >> 8;
            std::uint32_t out = to[i] & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8)
            {
                const std::uint32_t v =
                    ((to[i] >> shift) & 0xFF) * (255 - a) + ((m_nColour >> shift) & 0xFF) * a;
                out |= (((v + (v >> 8) + 1) >> 8) & 0xFF) << shift;
            }
            to[i] = out;
        }
    }
}

} // namespace VX::UIA::PictureCombinerFunctors
