#pragma once

#include "vx/gp/FileName.h"
#include "vx/twl/Property.h"
#include "vx/twl/StyleParser2.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/Widget.h"

#include <cstdint>
#include <string>
#include <variant>

namespace StyleRuleValues
{

/// The colour of the first "background-color" rule for a widget now, 0 for none or "no".
inline std::uint32_t backgroundOf(const VX::TWL::Widget& widget)
{
    const VX::TWL::Property* property = widget.findProperty(widget, "background-color");
    if (property == nullptr || property->getUnit() != VX::TWL::Property::eUnitColor)
        return 0;
    const auto* colour = std::get_if<std::uint32_t>(&property->getValue());
    return colour != nullptr ? *colour : 0;
}

/// A pixel size of the widget's rules, -1 without one.
inline int pixelsOf(const VX::TWL::Widget& widget, const char* name)
{
    const VX::TWL::Property* property = widget.findProperty(widget, name);
    if (property == nullptr)
        return -1;
    if (const auto* value = std::get_if<std::int32_t>(&property->getValue()))
        return *value;
    if (const auto* value = std::get_if<float>(&property->getValue()))
        return int(*value);
    return -1;
}

/// Reads a sheet of the project's skin (its imports with it) into `sheet`; false when it cannot be read.
inline bool readSkinSheet(const std::string& name, VX::TWL::StyleSheet& sheet)
{
    VX::TWL::StyleParser2 parser(nullptr);
    const std::string path = std::string(VX_MAPWRIGHT_SKIN_DIR) + "/stylesheets/" + name;
    if (!parser.processFile(VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(path))))
        return false;
    sheet.transferParsedRules(parser);
    return true;
}

} // namespace StyleRuleValues
