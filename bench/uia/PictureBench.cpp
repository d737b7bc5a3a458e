// Pictures of a device screen's size: alpha blending, dyeing through a mask (the combiner), drawing a
// 20-character label and writing a TGA file into memory, each timed in alternation with a plain loop
// doing the same work on the same pixels (same arithmetic, no library call per pixel). The goal of the
// blend and the combiner is at most 1.2 times their plain loop. Times are the thread's CPU time.
#include "PairedBench.h"

#include "vx/gp/MemoryStream.h"
#include "vx/uia/Font.h"
#include "vx/uia/Geometry.h"
#include "vx/uia/Picture.h"
#include "vx/uia/PictureCombiner.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

using namespace VX::UIA;
using VX::BENCH::runPaired;

namespace
{

// Each benchmark gives runPaired two lambdas, the library call first and the hand-written base
// second. The blend and dye benchmarks fill an overlay and an opaque background, copy the
// background's pixels into a vector, let each side work on its own buffer and at the end compare
// the two bit for bit. The rounding in blendOver and in the dye loop must therefore match the
// library's exactly. The TGA benchmark builds the same file size on both sides, and the label
// benchmark takes its font and target from a fixture that is set up before the body runs.
constexpr int s_nWidth = 480;
constexpr int s_nHeight = 272;
constexpr int s_nPixels = s_nWidth * s_nHeight;
constexpr const char* s_pLabel = "Deck A  Filter 127 %"; // 20 characters
constexpr double s_fGoalRatio = 1.2;

/// A translucent overlay: every alpha from 0 to 255 occurs, colours vary.
void makeOverlay(Picture& overlay)
{
    overlay.setSize(s_nWidth, s_nHeight, true);
    // The unsigned product wraps modulo 2^32, so the pixels look scattered but are the same in
    // every run. The low byte of i is mixed into the alpha byte: i = 0 gives 0, and i = 1 gives
    // 0x9E3779B1 ^ 0x01000000 = 0x9F3779B1, alpha 159.
    for (int i = 0; i < s_nPixels; ++i)
        overlay.getPixels()[i] = std::uint32_t(i * 2654435761u) ^ std::uint32_t(i << 24);
    overlay.setAlphaChannel(true);
}

void makeBackground(Picture& background)
{
    background.setSize(s_nWidth, s_nHeight, true);
    // Alpha 255 here means that loops starting from this background take the opaque branch of
    // blendOver.
    background.clear(0xFF203040);
}

inline std::uint32_t channel(std::uint32_t word, int shift)
{
    return (word >> shift) & 0xFFu;
}

/// Source-over of one pixel, as the pictures blend (an opaque destination stays opaque).
inline std::uint32_t blendOver(std::uint32_t destination, std::uint32_t colour)
{
    const std::uint32_t a = colour >> 24;
    const std::uint32_t da = destination >> 24;
    if (da == 255)
    {
        // k is a multiple of 255, so the inner division below gives exactly (255 - a) * channel
        // and only the outer one rounds. With a = 128, channel 32 over 64 gives (4096 + 127 +
        // 8128) / 255 = 48.
        const std::uint32_t k = (255 - a) * 255;
        std::uint32_t result = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8)
        {
            const std::uint32_t out =
                (channel(colour, shift) * a + 127 + (k * channel(destination, shift) + 127) / 255) / 255;
            result |= std::min<std::uint32_t>(out, 255) << shift;
        }
        return result;
    }
    const std::uint32_t k = (255 - a) * da;
    const std::uint32_t outA = std::min<std::uint32_t>(a + (k + 127) / 255, 255);
    // Reached only when both pixels have alpha 0; returning here keeps the division by outA below
    // from dividing by zero.
    if (outA == 0)
        return 0;
    std::uint32_t result = outA << 24;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        // Colours are not premultiplied, so the weighted sum is divided by the resulting alpha,
        // with outA / 2 added to round.
        const std::uint32_t out =
            (channel(colour, shift) * a + outA / 2 + (k * channel(destination, shift) + 127) / 255) / outA;
        // The clamp is needed because outA is itself rounded: 0x01FFFFFF over 0x80FFFFFF gives
        // outA 128 and (255 + 64 + 32512) / 128 = 256, which would spill into the next channel.
        result |= std::min<std::uint32_t>(out, 255) << shift;
    }
    return result;
}

void finishPictureBench(benchmark::State& state)
{
    // The rate is in pixels, one full screen per iteration, and needs the final iteration count,
    // so this is called after runPaired.
    state.SetItemsProcessed(state.iterations() * s_nPixels);
}

