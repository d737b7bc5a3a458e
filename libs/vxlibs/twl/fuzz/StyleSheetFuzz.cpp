// Reads arbitrary bytes as a style sheet (byte-order check, grammar, recovery, take-over of the rules).
// Run with the dictionary beside this file (-dict=stylesheet.dict): the grammar's tokens are out of
// reach of byte mutations. Inputs beyond the cap are skipped: a sheet's cost grows with its length, and
// every construct of the language fits in far less. Each input is parsed once (a grammar is made per
// parse and dominates the cost): `createDirect` runs the same grammar over the same text.
#include "vx/twl/StyleParser2.h"
#include "vx/twl/StyleSheet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
constexpr std::size_t s_nMaxInput = 1024;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > s_nMaxInput)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    VX::TWL::StyleParser2 parser(nullptr);
    parser.checkBOM(text);
    parser.processBuffer(text, "fuzz.css");
    VX::TWL::StyleSheet sheet(nullptr);
    sheet.transferParsedRules(parser);
    return 0;
}
