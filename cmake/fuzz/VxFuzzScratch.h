#pragma once

// The scratch folder of a fuzz program: made under TMPDIR (/tmp without it) on first use, with a name no
// other process has, and removed with everything in it when the process exits, after whatever the
// program set up later (exit handlers and statics made after the first call go first).
#include "vx/gp/testing/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

/// Points the home, configuration and data folders (and the system's configuration folder) into the
/// scratch folder, so that what the code under test saves never reaches the user's own files.
inline void useScratchHome()
{
    const std::string& folder = getScratchFolder();
    std::filesystem::create_directories(folder + "/home");
    ::setenv("HOME", (folder + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    ::setenv("VX_SYSTEM_CONFIG_DIR", (folder + "/system").c_str(), 1);
}

} // namespace VX::FUZZ
