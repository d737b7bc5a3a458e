/*
 * Exercises a map handler through a shared fixture: template properties, the transport mode,
 * lookup and update of assignments, and the locking around changes. A call goes in through the
 * handler, and its effect is read back from the current map, from the fake controller and from the
 * update records kept by the test handler. Those records add up until clearRecords runs, so tests
 * with several phases clear them before counting again. Lookup hands out copies of assignments,
 * and an edited copy reaches the map through an explicit update call. The template-changed
 * callback runs after the handler's lock is released, and a debug-only death test covers taking
 * that lock a second time.
 */
#include "MapHandlerTestSupport.h"

#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerMap.h"

namespace VX::HWL2::MAPTEST::MapHandlerCoreTests
{
namespace
{

using IA = IAssignment;

TEST_F(MapHandlerFixture, NewHandlerHasItsDefaultTemplateCurrent)
{
    EXPECT_EQ(handler().getTemplateCount(), 1u);
    EXPECT_EQ(handler().getCurMapUnlocked(), &handler().getTemplate(0));
    EXPECT_EQ(handler().getCurrentTemplateIndexUnlocked(), 0u);
    EXPECT_EQ(handler().getTypeName(), TestDeviceMap::kTypeName);
    EXPECT_EQ(handler().getCurrentDeviceSection(), 0u);
}

TEST_F(MapHandlerFixture, OnlyTheEngineOwnPropertiesAreSet)
{
    // Setting either property through the handler is refused without an error: no update is
    // recorded and reading it back returns false. The map itself still stores the transport one,
    // which the transport tests below write and read directly on the map.
    for (std::uint32_t id : {kMapPropHandleTransportWork, kMapPropFootswitchContinuous})
    {
        handler().setTemplateProperty(MapProperty::makeInteger(id, 1, MapProperty::kFlagLock));
        EXPECT_FALSE(currentMap().queryTemplatePropertySupport(id, false));
        MapProperty read = MapProperty::makeInteger(id, 0, MapProperty::kFlagLock);
        EXPECT_FALSE(handler().getTemplateProperty(read));
    }
    EXPECT_TRUE(handler().m_vecUpdates.empty());

    handler().setTemplateProperty(MapProperty::makeInteger(kMapPropVelocityCurve, 5, MapProperty::kFlagLock));
    // The read starts at 0, so the 5 can only have come from the handler.
    MapProperty read = MapProperty::makeInteger(kMapPropVelocityCurve, 0, MapProperty::kFlagLock);
    ASSERT_TRUE(handler().getTemplateProperty(read));
    EXPECT_EQ(read.getInteger(), 5u);
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateTemplate), 1);
}

TEST_F(MapHandlerFixture, TransportModeFollowsBothProperties)
{
    struct tCase
    {
        const char* strName;
        std::uint32_t nRequested; ///< 'MpTm' before
        std::uint32_t nApplied;   ///< 'MpTM' before
        bool bEnable;
        bool bChanges;
    };
    // The call does nothing only when both properties already match the request. With requested 1
    // and applied 0, enabling still counts as a change, although the requested value is already
    // right.
    const tCase cases[] = {
        {"AlreadyOn", 1, 1, true, false},   {"OnlyAppliedOff", 1, 0, true, true}, {"Off", 0, 0, true, true},
        {"AlreadyOff", 0, 0, false, false}, {"SwitchOff", 1, 1, false, true},
    };
    for (const tCase& c : cases)
    {
        currentMap().setTemplateIntegerProperty(kMapPropHandleTransport, c.nRequested, 0);
        currentMap().setTemplateIntegerProperty(kMapPropHandleTransportWork, c.nApplied, 0);
        // The controller starts in the opposite state, so a call that should do nothing can be
        // told apart from one that sets the controller again.
        m_aController.setMIDITransportEnabled(!c.bEnable);
        clearRecords();
        handler().setCurrentTransportmodeEnabled(c.bEnable);
        EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateTemplate), c.bChanges ? 1 : 0) << c.strName;
        EXPECT_EQ(m_aController.getMIDITransportEnabled(), c.bChanges ? c.bEnable : !c.bEnable) << c.strName;
        if (c.bChanges)
        {
            EXPECT_EQ(currentMap().getTemplateIntegerProperty(kMapPropHandleTransport, 0),
                      c.bEnable ? 1u : 0u);
            EXPECT_EQ(currentMap().getTemplateIntegerProperty(kMapPropHandleTransportWork, 0),
                      c.bEnable ? 1u : 0u);
        }
        // Without a change the getter still reports the requested property, here 1 for "AlreadyOn"
        // and 0 for "AlreadyOff", whatever the controller was set to.
        EXPECT_EQ(handler().getCurrentTransportmodeEnabled(), c.bChanges ? c.bEnable : c.nRequested != 0)
            << c.strName;
    }
}

TEST_F(MapHandlerFixture, TransportPropertyAppliesTheMode)
{
    handler().setTemplateProperty(
        MapProperty::makeInteger(kMapPropHandleTransport, 1, MapProperty::kFlagLock));
    // Writing the requested property through the handler also switches the controller and brings
    // the applied property to 1, so no separate mode call is needed.
    EXPECT_TRUE(m_aController.getMIDITransportEnabled());
    EXPECT_EQ(currentMap().getTemplateIntegerProperty(kMapPropHandleTransportWork, 0), 1u);
}

