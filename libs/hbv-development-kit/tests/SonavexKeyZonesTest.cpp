/*
 * Checks how a KeyZoneMap divides the keys 0 to 127 among its zones while zones are appended,
 * split, resized, deleted, read from XML and written back. The tests build a map from a list of
 * upper keys or from XML text, apply an operation and compare the resulting key ranges in map
 * order. Throughout, the zones must join without gap or overlap, keep at least one key apiece and
 * number no more than sixteen. Colours, labels and channels are checked where an operation copies,
 * resets or derives them.
 */
#include "vx/hwl2/maps/Sonavex/TrelkinKeyZones.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

namespace SonavexKeyZonesTests
{
namespace
{

using VX::HWL2::Sonavex::Trelkin::KeyZone;
using VX::HWL2::Sonavex::Trelkin::KeyZoneMap;
using Range = std::pair<unsigned, unsigned>;

// Reduces the zones to their limits in iteration order, so one comparison covers count, order and
// borders.
std::vector<Range> ranges(const KeyZoneMap& zones)
{
    std::vector<Range> out;
    for (const KeyZone& zone : zones)
        out.emplace_back(zone.lowerKey, zone.upperKey);
    return out;
}

/// Zones with the given upper keys, each starting after the one before.
KeyZoneMap zonesUpTo(const std::vector<unsigned>& uppers)
{
    KeyZoneMap zones;
    unsigned lower = 0;
    for (unsigned upper : uppers)
    {
        KeyZone zone;
        zone.lowerKey = lower;
        zone.upperKey = upper;
        // Called once both keys are set, because the default label is made from them.
        zone.generateDefaultLabel();
        zones.insert(zone);
        // The next zone begins right above, so {9, 20, 127} becomes 0-9, 10-20 and 21-127. The
        // upper keys must therefore ascend, and end at 127 to cover the keybed.
        lower = upper + 1;
    }
    return zones;
}

// The result of read is not passed on, so callers judge by the zones alone. Text that is not valid
// XML fails here and cannot pass for a rejected zone set.
KeyZoneMap readZones(const char* xml)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml));
    KeyZoneMap zones;
    zones.createInitialKeyZone();
    zones.read(doc.first_child(), false);
    return zones;
}

} // namespace

// Key 0 is named C-2 and key 127 G8, which puts twelve keys in an octave and C3 at key 60.
TEST(SonavexKeyZones, InitialZoneCoversTheKeybed)
{
    KeyZoneMap zones;
    zones.createInitialKeyZone();
    ASSERT_EQ(zones.size(), 1u);
    const KeyZone zone = zones.getKeyZoneAtIndex(0);
    EXPECT_EQ(zone.id, "Key Zone 1");
    EXPECT_EQ(zone.getLabel(), "C-2 - G8");
    EXPECT_EQ(ranges(zones), (std::vector<Range>{{0, 127}}));
    EXPECT_EQ(zone.colorIndex, 9u);
    EXPECT_EQ(zone.velocityCurve, 3u);
    EXPECT_EQ(zone.ledMode, 3u);
}

// The new zone takes the upper half of the top zone: 0-127 splits at 64, then 64-127 splits at 96.
TEST(SonavexKeyZones, AppendHalvesTheTopZone)
{
    KeyZoneMap zones;
    zones.createInitialKeyZone();
    zones.appendKeyZone();
    EXPECT_EQ(ranges(zones), (std::vector<Range>{{0, 63}, {64, 127}}));
    zones.appendKeyZone();
    EXPECT_EQ(ranges(zones), (std::vector<Range>{{0, 63}, {64, 95}, {96, 127}}));
}

// A top zone of one key cannot be halved. The zone below gives up key 126, the old top zone moves
// there, and the new one takes 127 with the old label and channel but a colour of its own.
TEST(SonavexKeyZones, AppendOnAOneKeyTopZoneMakesRoomBelow)
{
    KeyZoneMap zones = zonesUpTo({99, 126, 127});
    KeyZone top = zones.getKeyZoneAtIndex(2);
    top.label = "Top";
    top.channel = 5;
    top.colorIndex = 14;
    zones.updateKeyZone(2, top);
    zones.appendKeyZone();
    EXPECT_EQ(ranges(zones), (std::vector<Range>{{0, 99}, {100, 125}, {126, 126}, {127, 127}}));
    const KeyZone added = zones.getKeyZoneAtIndex(3);
    EXPECT_EQ(added.label, "Top");
    EXPECT_EQ(added.channel, 5u);
    EXPECT_EQ(added.colorIndex, 1u);
    EXPECT_EQ(zones.getKeyZoneAtIndex(2).getLabel(), "Top");
}

