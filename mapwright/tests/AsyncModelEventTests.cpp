/*
 * Drives a model through its notification methods and checks which event records reach an attached
 * listener, and then checks a small collector that tells no value, one value and several apart.
 * The fixture attaches a recording listener to a fresh model. A test calls a notification, drains
 * the listener, and compares the event's numeric kind and its payload. Draining between
 * notifications matters, because an event left in the recorder would be counted with the next one.
 */
#include "vx/gp/FourCC.h"
#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/Multiple.h"
#include "vx/mapwright/testing/RecordingEventListener.h"
#include "vx/mapwright/testing/TestModel.h"

#include <gtest/gtest.h>

namespace AsyncModelEventTests
{
namespace
{

using VX::IAsyncModelEvent;
using VX::TESTING::RecordingEventListener;
using VX::TESTING::TestModel;

// The cast yields null when the event is of another type. That records a failure without ending
// the test, since a fatal assertion cannot be used in a function that returns a value. The 0xDEAD
// result avoids a null dereference and matches none of the values expected here.
std::uint32_t valueOf(const IAsyncModelEvent& event)
{
    const auto* value = dynamic_cast<const VX::AsyncModelValueEvent*>(&event);
    EXPECT_NE(value, nullptr) << "kind " << event.m_nKind;
    return value != nullptr ? value->m_nValue : 0xDEADu;
}

class AsyncModelEventTest : public ::testing::Test
{
protected:
    AsyncModelEventTest() { m_aModel.attachAsynchronousEventListener(&m_aListener); }

    /// The single event posted since the last call; fails when there is not exactly one.
    std::unique_ptr<IAsyncModelEvent> takeOne()
    {
        auto events = m_aListener.take();
        EXPECT_EQ(events.size(), 1u);
        // The size expectation above does not stop execution, so this check keeps events[0] from
        // being read out of an empty vector. Callers assert on the returned null.
        if (events.size() != 1)
            return nullptr;
        EXPECT_EQ(events[0]->m_pModel, &m_aModel);
        EXPECT_EQ(events[0]->m_pNext, nullptr);
        return std::move(events[0]);
    }

    // Members are initialised in declaration order, so the owning handle must stay ahead of the
    // reference bound to its object. The constructor body attaches the listener after all three
    // exist.
    VX::tModelHandle<TestModel> m_pOwnedModel = VX::makeModel<TestModel>();
    TestModel& m_aModel = *m_pOwnedModel;
    RecordingEventListener m_aListener;
};

} // namespace

TEST_F(AsyncModelEventTest, FlagAndValueEventsCarryKindAndPayload)
{
    m_aModel.deviceChanged(true);
    auto event = takeOne();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->m_nKind, 1u);
    EXPECT_EQ(valueOf(*event), 1u);

    struct tCase
    {
        std::function<void(TestModel&)> post;
        std::uint32_t kind;
        std::uint32_t value;
    };
    // Flags arrive as 0 or 1, while the page number and the control value arrive unchanged:
    // selecting page 2 with notification on gives kind 4 and value 2.
    const tCase cases[] = {
        {[](TestModel& m) { m.deviceChanged(false); }, 1, 0},
        {[](TestModel& m) { m.focusChanged(true); }, 3, 1},
        {[](TestModel& m) { m.selectedPageChanged(2, true); }, 4, 2},
        {[](TestModel& m) { m.controllerTouched(0x2000000Bu); }, 6, 0x2000000Bu},
        {[](TestModel& m) { m.anyCapacitiveTouchChanged(true); }, 9, 1},
    };
    for (const tCase& c : cases)
    {
        c.post(m_aModel);
        event = takeOne();
        ASSERT_NE(event, nullptr) << "kind " << c.kind;
        EXPECT_EQ(event->m_nKind, c.kind);
        EXPECT_EQ(valueOf(*event), c.value) << "kind " << c.kind;
    }
}

TEST_F(AsyncModelEventTest, PageAndTemplateChangesPostOnlyWhenNotified)
{
    m_aModel.selectedPageChanged(2, false);
    m_aModel.templateChanged(false);
    EXPECT_TRUE(m_aListener.take().empty());

    m_aModel.templateChanged(true);
    auto event = takeOne();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->m_nKind, 5u);
}

TEST_F(AsyncModelEventTest, MidiPropertyAndPayloadFreeEvents)
{
    m_aModel.midiActivity(0, 0x90);
    auto event = takeOne();
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->m_nKind, 7u);
    // A reference cast throws std::bad_cast on a mismatch instead of giving null, so a wrong event
    // type still fails the test. The kind is asserted first to give a clearer message.
    const auto& midi = dynamic_cast<const VX::AsyncModelMidiEvent&>(*event);
    EXPECT_EQ(midi.m_nIn, 0u);
    EXPECT_EQ(midi.m_nOut, 0x90u);

    auto property = VX::HWL2::MapProperty::makeInteger(VX::GP::makeFourCC("LED0"), 5, 0);
    m_aModel.propertyChanged(property);
    property.m_nValue = 6; // the record is a copy
    event = takeOne();
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->m_nKind, 8u);
    const auto& posted = dynamic_cast<const VX::AsyncModelPropertyEvent&>(*event).m_aProperty;
    EXPECT_EQ(posted.m_nValue, 5u);
    EXPECT_EQ(posted.m_nId, VX::GP::makeFourCC("LED0"));
    EXPECT_EQ(posted.m_nType, 1u);
    EXPECT_EQ(posted.m_nFlags, 0u);

    m_aModel.assignmentChanged();
    event = takeOne();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->m_nKind, 10u);

    m_aModel.deviceConflict();
    event = takeOne();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->m_nKind, 2u);
}

TEST_F(AsyncModelEventTest, NothingWithoutListenerAndASecondAttachReplaces)
{
    // Attaching null detaches the current listener, and notifications made meanwhile must neither
    // crash nor reach it.
    m_aModel.attachAsynchronousEventListener(nullptr);
    m_aModel.deviceChanged(true);
    m_aModel.assignmentChanged();
    m_aModel.midiActivity(1, 2);
    EXPECT_TRUE(m_aListener.take().empty());

    RecordingEventListener second;
    m_aModel.attachAsynchronousEventListener(&m_aListener);
    m_aModel.attachAsynchronousEventListener(&second);
    m_aModel.assignmentChanged();
    EXPECT_TRUE(m_aListener.take().empty());
    EXPECT_EQ(second.take().size(), 1u);
}

TEST(MultipleTest, CollectsNoneOneOrSeveralKeepingTheFirstValue)
{
    // Adding "Knob1" twice keeps state 1, because an equal value does not count as another.
    // "Knob2" moves it to 2, and a further "Knob1" changes neither the state nor the first value.
    VX::Multiple<std::string> m;
    EXPECT_EQ(m.getState(), 0);
    EXPECT_EQ(m.getValue(), "");
    m.add("Knob1");
    EXPECT_EQ(m.getState(), 1);
    m.add("Knob1");
    EXPECT_EQ(m.getState(), 1);
    m.add("Knob2");
    m.add("Knob1");
    EXPECT_EQ(m.getState(), 2);
    EXPECT_EQ(m.getValue(), "Knob1");

    VX::Multiple<bool> none;
    EXPECT_FALSE(none.getValue());
    EXPECT_FALSE(none.hasValue());
}

} // namespace AsyncModelEventTests
