// Reads outside bytes as a preferences file. A document that reads must write and read back to the same
// text: the reader may skip what it does not understand, but what it takes survives a save.
#include "linux/PreferenceFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    VX::GP::DETAIL::tPreferenceMap values;
    if (!VX::GP::DETAIL::parsePreferenceXml(text, values))
    {
        if (!values.empty())
            __builtin_trap();
        return 0;
    }
    const std::string written = VX::GP::DETAIL::formatPreferenceXml(values);
    VX::GP::DETAIL::tPreferenceMap again;
    if (!VX::GP::DETAIL::parsePreferenceXml(written, again) ||
        VX::GP::DETAIL::formatPreferenceXml(again) != written)
        __builtin_trap();
    return 0;
}