TEST_F(MapHandlerFixture, WrapModeForAllTemplatesRefreshesForTheCurrentOne)
{
    handler().addTemplate();
    handler().addTemplate();
    handler().setTemplatePropertyForAllTemplates(
        MapProperty::makeInteger(kMapPropWrapMode, 1, MapProperty::kFlagLock));
    for (unsigned long i = 0; i < 3; ++i)
        EXPECT_EQ(handler().getTemplate(i).getTemplateIntegerProperty(kMapPropWrapMode, 0), 1u);
    // Three templates were changed, but one update is recorded, with the connection cause.
    ASSERT_EQ(handler().m_vecUpdates.size(), 1u);
    EXPECT_EQ(handler().m_vecUpdates[0].m_eCause, IMapControllerSupport::eUpdateConnection);
}

TEST_F(MapHandlerFixture, LookupSearchesTheCurrentPagesOfTheCurrentSection)
{
    Assignment copy;
    ASSERT_TRUE(handler().getAssignmentByName("Knob1", copy));
    EXPECT_EQ(copy.getControlID(), "Knob1");
    EXPECT_TRUE(handler().findAssignmentByName("Pedal"));
    EXPECT_FALSE(handler().findAssignmentByName("Knob9"));
    // The index in a control id counts from zero, so pad hit 2 is "Pad3".
    EXPECT_EQ(handler().getAssignmentNameByID(makeControlId(ControlIdType::PadHit, 2)), "Pad3");
    EXPECT_EQ(handler().getAssignmentNameByID(makeControlId(ControlIdType::PadHit, 40)), "");
    EXPECT_TRUE(handler().findAssignmentInCurrentDeviceSection(makeControlId(ControlIdType::Poti, 0)));

    // A label on a page that is not current is not found; the copy is a full copy.
    AssignmentMap* second = page(1);
    // This edits the assignment on the page itself, while lookups still go to the page that was
    // current before.
    second->getAssignmentByName("Knob1")->setLabel("second");
    ASSERT_TRUE(handler().getAssignmentByName("Knob1", copy));
    std::string label;
    EXPECT_FALSE(copy.getLabel(label));
    currentMap().getPageSet().setCurrentPage(second);
    ASSERT_TRUE(handler().getAssignmentByName("Knob1", copy));
    EXPECT_TRUE(copy.getLabel(label));
    EXPECT_EQ(label, "second");
}

TEST_F(MapHandlerFixture, UpdateAssignmentCopiesSettingsAndOptionallyValues)
{
    Assignment edited;
    ASSERT_TRUE(handler().getAssignmentByName("Knob1", edited));
    // These edits touch the local copy alone; the map keeps its old settings until
    // updateAssignment is called.
    edited.setMidiID(42);
    edited.setMidiValue(100, true);
    // With false the MIDI id 42 is taken over but the value 100 is not. The later call with true
    // brings the value across as well.
    handler().updateAssignment(edited, false);
    EXPECT_EQ(assignment("Knob1").getMidiID(), 42);
    EXPECT_NE(assignment("Knob1").getMidiValue(), 100);
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateValues), 1);
    handler().updateAssignment(edited, true);
    EXPECT_EQ(assignment("Knob1").getMidiValue(), 100);

    clearRecords();
    Assignment unknown(IA::eKnob, "NoSuchControl");
    // An unknown name and a null entry are both skipped, and a list in which nothing matches
    // records no update.
    const Assignment* list[] = {&unknown, nullptr};
    handler().updateAssignments(list, 2);
    handler().updateAssignment(unknown, true);
    EXPECT_TRUE(handler().m_vecUpdates.empty());

    edited.setMidiID(43);
    // The unknown entry comes first to show that it does not stop the ones after it.
    const Assignment* one[] = {&unknown, &edited};
    handler().updateAssignments(one, 2);
    EXPECT_EQ(assignment("Knob1").getMidiID(), 43);
    EXPECT_EQ(countUpdates(IMapControllerSupport::eUpdateValues), 1);
}

TEST_F(MapHandlerFixture, ChangingAssignmentsSavesAndNotifiesAfterTheLock)
{
    struct tSetChannel : AssignmentModifier
    {
        void modifyAssignment(Assignment* a) const override { a->setChannel(9); }
    };
    bool notified = false;
    handler().m_fnTemplateChanged = [&](bool)
    {
        // Runs after the lock was released: a query may take it.
        Assignment copy;
        // The flag turns true only if the callback ran, its lookup worked and the new channel was
        // already stored.
        notified = handler().getAssignmentByName("Pedal", copy) && copy.getChannel() == 9;
    };
    handler().changeTemplateAndPageAssignments(tSetChannel());
    EXPECT_TRUE(notified);
    EXPECT_EQ(handler().m_nSaves.load(), 1);
}

#ifndef NDEBUG
// Compiled only without NDEBUG, as the failure message is expected from debug builds.
TEST(MapHandlerLockDeathTest, TakingTheLockAgainUnderItFailsLoudly)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The statement runs in a child process, which the threadsafe style starts by running the test
    // binary again. The controller and handler are therefore built inside it, and the text is
    // matched against what the child writes to its error output.
    EXPECT_DEATH(
        {
            FakeController controller;
            const auto owned = VX::HWL2::MapHandler::make<TestMapHandler>(&controller);
            TestMapHandler& handler = *owned;
            handler.setActive(true, true);
            Assignment copy;
            // An update hook that queries its own handler runs under the batch's write lock.
            handler.m_fnOnUpdate = [&] { handler.getAssignmentByName("Pedal", copy); };
            ControlEventsRecord<MsgPedalsChanged> record{Timestamp()};
            record.addEntry({0, 0.5f});
            handler.onPedalEvents(record);
        },
        "Map handler lock taken again for reading");
}
#endif

} // namespace
} // namespace VX::HWL2::MAPTEST::MapHandlerCoreTests
