#pragma once

#include <cstdint>
#include <string>

namespace VX::GP::DETAIL
{

/// The OpenGL version of the machine's driver, asked without a display server: an EGL display of Mesa's
/// surfaceless platform and a context on it, made current without a surface. EGL is opened at run time, so
/// that the library links nothing of it and runs where it is missing.
class OpenGLVersionOSImpl
{
public:
    /// Major and minor version of a context that asks for the 3.2 core profile (as any version the driver
    /// makes when it offers no such profile); false, outputs unchanged, when no context could be made
    /// or the driver reported an error.
    static bool readVersion(std::uint32_t& major, std::uint32_t& minor);
    /// The EGL library to open ("libEGL.so.1"); tests name one that does not exist.
    static void setLibraryName(const std::string& name);
};

} // namespace VX::GP::DETAIL
