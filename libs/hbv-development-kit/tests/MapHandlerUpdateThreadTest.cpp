/*
 * Tests the screen thread without a handler: the fixture supplies the templates and a fake
 * controller, and each test feeds display data in and reads it back or waits for the frames drawn.
 * Data enters through attachData, attachInstances or the control event calls and lands in plain
 * members such as lists, texts and knob values. Once the controller is available,
 * performPendingUpdates makes the worker draw from those members and push pixels to the fake
 * display. Both threads share the display data under a recursive mutex, and the last tests check
 * who fills it when the mutex is taken. Tests with a worker make the controller unavailable again
 * before they read the plain members without a lock.
 */
#include "vx/hwl2/MapHandlerUpdateThread.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestDeviceMap.h"
#include "vx/hwl2/testing/TestDeviceScreenThread.h"

#include "vx/gp/FileName.h"
#include "vx/gp/FileStream.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace MapHandlerUpdateThreadTests
{

namespace
{

using namespace VX::HWL2;
using VX::HWL2::TESTING::FakeController;
using VX::HWL2::TESTING::TestDeviceMap;
using VX::HWL2::TESTING::TestDeviceScreenThread;
using Screen = MapHandlerUpdateThread::eScreen;

/// Waits (bounded) until `done` holds.
template <class Fn>
bool waitFor(Fn done)
{
    return VX::GP::Testing::waitUntil(done);
}

/// The screen thread of the test device over a fake controller with one pixel display, and two templates.
class ScreenThreadTest : public testing::Test
{
protected:
    // The first template keeps its default name and the second gets an empty one, so that list and
    // header have to show a substitute text. The display count is set before the thread receives
    // the controller.
    ScreenThreadTest()
    {
        m_aController.setLCDDisplayCount(1, VX::HWL2::Display::eDataFormat(0));
        m_vecMaps.push_back(std::make_unique<TestDeviceMap>());
        m_vecMaps.push_back(std::make_unique<TestDeviceMap>());
        m_vecMaps[1]->setMapName("");
        m_pThread =
            ControllerUpdateThread::make<TestDeviceScreenThread>(&m_aController, VX_HWL2_TEST_FONT_FILE);
    }

    // The pointers are borrowed: the fixture owns the maps, and the list must not be used beyond
    // them.
    std::vector<ControllerMap*> templates() const
    {
        std::vector<ControllerMap*> list;
        for (const auto& map : m_vecMaps)
            list.push_back(map.get());
        return list;
    }

    // The cast holds because the constructor puts nothing but TestDeviceMap objects into the
    // vector.
    TestDeviceMap& map(std::size_t i) { return static_cast<TestDeviceMap&>(*m_vecMaps[i]); }

    // The order of these members matters: the thread is destroyed first, then the maps whose
    // pointers it was given, then the controller.
    FakeController m_aController{16};
    std::vector<std::unique_ptr<ControllerMap>> m_vecMaps;
    ControllerUpdateThread::tHandle<TestDeviceScreenThread> m_pThread;
};

TEST_F(ScreenThreadTest, TemplateListAndHeaderTexts)
{
    std::vector<ControllerMap*> list = templates();
    // A null entry keeps its row in the list, with an error text in place of a name, so row
    // numbers still match template indexes.
    list.push_back(nullptr);
    // The added page has no name and becomes the current one, which is why the header shows page
    // 02 of 02.
    map(1).getPageSet().add("", true, 0);
    m_pThread->attachData(MapHandlerUpdateThread::eTemplates, list, 1);

    const auto& rows = m_pThread->m_aTemplateList;
    ASSERT_EQ(rows.m_nCount, 3u);
    EXPECT_STREQ(rows.m_aRows[0], "Template 1");
    EXPECT_STREQ(rows.m_aRows[1], "<unnamed>");
    EXPECT_STREQ(rows.m_aRows[2], "Error in List");
    EXPECT_EQ(rows.m_nCurrent, 1u);
    // Header numbers count from 1 and have two digits, so template index 1 reads "02".
    EXPECT_STREQ(m_pThread->m_strTemplateNumber, "02");
    EXPECT_STREQ(m_pThread->m_strTemplateTitle, " - <unnamed>");
    EXPECT_STREQ(m_pThread->m_strPageNumber, "02");
    EXPECT_STREQ(m_pThread->m_strPageCount, "02");
    EXPECT_STREQ(m_pThread->m_strPageTitle, " - <unnamed>");
    // One page set: the second set's texts stay.
    EXPECT_STREQ(m_pThread->m_strSecondPageLetter, "");

    // A null template changes no header text.
    m_pThread->attachData(MapHandlerUpdateThread::eTemplates, list, 2);
    // Index 2 would read "03" if the null template were used; the text of the previous call
    // remains.
    EXPECT_STREQ(m_pThread->m_strTemplateNumber, "02");
}

TEST_F(ScreenThreadTest, PageListNamesUnnamedPages)
{
    // Added without becoming current, so row 0 stays the current one. An unnamed page reads "Page"
    // in this list, whereas the header uses "<unnamed>".
    map(0).getPageSet().add("", false, 0);
    m_pThread->minePagesDisplayContent(&map(0));
    ASSERT_EQ(m_pThread->m_aPageList.m_nCount, 2u);
    EXPECT_STREQ(m_pThread->m_aPageList.m_aRows[0], "Page 1");
    EXPECT_STREQ(m_pThread->m_aPageList.m_aRows[1], "Page");
    EXPECT_EQ(m_pThread->m_aPageList.m_nCurrent, 0u);
}

TEST_F(ScreenThreadTest, ShowPageResetsListsAndSoftButtons)
{
    m_pThread->attachData(MapHandlerUpdateThread::eTemplates, templates(), 1);
    // Cleared, like the soft button state that is set next, so that the checks below show what
    // showPage itself changes.
    m_pThread->setFullRedraw(false);
    m_pThread->m_aSoftButtonStates[3] = 1;

    m_pThread->showPage(MapHandlerUpdateThread::eTemplates, false, false);
    EXPECT_EQ(m_pThread->getScreen(), MapHandlerUpdateThread::eTemplates);
    EXPECT_TRUE(m_pThread->getFullRedraw());
    EXPECT_EQ(m_pThread->m_aTemplateList.m_nHighlighted, 1u);
    EXPECT_EQ(m_pThread->m_aSoftButtonStates[3], 0);
    // The thread was on screen 4 before, so the change to the templates (6) reads 0x0406.
    EXPECT_EQ(m_pThread->getLastScreenChange(), (4u << 8) | 6u);

    // The same screen again: resetting goes to row 0, forcing to the current row.
    m_pThread->setFullRedraw(false);
    // The first flag resets the highlight, the second forces it to the current row. As the screen
    // does not change, neither call asks for a full redraw.
    m_pThread->showPage(MapHandlerUpdateThread::eTemplates, true, false);
    EXPECT_EQ(m_pThread->m_aTemplateList.m_nHighlighted, 0u);
    EXPECT_FALSE(m_pThread->getFullRedraw());
    m_pThread->showPage(MapHandlerUpdateThread::eTemplates, false, true);
    EXPECT_EQ(m_pThread->m_aTemplateList.m_nHighlighted, 1u);
    EXPECT_FALSE(m_pThread->getFullRedraw());
}

TEST_F(ScreenThreadTest, ListsScrollOnlyOnListScreens)
{
    // Rows alone are not enough: the list is filled, but the thread is not showing it yet, so
    // scrolling and the encoder are both refused.
    m_pThread->attachData(MapHandlerUpdateThread::eTemplates, templates(), 0);
    EXPECT_FALSE(m_pThread->scrollList(1.0f));
    EXPECT_FALSE(m_pThread->handleEncoder(0, 1));
    m_pThread->showPage(MapHandlerUpdateThread::eTemplates, false, false);
    // One step takes the highlight from row 0 to row 1, the last of the two templates, which sets
    // up the check at the end of the list.
    EXPECT_TRUE(m_pThread->handleEncoder(0, 1));
    EXPECT_EQ(m_pThread->m_aTemplateList.m_nHighlighted, 1u);
    EXPECT_TRUE(m_pThread->scrollList(1.0f)); // consumed at the end, without a move
    EXPECT_EQ(m_pThread->m_aTemplateList.m_nHighlighted, 1u);
}

TEST_F(ScreenThreadTest, InstancesInAscendingIdOrder)
{
    // The map sorts by id, so 3, 7 and 12 become rows 0, 1 and 2, and the current id 12 is row 2.
    // The highlight does not follow the current row here and stays at 0.
    m_pThread->attachInstances({{7, "Second"}, {3, "First"}, {12, "Third"}}, 12);
    const auto& list = m_pThread->m_aInstanceList;
    ASSERT_EQ(list.m_nCount, 3u);
    EXPECT_STREQ(list.m_aRows[0], "First");
    EXPECT_EQ(m_pThread->m_aInstanceIds[2], 12u);
    EXPECT_EQ(list.m_nCurrent, 2u);
    EXPECT_EQ(list.m_nHighlighted, 0u);

    // The list holds at most 99 rows, so ids 0 to 98 fit and 110 does not. A current id without a
    // row falls back to row 0.
    std::map<unsigned, std::string> many;
    for (unsigned i = 0; i < 120; ++i)
        many[i] = "Instance";
    m_pThread->attachInstances(many, 110);
    EXPECT_EQ(list.m_nCount, 99u);
    EXPECT_EQ(list.m_nCurrent, 0u);
}

TEST_F(ScreenThreadTest, DisplayStateRoundTrip)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("controller");
    // Both values differ from what a new thread has, as far as the checks on the second thread
    // rely on it: the pads are stored as 5 and the knob mode as 0.
    m_pThread->setScreen(MapHandlerUpdateThread::ePads);
    m_pThread->setKnobMode(false);
    m_pThread->writeDisplayState(root);
    EXPECT_STREQ(root.child("display_state").child("display_mode").text().get(), "5");
    EXPECT_STREQ(root.child("display_state").child("knob_mode").text().get(), "0");

    auto other = ControllerUpdateThread::make<TestDeviceScreenThread>(&m_aController, VX_HWL2_TEST_FONT_FILE);
    other->readDisplayState(root);
    EXPECT_EQ(other->getScreen(), MapHandlerUpdateThread::ePads);
    EXPECT_FALSE(other->getKnobMode());

    // Not a number: screen 0; no "display_state": nothing changes.
    pugi::xml_document bad;
    // The second thread has the knob mode off from the read before, so the true expected below
    // comes from the 2 in this text.
    bad.load_string("<c><display_state><display_mode>menu</display_mode><knob_mode>2</knob_mode>"
                    "</display_state></c>");
    other->readDisplayState(bad.child("c"));
    EXPECT_EQ(other->getScreen(), MapHandlerUpdateThread::eMenu);
    EXPECT_TRUE(other->getKnobMode());
    // Set to a screen that neither document contains, so a wrong read would show. The missing
    // child is an empty pugixml node, which can be queried and has no children.
    other->setScreen(MapHandlerUpdateThread::eInfo);
    other->readDisplayState(doc.child("nothing"));
    EXPECT_EQ(other->getScreen(), MapHandlerUpdateThread::eInfo);
}

TEST_F(ScreenThreadTest, MidiMonitorOfButtonsAndPads)
{
    // Button 1 is the assignment behind switch 10, whose event is sent below; its label appears in
    // brackets in the monitor title.
    Assignment* button = map(0).getAssignmentByName("Button1");
    ASSERT_NE(button, nullptr);
    button->setMidiType(IMidiAssignment::eNote);
    button->setMidiID(60);
    button->setLabel("Rec");
    m_pThread->setScreen(MapHandlerUpdateThread::eMidiMonitor);
    m_pThread->onControllerEvent(&map(0), int(makeControlId(ControlIdType::Switch, 10)));
    EXPECT_TRUE(m_pThread->m_bMonitorValid);
    EXPECT_FALSE(m_pThread->m_bMonitorIsPad);
    EXPECT_STREQ(m_pThread->m_strMonitorTitle, "Button 1 ( Rec )");
    EXPECT_STREQ(m_pThread->m_aMonitorFields.m_aTexts[0], "CH. 1");
    EXPECT_STREQ(m_pThread->m_aMonitorFields.m_aTexts[1], "NOTE ON");
    // The number is padded to three characters, hence the leading blank.
    EXPECT_STREQ(m_pThread->m_aMonitorFields.m_aTexts[2], " 60");

    // Pad 1's hit, then its pressure: the pad title stays.
    m_pThread->onControllerEvent(&map(0), int(makeControlId(ControlIdType::PadHit, 0)));
    EXPECT_TRUE(m_pThread->m_bMonitorIsPad);
    EXPECT_STREQ(m_pThread->m_strMonitorPadTitle, "Pad 1 ( C1 )");
    EXPECT_STREQ(m_pThread->m_aMonitorPadHitFields.m_aTexts[1], "NOTE ON");
    m_pThread->onControllerEvent(&map(0), int(makeControlId(ControlIdType::PadPressure, 0)));
    EXPECT_STREQ(m_pThread->m_strMonitorPadTitle, "Pad 1 ( C1 )");
    EXPECT_STREQ(m_pThread->m_aMonitorPadPressureFields.m_aTexts[1], "CTRL CH");
    // Another pad empties the pad blocks first.
    m_pThread->onControllerEvent(&map(0), int(makeControlId(ControlIdType::PadHit, 1)));
    EXPECT_EQ(m_pThread->m_nMonitorPadIndex, 1u);
    EXPECT_STREQ(m_pThread->m_aMonitorPadPressureFields.m_aTexts[1], "");
    // The next pad is one semitone higher, C#1 after C1.
    EXPECT_STREQ(m_pThread->m_strMonitorPadTitle, "Pad 2 ( C#1 )");

    // A control without assignment.
    m_pThread->onControllerEvent(&map(0), int(makeControlId(ControlIdType::Switch, 99)));
    // The switch has no assignment in the map, so the monitor becomes invalid and does not go on
    // presenting the previous control.
    EXPECT_FALSE(m_pThread->m_bMonitorValid);
}

TEST_F(ScreenThreadTest, WorkerReadsTheDeviceInformationFirst)
{
    // The first number comes back as the service version and the third as the firmware version.
    m_aController.setVersions(0x00020304, 0, 17);
    m_aController.setDriverVersion("2.9.1");
    m_aController.setSerialNumber("SN123");
    m_pThread->onControllerAvailable(true);
    m_pThread->performPendingUpdates();
    // The information is read ahead of the first drawing, so one counted draw is enough to know
    // that the fields are filled.
    ASSERT_TRUE(waitFor([&] { return m_pThread->getDrawCount() > 0; }));
    m_pThread->onControllerAvailable(false);
    EXPECT_TRUE(m_pThread->m_bInfoValid);
    EXPECT_EQ(m_pThread->m_nServiceVersion, 0x00020304u);
    EXPECT_EQ(m_pThread->m_nFirmwareVersion, 17u);
    EXPECT_STREQ(m_pThread->m_strDriverVersion, "2.9.1");
    EXPECT_STREQ(m_pThread->m_strSerialNumber, "SN123");

    // Declared before its thread, so it outlives it. An unconnected controller does not keep the
    // worker from drawing; the information is just marked invalid and the serial number stays
    // empty.
    FakeController offline(0);
    offline.setConnected(false);
    auto thread = ControllerUpdateThread::make<TestDeviceScreenThread>(&offline, VX_HWL2_TEST_FONT_FILE);
    thread->onControllerAvailable(true);
    thread->performPendingUpdates();
    ASSERT_TRUE(waitFor([&] { return thread->getDrawCount() > 0; }));
    thread->onControllerAvailable(false);
    EXPECT_FALSE(thread->m_bInfoValid);
    EXPECT_STREQ(thread->m_strSerialNumber, "");
}

/// Draws the mapping screen of the test device through the worker and probes the pixels pushed to the
/// display: the template name in the header band, knob 1's bar at full length.
TEST_F(ScreenThreadTest, MappingScreenPlacesTheTemplateNameAndTheKnobBars)
{
    Assignment* knob = map(0).getAssignmentByName("Knob1");
    ASSERT_NE(knob, nullptr);
    // The value is set before attachData fills the display data, so the first frame already
    // contains the full bar.
    knob->setMidiValue(127, true);
    m_pThread->attachData(MapHandlerUpdateThread::eMapping, templates(), 0);
    m_pThread->onControllerAvailable(true);
    m_pThread->performPendingUpdates();
    ASSERT_TRUE(waitFor([&] { return !m_aController.getFakeLCDDisplay()->getDraws().empty(); }));
    m_pThread->onControllerAvailable(false);

    // The first frame has no rectangle and covers the whole display, which lets the pixel probe
    // use absolute coordinates.
    const auto draw = m_aController.getFakeLCDDisplay()->getDraws().front();
    ASSERT_FALSE(draw.m_bHasRect);
    ASSERT_EQ(draw.m_nWidth, TestDeviceScreenThread::kWidth);
    ASSERT_EQ(draw.m_nHeight, TestDeviceScreenThread::kHeight);
    // The pixels are stored row by row, so (x, y) is at y * width + x.
    auto pixel = [&](int x, int y) { return draw.m_vecPixels[std::size_t(y * draw.m_nWidth + x)]; };
    const std::uint32_t ink = TestDeviceScreenThread::kInk;
    const std::uint32_t paper = TestDeviceScreenThread::kPaper;

    // Knob 1 (value 127): a 42-pixel bar in columns 4..11, rows 22..63; nothing above it.
    for (int y = 0; y < TestDeviceScreenThread::kHeight; ++y)
        for (int x = 4; x < 12; ++x)
        {
            // The header rows are left out here, because the template name may put ink in these
            // columns; they are compared separately below.
            if (y >= TestDeviceScreenThread::kHeaderHeight)
            {
                ASSERT_EQ(pixel(x, y), y >= 22 ? ink : paper) << x << "," << y;
            }
        }
    // Knob 2 (value 0) shows no bar.
    for (int y = TestDeviceScreenThread::kHeaderHeight; y < TestDeviceScreenThread::kHeight; ++y)
        EXPECT_EQ(pixel(24, y), paper);

    // The header band holds exactly the rendering of "01 - Template 1" by the same font.
    VX::UIA::DETAIL::FreeType freeType;
    ASSERT_TRUE(freeType.init());
    VX::UIA::Font font;
    // The font file is given as a POSIX path and converted to the HFS form before the FileName is
    // built.
    VX::GP::FileStream stream(VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(VX_HWL2_TEST_FONT_FILE)),
                              VX::GP::IStorage::eAccessRead);
    VX::UIA::Font::CreateData data;
    data.name = "reference";
    data.size = TestDeviceScreenThread::kFontSize;
    data.freeType = &freeType;
    ASSERT_TRUE(font.create(stream, data));
    VX::UIA::Picture reference;
    // The picture has the size of the header band and starts out in the paper colour, so its
    // pixels can be compared one to one with the frame.
    reference.setSize(TestDeviceScreenThread::kWidth, TestDeviceScreenThread::kHeaderHeight);
    reference.clear(paper);
    font.renderText(reference,
                    VX::GP::Rect{0, 0, TestDeviceScreenThread::kWidth, TestDeviceScreenThread::kHeaderHeight},
                    "01 - Template 1", ink, VX::UIA::Font::eAlignLeft | VX::UIA::Font::eAlignTop);
    // Counts the pixels that are not paper. Without the minimum of 40, two blank bands would match
    // and the test would pass with no text at all.
    int inked = 0;
    for (int y = 0; y < TestDeviceScreenThread::kHeaderHeight; ++y)
        for (int x = 0; x < TestDeviceScreenThread::kWidth; ++x)
        {
            ASSERT_EQ(pixel(x, y), reference.getPixelUC(x, y)) << x << "," << y;
            inked += pixel(x, y) != paper;
        }
    EXPECT_GT(inked, 40);
    // The name ends well before the right edge.
    for (int y = 0; y < TestDeviceScreenThread::kHeaderHeight; ++y)
        EXPECT_EQ(pixel(TestDeviceScreenThread::kWidth - 1, y), paper);
    // The font goes before the FreeType library object it was created with.
    font.destroy();
    freeType.deInit();
}

