#pragma once

#include <string>

namespace VX::HBV1::DETAIL
{

/// Whether lines of `group` are printed now ("+" groups always are); ask before building costly texts.
bool isTraced(const char* group);
/// One trace line "group: text" of the service.
void trace(const char* group, const std::string& text);

} // namespace VX::HBV1::DETAIL
