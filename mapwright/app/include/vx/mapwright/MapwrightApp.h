#pragma once

#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/IEditorApplication.h"
#include "vx/mapwright/MixpanelTracker.h"
#include "vx/uia/Application.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace VX
{

namespace GP
{
class FileName;
}

namespace DETAIL
{
class InstanceHandOffOSImpl;
}

class MapwrightMenus;
class MapwrightWindow;
class IdleCall;
class PictureBackfill;
class Model;
class ServiceWatch;

/// The editor's application object: one per program run, reachable through `getInstance` while it
/// lives. It is the listener of every model's hardware events: models post them from any thread, the
/// main thread handles them in `handleHWEvents` (the main window calls it on every tick and input
/// event). `init` runs the editor's start-up (preferences, file types, controllers, main window, device
/// monitor, usage tracking) and `deInit` its shutdown. Without `init` it works headless: a test makes
/// it, attaches it to models as their listener and calls `handleHWEvents` itself. The models and windows
/// below it reach it as their `IApplicationServices` and `IEditorApplication`. Main thread only, except
/// `pushHWEvent`.
class MapwrightApp : public UIA::Application, public IAsynchronousEventListener, public IEditorApplication
{
public:
    /// How long after the start the start-up lasts: 5 s in time-stamp units (nanoseconds).
    static constexpr std::uint64_t s_nStartupNS = 5000000000ull;
    /// The version the editor reports to usage tracking.
    static constexpr std::uint32_t s_nVersionMajor = 2;
    static constexpr std::uint32_t s_nVersionMinor = 1;

    /// Records the start time and becomes the instance (also of the application interfaces); the event
    /// intake is on.
    MapwrightApp();
    /// Frees the events still queued; no longer the instance.
    ~MapwrightApp() override;
    MapwrightApp(const MapwrightApp&) = delete;
    MapwrightApp& operator=(const MapwrightApp&) = delete;

    /// The living application; null before it is made and after it went.
    static MapwrightApp* getInstance() { return s_pInstance.load(); }

    // --- start-up and shutdown ---

    /// The editor's start-up, once the module attached it: preferences, file types, the controllers,
    /// the main window, the device monitor with its service check, the saved controller, the file of
    /// the command line and usage tracking. False when the start-up cannot go on.
    bool init() override;
    /// The shutdown: intake off (queued events freed), "SelectedController" and "ShowAllLabels" saved,
    /// usage tracking ended, the main window and the controller manager released.
    void deInit(bool initResult) override;
    /// A file the desktop asks to open (event 10003) is loaded as a new template of the selected
    /// controller's model; the menus' commands and their states go to the menus; the rest as the UI
    /// layer's application does.
    bool onEvent(unsigned id, UIA::EventData* data) override;

    /// Records now as the start time.
    void recordStartTime();
    std::uint64_t getStartTime() const { return m_nStartTicks.load(); }
    /// True while less than 5 s have passed since the start time.
    bool inAppStartup() const override;

    // --- hardware events ---

    /// Takes ownership: queues the record (lock-free, any thread), or deletes it while the intake is
    /// off.
    void pushHWEvent(IAsyncModelEvent* event) override;
    /// Switching the intake off frees the queued records at once.
    void setEventIntake(bool on);
    bool isEventIntakeOn() const { return m_bIntake.load(); }
    /// Handles the queued records oldest first (main thread), then saves the tracker's pending sets
    /// once when they changed.
    void handleHWEvents();
    /// Passes the pending device properties of every available model with the device focus (or of
    /// instance 0) to the model and to the open preferences dialog; the others' are dropped.
    void processHWPropertyChanges();
    /// The device-conflict dialog of a model: mode 1 when it supports two or more units, else 2.
    void showDeviceConflictDialog(Model* model);
    /// The open preferences dialog shows the unit's page; nothing while none is open.
    void showUnitPreferences(const Model* model) override;
    /// The open preferences dialog refreshes its shown page; nothing while none is open.
    void refreshUnitPreferences() override;

    // --- settings ---

    bool getSelectByHardware() const override { return m_bSelectByHardware; }
    /// Stores value > 0 and writes "SelectByHardware".
    void setSelectByHardware(int value) override;
    bool getWrapMappingLists() const override { return m_bWrapMappingLists; }
    /// Stores value > 0, writes "WrapTemplateAndPageLists" and sets 'MpWm' to the inverse in every
    /// template of every controller's model.
    void setWrapMappingLists(int value) override;
    /// Usage tracking started and opted in; a start still waiting for the first idle turn runs first.
    bool getMixpanelTrackingEnabled() const override;
    /// The opt-in (value > 0), passed to usage tracking once it was started; a start still waiting for the
    /// first idle turn runs first.
    void setMixpanelTrackingEnabled(int value) override;
    /// Whether the pictures show every control's label ("ShowAllLabels"), not only the selected ones.
    bool getShowAllLabels() const override { return m_bShowAllLabels.load(); }
    /// Stores value > 0; saved at quit.
    void setShowAllLabels(int value) override { m_bShowAllLabels.store(value > 0); }
    bool getShowSplashScreen() const { return m_bShowSplashScreen; }
    /// Reads the settings from the editor's preferences; absent ones take their defaults (select by
    /// hardware and wrapping on, labels off, splash screen on). Nothing without open preferences.
    void readPreferences();
    /// Saves "SelectedController" (the selected controller's display name) and "ShowAllLabels".
    void savePreferences() const;

    // --- template files ---

    /// The preference key of a model's last template folder ("<controller name without spaces>
    /// TemplateDir") and the folder: the stored one, else the user's Documents folder. False when
    /// neither is known.
    bool getLastTemplateDir(const Model& model, std::string& key, GP::FileName& folder) const;
    /// Remembers the folder of `file` as the model's last template folder.
    void setLastTemplateDir(const Model& model, const GP::FileName& file) const;
    /// "Open template" for the selected controller's model; loads the chosen file into it (`asNew`: as a
    /// new template).
    void openTemplate(bool asNew) override;
    /// "Save template" of a template of the selected controller's model.
    void saveTemplateAtIndex(unsigned long index) override;
    /// The name with every character that file names cannot hold ('/', ':' and control codes)
    /// replaced by "_".
    static std::string makeValidFileName(const std::string& name);
    /// Loads a template file into the model (`asNew`: as a new template). A file that is not a readable
    /// template of the model changes nothing and brings an alert that names the file and the reason.
    bool loadTemplateFile(Model& model, const GP::FileName& file, bool asNew);
    /// A file another start of the editor handed over: the window comes to the front and the file is
    /// loaded as a new template of the shown controller.
    void openHandedOverFile(const std::string& path);
    /// The status lines' last device line: the controller at `index` was connected or disconnected.
    void announceDevice(int index, bool connected);

    // --- the shell: alerts, status, controller choice ---

    /// Shows a message over the main window (title, lines, "Close"); traced as well.
    void showAlert(const std::string& title, const std::vector<std::string>& lines);
    /// What shows an alert; tests replace it. By default the main widget's message overlay.
    using tAlert = std::function<void(const std::string& title, const std::vector<std::string>& lines)>;
    void setAlert(tAlert alert) { m_fnAlert = std::move(alert); }
    /// The user chose the controller (chooser, View menu): it is shown, and a device that arrives later
    /// is announced without taking its place.
    void chooseController(unsigned index) override;
    /// The status lines and the chooser follow the service, the shown controller and its device, the
    /// active template and the last device change (each tick).
    void updateShellState();
    /// Makes the service's watch (what the status lines say of the service) and answers its check: the
    /// service looked for, started when it does not run, and its version asked again once it answers;
    /// one check at a time. `init` runs it once and hands it to the device monitor (headless use may).
    std::function<void()> watchService();
    /// The service's state, checked by the device monitor; null before `watchService`.
    ServiceWatch* getServiceWatch() const { return m_pServiceWatch.get(); }
    /// The menus; null without `init`.
    MapwrightMenus* getMenus() const { return m_pMenus.get(); }
    /// Builds the menu bar and installs it as the program's (`init` does; headless use may).
    void installMenus();
    /// The last device arrival or departure for the status line; empty when none came.
    const std::string& getAnnouncement() const { return m_strAnnouncement; }

    /// The models whose controllers `init` makes, instead of the program's table (a test program's);
    /// not owned, must outlive the start-up.
    void setControllerModels(const std::vector<tControllerModelBinding>* models)
    {
        m_pControllerModels = models;
    }
    /// The file named on the program's command line (a POSIX path), which a second start hands to the
    /// running editor; the running editor's own file comes as the desktop's open request.
    void setCommandLinePath(const std::string& path) { m_strCommandLinePath = path; }
    /// The splash screen's content: title, text and proportional progress, no cancel button.
    static constexpr unsigned s_nSplashContent = 0x7;
    /// The skin's style sheet of the main window ("default.css" unless a test program names its own).
    void setStyleSheetName(const std::string& name) { m_strStyleSheet = name; }

    /// A main window made elsewhere (headless use, without `init`); replaces the one held.
    void attachMainWindow(std::unique_ptr<MapwrightWindow> window);
    /// The application's main window; null before it exists and after it went.
    MapwrightWindow* getMainWindow() const override { return m_pMainWindow.get(); }
    MixpanelTracker& getTracker() { return m_aTracker; }

    /// What runs a file panel: `action` 0 open, 1 save; fills `file` and answers whether the user
    /// confirmed. Tests replace it; by default the desktop's panel, only while the main window exists.
    using tFilePanel = std::function<bool(int action, const std::string& caption, Model& model,
                                          const GP::FileName& initial, GP::FileName& file)>;
    void setFilePanel(tFilePanel panel) { m_fnFilePanel = std::move(panel); }
    /// The desktop's file panel as a `tFilePanel`: titled `caption`, filtered to the model's template file
    /// type, starting at `initial` (a folder, or a file whose folder it opens and whose name a save panel
    /// offers).
    static bool runDesktopFilePanel(int action, const std::string& caption, Model& model,
                                    const GP::FileName& initial, GP::FileName& file);
    /// What shows the device-conflict dialog in a mode; tests replace it. By default the dialog runs
    /// modally while the main window exists.
    using tConflictDialog = std::function<void(std::int32_t mode, Model& model)>;
    void setConflictDialog(tConflictDialog dialog) { m_fnConflictDialog = std::move(dialog); }

private:
    /// Runs the usage tracking's start now when it still waits for the first idle turn after the first
    /// paint: what reads or feeds the tracking needs it started.
    void startTrackingIfPending() const;
    /// Takes every queued record, oldest first.
    IAsyncModelEvent* takeQueuedEvents();
    void freeQueuedEvents();
    void handleEvent(IAsyncModelEvent& event);
    void onControllerTouched(Model& model, std::uint32_t controlId);
    /// A device's availability or focus changed: the open preferences dialog follows.
    void notifyPreferencesOfDeviceChange();
    /// The index of the controller whose model this is; -1 when none.
    static int findControllerIndex(const Model& model);
    bool runFilePanel(int action, const std::string& caption, Model& model, const GP::FileName& initial,
                      GP::FileName& file);
    void openCommandLineFile();
    /// The service check of the device monitor's thread.
    static void checkServiceRunning();

    /// A device arrived or went: announced, and shown when the shown controller is not connected and the
    /// user did not choose it.
    void onDeviceArrivalOrDeparture(Model& model, bool arrived);
    /// The start-up of the controllers: behind the splash screen, one start-up thread per controller at
    /// a time, or in turn on the main thread.
    void initControllers();
    void initControllersBehindSplashScreen();

    std::atomic<std::uint64_t> m_nStartTicks{0};
    std::atomic<bool> m_bShowAllLabels{false};
    bool m_bSelectByHardware = true;
    bool m_bWrapMappingLists = true;
    bool m_bShowSplashScreen = true;
    std::string m_strSelectedController;

    std::atomic<IAsyncModelEvent*> m_pQueue{nullptr};
    std::atomic<bool> m_bIntake{true};
    /// Device properties waiting for `processHWPropertyChanges`, per model in arrival order.
    std::vector<std::pair<Model*, HWL2::MapProperty>> m_collPendingProperties;

    MixpanelTracker m_aTracker;
    std::unique_ptr<MapwrightWindow> m_pMainWindow;
    /// Makes the pictures of the controllers not shown at start, after the window's first paint.
    std::unique_ptr<PictureBackfill> m_pPictureBackfill;
    /// Starts usage tracking after the window's first paint: its hardware survey loads the OpenGL driver
    /// stack, which nothing the window shows needs.
    std::unique_ptr<IdleCall> m_pTrackingStart;
    tFilePanel m_fnFilePanel;
    tConflictDialog m_fnConflictDialog;
    tAlert m_fnAlert;
    std::unique_ptr<MapwrightMenus> m_pMenus;
    /// Shared with the device monitor's thread, which checks the service.
    std::shared_ptr<ServiceWatch> m_pServiceWatch;
    /// The start-up's look for the service (and its start), off the way to the first paint.
    std::thread m_aServiceStartCheck;
    std::string m_strAnnouncement;
    /// The controller the announcement names and whether it said "connected"; -1 for none.
    int m_nAnnouncedController = -1;
    bool m_bAnnouncedConnected = false;
    bool m_bControllerChosen = false;
    std::string m_strCommandLinePath;
    std::unique_ptr<DETAIL::InstanceHandOffOSImpl> m_pHandOff;
    bool m_bStarted = false;
    const std::vector<tControllerModelBinding>* m_pControllerModels = nullptr;
    std::string m_strStyleSheet = "default.css";

    static std::atomic<MapwrightApp*> s_pInstance;
};

} // namespace VX
