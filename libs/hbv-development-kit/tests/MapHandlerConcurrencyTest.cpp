/*
 * Puts one map handler under load from two threads and checks that it neither locks up nor reads a
 * template that has been freed. In the first test one thread feeds switch, knob, pad and MIDI
 * batches while the other switches and edits templates; the main thread waits with a time limit.
 * In the second, a reader asks for the selected page while the main thread adds and deletes the
 * current template. The outcome depends on timing, so the checks are about survival and a few
 * totals, not about exact sequences.
 */
#include "MapHandlerTestSupport.h"

#include "vx/hwl2/ControllerMap.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace VX::HWL2::MAPTEST::MapHandlerConcurrencyTests
{
namespace
{

/// Event batches on one thread (as the controller's receive thread delivers them) while another thread
/// edits, queries and switches templates (as the editor does). Bounded in iterations; a dead-lock is
/// reported by the watchdog instead of hanging the suite.
TEST(MapHandlerConcurrencyTest, BatchesWhileTemplatesAreEditedAndSwitched)
{
    // Declared before the handler, which keeps using it, so that it is destroyed after it.
    FakeController controller;
    const auto owned = VX::HWL2::MapHandler::make<TestMapHandler>(&controller);
    TestMapHandler& handler = *owned;
    handler.setActive(true, true);
    handler.registerControlForMode(0, 0, kMapPropShiftMode);
    for (int i = 0; i < 3; ++i)
        handler.addTemplate();
    // Gives the templates a second page, so that switching to page index 1 on either thread has a
    // target.
    for (std::size_t t = 0; t < handler.getTemplateCount(); ++t)
    {
        auto& pages = handler.getTemplate(t).getPageSet();
        pages.add("Page 2", false, 0);
    }
    // Atomic because the callback may run on a worker thread. The callback is set before the
    // threads start and not changed afterwards.
    std::atomic<int> touched{0};
    handler.m_fnControlTouched = [&](unsigned, bool, bool) { ++touched; };

    constexpr int kRounds = 2000;
    auto events = std::async(
        std::launch::async,
        [&]
        {
            for (int i = 0; i < kRounds; ++i)
            {
                ControlEventsRecord<MsgSwitchesChanged> switches{Timestamp()};
                switches.addEntry({0, std::uint32_t(i & 1)}); // shift: page switching on this thread
                switches.addEntry(
                    {TestDevicePage::kFirstPageButton + unsigned(i % 4), std::uint32_t((i >> 1) & 1)});
                handler.onSwitchEvents(switches);

                ControlEventsRecord<MsgPotisChanged> potis{Timestamp()};
                for (unsigned k = 0; k < TestDevicePage::kKnobCount; ++k)
                    potis.addEntry({k, float(i % 128) / 127.0f});
                handler.onPotiEvents(potis);

                ControlEventsRecord<MsgPadsChanged> pads{Timestamp()};
                pads.addEntry({unsigned(i % 8), ePadHitOn, 0.7f});
                pads.addEntry({unsigned(i % 8), ePadHitOff, 0.0f});
                handler.onPadEvents(pads);

                // The counter is kept below 120 because data bytes inside a SysEx message must
                // stay below 0x80.
                auto midi = MsgMidiSendMultiple::createMsg(
                    Timestamp(), eMidiPortTypeExternal, 0,
                    MIDI::SysEx(0x66, {0x14, 0x12, std::uint8_t(i % 120), 'a', 'b', 'c'}));
                handler.onMidiEvents(*midi);
            }
        });
    auto edits = std::async(
        std::launch::async,
        [&]
        {
            Assignment copy;
            for (int i = 0; i < kRounds; ++i)
            {
                handler.selectTemplate(unsigned(i) % handler.getTemplateCount(), true);
                // The shift mode changes every seven rounds (0 for rounds 0 to 6, 1 for 7 to 13)
                // while the port changes every round, so that edits meet the event thread in
                // varying combinations.
                handler.setTemplateProperty(
                    MapProperty::makeInteger(kMapPropShiftMode, unsigned(i / 7) & 1, MapProperty::kFlagLock));
                handler.setTemplateProperty(
                    MapProperty::makeInteger(kMapPropMidiPort, 1 + unsigned(i & 1), MapProperty::kFlagLock));
                // The assignment is edited as a copy and handed back, so this thread holds no
                // reference into a template while the handler is working on it.
                if (handler.getAssignmentByName("Knob" + std::to_string(1 + i % 4), copy))
                {
                    copy.setMidiID(std::uint8_t(i % 100));
                    handler.updateAssignment(copy, (i & 1) != 0);
                }
                handler.handlePageSetNavigation(0, unsigned(i) % 2);
                handler.setPagesOfTypeEnabled(0, (i % 5) != 0);
                handler.setCurrentTransportmodeEnabled((i & 2) != 0);
                std::string name;
                handler.getAssignmentDisplayName(name);
                handler.findAssignmentInCurrentDeviceSection(0x10000000u + TestDevicePage::kFirstPageButton);
            }
        });

    // The waits follow one another, so the second future may get up to 60 s on top of what the
    // first one used.
    const auto deadline = std::chrono::seconds(60);
    if (events.wait_for(deadline) != std::future_status::ready ||
        edits.wait_for(deadline) != std::future_status::ready)
    {
        ADD_FAILURE() << "dead-lock between event processing and edits";
        // Leaving normally would run the destructors of the futures, and one made by std::async
        // waits for its thread, so a dead-lock would hang there for good.
        std::_Exit(1); // the threads cannot be joined
    }
    // Besides joining, get passes on an exception thrown on the worker thread, which would
    // otherwise go unnoticed.
    events.get();
    edits.get();
    EXPECT_GT(touched.load(), 0);
    EXPECT_FALSE(controller.getMidiSends().empty());
    // Every subscription asked for the port the template does not send to.
    for (std::uint32_t port : controller.getMidiSubscriptions())
        EXPECT_TRUE(port == eMidiPortTypeInternal || port == eMidiPortTypeExternal);
}

/// The current template is freed by a deletion on one thread while another asks for its selected page:
/// the question is answered under the handler's lock (AddressSanitizer and ThreadSanitizer watch it).
TEST(MapHandlerConcurrencyTest, SelectedPageIsReadWhileTemplatesAreDeleted)
{
    FakeController controller;
    const auto owned = VX::HWL2::MapHandler::make<TestMapHandler>(&controller);
    TestMapHandler& handler = *owned;
    handler.setActive(true, true);
    handler.addTemplate();
    constexpr int kRounds = 500;
    std::atomic<bool> bDone{false};
    auto reader = std::async(std::launch::async,
                             [&]
                             {
                                 unsigned long sum = 0;
                                 while (!bDone.load())
                                     sum += handler.getSelectedPageIndex(0);
                                 return sum;
                             });
    for (int i = 0; i < kRounds; ++i)
    {
        // Passing true makes the new template the current one. It is also the last in the list, so
        // the deletion that follows frees exactly the template the reader is asking about, and the
        // count is back where it was after each round.
        handler.MapHandler::addTemplate("Spare " + std::to_string(i), true);
        handler.deleteTemplate(handler.getTemplateCount() - 1);
    }
    bDone = true;
    // The answer is page 0 whichever template is current, so a sum other than 0 means that some
    // read returned something else.
    EXPECT_EQ(reader.get(), 0u);
}

} // namespace
} // namespace VX::HWL2::MAPTEST::MapHandlerConcurrencyTests
