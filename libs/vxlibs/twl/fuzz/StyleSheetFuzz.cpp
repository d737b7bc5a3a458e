// Reads arbitrary bytes as a style sheet (byte-order check, grammar, recovery, take-over of the rules).
#include "vx/twl/StyleParser2.h"
#include "vx/twl/StyleSheet.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    VX::TWL::StyleParser2 parser(nullptr);
    parser.checkBOM(text);
    parser.processBuffer(text, "fuzz.css");
    VX::TWL::StyleSheet sheet(nullptr);
    sheet.transferParsedRules(parser);
    sheet.createDirect(text);
    return 0;
}
