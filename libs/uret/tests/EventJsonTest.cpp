/*
 * Checks how events become JSON, how that JSON is validated and edited, and how super properties
 * are merged into an event when it is queued. Nothing is sent: the tests read the queue's contents
 * through payloads(). Many expectations compare the serialized text, so they fix the order of the
 * members as well as their values.
 */
#include "EventQueueManager.h"
#include "Json.h"
#include "vx/uret/Uret.h"

#include <gtest/gtest.h>

#include <boost/variant/get.hpp>

namespace EventJsonTests
{
namespace
{

using vx::uret::Event;
using vx::uret::EventQueueManager;
using vx::uret::PropertyArray;
using vx::uret::PropertyMap;
using vx::uret::PropertyValue;
namespace json = vx::uret::json;

// Malformed text throws, which fails the test that passed it.
web::json::value parse(const std::string& text)
{
    return web::json::value::parse(text);
}

} // namespace

TEST(UretEventJson, EachKindHasItsJsonMembersAscending)
{
    Event event("Kinds");
    // The explicit types choose which alternative the variant holds; a plain int literal would
    // leave that choice to overload resolution.
    event["signed"] = std::int64_t(-5);
    // The largest 64-bit unsigned value, 2^64 - 1. It would come out as -1 if it passed through a
    // signed type, and rounded if it passed through a double.
    event["unsigned"] = std::uint64_t(18446744073709551615ull);
    event["double"] = 0.5;
    event["string"] = std::string("text");
    event["array"] = PropertyArray{PropertyValue(std::int64_t(1)), PropertyValue(std::string("b"))};
    PropertyMap nested;
    // Inserted as z, then a, and expected as a, then z: nested maps are ordered too.
    nested["z"] = std::int64_t(1);
    nested["a"] = std::int64_t(2);
    event["map"] = nested;
    EXPECT_EQ(
        json::toJson(event.root).serialize(),
        "{\"event\":\"Kinds\",\"properties\":{\"array\":[1,\"b\"],\"double\":0.5,\"map\":{\"a\":2,\"z\":1},"
        "\"signed\":-5,\"string\":\"text\",\"unsigned\":18446744073709551615}}");
}

TEST(UretEventJson, PropertyAccessNeedsAPropertiesMap)
{
    Event event;
    EXPECT_THROW(event.hasProperty("x"), boost::bad_get) << "a default root is a number";
    // Replaces the root with a map that has a name but no properties, a state the constructor
    // taking a name does not leave behind.
    event.root = PropertyMap{{Event::eventKey, PropertyValue(std::string("E"))}};
    EXPECT_THROW(event["x"], boost::bad_get) << "no properties entry";
    // The failed access must not have added a properties entry on its way.
    EXPECT_EQ(boost::get<PropertyMap>(event.root).size(), 1u);

    Event named("E");
    EXPECT_FALSE(named.hasProperty("x"));
    // Reading through the index operator changes the event, as with std::map; hasProperty is the
    // way to ask without inserting.
    EXPECT_EQ(boost::get<std::int64_t>(named["x"]), 0) << "a missing property is inserted as signed 0";
    EXPECT_TRUE(named.hasProperty("x"));
}

struct tValidateCase
{
    const char* m_pJson;
    bool m_bValid;
};

class UretValidateEvent : public ::testing::TestWithParam<tValidateCase>
{
};

TEST_P(UretValidateEvent, ChecksOnlyTheEventNameAndProperties)
{
    EXPECT_EQ(json::validateEvent(parse(GetParam().m_pJson)), GetParam().m_bValid) << GetParam().m_pJson;
}

// Refused are an empty name, properties that are an array, a name that is a number, a missing name
// and a root that is no object. Extra members and any values inside the properties are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, UretValidateEvent,
    ::testing::Values(tValidateCase{R"({"event":"","properties":{}})", false},
                      tValidateCase{R"({"event":"E","properties":[]})", false},
                      tValidateCase{R"({"event":7,"properties":{}})", false},
                      tValidateCase{R"({"properties":{}})", false}, tValidateCase{R"([1])", false},
                      tValidateCase{R"({"event":"E","properties":{},"extra":1})", true},
                      tValidateCase{R"({"event":"E","properties":{"a":[null,true]}})", true}));

