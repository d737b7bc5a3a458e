// Every model controller the service makes ends through its handle: stopped on the complete object, then
// deleted, also while its device is connected and its workers are busy, and also when it never started.
#include "vx/gp/Registry.h"
#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/hbv1/testing/LCDRecorder.h"
#include "vx/hbv1/testing/ModelDevices.h"
#include "vx/hbv1/testing/ModelRig.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hubvane/hbv1/ModelControllers.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/ProtocolTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using VX::HBV1::makeModelController;
using VX::HBV1::TESTING::FX2ModelRig;
using VX::HBV1::TESTING::getModelDevices;
using VX::HBV1::TESTING::HIDModelRig;
using VX::HBV1::TESTING::LCDRecorder;
using VX::HBV1::TESTING::ModelRig;
using VX::HBV1::TESTING::plugModelDevice;
using VX::HBV1::TESTING::tModelDevice;
using VX::HBV1::TESTING::tPluggedModel;
using VX::HWL2::SERVER::ControllerBase;

/// A model's device plugged into the rig of its kind (with the displays' settings and bulk interface, and
/// the keyboard's factory data), and the preferences the models read and write.
class ControllerTeardownTest : public VX::GP::Testing::PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        ASSERT_TRUE(VX::GP::Registry::init("Controller Settings", "Controller Settings"));
    }

    void TearDown() override
    {
        m_pRig.reset();
        m_pLCD.reset();
        PreferencesFixture::TearDown();
    }

    void plug(const tModelDevice& model)
    {
        tPluggedModel plugged = plugModelDevice(model, "TEARDOWN-1");
        m_pRig = std::move(plugged.pRig);
        m_pHIDRig = plugged.pHIDRig;
        m_pFX2Rig = plugged.pFX2Rig;
        m_pLCD = std::move(plugged.pLCD);
    }

    /// Attached and connected, held by an application: what the device sends now reaches the built-in
    /// clients' threads and the application.
    void start(std::shared_ptr<ControllerBase> controller)
    {
        m_pRig->attach(controller);
        EXPECT_TRUE(m_pRig->connect());
        const std::uint64_t app =
            m_pRig->getClients().addClient(controller, VX::HWL2::eClientRolePrimary, "Application");
        VX::HWL2::SimpleMessage<64> take(VX::HWL2::eMsgRequestController, 8);
        take.writeU32(16, VX::HWL2::eControllerRequestUser);
        m_pRig->getClients().request(app, take);
        m_pRig->runUntilIdle();
    }

    /// Input on every control, so that the decoders publish and the mapping client's thread answers.
    void sendInput()
    {
        const std::vector<std::uint8_t> pressed(64, 0xFF);
        if (m_pHIDRig != nullptr)
        {
            std::vector<std::uint8_t> report = pressed;
            report[0] = 1;
            m_pHIDRig->pushInput(report);
        }
        else
        {
            m_pFX2Rig->pushDigital(pressed);
            m_pFX2Rig->pushAnalog(pressed);
        }
    }

    std::unique_ptr<ModelRig> m_pRig;
    HIDModelRig* m_pHIDRig = nullptr;
    FX2ModelRig* m_pFX2Rig = nullptr;
    std::unique_ptr<LCDRecorder> m_pLCD;
};

class EveryModelTeardownTest : public ControllerTeardownTest, public testing::WithParamInterface<tModelDevice>
{
};

TEST_P(EveryModelTeardownTest, EndsThroughItsHandleWhileItsDeviceIsBusy)
{
    plug(GetParam());
    std::shared_ptr<ControllerBase> controller = makeModelController(GetParam().szClass);
    ASSERT_NE(controller, nullptr);
    const std::weak_ptr<ControllerBase> watch = controller;
    start(std::move(controller));
    sendInput();
    // No loop run in between: the built-in clients' threads still carry the input when the handle goes.
    m_pRig->drop();
    EXPECT_TRUE(watch.expired()) << "a copy of the handle outlived its owners";
}

