// The models that split their LEDs over several reports keep the bytes last sent in one cache, which the
// mapping client's thread, a client's request and a reconnection all update: concurrent updates leave
// no race on it (ThreadSanitizer) and the reports still go out.
#include "vx/gp/Registry.h"
#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/hbv1/testing/LCDRecorder.h"
#include "vx/hbv1/testing/ModelDevices.h"
#include "vx/hbv1/testing/ModelRig.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hubvane/hbv1/ModelControllers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace LEDReportCacheTests
{

namespace
{

using VX::HBV1::makeModelController;
using VX::HBV1::TESTING::getModelDevices;
using VX::HBV1::TESTING::plugModelDevice;
using VX::HBV1::TESTING::tModelDevice;
using VX::HBV1::TESTING::tPluggedModel;
using VX::HWL2::SERVER::ControllerBase;

class LEDReportCacheTest : public VX::GP::Testing::PreferencesFixture,
                           public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        ASSERT_TRUE(VX::GP::Registry::init("Controller Settings", "Controller Settings"));
    }
    void TearDown() override
    {
        m_pController.reset();
        m_aPlugged = tPluggedModel();
        PreferencesFixture::TearDown();
    }

    /// The model's device plugged and its controller connected.
    void start()
    {
        const tModelDevice* model = nullptr;
        for (const tModelDevice& device : getModelDevices())
            if (std::strcmp(device.szClass, GetParam()) == 0)
                model = &device;
        ASSERT_NE(model, nullptr);
        m_aPlugged = plugModelDevice(*model, "LEDCACHE-1");
        m_pController = makeModelController(GetParam());
        ASSERT_NE(m_pController, nullptr);
        m_aPlugged.pRig->attach(m_pController);
        ASSERT_TRUE(m_aPlugged.pRig->connect());
        m_aPlugged.pRig->runUntilIdle();
    }

    tPluggedModel m_aPlugged;
    std::shared_ptr<ControllerBase> m_pController;
};

TEST_P(LEDReportCacheTest, UpdatesFromTwoThreadsShareTheCacheWithoutARace)
{
    start();
    ASSERT_NE(m_aPlugged.pHIDRig, nullptr);
    // One thread forgets the bytes sent before each update (as a reconnection does), so that the updates of
    // both threads write the cache; the other updates as the mapping client's thread does.
    std::thread other(
        [this]
        {
            for (int i = 0; i < 100; ++i)
                m_pController->updateLEDs(true);
        });
    for (int i = 0; i < 100; ++i)
    {
        m_pController->forgetValues();
        m_pController->updateLEDs(true);
    }
    other.join();

    // The cache still tells a forgotten state from the one sent: the next forced update sends again.
    m_aPlugged.pHIDRig->clearWrites();
    m_pController->forgetValues();
    ASSERT_TRUE(m_pController->updateLEDs(true));
    EXPECT_EQ(m_aPlugged.pHIDRig->getOutputReports(0x80).size(), 1u) << "the first LED report, once";
}

INSTANTIATE_TEST_SUITE_P(Models, LEDReportCacheTest, testing::Values("Deckora Trelkin M4", "Grovelle Zentro"),
                         [](const testing::TestParamInfo<const char*>& info)
                         {
                             std::string name;
                             for (const char* c = info.param; *c != 0; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace

} // namespace LEDReportCacheTests
