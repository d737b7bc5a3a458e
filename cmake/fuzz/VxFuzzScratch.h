#pragma once

// The scratch folder of a fuzz program: made under TMPDIR (/tmp without it) on first use, with a name no
// other process has, and removed with everything in it when the process exits, after whatever the
// program set up later (exit handlers and statics made after the first call go first).
#include "vx/gp/testing/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace VX::FUZZ
{

inline const std::string& getScratchFolder()
{
    static const VX::GP::Testing::TempFolder s_aFolder;
    if (s_aFolder.path().empty())
    {
        std::perror("no scratch folder under TMPDIR");
        std::abort();
    }
    return s_aFolder.path();
}

} // namespace VX::FUZZ
