#pragma once

#include "vx/mapwright/ControllerBindings.h"
#include "vx/uia/AppModule.h"

#include <string>
#include <utility>
#include <vector>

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

    /// `models`: the models whose controllers the application makes; null: the program's table. Not
    /// owned.
    explicit MapwrightAppModule(const std::vector<tControllerModelBinding>* models = nullptr,
                                std::string styleSheet = std::string())
        : m_pControllerModels(models), m_strStyleSheet(std::move(styleSheet))
    {
    }

    bool init() override;
    void deInit(bool initResult) override;

    /// Runs the editor program: a module over `models` (null: the program's table) through the UI
    /// layer's main loop; SIGTERM and SIGINT end it as closing its window does. The exit code.
    /// `styleSheet`: the main window's sheet, empty for the skin's default one.
    static int runProgram(int argc, char** argv, const std::vector<tControllerModelBinding>* models = nullptr,
                          const std::string& styleSheet = std::string());

    /// Trace mode 1 with the groups "IPC" and "HWL.Controller" when "EnableIPCTrace" is set.
    static void applyIPCTraceSetting();

private:
    const std::vector<tControllerModelBinding>* m_pControllerModels;
    std::string m_strStyleSheet;
    /// The last argument that is not a switch: the file to open.
    std::string m_strCommandLinePath;
    bool m_bLibrariesUp = false;
};

} // namespace VX
