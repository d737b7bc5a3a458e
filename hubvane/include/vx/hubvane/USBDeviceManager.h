#pragma once

#include "vx/hubvane/DeviceManager.h"
#include "vx/hubvane/USBDeviceClass.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{

class ClientManager;

/// The device manager over USB: the device classes by product id, the discovery of the maker's HID
/// devices, and sleep and wake of every class. The map of classes changes only on the main loop; lookups
/// from request threads take the map's lock, so they never meet a class being unloaded.
class USBDeviceManager : public DeviceManager
{
public:
    /// A model class as the manager keeps it: enabled by default or by its forwarding file, and handed to
    /// another service when the file names one.
    class SupportedDeviceClass : public USBDeviceClass
    {
    public:
        using tFactory = std::function<std::shared_ptr<ControllerBase>()>;

        /// `extraProductIds`: further product ids of units the class serves (keyboard sizes).
        SupportedDeviceClass(std::string name, const USBDeviceFilter& filter, bool enabledByDefault,
                             std::uint32_t maxInstances, bool checkForwarding, tFactory factory,
                             std::vector<std::uint16_t> extraProductIds = {});

        std::shared_ptr<ControllerBase> createInstance() override;
        /// Reads the class's forwarding file "<name>.vdd" in the shared program files' "Hardware/Devices".
        virtual void checkEnabledStateAndForwarding();
        /// Same filter type and vendor id; the filter's product id or one of the extra ones.
        virtual bool isMatchingDevice(const USBDeviceInfo& info, const USBDeviceFilter& filter) const;

        bool isEnabled() const { return m_bEnabled; }
        const std::string& getForwardPortName() const { return m_strForwardPortName; }

    private:
        const bool m_bEnabledByDefault;
        bool m_bEnabled;
        const bool m_bCheckForwarding;
        std::string m_strForwardPortName;
        tFactory m_fnFactory;
        std::vector<std::uint16_t> m_collExtraProductIds;
    };

    USBDeviceManager();
    ~USBDeviceManager() override;

    /// Stores the class under its product id (replacing one stored there), decides its enabled state and
    /// starts it when enabled. Main loop only, before discovery runs.
    void registerDevice(std::shared_ptr<SupportedDeviceClass> deviceClass);
    /// Starts the discovery of the maker's HID devices on the calling thread's loop.
    bool startHIDDiscovery();
    /// Stops discovery and removes every class.
    void unloadDevices();
    void suspend();
    void resume();
    bool isSuspended() const { return m_bSuspended.load(); }

    bool getDeviceEnabled(std::uint32_t productId) override;
    void onQueryConnected(std::uint32_t productId, Connection* connection) override;
    bool getForwardPortName(std::uint32_t productId, std::string& name) override;
    std::shared_ptr<ControllerBase> findControllerFor(const MsgDeviceConnectBase& request) override;
    void loadDevices() override;

    void onDeviceAdded(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter);
    void onDeviceRemoved(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter);
    /// The system changed a HID device (new permissions): its class tries it again unless it serves it.
    void onDeviceChanged(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter);

    /// The client manager that hears of arrivals and removals (not owned); null clears it.
    void setClientManager(ClientManager* clientManager) { m_pClientManager.store(clientManager); }
    ClientManager* getClientManager() const { return m_pClientManager.load(); }

    /// The class serving `productId` (0x1100 is the R3's class); null when none.
    std::shared_ptr<SupportedDeviceClass> findClass(std::uint32_t productId) const;
    /// The enabled class of a maker's HID device, by its identity; null when none serves it.
    std::shared_ptr<SupportedDeviceClass> findMatchingClass(const USBDeviceOSHandle& handle,
                                                            const USBDeviceFilter& filter) const;
    /// The classes in ascending product id, taken under the map's lock.
    std::vector<std::shared_ptr<SupportedDeviceClass>> getClasses() const;

private:
    std::unique_ptr<USBDeviceFactory> m_pHIDFactory;
    std::atomic<ClientManager*> m_pClientManager{nullptr};
    mutable std::mutex m_mtxClasses;
    std::map<std::uint32_t, std::shared_ptr<SupportedDeviceClass>> m_mapClasses;
    std::atomic<bool> m_bSuspended{false};
};

} // namespace VX::HWL2::SERVER
