#pragma once

namespace VX::TWL
{

class ManagerContainer;

/// Start-up and shut-down of the toolkit: `init` creates the resource manager, `deInit` destroys it with
/// everything it holds.
class Lib
{
public:
    static bool init(int version, int flavour);
    static void deInit();
    /// Designer mode: skin files from a "skin" folder beside the program or in the working folder. Must be
    /// set before the first resource is requested.
    static void setSearchSkinDirectory(bool on) { s_bSearchSkinDirectory = on; }

    static bool s_bInitialized;
    static bool s_bSearchSkinDirectory;
    static ManagerContainer* s_pManagerContainer;
};

} // namespace VX::TWL