void BM_BlendPicture(benchmark::State& state)
{
    Picture overlay, target;
    makeOverlay(overlay);
    makeBackground(target);
    // Copied before anything is drawn, so both sides start from equal pixels. Each pass blends
    // onto the result of the one before, and the comparison at the end therefore expects both
    // sides to have run equally often.
    std::vector<std::uint32_t> plain(target.getPixels(), target.getPixels() + s_nPixels);
    const std::uint32_t* source = overlay.getPixels();
    runPaired<VX::BENCH::ThreadCpuClock>(
        state, 1, s_fGoalRatio, 0.0,
        [&]
        {
            target.putPicture(0, 0, overlay);
            // Makes the compiler treat the pixel writes as observed, so that it cannot drop or
            // postpone them past the timed pass.
            benchmark::ClobberMemory();
            return true;
        },
        [&]
        {
            std::uint32_t* to = plain.data();
            for (int i = 0; i < s_nPixels; ++i)
            {
                const std::uint32_t s = source[i];
                const std::uint32_t a = s >> 24;
                // A shortcut that changes no result: with a = 255, k is 0 and blendOver would
                // return s as well.
                if (a == 255)
                    to[i] = s;
                else
                    to[i] = blendOver(to[i], s);
            }
            benchmark::ClobberMemory();
            return true;
        });
    if (!std::equal(plain.begin(), plain.end(), target.getPixels()))
        state.SkipWithError("the plain loop blends differently");
    state.SetLabel("480 x 272; base: plain loop");
    finishPictureBench(state);
}
BENCHMARK(BM_BlendPicture)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

void BM_DyeThroughMask(benchmark::State& state)
{
    Picture mask, target;
    makeOverlay(mask);
    makeBackground(target);
    std::vector<std::uint32_t> plain(target.getPixels(), target.getPixels() + s_nPixels);
    const std::uint32_t* from = mask.getPixels();
    constexpr std::uint32_t s_nDye = 0xC0FF8020u;
    PictureCombinerFunctors::DyeUsingAlphaMask dye(s_nDye);
    runPaired<VX::BENCH::ThreadCpuClock>(
        state, 1, s_fGoalRatio, 0.0,
        [&]
        {
            // The combiner is built in every timed pass, while the functor with its colour is made
            // once outside.
            PictureCombiner<PictureCombinerFunctors::DyeUsingAlphaMask>(target, dye)
                .combine(0, 0, s_nWidth, s_nHeight, mask, 0, 0);
            benchmark::ClobberMemory();
            return true;
        },
        [&]
        {
            std::uint32_t* to = plain.data();
            // The colour is a value of the run, as the combiner's is.
            std::uint32_t colour = s_nDye;
            benchmark::DoNotOptimize(colour);
            const std::uint32_t dyeAlpha = colour >> 24;
            for (int i = 0; i < s_nPixels; ++i)
            {
                std::uint32_t a = (from[i] >> 24) * dyeAlpha;
                // Divides by 255 without a division, rounding down, exact for products up to 255 *
                // 255. Mask alpha 255 with dye alpha 192 gives 48960, then (48960 + 191 + 1) >> 8
                // = 192.
                a = (a + (a >> 8) + 1) >> 8;
                // The target keeps its own alpha; only the three colour channels are dyed.
                std::uint32_t out = to[i] & 0xFF000000u;
                for (int shift = 0; shift <= 16; shift += 8)
                {
                    // The weights add up to 255, so v stays within 255 * 255 and the same division
                    // applies. Channel 64 dyed with 32 at a = 192 gives 4032 + 6144 = 10176 and,
                    // rounded down, 39.
                    const std::uint32_t v = channel(to[i], shift) * (255 - a) + channel(colour, shift) * a;
                    out |= (((v + (v >> 8) + 1) >> 8) & 0xFF) << shift;
                }
                to[i] = out;
            }
            benchmark::ClobberMemory();
            return true;
        });
    if (!std::equal(plain.begin(), plain.end(), target.getPixels()))
        state.SkipWithError("the plain loop dyes differently");
    state.SetLabel("480 x 272; base: plain loop");
    finishPictureBench(state);
}
BENCHMARK(BM_DyeThroughMask)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

void BM_WriteTGA(benchmark::State& state)
{
    Picture picture;
    makeOverlay(picture);
    // 18 + 130,560 * 4 = 522,258 bytes.
    constexpr std::size_t s_nBytes = 18 + std::size_t(s_nPixels) * 4;
    std::vector<std::uint8_t> plain(s_nBytes);
    std::size_t written = 0;
    runPaired<VX::BENCH::ThreadCpuClock>(
        state, 1, 0.0, 0.0,
        [&]
        {
            // The stream is created inside the timed pass, as the base allocates its buffer there,
            // so both sides pay for their memory.
            VX::GP::MemoryStream stream;
            stream.init(VX::GP::IStorage::eAccessWrite, s_nBytes, std::size_t(64 * 1024));
            written = picture.writeTGA(stream, PictureProperties::eVertical);
            benchmark::ClobberMemory();
            return written == s_nBytes;
        },
        [&]
        {
            // The same 18-byte header and the rows bottom first, into a buffer of the file's size.
            std::vector<std::uint8_t> file(s_nBytes);
            // Width and height are stored low byte first: 480 becomes 224 and 1, 272 becomes 16
            // and 1.
            const std::uint8_t header[18] = {0,
                                             0,
                                             2,
                                             0,
                                             0,
                                             0,
                                             0,
                                             0,
                                             0,
                                             0,
                                             0,
                                             0,
                                             std::uint8_t(s_nWidth & 0xFF),
                                             std::uint8_t(s_nWidth >> 8),
                                             std::uint8_t(s_nHeight & 0xFF),
                                             std::uint8_t(s_nHeight >> 8),
                                             32,
                                             0};
            std::memcpy(file.data(), header, sizeof header);
            std::uint8_t* out = file.data() + sizeof header;
            for (int y = s_nHeight - 1; y >= 0; --y, out += s_nWidth * 4)
                std::memcpy(out, picture.getPixels() + std::size_t(y) * s_nWidth, std::size_t(s_nWidth) * 4);
            // Keeps the finished buffer beyond the pass; the previous pass's buffer is released
            // with file when the lambda returns.
            plain.swap(file);
            benchmark::ClobberMemory();
            return true;
        });
    state.SetLabel("480 x 272 into memory; base: header and row copies into a buffer");
    finishPictureBench(state);
}
BENCHMARK(BM_WriteTGA)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

