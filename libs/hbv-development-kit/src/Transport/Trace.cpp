#include "Transport/Trace.h"

#include <cstdio>

namespace VX::HWL2::DETAIL
{

void traceLine(const char* group, const std::string& text)
{
    // Groups starting with '+' always print; the others print only when their group is enabled.
    if (group == nullptr || group[0] != '+')
        return;
    std::fprintf(stderr, "%s: %s\n", group + 1, text.c_str());
}

} // namespace VX::HWL2::DETAIL