TEST_P(EveryModelTeardownTest, EndsThroughItsHandleWithoutEverStarting)
{
    std::shared_ptr<ControllerBase> controller = makeModelController(GetParam().szClass);
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->isStopped());
    controller.reset();
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModelTeardownTest, testing::ValuesIn(getModelDevices()),
                         [](const testing::TestParamInfo<tModelDevice>& info)
                         {
                             std::string name;
                             for (const char* c = info.param.szClass; *c != 0; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST_F(ControllerTeardownTest, AStopThatRanBeforeLeavesNothingForTheHandleToRepeat)
{
    plug(getModelDevices()[0]);
    std::shared_ptr<ControllerBase> controller = makeModelController(getModelDevices()[0].szClass);
    ASSERT_NE(controller, nullptr);
    start(controller);
    const char* const key = "Deckora Trelkin M3 LEDLevel On";

    controller->stop();
    EXPECT_TRUE(controller->isStopped());
    unsigned stored = 0;
    ASSERT_TRUE(VX::GP::Registry::get(key, 0u, stored, VX::GP::Registry::eGetUser)) << "the stop saves";
    EXPECT_EQ(stored, controller->getLEDOnLevel());

    // A value the controller does not hold: a second save would overwrite it.
    ASSERT_TRUE(VX::GP::Registry::set(key, 7u, VX::GP::Registry::eSetUser));
    controller->stop();
    controller.reset();
    m_pRig->drop();
    ASSERT_TRUE(VX::GP::Registry::get(key, 0u, stored, VX::GP::Registry::eGetUser));
    EXPECT_EQ(stored, 7u) << "the second stop, or the handle's, saved again";
}

/// The models whose stop saves their user preferences, and the prefix of their keys (the multi-unit models
/// keep them per unit).
struct tSavingModel
{
    const char* szClass;
    const char* szPrefix;
};

void PrintTo(const tSavingModel& model, std::ostream* out)
{
    *out << model.szClass;
}

class SavingModelTeardownTest : public ControllerTeardownTest,
                                public testing::WithParamInterface<tSavingModel>
{
};

TEST_P(SavingModelTeardownTest, StopSavesTheUserPreferencesOnce)
{
    const tSavingModel& model = GetParam();
    const tModelDevice* device = nullptr;
    for (const tModelDevice& candidate : getModelDevices())
        if (std::string(candidate.szClass) == model.szClass)
            device = &candidate;
    ASSERT_NE(device, nullptr);
    plug(*device);
    std::shared_ptr<ControllerBase> controller = makeModelController(model.szClass);
    ASSERT_NE(controller, nullptr);
    start(controller);
    const std::string key = std::string(model.szPrefix) + " StartInMidiMode";
    // A value no model stores: only a save replaces it.
    ASSERT_TRUE(VX::GP::Registry::set(key.c_str(), 7u, VX::GP::Registry::eSetUser));

    controller->stop();
    unsigned stored = 7;
    ASSERT_TRUE(VX::GP::Registry::get(key.c_str(), 0u, stored, VX::GP::Registry::eGetUser));
    EXPECT_LE(stored, 1u) << "the stop did not save";

    ASSERT_TRUE(VX::GP::Registry::set(key.c_str(), 7u, VX::GP::Registry::eSetUser));
    controller.reset();
    m_pRig->drop();
    ASSERT_TRUE(VX::GP::Registry::get(key.c_str(), 0u, stored, VX::GP::Registry::eGetUser));
    EXPECT_EQ(stored, 7u) << "the handle saved again after the stop";
}

INSTANTIATE_TEST_SUITE_P(Models, SavingModelTeardownTest,
                         testing::Values(tSavingModel{"Deckora Trelkin M3", "Deckora Trelkin M3"},
                                         tSavingModel{"Deckora Trelkin M4", "Deckora Trelkin M4"},
                                         tSavingModel{"Deckora Trelkin R3", "Deckora Trelkin R3"},
                                         tSavingModel{"Deckora Trelkin R3 MK2", "Deckora Trelkin R3 MK2"},
                                         tSavingModel{"Deckora Trelkin R5", "Deckora Trelkin R5"},
                                         tSavingModel{"Deckora Trelkin R5 MK2", "Deckora Trelkin R5 MK2"},
                                         tSavingModel{"Deckora Trelkin K2", "Deckora Trelkin K2-0"},
                                         tSavingModel{"Deckora Trelkin K2 MK2", "Deckora Trelkin K2 MK2-0"}),
                         [](const testing::TestParamInfo<tSavingModel>& info)
                         {
                             std::string name;
                             for (const char* c = info.param.szClass; *c != 0; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
