// Every screen thread of the library ends through its handle: deleted while its worker runs passes that
// callers keep asking for, nothing of it is called after (the sanitizers see any pass that outlives a part),
// and a thread stopped once stays stopped, however often stop() is called again.
#include "ConfigTestSupport.h"

#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/ControllerUpdateThread.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/GrovelleHalvar/MapUpdateThread.h"
#include "vx/hwl2/MapHandlerUpdateThread.h"
#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2MapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMK2MapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMapHandler.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestDeviceScreenThread.h"
#include "vx/hwl2/testing/TestResources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace UpdateThreadTeardownTests
{
namespace
{

using namespace VX::HWL2;
using VX::GP::Testing::waitUntil;
using VX::HWL2::Testing::ConfigFolderTest;
using VX::HWL2::TESTING::FakeController;
using tHandle = ControllerUpdateThread::tHandle<MapHandlerUpdateThread>;

/// One screen thread class: how many displays of which format its device has, and how it is made.
struct tThreadCase
{
    const char* szName;
    std::uint32_t nDisplays;
    Display::eDataFormat eFormat;
    std::function<tHandle(ControllerBase*)> fnMake;
};

template <class TThread>
std::function<tHandle(ControllerBase*)> makerOf()
{
    return [](ControllerBase* controller) -> tHandle
    { return ControllerUpdateThread::make<TThread>(controller); };
}

const tThreadCase s_aThreads[] = {
    {"test device", 1, Display::eDataFormat(0),
     [](ControllerBase* controller) -> tHandle
     {
         return ControllerUpdateThread::make<TESTING::TestDeviceScreenThread>(controller,
                                                                              VX_HWL2_TEST_FONT_FILE);
     }},
    {"Grovelle", 2, Display::eDataFormat(0), makerOf<Grovelle::MapUpdateThread>()},
    {"Grovelle MK2", 2, Display::eDataFormat(0), makerOf<GrovelleMK2::MapUpdateThread>()},
    {"Pipsa", 1, Display::eDataFormatMonoVertical, makerOf<GrovellePipsa::MapUpdateThread>()},
    {"Pipsa MK2", 1, Display::eDataFormatMonoVertical, makerOf<GrovellePipsaMK2::MapUpdateThread>()},
    {"Halvar", 2, Display::eDataFormat(0), makerOf<GrovelleHalvar::MapUpdateThread>()},
    {"Trelkin V3", 1, Display::eDataFormat(0), makerOf<Deckora::TrelkinV3::MapUpdateThread>()},
    {"Trelkin R6", 2, Display::eDataFormat(0), makerOf<Deckora::TrelkinR6::MapUpdateThread>()},
    {"Trelkin R9", 2, Display::eDataFormat(0), makerOf<Deckora::TrelkinR9::MapUpdateThread>()},
};

class UpdateThreadTeardownTest : public ConfigFolderTest
{
protected:
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        for (std::uint32_t font : TESTING::TestResources::getFontIds())
            m_aResources.addFont(font);
        m_aResources.addPNG(13001, 12, 12, 6);
        m_aResources.addPNG(13002, 5, 25, 2);
        m_aResources.addPNG(13003, 480, 172, 1);
        m_aResources.addPNG(13013, 480, 272);
    }

    /// A controller of the case's device, on the heap: ThreadSanitizer forgets a mutex when its heap block
    /// is freed, not when a stack frame that held one is reused.
    static std::unique_ptr<FakeController> makeController(const tThreadCase& row)
    {
        auto controller = std::make_unique<FakeController>(16);
        controller->setLCDDisplayCount(row.nDisplays, row.eFormat);
        return controller;
    }

    TESTING::TestResources m_aResources;
};

TEST_F(UpdateThreadTeardownTest, ADeletedThreadWasStoppedWhileWholeAndItsWorkerCallsNothingAfter)
{
    for (const tThreadCase& row : s_aThreads)
    {
        SCOPED_TRACE(row.szName);
        auto controller = makeController(row);
        tHandle thread = row.fnMake(controller.get());
        thread->onControllerAvailable(true);

        // Callers keep marking and waking while the worker draws.
        std::atomic<bool> flooding{true};
        std::thread caller(
            [&]
            {
                while (flooding.load())
                {
                    thread->invalidateLEDs();
                    thread->invalidateDisplays(0);
                    thread->performPendingUpdates();
                }
            });
        const bool passes = waitUntil([&] { return controller->getLEDUpdates().size() >= 3; });
        flooding.store(false);
        caller.join();
        ASSERT_TRUE(passes) << "the worker never ran";

        // A pass is asked for right before the end, so the worker is busy or about to be.
        thread->invalidateDisplays(0);
        thread->invalidateLEDs();
        thread->performPendingUpdates();
        // The handle stops the worker before any part goes; the base destructor asserts that it did.
        thread.reset();
    }
}

TEST_F(UpdateThreadTeardownTest, StopIsFinalAndMayBeCalledAgain)
{
    for (const tThreadCase& row : s_aThreads)
    {
        SCOPED_TRACE(row.szName);
        auto controller = makeController(row);
        tHandle thread = row.fnMake(controller.get());
        thread->onControllerAvailable(true);
        thread->performPendingUpdates();
        ASSERT_TRUE(waitUntil([&] { return !controller->getLEDUpdates().empty(); }));

        thread->stop();
        EXPECT_TRUE(thread->isStopped());
        EXPECT_FALSE(thread->isStarted());
        thread->stop();
        EXPECT_FALSE(thread->isStarted());

        // A stopped thread is on its way out: the controller coming back does not start it again.
        thread->onControllerAvailable(true);
        EXPECT_FALSE(thread->isStarted());
        const std::size_t passes = controller->getLEDUpdates().size();
        thread->invalidateLEDs();
        thread->performPendingUpdates();
        EXPECT_EQ(controller->getLEDUpdates().size(), passes);
        thread.reset(); // the handle's stop() is the third
    }
}

} // namespace
} // namespace UpdateThreadTeardownTests
