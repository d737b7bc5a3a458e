#pragma once

#include "vx/hwl2/USBDeviceFilter.h"
#include "vx/hwl2/USBDeviceInfo.h"

#include <functional>
#include <memory>

namespace VX::HWL2
{

/// Finds the devices of one filter: the devices present when it starts, and (while it keeps watching)
/// later arrivals, changes and removals, screened by the filter's vendor and product id. A change of a
/// device that did not pass the screen (it could not be read) screens it again and reports it added when
/// it passes now. Arrivals present at the
/// start are reported inside `initWithDeviceFilter`; later ones on the event loop of the thread that
/// started it (`RunLoop`). Started, stopped and destroyed on that thread; it has no lock of its own.
class USBDeviceFactory
{
public:
    class OSImpl;
    using tCallback = std::function<void(const USBDeviceOSHandle&, const USBDeviceFilter&)>;

    USBDeviceFactory();
    ~USBDeviceFactory();
    USBDeviceFactory(const USBDeviceFactory&) = delete;
    USBDeviceFactory& operator=(const USBDeviceFactory&) = delete;

    /// Replaces the callbacks; any may be empty. `changed` hears the system's changes of a device reported
    /// added (its permissions, for one), for a device that could not be opened to be tried again.
    void setCallbacks(tCallback added, tCallback removed, tCallback changed = nullptr);

    /// Stops a running discovery, then starts one for `filter`. With `keepWatching` false the call is a
    /// one-shot enumeration of the devices present now and needs no event loop; with true the calling
    /// thread must have one. Returns whether discovery started.
    bool initWithDeviceFilter(const USBDeviceFilter& filter, bool keepWatching);
    /// Stops discovery; afterwards no callback is made.
    void deInit();
    bool isActive() const { return m_bActive; }

    /// The identity of a matched device by the filter's type (0, 1, 3: the USB device; 2: the HID device,
    /// cached); false for other types or when the device cannot be read.
    static bool getDeviceInfoForOSHandleWithFilter(const USBDeviceOSHandle& handle,
                                                   const USBDeviceFilter& filter, USBDeviceInfo& info,
                                                   bool withStrings);

    // Called by the implementation.
    void notifyAdded(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter) const;
    void notifyRemoved(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter) const;
    void notifyChanged(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter) const;
    bool hasAddedCallback() const { return bool(m_fnAdded); }
    bool hasRemovedCallback() const { return bool(m_fnRemoved); }

private:
    std::unique_ptr<OSImpl> m_pImpl;
    bool m_bActive = false;
    tCallback m_fnAdded;
    tCallback m_fnRemoved;
    tCallback m_fnChanged;
};

} // namespace VX::HWL2