// The given key starts the upper part, as 15 does in 10-20. At the zone's lowest key that would
// leave the lower part empty, so key 10 stays below and the upper part starts at 11. A zone of one
// key is left alone.
TEST(SonavexKeyZones, SplitTable)
{
    struct tCase
    {
        unsigned key;
        std::vector<Range> expected;
    };
    const tCase cases[] = {
        {10, {{0, 9}, {10, 10}, {11, 20}, {21, 127}}},
        {15, {{0, 9}, {10, 14}, {15, 20}, {21, 127}}},
        {20, {{0, 9}, {10, 19}, {20, 20}, {21, 127}}},
    };
    for (const tCase& c : cases)
    {
        KeyZoneMap zones = zonesUpTo({9, 20, 127});
        zones.splitKeyZone(c.key);
        EXPECT_EQ(ranges(zones), c.expected) << "key " << c.key;
    }
    KeyZoneMap single = zonesUpTo({9, 10, 127});
    single.splitKeyZone(10);
    EXPECT_EQ(ranges(single), (std::vector<Range>{{0, 9}, {10, 10}, {11, 127}}));
}

// The search for a colour goes on from the split zone's 14: it yields 1, or 4 when the neighbour
// already has 1. The channel is copied to the upper part, while label and off state start afresh.
TEST(SonavexKeyZones, SplitUpperHalfTakesTheNextFreeColour)
{
    for (const auto& [nextColor, expected] : {std::pair<unsigned, unsigned>{9, 1}, {1, 4}})
    {
        KeyZoneMap zones = zonesUpTo({20, 127});
        KeyZone first = zones.getKeyZoneAtIndex(0);
        first.colorIndex = 14;
        first.label = "Lead";
        first.off = true;
        first.channel = 3;
        zones.updateKeyZone(0, first);
        KeyZone second = zones.getKeyZoneAtIndex(1);
        second.colorIndex = nextColor;
        zones.updateKeyZone(1, second);
        zones.splitKeyZone(5);
        const KeyZone upper = zones.getKeyZoneAtIndex(1);
        EXPECT_EQ(upper.colorIndex, expected);
        EXPECT_TRUE(upper.label.empty());
        EXPECT_FALSE(upper.off);
        EXPECT_EQ(upper.channel, 3u);
        EXPECT_EQ(zones.getKeyZoneAtIndex(0).label, "Lead");
        EXPECT_EQ(zones.getKeyZoneAtIndex(0).colorIndex, 14u);
    }
}

// Seven appends shrink the top zone to key 127 alone, so the later ones depend on room made below.
// The fifteenth reaches sixteen zones, and the remaining five change nothing.
TEST(SonavexKeyZones, SixteenZonesTakeNoMore)
{
    KeyZoneMap zones;
    zones.createInitialKeyZone();
    for (int i = 0; i < 20; ++i)
        zones.appendKeyZone();
    EXPECT_EQ(zones.size(), 16u);
    const std::vector<Range> before = ranges(zones);
    zones.splitKeyZone(3);
    EXPECT_EQ(ranges(zones), before);
}

// Moving a border also moves the neighbour's adjoining limit, and neither zone may lose its last
// key. Lowering zone 1 to key 0 stops at 1, and raising it to 25 stops at 19. The outer limits 0
// and 127 do not move.
TEST(SonavexKeyZones, BorderMovesAreClamped)
{
    using Op = void (KeyZoneMap::*)(std::size_t, unsigned);
    struct tCase
    {
        Op op;
        std::size_t index;
        unsigned key;
        std::vector<Range> expected;
    };
    const tCase cases[] = {
        {&KeyZoneMap::changeLowerKey, 1, 5, {{0, 4}, {5, 19}, {20, 127}}},
        {&KeyZoneMap::changeLowerKey, 1, 25, {{0, 18}, {19, 19}, {20, 127}}},
        {&KeyZoneMap::changeLowerKey, 1, 0, {{0, 0}, {1, 19}, {20, 127}}},
        {&KeyZoneMap::changeLowerKey, 0, 5, {{0, 9}, {10, 19}, {20, 127}}},
        {&KeyZoneMap::changeUpperKey, 0, 30, {{0, 18}, {19, 19}, {20, 127}}},
        {&KeyZoneMap::changeUpperKey, 2, 100, {{0, 9}, {10, 19}, {20, 127}}},
    };
    for (const tCase& c : cases)
    {
        KeyZoneMap zones = zonesUpTo({9, 19, 127});
        (zones.*c.op)(c.index, c.key);
        EXPECT_EQ(ranges(zones), c.expected) << "index " << c.index << " key " << c.key;
    }
    KeyZoneMap zones = zonesUpTo({9, 19, 127});
    zones.changeUpperKey(0, 30);
    // Zone 1 has shrunk to key 19, so its default label was made anew and names a single key
    // instead of a range.
    EXPECT_EQ(zones.getKeyZoneAtIndex(1).getLabel(), "G-1");
}

