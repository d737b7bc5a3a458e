#pragma once

#include <string>

namespace VX::HBV1::DETAIL
{

/// The text of "--help": usage, what the service does, its signals and the environment it reads.
std::string describeUsage();

} // namespace VX::HBV1::DETAIL
