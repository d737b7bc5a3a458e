// The service for end-to-end tests: the real service code in its own process, with virtual USB devices in
// place of the system's and a simulated legacy driver for the bulk-driver models. A test plugs devices and
// feeds reports through the control channel, a Unix socket at the path in VX_VIRTUAL_USB_CONTROL, served on
// the service's main loop. With VX_FAKE_ALSA_SEQUENCER set (non-empty) the MIDI ports go to a fake ALSA
// sequencer inside the process, in libasound's place, which the channel's seq- commands look at as another
// program's client would.
#include "vx/hbv1/testing/TestHIDController.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/hbv1/DeviceManager.h"
#include "vx/hubvane/hbv1/Hubvane1AppModule.h"
#include "vx/hubvane/hbv1/ModelControllers.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/testing/FakeAlsaSequencer.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"
#include "vx/hwl2/testing/VirtualUSBControlChannel.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

using namespace VX;

class VirtualHubvaneAppModule : public HBV1::Hubvane1AppModule
{
public:
    VirtualHubvaneAppModule(std::shared_ptr<HWL2::TESTING::VirtualUSBBus> bus,
                            std::shared_ptr<HWL2::TESTING::SimulatedFX2Driver> driver,
                            std::shared_ptr<HWL2::TESTING::FakeAlsaSequencer> sequencer)
        : m_aChannel(std::move(bus), std::move(driver))
    {
        if (sequencer)
            m_aChannel.setSequencer(std::move(sequencer));
    }
    ~VirtualHubvaneAppModule() override { m_aChannel.stop(); }

    /// The libraries first, then the channel on the main loop, so that it serves before devices load.
    bool init() override
    {
        const bool result = Hubvane1AppModule::init();
        const char* path = std::getenv("VX_VIRTUAL_USB_CONTROL");
        boost::asio::io_context* loop = HWL2::RunLoop::getCurrent();
        if (path != nullptr && *path != '\0' && loop != nullptr && !m_aChannel.start(*loop, path))
            std::fprintf(stderr, "virtual USB: cannot listen on %s\n", path);
        return result;
    }

    void deInit(bool initResult) override
    {
        m_aChannel.stop();
        Hubvane1AppModule::deInit(initResult);
    }

protected:
    /// The models with a controller of their own run it; every other model class runs the HID test model.
    std::shared_ptr<HBV1::DeviceManager> makeDeviceManager() override
    {
        return std::make_shared<HBV1::DeviceManager>(
            [](const std::string& name) -> std::shared_ptr<HWL2::SERVER::ControllerBase>
            {
                if (auto controller = HBV1::makeModelController(name))
                    return controller;
                return VX::HWL2::SERVER::makeController<HBV1::TESTING::TestHIDController>(
                    name, HBV1::TESTING::TestHIDController::getDefaultConfig(), false);
            });
    }

private:
    HWL2::TESTING::VirtualUSBControlChannel m_aChannel;
};

} // namespace

int main(int argc, char** argv)
{
    HWL2::TESTING::ScopedVirtualUSBBackend backend;
    HWL2::TESTING::ScopedSimulatedFX2Driver driver;
    const char* fakeSequencer = std::getenv("VX_FAKE_ALSA_SEQUENCER");
    std::shared_ptr<HWL2::TESTING::FakeAlsaSequencer> sequencer;
    std::unique_ptr<HWL2::TESTING::ScopedFakeAlsaSequencer> installed;
    if (fakeSequencer != nullptr && *fakeSequencer != '\0')
    {
        sequencer = std::make_shared<HWL2::TESTING::FakeAlsaSequencer>();
        installed = std::make_unique<HWL2::TESTING::ScopedFakeAlsaSequencer>(*sequencer);
    }
    VirtualHubvaneAppModule module(backend.getBusPtr(), driver.getDriver().shared_from_this(), sequencer);
    return HBV1::serviceMain(module, HBV1::s_nServiceSignalMask, argc, argv);
}
