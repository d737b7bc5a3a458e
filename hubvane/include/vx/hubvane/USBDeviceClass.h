#pragma once

#include "vx/hwl2/USBDeviceFilter.h"
#include "vx/hwl2/USBDeviceInfo.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VX::HWL2
{
class MsgDeviceConnectBase;
class USBDeviceFactory;
} // namespace VX::HWL2

namespace VX::HWL2::SERVER
{

class Connection;
class ControllerBase;
class USBDeviceManager;

/// One supported model: its USB filter, how many units the service serves at once, and the service
/// controllers of its units, which it creates, connects and disconnects as units come and go. Arrivals and
/// removals run on the main loop; lookups come from request threads. The controller list changes only
/// under the class's lock, which is also held while a controller connects or disconnects.
class USBDeviceClass
{
public:
    USBDeviceClass(std::string name, const USBDeviceFilter& filter, std::uint32_t maxInstances);
    virtual ~USBDeviceClass();
    USBDeviceClass(const USBDeviceClass&) = delete;
    USBDeviceClass& operator=(const USBDeviceClass&) = delete;

    /// A new controller of the model, not initialised yet; null when the model cannot be served.
    virtual std::shared_ptr<ControllerBase> createInstance() = 0;

    /// Starts the class: a class of a non-HID filter starts its own discovery (units already attached arrive
    /// during the call). No controller is made here: a single-unit class makes its one controller when its
    /// unit first arrives or a client first asks for it, so models never plugged in cost nothing at start.
    bool init(USBDeviceManager* manager);
    void onDeviceAdded(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter);
    void onDeviceAddedEx(const USBDeviceOSHandle& handle, const USBDeviceInfo& info);
    void onDeviceRemoved(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter);
    /// The system changed a unit's device (its permissions, once new device rules apply): a unit that is
    /// not served (it could not be opened) is tried again as if it arrived; a served one stays as it is.
    void onDeviceChanged(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter);
    /// The controller a CONNECT (single-unit classes) or CONNECTID (serial number or "Don't care") names; a
    /// single-unit class makes its controller on the first such request.
    std::shared_ptr<ControllerBase> find(const MsgDeviceConnectBase& request);
    /// Sends 'DN+' on `connection` for every connected unit.
    void onQueryConnected(Connection* connection);
    /// Disconnects every controller (displays off first), tells the client manager while the class still
    /// has a manager, and lets the controllers go.
    void removeDevices();
    void suspend();
    void resume();
    /// Stops the class's own discovery and forgets the manager (unloading).
    void detach();

    const std::string& getName() const { return m_strName; }
    const USBDeviceFilter& getFilter() const { return m_aFilter; }
    std::uint32_t getMaxInstances() const { return m_nMaxInstances; }
    /// The product id of arrival and removal messages: the filter's, with the R3's HID id as the R3's.
    std::uint32_t getAnnouncedProductId() const;
    std::size_t getControllerCount() const;
    /// The controllers that serve a unit now, copied under the lock.
    std::vector<std::shared_ptr<ControllerBase>> getConnectedControllers() const;

private:
    /// Creates and initialises a controller and registers its built-in clients; null when none is made.
    std::shared_ptr<ControllerBase> makeController();
    void announce(std::uint32_t code, const std::string& serial) const;
    /// Announces a unit's arrival or removal to the subscribers and prints its line for the person
    /// running the service.
    void announceUnit(std::uint32_t code, const ControllerBase& controller) const;
    /// A single-unit class's one controller, made on first use, under the lock; null when none is made.
    std::shared_ptr<ControllerBase> singleUnitController();
    /// The controller for a unit with this serial number, under the lock: its own, a new one, or a
    /// disconnected one reused once the list holds the maximum; null when the maximum is connected.
    std::shared_ptr<ControllerBase> chooseMultiUnitController(const std::string& serial);

    const std::string m_strName;
    const USBDeviceFilter m_aFilter;
    const std::uint32_t m_nMaxInstances;
    std::unique_ptr<USBDeviceFactory> m_pFactory;
    mutable std::recursive_mutex m_mtxControllers;
    std::vector<std::shared_ptr<ControllerBase>> m_collControllers;
    std::atomic<USBDeviceManager*> m_pManager{nullptr};
};

} // namespace VX::HWL2::SERVER
