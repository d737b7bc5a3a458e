#pragma once

#include "vx/hubvane/USBDeviceManager.h"

#include <functional>
#include <memory>
#include <string>

namespace VX::HBV1
{

/// The service's device manager: registers the device class of every supported model, then watches the
/// maker's HID devices. A model's controller comes from the controller maker, asked with the class name;
/// a class whose model has no controller in this build (the maker gives none) serves no units.
class DeviceManager : public HWL2::SERVER::USBDeviceManager
{
public:
    using tControllerMaker = std::function<std::shared_ptr<HWL2::SERVER::ControllerBase>(const std::string&)>;

    explicit DeviceManager(tControllerMaker maker = {});
    ~DeviceManager() override;

    /// The 25 model classes in order, then HID discovery on the calling thread's loop.
    void loadDevices() override;

private:
    tControllerMaker m_fnMaker;
};

} // namespace VX::HBV1