// The bottom zone's keys go to the zone above, which keeps its own channel; a middle zone's keys
// go to the zone below. The last remaining zone cannot be deleted.
TEST(SonavexKeyZones, DeleteGivesTheKeysToANeighbour)
{
    KeyZoneMap zones = zonesUpTo({9, 127});
    KeyZone second = zones.getKeyZoneAtIndex(1);
    second.channel = 7;
    zones.updateKeyZone(1, second);
    zones.deleteKeyZone(0);
    ASSERT_EQ(ranges(zones), (std::vector<Range>{{0, 127}}));
    EXPECT_EQ(zones.getKeyZoneAtIndex(0).channel, 7u);
    zones.deleteKeyZone(0);
    EXPECT_EQ(zones.size(), 1u);

    KeyZoneMap three = zonesUpTo({9, 19, 127});
    three.deleteKeyZone(1);
    EXPECT_EQ(ranges(three), (std::vector<Range>{{0, 19}, {20, 127}}));
}

// Numbers out of range are pulled to the nearest limit instead of failing the read: channel 40
// becomes 16 and upper key 300 becomes 127. The id may be an attribute or a child element. An off
// zone keeps its own label, and only its default label turns to "Off".
TEST(SonavexKeyZones, ReadClampsValues)
{
    const KeyZoneMap zones = readZones(
        "<KeyZones><KeyZone id=\"a\"><label>Bass</label><lowerKey>0</lowerKey><upperKey>59</upperKey>"
        "<channel>40</channel><transpose>-200</transpose><color-index>25</color-index><ledMode>9</ledMode>"
        "<velocityCurve>-3</velocityCurve><off/></KeyZone>"
        "<KeyZone><id>b</id><lowerKey>60</lowerKey><upperKey>300</upperKey><transpose>200</transpose>"
        "</KeyZone></KeyZones>");
    ASSERT_EQ(ranges(zones), (std::vector<Range>{{0, 59}, {60, 127}}));
    const KeyZone first = zones.getKeyZoneAtIndex(0);
    EXPECT_EQ(first.id, "a");
    EXPECT_EQ(first.label, "Bass");
    EXPECT_EQ(first.channel, 16u);
    EXPECT_EQ(first.transpose, -127);
    EXPECT_EQ(first.colorIndex, 19u);
    EXPECT_EQ(first.ledMode, 4u);
    EXPECT_EQ(first.velocityCurve, 0u);
    EXPECT_TRUE(first.off);
    EXPECT_EQ(first.defaultLabel, "Off");
    const KeyZone second = zones.getKeyZoneAtIndex(1);
    EXPECT_EQ(second.id, "b");
    EXPECT_TRUE(second.label.empty());
    EXPECT_EQ(second.transpose, 127);
    EXPECT_EQ(second.getLabel(), "C3 - G8");
}

// The sets are empty, leave out key 60, share keys 50 to 59, start above key 0, stop at key 100,
// or stop at 59 with an element that is no KeyZone. One fault discards the whole set.
TEST(SonavexKeyZones, BrokenSetsReadAsTheInitialZone)
{
    const char* broken[] = {
        "<KeyZones/>",
        "<KeyZones><KeyZone><upperKey>59</upperKey></KeyZone>"
        "<KeyZone><lowerKey>61</lowerKey></KeyZone></KeyZones>",
        "<KeyZones><KeyZone><upperKey>59</upperKey></KeyZone>"
        "<KeyZone><lowerKey>50</lowerKey></KeyZone></KeyZones>",
        "<KeyZones><KeyZone><lowerKey>1</lowerKey></KeyZone></KeyZones>",
        "<KeyZones><KeyZone><upperKey>100</upperKey></KeyZone></KeyZones>",
        "<KeyZones><KeyZone><upperKey>59</upperKey></KeyZone><Zone/></KeyZones>",
    };
    for (const char* xml : broken)
    {
        const KeyZoneMap zones = readZones(xml);
        EXPECT_EQ(ranges(zones), (std::vector<Range>{{0, 127}})) << xml;
        EXPECT_EQ(zones.getKeyZoneAtIndex(0).id, "Key Zone 1") << xml;
    }
}

// The off state is stored by the mere presence of its element, and an empty label is not written.
TEST(SonavexKeyZones, WriteReadsBack)
{
    KeyZoneMap zones = zonesUpTo({47, 127});
    KeyZone first = zones.getKeyZoneAtIndex(0);
    first.id = "Key Zone 1";
    first.label = "Left";
    first.transpose = -12;
    first.off = true;
    zones.updateKeyZone(0, first);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(KeyZoneMap::s_strXmlTag);
    for (const KeyZone& zone : zones)
        zone.write(root, false);
    EXPECT_TRUE(root.first_child().child("off"));
    EXPECT_FALSE(root.last_child().child("label"));
    // Starts without the initial zone, so the zones compared below can only come from the read.
    KeyZoneMap back;
    ASSERT_TRUE(back.read(root, false));
    ASSERT_EQ(ranges(back), ranges(zones));
    EXPECT_EQ(back.getKeyZoneAtIndex(0).label, "Left");
    EXPECT_EQ(back.getKeyZoneAtIndex(0).transpose, -12);
    EXPECT_TRUE(back.getKeyZoneAtIndex(0).off);
    EXPECT_EQ(back.getKeyZoneAtIndex(0).id, "Key Zone 1");
}

} // namespace SonavexKeyZonesTests
