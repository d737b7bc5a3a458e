// Alpha blending of a device-screen sized picture and drawing of a 20-character label, each against a
// plain per-pixel loop over the same pixels in the same run.
#include "vx/gp/MemoryStream.h"
#include "vx/uia/Font.h"
#include "vx/uia/Geometry.h"
#include "vx/uia/Picture.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

using namespace VX::UIA;

namespace
{

constexpr int s_nWidth = 480;
constexpr int s_nHeight = 272;
constexpr const char* s_pLabel = "Deck A  Filter 127 %"; // 20 characters

/// A translucent overlay: every alpha from 0 to 255 occurs, colours vary.
void makeOverlay(Picture& overlay)
{
    overlay.setSize(s_nWidth, s_nHeight, true);
    for (int i = 0; i < s_nWidth * s_nHeight; ++i)
        overlay.getPixels()[i] = std::uint32_t(i * 2654435761u) ^ std::uint32_t(i << 24);
    overlay.setAlphaChannel(true);
}

void makeBackground(Picture& background)
{
    background.setSize(s_nWidth, s_nHeight, true);
    background.clear(0xFF203040);
}

void BM_BlendPicture(benchmark::State& state)
{
    Picture overlay, target;
    makeOverlay(overlay);
    makeBackground(target);
    for (auto _ : state)
    {
        target.putPicture(0, 0, overlay);
        benchmark::DoNotOptimize(target.getPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s_nWidth * s_nHeight);
}
BENCHMARK(BM_BlendPicture);

/// Baseline: the same blend, one setPixelUC call per pixel.
void BM_BlendPicture_PerPixelBaseline(benchmark::State& state)
{
    Picture overlay, target;
    makeOverlay(overlay);
    makeBackground(target);
    for (auto _ : state)
    {
        for (int y = 0; y < s_nHeight; ++y)
            for (int x = 0; x < s_nWidth; ++x)
                target.setPixelUC(x, y, overlay.getPixelUC(x, y));
        benchmark::DoNotOptimize(target.getPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s_nWidth * s_nHeight);
}
BENCHMARK(BM_BlendPicture_PerPixelBaseline);

class LabelFixture : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        m_aFreeType.init();
        std::ifstream file(VX_UIA_BENCH_FONT, std::ios::binary);
        m_vecFont.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        m_aStream.init(VX::GP::IStorage::eAccessRead, static_cast<void*>(m_vecFont.data()), m_vecFont.size());
        Font::CreateData data;
        data.name = "bench";
        data.size = 12;
        data.freeType = &m_aFreeType;
        m_aFont.create(m_aStream, data);
        makeBackground(m_aTarget);
        // Warm the glyph cache, as a running program's would be.
        m_aFont.getStringWidth(s_pLabel);
    }
    void TearDown(const benchmark::State&) override
    {
        m_aFont.destroy();
        m_aFreeType.deInit();
    }

protected:
    DETAIL::FreeType m_aFreeType;
    std::vector<char> m_vecFont;
    VX::GP::MemoryStream m_aStream;
    Font m_aFont;
    Picture m_aTarget;
};

BENCHMARK_F(LabelFixture, BM_RenderLabel)(benchmark::State& state)
{
    if (m_aFont.isEmpty())
    {
        state.SkipWithError("font missing");
        return;
    }
    const VX::GP::Rect area = DETAIL::makeRect(10, 100, 470, 130);
    for (auto _ : state)
    {
        m_aFont.renderText(m_aTarget, area, s_pLabel, 0xFFFFFFFF, Font::eAlignCenter);
        benchmark::DoNotOptimize(m_aTarget.getPixels());
        benchmark::ClobberMemory();
    }
}

/// Baseline: the same glyph bitmaps, each covered pixel written with one setPixelUC call.
BENCHMARK_F(LabelFixture, BM_RenderLabel_PerPixelBaseline)(benchmark::State& state)
{
    if (m_aFont.isEmpty())
    {
        state.SkipWithError("font missing");
        return;
    }
    auto* cache = const_cast<DETAIL::FTRenderCache*>(m_aFont.getRenderCache());
    for (auto _ : state)
    {
        int x = 10 + m_aFont.getHorizontalAlignmentOffset(s_pLabel, Font::eAlignCenter, 460);
        const int baseline = 100 + cache->baseline + (30 - cache->lineHeight) / 2;
        for (const char* p = s_pLabel; *p; ++p)
        {
            const DETAIL::FTCharBitmap* glyph =
                cache->getCharBitmap(char32_t(static_cast<unsigned char>(*p)));
            if (!glyph)
                continue;
            for (int r = 0; r < glyph->rows; ++r)
                for (int i = 0; i < glyph->width; ++i)
                {
                    const std::uint32_t v =
                        glyph->data[std::size_t(r) * std::size_t(glyph->pitch) + std::size_t(i)];
                    if (v)
                        m_aTarget.setPixelUC(x + glyph->left + i, baseline - glyph->top + r,
                                             v << 24 | 0xFFFFFF);
                }
            x += glyph->advancePixels();
        }
        benchmark::DoNotOptimize(m_aTarget.getPixels());
        benchmark::ClobberMemory();
    }
}

} // namespace
