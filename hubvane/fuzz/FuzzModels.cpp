#include "FuzzModels.h"

#include "VxFuzzScratch.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/hbv1/testing/FakeClientManager.h"
#include "vx/hbv1/testing/LCDRecorder.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hubvane/hbv1/ModelControllers.h"
#include "vx/hwl2/FX2Driver.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageCheck.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/USBBackend.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace VX::HBV1::FUZZ
{

namespace
{

/// Preferences, configuration files and port names of this process alone, and its clock.
GP::Testing::ScopedTestClock& prepareProcess()
{
    static const bool s_bPrepared = []
    {
        // Made before any model is, so it is removed after the last one is gone.
        VX::FUZZ::useScratchHome();
        ::setenv("VXHW_PORT_PREFIX", ("vxfuzzm" + std::to_string(::getpid())).c_str(), 1);
        GP::Registry2::init();
        GP::Registry::init("Controller Settings", "Controller Settings");
        return true;
    }();
    static_cast<void>(s_bPrepared);
    // Installed before any model is made, so that it is in place until the last one is gone.
    static GP::Testing::ScopedTestClock s_aClock;
    return s_aClock;
}

/// The models made so far, in the order they were made.
std::vector<std::unique_ptr<ModelUnderFuzz>>& made()
{
    static std::vector<std::unique_ptr<ModelUnderFuzz>> s_collMade;
    return s_collMade;
}

/// The last made goes first: each rig put back the device layer that was in use before it.
void releaseAll()
{
    auto& models = made();
    while (!models.empty())
        models.pop_back();
}

} // namespace

const std::vector<tFuzzModel>& getFuzzModels()
{
    return TESTING::getModelDevices();
}

const std::vector<std::size_t>& getFuzzModelsOfKind(bool fx2)
{
    static const std::array<std::vector<std::size_t>, 2> s_aKinds = []
    {
        std::array<std::vector<std::size_t>, 2> kinds;
        for (std::size_t i = 0; i < getFuzzModels().size(); ++i)
            kinds[getFuzzModels()[i].bFX2 ? 1 : 0].push_back(i);
        return kinds;
    }();
    return s_aKinds[fx2 ? 1 : 0];
}

void pushToFX2(TESTING::FX2ModelRig& rig, std::uint8_t kind, const std::vector<std::uint8_t>& bytes)
{
    switch (kind % 6)
    {
    case 0:
        rig.pushDigital(bytes);
        break;
    case 1:
        rig.pushAnalog(bytes);
        break;
    case 2:
        rig.pushEncoders(bytes);
        break;
    case 3:
        rig.pushPads(bytes, kind >> 3);
        break;
    default:
        rig.pushMidi(bytes, (kind >> 3) & 1);
        break;
    }
}

bool isPublishedWellFormed(ModelUnderFuzz& model)
{
    auto& clients = model.getRig().getClients();
    for (std::vector<std::uint8_t> bytes : clients.getMessages(clients.keyOf("Application")))
    {
        HWL2::Message record(bytes.data(), bytes.size());
        if (!HWL2::isRecordConsistent(record))
            return false;
    }
    return true;
}

ModelUnderFuzz& ModelUnderFuzz::get(std::size_t index)
{
    prepareProcess();
    const tFuzzModel& model = getFuzzModels()[index % getFuzzModels().size()];
    auto& models = made();
    for (const auto& held : models)
        if (&held->m_rModel == &model)
            return *held;
    models.emplace_back(new ModelUnderFuzz(model));
    // Registered after the first model was made (and with it what its threads use), so that at exit the
    // models and their threads go before any of that.
    static const bool s_bAtExit = std::atexit(releaseAll) == 0;
    static_cast<void>(s_bAtExit);
    return *models.back();
}

ModelUnderFuzz::tUse::tUse(ModelUnderFuzz& model) : m_aLoop(model.getRig().getLoop())
{
    prepareProcess().advance(std::chrono::seconds(1));
    if (model.m_pHIDRig != nullptr)
    {
        auto previous = HWL2::USB::setBackend(model.m_pHIDRig->getBus().shared_from_this());
        m_fnRestore = [previous] { HWL2::USB::setBackend(previous); };
    }
    else
    {
        auto previous = HWL2::FX2::setDriverPort(model.m_pFX2Rig->getDriver().shared_from_this());
        m_fnRestore = [previous] { HWL2::FX2::setDriverPort(previous); };
    }
}

ModelUnderFuzz::tUse::~tUse()
{
    m_fnRestore();
}

ModelUnderFuzz::ModelUnderFuzz(const tFuzzModel& model) : m_rModel(model)
{
    TESTING::tPluggedModel plugged = TESTING::plugModelDevice(model, "FUZZ-1");
    m_pRig = std::move(plugged.pRig);
    m_pHIDRig = plugged.pHIDRig;
    m_pFX2Rig = plugged.pFX2Rig;
    m_pLCD = std::move(plugged.pLCD);
    m_pController = makeModelController(model.szClass);
    if (!m_pController)
        return;
    m_pRig->attach(m_pController);
    m_bConnected = m_pRig->connect();
    // An application that took the device, so that what the decoders make is published.
    const std::uint64_t app =
        m_pRig->getClients().addClient(m_pController, HWL2::eClientRolePrimary, "Application");
    HWL2::SimpleMessage<2048> take(HWL2::eMsgRequestController, 8);
    take.writeU32(16, HWL2::eControllerRequestUser);
    m_pRig->getClients().request(app, take);
    m_pRig->runUntilIdle();
    forget();
}

ModelUnderFuzz::~ModelUnderFuzz()
{
    // The controller's threads stop with the rig; the rig holds it until then.
    m_pController.reset();
    m_pRig.reset();
    m_pLCD.reset();
}

void ModelUnderFuzz::forget()
{
    m_pRig->getClients().clearMessages();
    if (m_pHIDRig != nullptr)
        m_pHIDRig->clearWrites();
    if (m_pFX2Rig != nullptr)
        m_pFX2Rig->clearCalls();
}

} // namespace VX::HBV1::FUZZ
