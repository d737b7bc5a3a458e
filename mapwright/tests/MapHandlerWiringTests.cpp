/*
 * Runs a table of map handler reports and checks which asynchronous event, if any, each one posts
 * to the model's listener. Each row prepares a fresh model, triggers one report on its handler and
 * gives the expected event kind and payload words. The same row runs with the handler wired zero,
 * one and two times, which shows both that wiring is what lets events through and that wiring
 * twice does not double them. The listener is emptied after the preparation, so only events of the
 * report itself are compared.
 */
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/MsgMidi.h"
#include "vx/hwl2/Timestamp.h"
#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/RecordingEventListener.h"
#include "vx/mapwright/testing/TestModelBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MapHandlerWiringTests
{
namespace
{

using VX::IAsyncModelEvent;
using VX::HWL2::MapHandler;
using VX::HWL2::MapProperty;
using VX::TESTING::RecordingEventListener;
using VX::TESTING::TestDeviceController;
using VX::TESTING::TestDeviceMapHandler;
using VX::TESTING::TestModelBase;

/// A test-device model whose mapping start-up wires its map handler, as instance models do.
class WiredModel : public TestModelBase
{
public:
    bool initControllerAndMapping() override
    {
        // The test calls this method itself, as often as a pass needs; a model on which it was not
        // called posts nothing.
        connectSignalsToMapHandler(getMapHandler());
        return true;
    }
};

/// A device property id the map handler passes on.
std::uint32_t knownPropertyId()
{
    // Taking the first key of the handler's own table avoids fixing an id here. The table must not
    // be empty, as begin() is dereferenced unchecked.
    return VX::HWL2::DeviceProperty::s_mapPropertiesToTypes.begin()->first;
}

/// The payload of an event as words, after its kind: the value, the two activity values, or the four
/// fields of the property record.
std::vector<std::uint32_t> payloadOf(const IAsyncModelEvent& event)
{
    if (const auto* value = dynamic_cast<const VX::AsyncModelValueEvent*>(&event))
        return {value->m_nValue};
    if (const auto* midi = dynamic_cast<const VX::AsyncModelMidiEvent*>(&event))
        return {midi->m_nIn, midi->m_nOut};
    if (const auto* property = dynamic_cast<const VX::AsyncModelPropertyEvent*>(&event))
    {
        // The order matters to the expected rows: an integer 5 gives {5, property, 1, 0}, with 1
        // as the type word, while the float row has 2 there.
        const MapProperty& p = property->m_aProperty;
        return {p.m_nValue, p.m_nId, p.m_nType, p.m_nFlags};
    }
    // Reached by an event of none of the three classes. The template row expects this empty list,
    // so there the kind alone tells the event apart.
    return {};
}

void sendMidi(TestDeviceMapHandler& map, std::vector<VX::HWL2::MIDI::Event> events)
{
    // midiOut is called with the handler's write lock held; the lock lasts until this helper
    // returns.
    MapHandler::tAutoLock lock(map, MapHandler::eLockWrite);
    map.midiOut(events);
}

// Hands a finished message straight to the handler, so this row needs neither a port nor
// bindDevice.
void receiveMidi(TestDeviceMapHandler& map, const std::vector<VX::HWL2::MIDI::Event>& events)
{
    // The template sends on the internal port: host MIDI arrives on the external one.
    auto record = VX::HWL2::MsgMidiSendMultiple::createMsg(VX::HWL2::Timestamp(),
                                                           VX::HWL2::eMidiPortTypeExternal, 0, events);
    map.onMidiEvents(*record);
}

std::uint32_t floatBits(float value)
{
    // Only the value word is read, so the id and flags passed as 0 do not matter. Comparing words
    // avoids any rounding question.
    return MapProperty::makeFloat(0, value, 0).m_nValue;
}

struct tReportCase
{
    // Not owned: the rows point it at string literals.
    const char* strName;
    /// Brings the model into the state the report needs (before any wiring).
    std::function<void(WiredModel&)> prepare;
    /// The map handler's report.
    std::function<void(TestDeviceMapHandler&)> report;
    /// The event posted once wired: its kind and payload; kind 0 for none.
    std::uint32_t nKind;
    // In the order payloadOf returns the words; left empty where no event is expected.
    std::vector<std::uint32_t> vecPayload;
};

// Rows without preparation use this instead of an empty function, because the test calls prepare
// unconditionally and an empty std::function would throw.
void nothing(WiredModel&) {}

/// Gives the map handler a controller to send to and a present device.
void bindDevice(WiredModel& model)
{
    model.getMapHandler().setController(model.getController2());
    model.getMapHandler().setActive(true, false);
}

// The page and template rows come in pairs that differ only in the last argument of the call: true
// has to post an event, false must stay silent even when wired.
std::vector<tReportCase> reportCases()
{
    // The row lambdas capture this by value, since they run after this function has returned.
    const std::uint32_t property = knownPropertyId();
    return {
        {"device arrives", nothing, [](TestDeviceMapHandler& map) { map.onDeviceEvent(true); }, 1, {1}},
        {"focus gained", nothing, [](TestDeviceMapHandler& map) { map.onFocusEvent(true); }, 3, {1}},
        {"page selected on the device",
         [](WiredModel& model) { model.addPage(0, "Second"); },
         [](TestDeviceMapHandler& map) { map.selectPage(0, 0, true); },
         4,
         {0}},
        {"page selected by the editor",
         [](WiredModel& model) { model.addPage(0, "Second"); },
         [](TestDeviceMapHandler& map) { map.selectPage(0, 0, false); },
         0,
         {}},
        {"control touched",
         nothing,
         [](TestDeviceMapHandler& map) { map.onControlProcessed(0x10000002u, true, true); },
         6,
         {0x10000002u}},
        {"MIDI sent",
         bindDevice,
         [](TestDeviceMapHandler& map) {
             // Two events in one call make one report, and its out word is the status of the last:
             // 0xB0 then 0x90 gives {0, 0x90}.
             sendMidi(map, {{0xB0, 7, 64, 0}, {0x90, 60, 100, 0}});
         },
         7,
         {0, 0x90}},
        {"MIDI sent with status 0",
         bindDevice,
         [](TestDeviceMapHandler& map) {
             // A last status of 0 is reported as 1, not as 0 and not as the earlier 0x90, so sent
             // MIDI still shows as activity.
             sendMidi(map, {{0x90, 60, 100, 0}, {0, 0, 0, 0}});
         },
         7,
         {0, 1}},
        {"MIDI received",
         nothing,
         [](TestDeviceMapHandler& map) {
             // The mirror of the sent case: the last status, 0x90, lands in the in word and the
             // out word stays 0.
             receiveMidi(map, {{0xB0, 7, 64, 0}, {0x90, 60, 100, 0}});
         },
         7,
         {0x90, 0}},
        {"template selected on the device",
         [](WiredModel& model) { model.addTemplate("Second"); },
         [](TestDeviceMapHandler& map) { map.selectTemplate(0, true); },
         5,
         {}},
        {"template selected by the editor",
         [](WiredModel& model) { model.addTemplate("Second"); },
         [](TestDeviceMapHandler& map) { map.selectTemplate(0, false); },
         0,
         {}},
        {"integer property",
         bindDevice,
         [property](TestDeviceMapHandler& map) { map.onUIntPropertyChanged(property, 5); },
         8,
         {5, property, 1, 0}},
        {"float property",
         bindDevice,
         [property](TestDeviceMapHandler& map) { map.onFloatPropertyChanged(property, 0.25f); },
         8,
         {floatBits(0.25f), property, 2, 0}},
        {"capacitive touch",
         nothing,
         [](TestDeviceMapHandler& map) { map.onAnyCapacitiveTouchChanged(true); },
         9,
         {1}},
    };
}

} // namespace

TEST(MapHandlerWiringTest, EachReportPostsOneEventOnceWiredAndNoneBefore)
{
    for (const tReportCase& c : reportCases())
    {
        // Wired none, once and twice: a second wiring replaces the first, one binding per slot.
        for (unsigned wirings = 0; wirings <= 2; ++wirings)
        {
            SCOPED_TRACE(std::string(c.strName) + ", wired " + std::to_string(wirings) + " times");
            // A new model for each pass keeps the wiring count exact; a reused one would still be
            // wired from the pass before.
            auto modelHandle = VX::makeModel<WiredModel>();
            WiredModel& model = *modelHandle;
            RecordingEventListener listener;
            model.attachAsynchronousEventListener(&listener);
            c.prepare(model);
            listener.take();
            for (unsigned i = 0; i < wirings; ++i)
                model.initControllerAndMapping();

            c.report(model.getMapHandler());
            auto events = listener.take();
            if (wirings == 0 || c.nKind == 0)
            {
                EXPECT_TRUE(events.empty());
                continue;
            }
            // Fatal, because events[0] is read next. It ends the whole test, not just this row, so
            // the trace names the row and the wiring count.
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0]->m_nKind, c.nKind);
            EXPECT_EQ(events[0]->m_pModel, &model);
            EXPECT_EQ(payloadOf(*events[0]), c.vecPayload);
        }
    }
}

} // namespace MapHandlerWiringTests
