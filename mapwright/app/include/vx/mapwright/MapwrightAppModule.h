#pragma once

#include "vx/gp/FourCC.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/uia/AppModule.h"

#include <optional>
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
    /// The program's name and signature as the foundation library holds them (usage tracking's "App name",
    /// the title of an alert that names none).
    static constexpr const char* s_strApplicationName = "Velmora Mapwright";
    static constexpr GP::FileTypeMacMagic s_nSignature = GP::makeFourCC("VxMM");

    /// `models`: the models whose controllers the application makes; null: the program's table. Not
    /// owned.
    explicit MapwrightAppModule(const std::vector<tControllerModelBinding>* models = nullptr,
                                std::string styleSheet = std::string())
        : m_pControllerModels(models), m_strStyleSheet(std::move(styleSheet))
    {
    }

    /// `startLibraries`, then attaches the application, whose start-up runs.
    bool init() override;
    void deInit(bool initResult) override;

    /// Starts the foundation library (as "Velmora Mapwright", 'VxMM', with device notifications), the
    /// preferences, the trace setting, the UI layer, the toolkit and the XML layer, without the
    /// application; false when a part does not start. `deInit` stops what started.
    bool startLibraries();

    /// Runs the editor program: a module over `models` (null: the program's table) through the UI
    /// layer's main loop; SIGTERM and SIGINT end it as closing its window does. The exit code. "--help"
    /// and "--version" print their answer and end with 0 without starting anything; an unknown option,
    /// an argument after one of those two, or a second template file ends it with 2.
    /// `styleSheet`: the main window's sheet, empty for the skin's default one.
    static int runProgram(int argc, char** argv, const std::vector<tControllerModelBinding>* models = nullptr,
                          const std::string& styleSheet = std::string());

    /// Trace mode 1 with the groups "IPC" and "HWL.Controller" when "EnableIPCTrace" is set.
    static void applyIPCTraceSetting();

private:
    /// The exit code when the command line asks for an answer ("--help", "--version") or is refused
    /// instead of a run.
    std::optional<int> answerCommandLine(int argc, const char* const* argv);

    const std::vector<tControllerModelBinding>* m_pControllerModels;
    std::string m_strStyleSheet;
    /// The file named on the command line, to open.
    std::string m_strCommandLinePath;
    bool m_bLibrariesUp = false;
};

} // namespace VX
