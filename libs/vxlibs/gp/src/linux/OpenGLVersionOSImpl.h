#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace VX::GP::DETAIL
{

/// The OpenGL version of the machine's driver, read by a short-lived helper program
/// ("velmora-opengl-version", installed in `<prefix>/libexec/velmora/`: it is no command of its own): a
/// driver, once initialised, stays mapped in the process that initialised it (with its compiler, tens of
/// MB), so this process never loads one.
class OpenGLVersionOSImpl
{
public:
    /// The helper's file name.
    static constexpr const char* s_strHelperName = "velmora-opengl-version";
    /// Its folder below the prefix of the running executable (the folder above the executable's).
    static constexpr const char* s_strHelperFolder = "libexec/velmora";
    /// How long the helper may take before it is killed and no version is read.
    static constexpr std::chrono::milliseconds s_tHelperTimeout{5000};

    /// Major and minor version the helper prints ("<major>.<minor>", exit code 0); false, outputs
    /// unchanged, when it is missing, fails, prints anything else or takes longer than the timeout.
    static bool readVersion(std::uint32_t& major, std::uint32_t& minor);
    /// Parses the helper's output: "<major>.<minor>" and a line end, major at least 1.
    static bool parseVersion(const std::string& text, std::uint32_t& major, std::uint32_t& minor);

    /// Tests run another helper, with another timeout; an empty path goes back to the installed one.
    static void setHelper(const std::string& path, std::chrono::milliseconds timeout = s_tHelperTimeout);
    /// The installed helper of the running program: `<prefix>/libexec/velmora/velmora-opengl-version`;
    /// empty when the executable's path cannot be read.
    static std::string installedHelperPath();
};

} // namespace VX::GP::DETAIL
