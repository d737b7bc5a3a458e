#pragma once

#include "vx/uia/AppModule.h"

namespace VX
{

/// The editor program's module: starts the preferences and the libraries in their order, with the trace
/// the preference "EnableIPCTrace" asks for, and attaches the application (`MapwrightApp`), whose start-up
/// then runs; at the end it stops them in the reverse order.
class MapwrightAppModule : public UIA::AppModule
{
public:
    /// The editor's preference domain: "com.velmora.Mapwright".
    static constexpr const char* s_strProductName = "Mapwright";

    bool init() override;
    void deInit(bool initResult) override;

    /// Trace mode 1 with the groups "IPC" and "HWL.Controller" when "EnableIPCTrace" is set.
    static void applyIPCTraceSetting();

private:
    bool m_bLibrariesUp = false;
};

} // namespace VX
