#pragma once

// Every model the service runs, each as the service makes it (its real map handler) on the device layer's
// rig of its kind, connected, with an application that took the device. The fuzz targets of the device's
// reports and of the client ports drive them. A model is made when first chosen and lives until the process
// ends; while an input drives it, its rig's loop, virtual bus and simulated driver are the thread's and the
// process's. The process runs on the test clock: the fixed delays of the models (a device settling after
// it connected, up to two seconds) advance it instead of sleeping, and each input comes a second after the
// one before, so that no time window of a model (a button's bounce) joins two inputs.
#include "vx/hbv1/testing/ModelDevices.h"
#include "vx/hbv1/testing/ModelRig.h"
#include "vx/hwl2/RunLoop.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace VX::HWL2::SERVER
{
class ControllerBase;
}

namespace VX::HBV1::TESTING
{
class LCDRecorder;
}

namespace VX::HBV1::FUZZ
{

using tFuzzModel = TESTING::tModelDevice;

/// The models, in a fixed order (byte values of the inputs pick them by index).
const std::vector<tFuzzModel>& getFuzzModels();
/// The indices (into `getFuzzModels`) of the HID models, or of the legacy-driver models, in that order.
const std::vector<std::size_t>& getFuzzModelsOfKind(bool fx2);

class ModelUnderFuzz
{
public:
    /// The model of this index (modulo the count), made and connected when first chosen.
    static ModelUnderFuzz& get(std::size_t index);
    ~ModelUnderFuzz();

    /// Makes the model's loop, bus and driver the ones in use for the scope's life, a second after the last
    /// input.
    class tUse
    {
    public:
        explicit tUse(ModelUnderFuzz& model);
        ~tUse();
        tUse(const tUse&) = delete;
        tUse& operator=(const tUse&) = delete;

    private:
        HWL2::RunLoop::tCurrentScope m_aLoop;
        std::function<void()> m_fnRestore;
    };

    ModelUnderFuzz(const ModelUnderFuzz&) = delete;
    ModelUnderFuzz& operator=(const ModelUnderFuzz&) = delete;

    const tFuzzModel& getModel() const { return m_rModel; }
    TESTING::ModelRig& getRig() { return *m_pRig; }
    /// Null for a model of the other kind.
    TESTING::HIDModelRig* getHIDRig() { return m_pHIDRig; }
    TESTING::FX2ModelRig* getFX2Rig() { return m_pFX2Rig; }
    const std::shared_ptr<HWL2::SERVER::ControllerBase>& getController() const { return m_pController; }
    bool isConnected() const { return m_bConnected; }
    /// Forgets what the clients received and what was written to the device, so memory stays flat.
    void forget();

private:
    explicit ModelUnderFuzz(const tFuzzModel& model);

    const tFuzzModel& m_rModel;
    std::unique_ptr<TESTING::ModelRig> m_pRig;
    TESTING::HIDModelRig* m_pHIDRig = nullptr;
    TESTING::FX2ModelRig* m_pFX2Rig = nullptr;
    std::unique_ptr<TESTING::LCDRecorder> m_pLCD;
    std::shared_ptr<HWL2::SERVER::ControllerBase> m_pController;
    bool m_bConnected = false;
};

/// Hands `bytes` to a legacy-driver model as a block of the stream that `kind` names: digital, analog,
/// encoders, pads (at an offset from `kind`'s high bits) or MIDI from the device's port.
void pushToFX2(TESTING::FX2ModelRig& rig, std::uint8_t kind, const std::vector<std::uint8_t>& bytes);

/// Every record the model's application received passes the protocol's own record check.
bool isPublishedWellFormed(ModelUnderFuzz& model);

} // namespace VX::HBV1::FUZZ
