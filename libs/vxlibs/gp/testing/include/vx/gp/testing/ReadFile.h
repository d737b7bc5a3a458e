#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace VX::GP::Testing
{

/// The whole content of a file (also of a file whose size the system does not know, as in /proc); empty
/// when it cannot be read. The stream buffer is copied in blocks: a copy through stream iterators goes
/// byte by byte, which in the sanitizer builds costs seconds for each font or sheet a fixture loads.
inline std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace VX::GP::Testing
