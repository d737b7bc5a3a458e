#pragma once

#include <string>

namespace VX::GP::DETAIL
{

/// The prefix the running program is installed under: the folder above the one holding its executable
/// (`/usr/local` for `/usr/local/bin/hubvane`; `build/release` for `build/release/hubvane/hubvane`, where
/// the build writes `share/` as an install would). `program` receives the executable's file name. False
/// when the executable's path cannot be read.
bool executablePrefix(std::string& prefix, std::string& program);

/// The folder holding the running program's executable; false when the executable's path cannot be read.
bool executableFolder(std::string& folder);

} // namespace VX::GP::DETAIL
