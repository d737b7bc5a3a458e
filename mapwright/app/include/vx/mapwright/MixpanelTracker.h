#pragma once

#include "vx/gp/VersionNumber.h"

#include <boost/signals2/connection.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace vx::uret
{
struct Event;
}

namespace VX::UIA
{
class Application;
}

namespace VX
{

class Model;

/// The parts of the usage property names, indexes into `eventPartNameString`'s table.
enum class PartNameString : unsigned
{
    eContent = 0,
    eFactoryMapping = 1,
    eUserMapping = 2,
    eUsed = 3,
};

/// "Content:", "MIDI Mapping (Factory):", "MIDI Mapping (User):", ":Used".
const char* eventPartNameString(PartNameString part);

/// The preference keys of the tracked models: the known sets by kind (0 factory, 1 user), then the pending
/// sets by kind plus 2.
extern const std::array<const char*, 4> s_registryIDsForMixpanel;

/// Splits a stored device list at every "|" and inserts every piece, empty pieces included; an empty
/// text inserts nothing.
void parseDeviceListRegistryStringIntoSet(const std::string& text, std::unordered_set<std::string>& set);

/// What the tracker sees of the editor's controllers: by default those of the application's controller
/// manager (none while there is no manager).
class ITrackedControllers
{
public:
    virtual ~ITrackedControllers() = default;

    /// The model of every controller that has one, in the controllers' order.
    virtual std::vector<Model*> getControllerModels() const = 0;
    /// The selected controller's name and model (null when it has none); false when there is no
    /// controller manager or no controller is selected.
    virtual bool getSelectedController(std::string& name, const Model*& model) const = 0;
};

/// The editor's usage tracking: starts and stops the tracking client and reports, once per controller
/// model and kind over the life of the user's preferences, that the user worked with its factory
/// (`isUser` false) or user (`isUser` true) MIDI mappings. A model seen for the first time becomes
/// pending; the pending models go out as properties of "Application end" at quit and become known, so
/// that they are never reported again. Pending and known models live in the editor's preferences.
/// The application owns one tracker; everything runs on the editor's main thread, except that the
/// pending-changed flag may be set and taken from anywhere.
class MixpanelTracker
{
public:
    /// How long the end event may take to go out at quit.
    static constexpr std::uint32_t s_nSendTimeoutMs = 2500;

    MixpanelTracker();
    /// Disconnects from the models; neither saves nor sends anything.
    ~MixpanelTracker();
    MixpanelTracker(const MixpanelTracker&) = delete;
    MixpanelTracker& operator=(const MixpanelTracker&) = delete;

    /// Where the controllers come from instead of the controller manager; not owned, must outlive the
    /// tracker's use of it.
    void setControllerSource(const ITrackedControllers& source) { m_pControllers = &source; }

    // --- the application's entry points ---

    /// Start-up, at the end of the application's initialisation: `initUserTracking`, then, when
    /// initialised and opted in, `attachToModelEditingCallbacks(false)`.
    void startTracking(UIA::Application& app, const GP::VersionNumber& version);
    /// After each batch of hardware events: takes the pending-changed flag and, when it was set, saves
    /// the factory and then the user pending set.
    void savePendingEventsIfChanged();
    /// The user's tracking choice (value > 0 allows): passed to the client and kept, only once tracking
    /// was started. Nothing else changes until the next quit or start.
    void setTrackingEnabled(int value);
    /// Initialised and opted in.
    bool isTrackingEnabled() const { return m_bInitialised && m_bOptedIn; }
    /// Quit, before the application releases its controllers: `syncWithMixpanel`, then the client's
    /// `deInit` when it was started; the tracker is neither initialised nor opted in after. Returns
    /// what `syncWithMixpanel` returned.
    bool quitTracking();

    // --- the steps ---

    /// Starts the client once and loads the stored sets (or clears the pending ones when opted out);
    /// true.
    bool initUserTracking(UIA::Application& app, const GP::VersionNumber& version);
    /// Resets every controller model's mapping-edit counts and, unless `onlyReset`, connects to its
    /// mapping-was-edited, page-list-changed and template-list-changed notifications.
    void attachToModelEditingCallbacks(bool onlyReset);
    /// Records that the selected controller's mapping was worked with, when `model` (if given) has the
    /// selected controller's model's product type.
    void mappingWasEdited(const Model* model, bool isUser);
    /// Sends "Application end" with the pending models; true when it was transferred. The pending
    /// models become known either way; they stay pending when the transfer failed.
    bool syncWithMixpanel();
    /// Merges the stored known set of the kind into memory and stores the union when it grew.
    void syncLocallyStoredDevices(bool isUser);
    /// Adds the stored pending set of the kind to memory.
    void loadPendingEventsFromLocalStorage(bool isUser);
    /// Stores the pending set of the kind; failures are silent.
    void savePendingEventsToLocalStorage(bool isUser);
    /// Empties both pending sets, in memory and in the preferences.
    void clearPendingEvents();
    /// Sends a copy of `event` and waits for its transfer; false on failure, time-out or exception.
    bool sendEventToMixpanel(const vx::uret::Event& event) const;
    /// Sets the usage property of one model ("Content:" + mapping kind + device + ":Used") to 1.0.
    void eventForNewDeviceEdit(vx::uret::Event& event, const std::string& device, bool isUser);
    /// Adds the stored known set of the kind to `set`; false when none is stored or it is empty.
    bool loadKnownDevicesFromLocalStorage(std::unordered_set<std::string>& set, bool isUser);
    /// Stores `set` as the known set of the kind; false when it cannot be written.
    bool saveKnownDevicesToLocalStorage(const std::unordered_set<std::string>& set, bool isUser);

    /// Takes and clears the pending-changed flag.
    bool takePendingChanged() { return m_bPendingChanged.exchange(false); }
    bool isInitialised() const { return m_bInitialised; }
    bool isOptedIn() const { return m_bOptedIn; }
    void setOptedIn(bool optedIn) { m_bOptedIn = optedIn; }
    const std::unordered_set<std::string>& getKnownDevices(bool isUser) const
    {
        return isUser ? m_setKnownUserDevices : m_setKnownFactoryDevices;
    }
    const std::unordered_set<std::string>& getPendingDevices(bool isUser) const
    {
        return isUser ? m_setPendingUserDevices : m_setPendingFactoryDevices;
    }

private:
    std::unordered_set<std::string>& known(bool isUser)
    {
        return isUser ? m_setKnownUserDevices : m_setKnownFactoryDevices;
    }
    std::unordered_set<std::string>& pending(bool isUser)
    {
        return isUser ? m_setPendingUserDevices : m_setPendingFactoryDevices;
    }

    std::unordered_set<std::string> m_setKnownFactoryDevices;
    std::unordered_set<std::string> m_setPendingFactoryDevices;
    std::unordered_set<std::string> m_setKnownUserDevices;
    std::unordered_set<std::string> m_setPendingUserDevices;
    std::atomic<bool> m_bPendingChanged{false};
    bool m_bInitialised = false;
    bool m_bOptedIn = true;

    /// Never null.
    const ITrackedControllers* m_pControllers;
    std::vector<boost::signals2::scoped_connection> m_collConnections;
};

} // namespace VX
