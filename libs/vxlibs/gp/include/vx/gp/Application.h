#pragma once

#include "vx/gp/FourCC.h"

namespace VX::GP
{

/// The two facts about the running program that the foundation library needs: its display name and
/// its signature. Both are set once at start-up, before other threads exist, and only read afterwards.
class Application
{
public:
    static constexpr unsigned s_nNameCapacity = 256;

    /// Copies at most 255 bytes of `name`, never cutting a UTF-8 sequence in two.
    static void setName(const char* name);
    static const char* getName();

    static void setSignature(FileTypeMacMagic signature);
    static FileTypeMacMagic getSignature();
};

/// Ends the process with `status`.
[[noreturn]] void ExitProcess(int status);

} // namespace VX::GP
