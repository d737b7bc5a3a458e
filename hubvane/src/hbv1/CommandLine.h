#pragma once

#include <string>

namespace VX::HBV1::DETAIL
{

/// The text of "--help": usage, what the service does, its signals and the environment it reads, with the
/// shared program files' folder this program reads (empty: none could be named).
std::string describeUsage(const std::string& sharedFolder);

} // namespace VX::HBV1::DETAIL
