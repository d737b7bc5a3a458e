// Every model's map handler, made through its handle, ends through it while its screen thread draws: the
// thread is stopped on the complete handler before any part of it goes (ThreadSanitizer and
// AddressSanitizer report a worker that outlives a part it calls into).
#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/hubvane/brannik/DisplayDrawer.h"
#include "vx/hubvane/maps/AudioTrelkin1Map.h"
#include "vx/hubvane/maps/BrannikMapHandler.h"
#include "vx/hubvane/maps/RiffantaMap.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MapHandlerUT.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinM3Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinM4Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinP4Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2MapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMK2MapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMapHandler.h"
#include "vx/hwl2/maps/Grovelle/HalvarMapHandler.h"
#include "vx/hwl2/maps/Grovelle/ZentroMapHandler.h"
#include "vx/hwl2/maps/Sonavex/TrelkinMapHandler.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/ScopedDataHome.h"
#include "vx/hwl2/testing/TestResources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace MapHandlerTeardownTests
{

namespace
{

using namespace VX::HWL2;
using VX::HWL2::TESTING::FakeController;
using tHandlerPtr = MapHandler::tHandle<MapHandler>;

// One test case: a name and a function that makes the handler. The function pointer gives handlers
// with different constructor arguments the same signature, so one table can hold them.
struct tHandlerRow
{
    // Becomes part of the test's name, so it must be unique in the table and consist of letters,
    // digits or underscores.
    const char* szName;
    tHandlerPtr (*fnMake)(ControllerBase* controller);
};

// For handlers whose constructor takes a unit number after the controller; the tests use unit 0.
template <class THandler>
tHandlerPtr unitZero(ControllerBase* controller)
{
    return MapHandler::make<THandler>(controller, 0u);
}

// For handlers that are constructed from the controller alone.
template <class THandler>
tHandlerPtr noUnit(ControllerBase* controller)
{
    return MapHandler::make<THandler>(controller);
}

// This maker and the next build the same class and differ in the flag they pass first, so both
// variants get a row of their own.
tHandlerPtr riffanta(ControllerBase* controller)
{
    return MapHandler::make<Riffanta::MapHandler>(false, controller);
}

tHandlerPtr pedalwyn3(ControllerBase* controller)
{
    return MapHandler::make<Riffanta::MapHandler>(true, controller);
}

namespace DK = Deckora;

/// The handlers the service and the editor make, one row per handler class.
const tHandlerRow s_arrHandlers[] = {
    {"SonavexTrelkin", &unitZero<Sonavex::Trelkin::MapHandler>},
    {"GrovelleController", &unitZero<Grovelle::MapHandler>},
    {"GrovelleControllerMK2", &unitZero<GrovelleMK2::MapHandler>},
    {"GrovellePipsa", &unitZero<GrovellePipsa::MapHandler>},
    {"GrovellePipsaMK2", &unitZero<GrovellePipsaMK2::MapHandler>},
    {"GrovelleHalvar", &unitZero<GrovelleHalvar::MapHandler>},
    {"GrovelleZentro", &unitZero<GrovelleZentro::MapHandler>},
    {"DeckoraTrelkinV3", &unitZero<DK::TrelkinV3::MapHandler>},
    {"DeckoraTrelkinP4", &unitZero<DK::TrelkinP4::MapHandler>},
    {"DeckoraTrelkinR3", &unitZero<DK::TrelkinR3::MapHandler>},
    {"DeckoraTrelkinR3MK2", &unitZero<DK::TrelkinR3MK2::MapHandler>},
    {"DeckoraTrelkinR5", &unitZero<DK::TrelkinR5::MapHandler>},
    {"DeckoraTrelkinR5MK2", &unitZero<DK::TrelkinR5MK2::MapHandler>},
    {"DeckoraTrelkinR6", &unitZero<DK::TrelkinR6::MapHandler>},
    {"DeckoraTrelkinR9", &unitZero<DK::TrelkinR9::MapHandler>},
    {"DeckoraTrelkinK2", &unitZero<DK::TrelkinK2::MapHandler>},
    {"DeckoraTrelkinK2MK2", &unitZero<DK::TrelkinK2MK2::MapHandler>},
    {"DeckoraTrelkinM3", &unitZero<DK::TrelkinM3::MapHandler>},
    {"DeckoraTrelkinM4", &unitZero<DK::TrelkinM4::MapHandler>},
    {"Brannik1", &noUnit<BRANNIK::Brannik1MapHandler>},
    {"Brannik2", &noUnit<BRANNIK::Brannik2MapHandler>},
    {"Riffanta", &riffanta},
    {"Pedalwyn3", &pedalwyn3},
    {"AudioTrelkin1", &noUnit<AT1::MapHandler>},
};

/// A fake controller with LEDs and a display, the fonts and pictures the screen threads draw with, and a
/// private configuration folder.
class MapHandlerTeardownTest : public VX::GP::Testing::PreferencesFixture,
                               public testing::WithParamInterface<tHandlerRow>
{
protected:
    // The base class is set up first, because the configuration folder is placed inside its
    // temporary directory. Fonts and pictures are registered before a test makes a handler, so a
    // screen thread finds them on its first pass.
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        m_optDataHome.emplace(m_aTemp.file("data"));
        ASSERT_TRUE(m_aResources.addFont(18));
        m_aResources.addPNG(13013, 480, 272);
        m_aResources.addPictureFont(BRANNIK::DisplayDrawer::s_nFontResource, 8);
        m_aResources.addPictureFont(BRANNIK::DisplayDrawer::s_nBigFontResource, 12);
        m_aController.setLCDDisplayCount(1, Display::eDataFormat(0));
    }
    void TearDown() override
    {
        // The reverse of the setup: the data folder setting ends before the base class clears up
        // the directory it points into.
        m_optDataHome.reset();
        PreferencesFixture::TearDown();
    }

    /// Waits (bounded) until the controller has seen `count` LED updates.
    bool waitForLEDUpdates(std::size_t count)
    {
        // A steady clock keeps the ten seconds independent of changes to the system time. A worker
        // that never reports fails the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_aController.getLEDUpdates().size() < count)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    VX::HWL2::TESTING::TestResources m_aResources;
    // The controller belongs to the fixture while the handler is local to a test, so the
    // controller outlives the handler and its screen thread.
    FakeController m_aController{320};
    std::optional<VX::HWL2::TESTING::ScopedDataHome> m_optDataHome;
};

// Brings the handler to the state in which its screen thread runs, waits for proof of a first
// pass, asks for another and drops the handle without waiting for it. The pass may then be about
// to start, under way or finished, and the handle has to cope with each of these.
TEST_P(MapHandlerTeardownTest, EndsThroughItsHandleWhileItsScreenThreadDraws)
{
    tHandlerPtr handler = GetParam().fnMake(&m_aController);
    ASSERT_NE(handler, nullptr);
    handler->onDeviceEvent(true);
    handler->onFocusEvent(true);
    handler->onConnectionStateChanged(true, true);

    // Handlers without a screen thread give null here. For them the test still covers making the
    // handler, the three events and the end through the handle.
    auto* screens = dynamic_cast<MapHandlerUT*>(handler.get());
    if (screens != nullptr)
    {
        // Required before the wait: a thread that never started would otherwise show up only as a
        // timeout after ten seconds.
        ASSERT_TRUE(screens->getUpdateThread().isStarted());
        // The first pass has run: the worker is alive and calling into the handler's parts.
        ASSERT_TRUE(waitForLEDUpdates(1));
        // Marked and woken again, so that the handle goes while a pass may run.
        screens->getUpdateThread().invalidateDisplays(0);
        screens->getUpdateThread().invalidateLEDs();
        // Wakes the worker after both marks are set, so the pass finds displays and LEDs to
        // update.
        screens->getUpdateThread().performPendingUpdates();
    }
    // Ends the handler explicitly, while the controller and the resources it draws with still
    // exist.
    handler.reset();
}

// Here the handler is stopped before the connection is reported. The same report leaves a running
// screen thread in the test above; after stop() it must not start one.
TEST_P(MapHandlerTeardownTest, AStopBeforeTheHandleLeavesTheScreenThreadStoppedForGood)
{
    tHandlerPtr handler = GetParam().fnMake(&m_aController);
    ASSERT_NE(handler, nullptr);
    handler->onDeviceEvent(true);
    handler->onFocusEvent(true);
    // Called while the handler has both the device and the focus, so the stop can't rely on either
    // having been taken away first.
    handler->stop();
    EXPECT_TRUE(handler->isStopped());
    // A connection after the stop starts no worker.
    handler->onConnectionStateChanged(true, true);
    if (auto* screens = dynamic_cast<MapHandlerUT*>(handler.get()))
    {
        // Read at once, without a wait, because a start would have to happen within the connection
        // call above.
        EXPECT_FALSE(screens->getUpdateThread().isStarted());
    }
    // A second stop must change nothing. The handle then ends a handler that is already stopped
    // when the test returns.
    handler->stop();
    EXPECT_TRUE(handler->isStopped());
}

// Runs both tests for each row of the table. The row's name replaces the index in the test name,
// so a failure names the model directly.
INSTANTIATE_TEST_SUITE_P(Handlers, MapHandlerTeardownTest, testing::ValuesIn(s_arrHandlers),
                         [](const testing::TestParamInfo<tHandlerRow>& info) { return info.param.szName; });

} // namespace

} // namespace MapHandlerTeardownTests
