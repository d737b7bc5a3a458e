#pragma once

#include <atomic>

namespace VX
{

class Model;

/// What the models and editor controllers need of the running editor application, which sits above them:
/// they reach it through `getInstance` and never name the application's classes. The application
/// registers itself while it lives; without one (tests of models alone) the instance is null and the
/// callers act as if no application were there.
class IApplicationServices
{
public:
    virtual ~IApplicationServices();

    /// True while the editor is starting up (its first seconds): units then ask the service for the
    /// focus as at start-up. Any thread.
    virtual bool inAppStartup() const = 0;
    /// Shows the unit's page in the preferences dialog when one is open; nothing otherwise. Main thread.
    virtual void showUnitPreferences(const Model* model) = 0;
    /// Refreshes the page the open preferences dialog shows from its device; nothing while none is open.
    /// Main thread.
    virtual void refreshUnitPreferences() = 0;

    /// The registered application; null while none is.
    static IApplicationServices* getInstance() { return s_pInstance.load(); }
    /// Registers `services` (null: none).
    static void setInstance(IApplicationServices* services) { s_pInstance.store(services); }
    /// Drops the registration when it is still `services`: a newer application stays registered.
    static void clearInstance(IApplicationServices* services);

private:
    static std::atomic<IApplicationServices*> s_pInstance;
};

} // namespace VX