TEST_F(ScreenThreadTest, AChangedValueIsPushedAsTheChangedRectangle)
{
    m_pThread->attachData(MapHandlerUpdateThread::eMapping, templates(), 0);
    m_pThread->onControllerAvailable(true);
    m_pThread->performPendingUpdates();
    // Waits for the complete first frame before anything changes; otherwise the new value could be
    // part of that frame and no second draw would follow.
    ASSERT_TRUE(waitFor([&] { return m_aController.getFakeLCDDisplay()->getDraws().size() == 1; }));

    map(0).getAssignmentByName("Knob2")->setMidiValue(30, true); // a 10-pixel bar
    // The event makes the thread take over the new knob value, and the pass requested next draws
    // it.
    m_pThread->onControllerEvent(&map(0), 0);
    m_pThread->performPendingUpdates();
    ASSERT_TRUE(waitFor([&] { return m_aController.getFakeLCDDisplay()->getDraws().size() == 2; }));
    m_pThread->onControllerAvailable(false);
    const auto draw = m_aController.getFakeLCDDisplay()->getDraws()[1];
    ASSERT_TRUE(draw.m_bHasRect);
    // The right and bottom edges are exclusive: 28 - 20 is the bar width of 8, and 64 - 54 is its
    // height of 10. The rest of the frame is not pushed again.
    EXPECT_EQ(draw.m_aRect, (VX::GP::Rect{20, 54, 28, 64}));
}

