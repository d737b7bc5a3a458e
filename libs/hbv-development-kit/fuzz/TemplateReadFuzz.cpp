// Reads outside bytes as a template document into the test device's template. A document that reads
// must also write and read back to the same text: the reader may refuse, but never half-accept.
#include "vx/hwl2/testing/TestDeviceMap.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{

std::string writeToText(const VX::HWL2::ControllerMap& map)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("vx-controller-midi-map");
    root.append_attribute("version") = 1;
    map.writeMap(root, false);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size, VX::HWL2::ControllerMap::kParseFlags, pugi::encoding_auto))
        return 0;
    VX::HWL2::TESTING::TestDeviceMap map;
    const std::string before = writeToText(map);
    std::string error;
    if (!map.readDocument(doc, &error))
    {
        // A refused document leaves the template as it was and says why.
        if (writeToText(map) != before || error.empty())
            __builtin_trap();
        return 0;
    }
    const std::string first = writeToText(map);
    pugi::xml_document again;
    if (!again.load_string(first.c_str(), VX::HWL2::ControllerMap::kParseFlags))
        __builtin_trap();
    VX::HWL2::TESTING::TestDeviceMap copy;
    if (!copy.readDocument(again, &error) || writeToText(copy) != first)
        __builtin_trap();
    return 0;
}