// Holds what the label benchmark needs across one run. The stream is given a pointer into
// m_vecFont, so that vector must not change or go away while the stream is in use.
class LabelFixture : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        m_aFreeType.init();
        std::ifstream file(VX_UIA_BENCH_FONT, std::ios::binary);
        // A file that cannot be opened leaves the vector empty; the benchmark body checks the font
        // before it uses it.
        m_vecFont.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        m_aStream.init(VX::GP::IStorage::eAccessRead, static_cast<void*>(m_vecFont.data()), m_vecFont.size());
        Font::CreateData data;
        data.name = "bench";
        data.size = 12;
        data.freeType = &m_aFreeType;
        m_aFont.create(m_aStream, data);
        // Made anew for each run, so text drawn in an earlier run does not remain in the target.
        makeBackground(m_aTarget);
        // Warm the glyph cache, as a running program's would be.
        m_aFont.getStringWidth(s_pLabel);
    }
    void TearDown(const benchmark::State&) override
    {
        // The font goes before the FreeType library it was created with.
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

/// The label drawn by the font, and the same glyph bitmaps blended by a plain loop into a copy of the
/// target's pixels.
BENCHMARK_DEFINE_F(LabelFixture, BM_RenderLabel)(benchmark::State& state)
{
    if (m_aFont.isEmpty())
    {
        state.SkipWithError("font missing");
        return;
    }
    // The base repeats this rectangle as numbers: left 10, top 100, width 460 and height 30.
    // Change them together.
    const VX::GP::Rect area = DETAIL::makeRect(10, 100, 470, 130);
    std::vector<std::uint32_t> plain(m_aTarget.getPixels(), m_aTarget.getPixels() + s_nPixels);
    auto* cache = const_cast<DETAIL::FTRenderCache*>(m_aFont.getRenderCache());
    runPaired<VX::BENCH::ThreadCpuClock>(
        state, 16, 0.0, 0.0,
        [&]
        {
            m_aFont.renderText(m_aTarget, area, s_pLabel, 0xFFFFFFFF, Font::eAlignCenter);
            benchmark::ClobberMemory();
            return true;
        },
        [&]
        {
            int x = 10 + m_aFont.getHorizontalAlignmentOffset(s_pLabel, Font::eAlignCenter, 460);
            // Centres the line in the 30-pixel height, then goes down to the baseline: a line
            // height of 14 would start at 100 + 8.
            const int baseline = 100 + cache->baseline + (30 - cache->lineHeight) / 2;
            for (const char* p = s_pLabel; *p; ++p)
            {
                // The cast through unsigned char keeps a byte above 127 from being sign-extended
                // into a huge code point. One byte is taken as one character, which holds for this
                // ASCII label.
                const DETAIL::FTCharBitmap* glyph =
                    cache->getCharBitmap(char32_t(static_cast<unsigned char>(*p)));
                if (!glyph)
                    continue;
                for (int r = 0; r < glyph->rows; ++r)
                {
                    // top counts upwards from the baseline, so row r lies at baseline - top + r.
                    // Nothing clips here: label and area must keep each glyph inside the 480 x 272
                    // buffer.
                    std::uint32_t* row =
                        plain.data() + std::ptrdiff_t(baseline - glyph->top + r) * s_nWidth + x + glyph->left;
                    // Rows are pitch bytes apart, which may be more than width.
                    const std::uint8_t* coverage =
                        glyph->data.data() + std::size_t(r) * std::size_t(glyph->pitch);
                    // Coverage serves as the alpha of white: 0 leaves the pixel, 255 stores white,
                    // and 128 blends 0x80FFFFFF, turning channel 64 into 160.
                    for (int i = 0; i < glyph->width; ++i)
                        if (coverage[i] != 0)
                            row[i] = coverage[i] == 255
                                         ? 0xFFFFFFFFu
                                         : blendOver(row[i], std::uint32_t(coverage[i]) << 24 | 0xFFFFFF);
                }
                x += glyph->advancePixels();
            }
            benchmark::ClobberMemory();
            return true;
        });
    state.SetLabel("20 characters; base: plain loop over the glyph bitmaps");
}
// The definition above only declares the benchmark's body; without this registration it would not
// run.
BENCHMARK_REGISTER_F(LabelFixture, BM_RenderLabel)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);

} // namespace