TEST(UretEventJson, SetGetAndRemoveKeepMembersAscending)
{
    // The properties are given as m, then b, to show that the output does not follow the input's
    // order.
    web::json::value v = parse(R"({"event":"E","properties":{"m":1,"b":2}})");
    ASSERT_TRUE(json::setProperty(v, "token", std::string("abc")));
    // b exists already, so its 2 is replaced by 3 and no second member appears.
    ASSERT_TRUE(json::setProperty(v, "b", std::int64_t(3)));
    EXPECT_EQ(v.serialize(), R"({"event":"E","properties":{"b":3,"m":1,"token":"abc"}})");
    web::json::value out;
    ASSERT_TRUE(json::getProperty(v, "token", out));
    EXPECT_EQ(out.as_string(), "abc");
    EXPECT_FALSE(json::getProperty(v, "missing", out));
    EXPECT_EQ(out.as_string(), "abc") << "a miss leaves the output alone";

    json::removeProperty(v, "token");
    // Removing a name that is not there changes nothing and does not throw.
    json::removeProperty(v, "absent");
    EXPECT_EQ(v.serialize(), R"({"event":"E","properties":{"b":3,"m":1}})");

    web::json::value invalid = parse(R"({"event":"","properties":{}})");
    // An event that fails validation is refused, and its JSON stays as it was.
    EXPECT_FALSE(json::setProperty(invalid, "x", std::int64_t(1)));
    EXPECT_EQ(invalid.serialize(), R"({"event":"","properties":{}})");
}

TEST(UretSuperProperties, EventsOwnValuesWinAndStoresExcludeEachOther)
{
    EventQueueManager queue;
    queue.addSuperProperty("time", std::int64_t(1));
    queue.addSuperProperty("x", std::int64_t(1));
    // Takes the place of the static x added above. The function receives the user data pointer
    // given to enqueue, so that pointer must lead to a std::int64_t whenever this property is
    // evaluated.
    queue.addDynSuperProperty("x",
                              [](void* data) { return PropertyValue(*static_cast<std::int64_t*>(data)); });
    queue.addSuperProperty("s", std::string("static"));

    Event own("Own");
    own["time"] = std::int64_t(42);
    std::int64_t userData = 9;
    // The third argument decides whether super properties are merged. Here they are: time keeps
    // the event's own 42 over the static 1, x becomes 9 from the user data, and s is added.
    queue.enqueue(own, &userData, true, nullptr);
    // Without merging the event stays bare, even though the same properties are registered.
    queue.enqueue(Event("Plain"), &userData, false, nullptr);

    const std::vector<web::json::value> payloads = queue.payloads();
    ASSERT_EQ(payloads.size(), 2u);
    EXPECT_EQ(payloads[0].serialize(), R"({"event":"Own","properties":{"s":"static","time":42,"x":9}})");
    EXPECT_EQ(payloads[1].serialize(), R"({"event":"Plain","properties":{}})");

    queue.addSuperProperty("x", std::int64_t(5));
    // The user data is null, which the dynamic x would dereference; this works only because the
    // static x has removed it.
    queue.enqueue(Event("Again"), nullptr, true, nullptr);
    web::json::value x;
    ASSERT_TRUE(json::getProperty(queue.payloads().back(), "x", x));
    EXPECT_EQ(x.as_number().to_int64(), 5) << "a static value replaces the dynamic one of its name";

    // An empty function is accepted here and throws only when an event asks for its value.
    queue.addDynSuperProperty("empty", EventQueueManager::tDynamicProperty());
    EXPECT_THROW(queue.enqueue(Event("Fails"), nullptr, true, nullptr), std::bad_function_call);
    // Own, Plain and Again; the event whose merge threw was not queued.
    EXPECT_EQ(queue.size(), 3u);
}

TEST(UretEventJson, FlavourTexts)
{
    using vx::uret::ApplicationFlavour;
    EXPECT_EQ(vx::uret::getFlavourText(ApplicationFlavour::Productive), "Productive");
    EXPECT_EQ(vx::uret::getFlavourText(ApplicationFlavour::Beta), "Beta");
    EXPECT_EQ(vx::uret::getFlavourText(ApplicationFlavour::Test), "Test");
    EXPECT_EQ(vx::uret::getFlavourText(ApplicationFlavour::Demo), "Demo");
    // A value outside the enumeration gives empty text rather than an error.
    EXPECT_EQ(vx::uret::getFlavourText(static_cast<ApplicationFlavour>(7)), "");
}

} // namespace EventJsonTests
