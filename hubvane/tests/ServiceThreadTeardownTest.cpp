// The service's screen threads end through their handles while their workers run: each model's instance
// list (held by its instance client) and the Brannik mapping screen. The sanitizers see any pass that
// outlives a part; the base destructor asserts that the handle stopped the thread first.
#include "InstanceListServer.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/TestServerController.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/GVCInstanceModeHandler.h"
#include "vx/hubvane/GVPInstanceModeHandler.h"
#include "vx/hubvane/GrovelleHalvarInstanceModeHandler.h"
#include "vx/hubvane/brannik/MapUpdateThread.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestResources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace ServiceThreadTeardownTests
{
namespace
{

using namespace VX::HWL2;
using SERVER::InstanceModeClient;
using VX::GP::Testing::waitUntil;
using VX::HBV1::TESTING::TestServerController;
using tThreadHandle = InstanceModeClient::tHandle<InstanceModeClient::UpdateThread>;

// The value that the device and focus messages below carry for "yes".
constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");

/// Marks and wakes the thread from another thread until it is told to stop, as control events do.
class Flood
{
public:
    // The thread starts inside the initializer list and loops without a pause, so its requests hit
    // the worker at any point of a pass. The screen thread is held by reference and must outlive
    // this object.
    explicit Flood(ControllerUpdateThread& thread)
        : m_hThread(
              [this, &thread]
              {
                  while (m_bRunning.load())
                  {
                      thread.invalidateLEDs();
                      thread.invalidateDisplays(0);
                      thread.performPendingUpdates();
                  }
              })
    {
    }
    ~Flood() { stop(); }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    // May be called more than once: after an explicit stop() the destructor finds nothing left to
    // join.
    void stop()
    {
        m_bRunning.store(false);
        if (m_hThread.joinable())
            m_hThread.join();
    }

private:
    // Declared before the thread, so the flag is set by the time the new thread first reads it.
    std::atomic<bool> m_bRunning{true};
    std::thread m_hThread;
};

struct tInstanceCase
{
    const char* szName;
    std::uint32_t nDisplays;
    // Each row builds a handler of a different type; the common handle type lets one test body run
    // them all.
    std::function<tThreadHandle(SERVER::ControllerBase*)> fnMake;
};

template <class THandler>
std::function<tThreadHandle(SERVER::ControllerBase*)> makerOf()
{
    // The explicit return type turns the handle of the concrete handler into the common one, which
    // is what lets the lambda fit the std::function.
    return [](SERVER::ControllerBase* controller) -> tThreadHandle
    { return ControllerUpdateThread::make<THandler>(controller); };
}

const tInstanceCase s_aInstanceCases[] = {
    {"Grovelle", 2, makerOf<SERVER::GVCMK1InstanceModeHandler>()},
    {"Grovelle MK2", 2, makerOf<SERVER::GVCMK2InstanceModeHandler>()},
    {"Pipsa", 1, makerOf<SERVER::GVPMK1InstanceModeHandler>()},
    {"Pipsa MK2", 1, makerOf<SERVER::GVPMK2InstanceModeHandler>()},
    {"Halvar", 2, makerOf<SERVER::GrovelleHalvar::InstanceModeHandler>()},
};

class ServiceThreadTeardownTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (std::uint32_t id : VX::HWL2::TESTING::TestResources::getFontIds())
            m_aResources.addFont(id);
        m_aResources.addPNG(13001, 12, 12, 6);
        m_aResources.addPNG(13002, 5, 25, 2);
        m_aResources.addPNG(13003, 480, 172, 1);
    }

    VX::HWL2::TESTING::TestResources m_aResources;
};

TEST_F(ServiceThreadTeardownTest, AnInstanceClientEndsItsRunningScreenThread)
{
    for (const tInstanceCase& row : s_aInstanceCases)
    {
        SCOPED_TRACE(row.szName);
        ControllerUIConfig config = TestServerController::getDefaultConfig();
        config.numLEDs = 64;
        config.numSwitches = 80;
        auto controller = VX::HWL2::SERVER::makeController<TestServerController>("Test Groove Box", config);
        controller->setDisplayCount(row.nDisplays);
        tThreadHandle handler = row.fnMake(controller.get());
        // Taken before the handle moves into the client. It refers to the same thread object, but
        // only for as long as the client lives, so it must not be used after client.reset().
        InstanceModeClient::UpdateThread& thread = *handler;
        auto client = std::make_unique<InstanceModeClient>(controller.get(), std::move(handler));
        HubvaneTest::InstanceListServer server;
        // Two entries give the list something to draw.
        server.m_vecClients = {{4, "Host"}, {9, "Editor"}};
        server.serve(*client);

        // Present and focused: the list's worker runs.
        for (std::uint32_t code : {std::uint32_t(eMsgDeviceState), std::uint32_t(eMsgFocusState)})
        {
            // The test sends both messages, device state and focus state, before it expects the
            // worker to run.
            SimpleMessage<32> message(code, 8);
            message.writeU32(16, kTrue);
            client->onMessage(message);
        }
        // Without a running worker, the teardown below would have nothing to stop and would prove
        // nothing.
        ASSERT_TRUE(thread.isStarted());
        Flood flood(thread);
        // Each pass pushes the LEDs; the list is drawn again only where it changed.
        const bool passes = waitUntil(
            [&] {
                return controller->getLEDUpdates().size() >= 3 &&
                       !controller->getDisplay()->getDraws().empty();
            });
        // Joined before the result is checked and before the client goes, so no other thread calls
        // into the screen thread while it is destroyed.
        flood.stop();
        ASSERT_TRUE(passes) << "the worker never ran";

        // Leaves a fresh request pending, so that the end can fall into a pass.
        thread.invalidateDisplays(0);
        thread.performPendingUpdates();
        // The client's handle stops the worker before the handler's parts go.
        client.reset();
    }
}

TEST_F(ServiceThreadTeardownTest, TheBrannikScreenEndsWhileItsWorkerDraws)
{
    m_aResources.addPictureFont(BRANNIK::DisplayDrawer::s_nFontResource, 8);
    m_aResources.addPictureFont(BRANNIK::DisplayDrawer::s_nBigFontResource, 12);
    // Declared before the thread, which is built on this raw pointer; the controller therefore
    // outlives it even when an assertion leaves the test early.
    auto controller = std::make_unique<VX::HWL2::TESTING::FakeController>(16);
    controller->setLCDDisplayCount(1, Display::eDataFormatMonoVertical);
    auto thread = ControllerUpdateThread::make<BRANNIK::MapUpdateThread>(controller.get());
    // No instance client stands in between here: the test itself tells the thread that its
    // controller is there.
    thread->onControllerAvailable(true);
    {
        // The block ends the flood before the handle is reset, also when the assertion returns
        // early.
        Flood flood(*thread);
        ASSERT_TRUE(waitUntil([&] { return controller->getLEDUpdates().size() >= 3; }));
    }
    thread->invalidateDisplays(0);
    thread->performPendingUpdates();
    thread.reset();
}

} // namespace
} // namespace ServiceThreadTeardownTests
