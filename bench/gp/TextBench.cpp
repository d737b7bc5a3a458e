// Costs of the library's text helpers against the plain C ways of doing the same job, each timed in
// alternation with its plain counterpart: formatting a two-argument message, and converting 1 KB of UTF-8
// to UTF-16. No goal: the ratios are for reading.
#include "PairedBench.h"
#include "vx/gp/Format.h"
#include "vx/gp/UtfConversion.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{

// Each clock read is spread over this many calls. It also equals the number of values that the
// 0xFF mask in the formatting benchmark lets through.
constexpr int s_nBatch = 256;

void BM_FormatTwoArguments(benchmark::State& state)
{
    const std::string name = "Knob";
    // Both sides advance this one counter. In the first iteration the library formats 1 to 256 and
    // snprintf 257 to 512; masked, each side gets every value from 0 to 255 once, so both print
    // the same digits.
    int index = 0;
    VX::BENCH::runPaired<VX::BENCH::ThreadCpuClock>(
        state, s_nBatch, 0.0, 0.0,
        [&]
        {
            std::string text = VX::GP::DETAIL::BasicFormat<char>("%1%_%2%", name, ++index & 0xFF);
            benchmark::DoNotOptimize(text);
            return true;
        },
        [&]
        {
            char buffer[64];
            // The longest result, "Knob_255", has 8 characters, so nothing is cut and n is the
            // length to copy.
            const int n = std::snprintf(buffer, sizeof buffer, "%s_%d", name.c_str(), ++index & 0xFF);
            std::string text(buffer, static_cast<std::size_t>(n));
            benchmark::DoNotOptimize(text);
            return true;
        });
    state.SetLabel("base: snprintf into a string");
}
BENCHMARK(BM_FormatTwoArguments)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

/// 1 KB of mixed text: ASCII, two-, three- and four-byte sequences.
std::string makeKilobyteText()
{
    // The literal is split because "\x9F" followed directly by "e" would be read as one longer hex
    // escape.
    const std::string piece = "Master Volume Gr\xC3\xB6\xC3\x9F"
                              "e \xE2\x82\xAC 12 \xF0\x9F\x8E\xB9 ";
    std::string text;
    // Only whole pieces are added, so no sequence is cut: 30 pieces of 34 bytes make 1020, and
    // four 'x' fill the rest.
    while (text.size() + piece.size() <= 1024)
        text += piece;
    text.append(1024 - text.size(), 'x');
    return text;
}

/// The plain loop: decodes well-formed UTF-8 without validating anything.
std::u16string plainUtf8ToUtf16(const std::string& text)
{
    std::u16string out;
    // UTF-16 never needs more units than UTF-8 has bytes, so the string does not grow inside the
    // loop.
    out.reserve(text.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end)
    {
        char32_t c = *p++;
        // The highest lead bytes are tested first, since 0xF0 would also pass the two lower tests.
        // Continuation bytes are read without comparing with `end`, so the text must end on a
        // whole sequence.
        if (c >= 0xF0)
        {
            c = ((c & 0x07) << 18) | ((p[0] & 0x3Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            p += 3;
        }
        else if (c >= 0xE0)
        {
            c = ((c & 0x0F) << 12) | ((p[0] & 0x3Fu) << 6) | (p[1] & 0x3Fu);
            p += 2;
        }
        else if (c >= 0xC0)
        {
            c = ((c & 0x1F) << 6) | (p[0] & 0x3Fu);
            p += 1;
        }
        if (c >= 0x10000)
        {
            // F0 9F 8E B9 decodes to 0x1F3B9; less 0x10000 that is 0xF3B9, giving the pair D83C
            // DFB9.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 | (c >> 10));
            out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
        }
        else
        {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

void BM_Utf8ToUtf16(benchmark::State& state)
{
    const std::string text = makeKilobyteText();
    // Compared once before timing, so that both sides are known to produce the same units.
    if (plainUtf8ToUtf16(text) != VX::GP::utf_to_utf<char16_t>(text))
    {
        state.SkipWithError("the plain loop disagrees with the library");
        return;
    }
    VX::BENCH::runPaired<VX::BENCH::ThreadCpuClock>(
        state, s_nBatch, 0.0, 0.0,
        [&]
        {
            std::u16string units = VX::GP::utf_to_utf<char16_t>(text);
            benchmark::DoNotOptimize(units);
            return true;
        },
        [&]
        {
            std::u16string units = plainUtf8ToUtf16(text);
            benchmark::DoNotOptimize(units);
            return true;
        });
    state.SetLabel("base: a plain decoding loop without checks");
}
BENCHMARK(BM_Utf8ToUtf16)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

} // namespace