TEST_F(ScreenThreadTest, FillingWhileTheWorkerDrawsIsSerialised)
{
    m_pThread->onControllerAvailable(true);
    m_pThread->performPendingUpdates();
    std::vector<ControllerMap*> list = templates();
    for (int i = 0; i < 200; ++i)
    {
        // Names of very different length alternate with the screen type, so the worker draws while
        // texts are being replaced. The last round is i = 199, which is odd, so the long name is
        // the one expected at the end.
        map(0).setMapName(i % 2 ? "A rather long template name" : "T");
        m_pThread->attachData(i % 2 ? MapHandlerUpdateThread::eMapping : MapHandlerUpdateThread::eTemplates,
                              list, 0);
        m_pThread->performPendingUpdates();
    }
    EXPECT_TRUE(waitFor([&] { return m_pThread->getDrawCount() > 0; }));
    m_pThread->onControllerAvailable(false);
    EXPECT_STREQ(m_pThread->m_strTemplateTitle, " - A rather long template name");
}

// A pass holds the display data while it draws; a control event that finds it taken does not wait for the
// pass: it leaves the mapping screen's data to the worker, which fills it again (through the handler's
// refresh) before its next pass.
TEST_F(ScreenThreadTest, ControlEventsDoNotWaitForAPassAndTheWorkerCatchesUp)
{
    // Atomic because the refresh counts on the worker while the test polls. The lambda holds it by
    // reference, so the worker has to be stopped before the test ends.
    std::atomic<int> refreshes{0};
    m_pThread->setMappingRefresh(
        [&]
        {
            // Stands in for the handler: it fills the mapping data anew from the templates and
            // reports success with true.
            m_pThread->attachData(MapHandlerUpdateThread::eMapping, templates(), 0);
            ++refreshes;
            return true;
        });
    m_pThread->attachData(MapHandlerUpdateThread::eMapping, templates(), 0);
    m_pThread->onControllerAvailable(true);
    Assignment& knob = *map(0).getAssignmentByName("Knob2");
    knob.setMidiValue(30, true);
    // The two vectors run in parallel: the control index and the assignment found for it share a
    // position.
    const std::vector<unsigned> controls{knob.getControlIndex()};
    const std::vector<const Assignment*> found{&knob};

    // Starts as true so that the false expected later must have been written by the call.
    bool shownChanged = true;
    bool fresh = false;
    {
        // The test holds the data as a pass does; the event runs on a thread of its own.
        std::unique_lock<std::recursive_mutex> pass(m_pThread->getDisplayDataMutex());
        // A thread of its own is essential: the mutex is recursive, so an event on the test's
        // thread would get it at once and prove nothing.
        auto event = std::async(std::launch::async,
                                [&] {
                                    return m_pThread->onControlEvents(&map(0), controls.front(), &controls,
                                                                      found, shownChanged);
                                });
        // The limit turns an event that blocks on the mutex into a failure instead of a hang.
        const bool finished = event.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // Unlocked before the assertion, which leaves the function on failure. The future from
        // std::async waits for its task when destroyed, and that happens before the lock object is
        // destroyed, so a blocked event would hang the test if the mutex were still held.
        pass.unlock();
        ASSERT_TRUE(finished) << "the event waited for the pass";
        fresh = event.get();
    }
    // The call reports success although the knob data is not filled yet; that is left to the
    // worker.
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(shownChanged); // the displays are marked already
    m_pThread->performPendingUpdates();
    EXPECT_TRUE(waitFor(
        [&]
        {
            // The worker writes the knob value under this mutex, so the poll takes it too. A
            // refresh count of exactly 1 shows that the data was filled once for the event.
            std::lock_guard<std::recursive_mutex> lock(m_pThread->getDisplayDataMutex());
            return refreshes.load() == 1 && m_pThread->m_aKnobs[1].m_nValue == 30;
        }));
    m_pThread->onControllerAvailable(false);
}

// Without a refresh (or with synchronous passes) the event waits for the data as before and fills it
// itself.
TEST_F(ScreenThreadTest, ControlEventsWithoutARefreshFillTheDataThemselves)
{
    // No refresh is set and no worker runs, so the mutex is free and nobody else could fill the
    // data later.
    m_pThread->attachData(MapHandlerUpdateThread::eMapping, templates(), 0);
    Assignment& knob = *map(0).getAssignmentByName("Knob2");
    knob.setMidiValue(40, true);
    const std::vector<unsigned> controls{knob.getControlIndex()};
    const std::vector<const Assignment*> found{&knob};
    // Starts as false, the opposite of the test before, because here the call itself changes what
    // is shown.
    bool shownChanged = false;
    EXPECT_TRUE(m_pThread->onControlEvents(&map(0), controls.front(), &controls, found, shownChanged));
    EXPECT_TRUE(shownChanged);
    // The value is there as soon as the call returns, with no pass requested.
    EXPECT_EQ(m_pThread->m_aKnobs[1].m_nValue, 40);
}

} // namespace

} // namespace MapHandlerUpdateThreadTests
