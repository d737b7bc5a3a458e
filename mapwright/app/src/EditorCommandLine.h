#pragma once

#include <string>

namespace VX::DETAIL
{

/// The text of "--help": usage, what the editor does and the environment it reads.
std::string describeEditorUsage();

} // namespace VX::DETAIL
