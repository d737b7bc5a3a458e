// A full screen of the largest device display (800 x 480, format 96) diffed against the previous frame and
// encoded into the compressed bulk stream, timed in alternation with a plain memcmp + memcpy of the same
// buffers. The frames differ in a 200 x 100 block, as a screen update with a changed panel does. No goal:
// the ratio is for reading.
#include "PairedBench.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/uia/Picture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace VX::HWL2::Display;

namespace
{

constexpr int s_nWidth = 800;
constexpr int s_nHeight = 480;

struct tFrames
{
    VX::UIA::Picture aPrevious;
    VX::UIA::Picture aCurrent;
    /// Window request, the largest stream the window can need, end request.
    std::vector<unsigned int> collBuffer;

    tFrames() : collBuffer((16 + s_nWidth * s_nHeight * 4 + 80) / 4)
    {
        aPrevious.setSize(s_nWidth, s_nHeight, true);
        aCurrent.setSize(s_nWidth, s_nHeight, true);
        for (int i = 0; i < s_nWidth * s_nHeight; ++i)
            aPrevious.getPixels()[i] = 0xFF000000u | std::uint32_t((i / s_nWidth) * 0x010203);
        std::memcpy(aCurrent.getPixels(), aPrevious.getPixels(), std::size_t(s_nWidth) * s_nHeight * 4);
        for (int y = 190; y < 290; ++y)
            for (int x = 300; x < 500; ++x)
                aCurrent.getPixels()[y * s_nWidth + x] = 0xFF000000u | std::uint32_t(x * 2654435761u);
    }
};

void BM_DiffAndEncodeFullScreen(benchmark::State& state)
{
    tFrames frames;
    const unsigned bufferSize = unsigned(frames.collBuffer.size() * 4);
    const std::size_t size = std::size_t(s_nWidth) * s_nHeight * 4;
    std::vector<unsigned int> plain(frames.collBuffer.size());
    VX::BENCH::runPaired<VX::BENCH::ThreadCpuClock>(
        state, 1, 0.0, 0.0,
        [&]
        {
            unsigned char* bytes = reinterpret_cast<unsigned char*>(frames.collBuffer.data());
            Bulk::WriteWindowRequest(bytes, 0, 0, 0, 0, s_nWidth, s_nHeight, eDataFormatCompressedRGB565);
            unsigned int* out = frames.collBuffer.data() + 4;
            const bool ok =
                Bulk::renderPixelData(frames.aCurrent, 0, 0, s_nWidth, s_nHeight, eDataFormatCompressedRGB565,
                                      out, bufferSize - 20, &frames.aPrevious);
            Bulk::EndOfUpdateRequest(reinterpret_cast<unsigned char*>(out), 0);
            benchmark::DoNotOptimize(ok);
            benchmark::DoNotOptimize(out);
            return true;
        },
        [&]
        {
            const int differs = std::memcmp(frames.aCurrent.getPixels(), frames.aPrevious.getPixels(), size);
            std::memcpy(plain.data(), frames.aCurrent.getPixels(), size);
            benchmark::DoNotOptimize(differs);
            benchmark::ClobberMemory();
            return true;
        });
    state.SetLabel("base: memcmp and memcpy of the same frames");
}
BENCHMARK(BM_DiffAndEncodeFullScreen)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

} // namespace
