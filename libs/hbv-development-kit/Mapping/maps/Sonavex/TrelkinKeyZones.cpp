/*
 * Keeps a keyboard's split into key zones: a gapless, ascending cover of keys 0 to 127. Reading
 * checks that cover and falls back to a single initial zone when it is broken, while the editing
 * methods move keys between neighbours so that it stays whole. Larger edits copy the zones into a
 * vector, change them there and refill the container; moving one border replaces only the two
 * zones it separates. A zone's default label is derived from its keys, so it is regenerated
 * whenever these change.
 */
#include "vx/hwl2/maps/Sonavex/TrelkinKeyZones.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/XMLUtil.h"
#include "vx/uia/MidiStrings.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace VX::HWL2::Sonavex::Trelkin
{

std::mutex s_resourceAccess;
const char* const KeyZoneMap::s_strXmlTag = "KeyZones";

namespace
{

constexpr std::uint32_t kTopKey = 127;
constexpr char kZoneTag[] = "KeyZone";

// Wraps within 0 to 15: colour 14 with step 3 gives 17 & 15 = 1.
std::uint32_t zoneColorAbove(std::uint32_t color, std::uint32_t step)
{
    return (color + step) & 15u;
}

std::uint32_t readCappedUInt(const pugi::xml_node& child, std::uint32_t max)
{
    return std::min(child.text().as_uint(), max);
}

// Out-of-range text is pulled to the nearer limit: a transpose of -200 is read as -127.
std::int32_t readClampedInt(const pugi::xml_node& child, std::int32_t min, std::int32_t max)
{
    return std::clamp(child.text().as_int(), min, max);
}

void appendNumber(XMLStreamWriter& out, const char* name, long long value)
{
    out.textElement(name, value);
}

std::vector<KeyZone> zoneList(const KeyZoneMap& zones)
{
    return std::vector<KeyZone>(zones.begin(), zones.end());
}

// Replaces the whole content with `list`. Labels are made before inserting, since the container
// holds its own copies.
void refill(KeyZoneMap& zones, std::vector<KeyZone>& list)
{
    zones.clear();
    for (KeyZone& zone : list)
    {
        zone.generateDefaultLabel();
        zones.insert(zone);
    }
}

// True only for a cover without gap or overlap. Zones 0-59 and 60-127 pass, with `next` going 0,
// 60, 128; 0-59 and 61-127 fail because 61 is not 60. The empty test must come first, as the other
// two look at the first and last zone.
bool keysAreWhole(const KeyZoneMap& zones)
{
    if (zones.empty() || zones.begin()->lowerKey != 0 || std::prev(zones.end())->upperKey != kTopKey)
        return false;
    std::uint32_t next = 0;
    for (const KeyZone& zone : zones)
    {
        if (zone.lowerKey != next || zone.upperKey < zone.lowerKey)
            return false;
        next = zone.upperKey + 1;
    }
    return true;
}

} // namespace

KeyZone::KeyZone()
{
    generateDefaultLabel();
}

// Gives "Off", a single note name for a one-key zone, or "lower - upper". It has to be called
// again after each change to the keys or to `off`.
void KeyZone::generateDefaultLabel()
{
    if (off)
    {
        defaultLabel = "Off";
        return;
    }
    const std::string& lower = UIA::MidiStrings::getMidiNoteName(static_cast<int>(lowerKey));
    if (lowerKey == upperKey)
    {
        defaultLabel = lower;
        return;
    }
    const std::lock_guard<std::mutex> lock(s_resourceAccess);
    defaultLabel = lower + " - " + UIA::MidiStrings::getMidiNoteName(static_cast<int>(upperKey));
}

bool KeyZone::read(const pugi::xml_node& node, bool)
{
    *this = KeyZone();
    if (!XMLUtil::isName(node.name(), kZoneTag))
        return false;
    // Read before the children, so a child element of the same name overrides the attribute.
    if (const pugi::xml_attribute attr = node.attribute("id"))
        id = attr.value();
    for (const pugi::xml_node& child : node.children())
    {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        // Elements without text are skipped and leave the default in place. Only "off" is tested
        // before that, as its presence is all that counts.
        const bool hasText = !child.text().empty();
        if (XMLUtil::isName(name, "off"))
            off = true;
        else if (!hasText)
            continue;
        else if (XMLUtil::isName(name, "label"))
            label = child.text().get();
        else if (XMLUtil::isName(name, "id"))
            id = child.text().get();
        else if (XMLUtil::isName(name, "lowerKey"))
            lowerKey = readCappedUInt(child, kTopKey);
        else if (XMLUtil::isName(name, "upperKey"))
            upperKey = readCappedUInt(child, kTopKey);
        else if (XMLUtil::isName(name, "velocityCurve"))
            velocityCurve = static_cast<std::uint32_t>(readClampedInt(child, 0, 7));
        else if (XMLUtil::isName(name, "color-index"))
            colorIndex = readCappedUInt(child, 19);
        else if (XMLUtil::isName(name, "transpose"))
            transpose = readClampedInt(child, -127, 127);
        else if (XMLUtil::isName(name, "channel"))
            channel = readCappedUInt(child, 16);
        else if (XMLUtil::isName(name, "ledMode"))
            ledMode = readCappedUInt(child, 4);
    }
    // Comes last because it depends on `off` and both keys, which may appear in any order.
    generateDefaultLabel();
    return true;
}

// The default label is left out, since read() derives it again; a user label is written only when
// there is one.
void KeyZone::write(XMLStreamWriter& out, bool) const
{
    out.startElement(kZoneTag);
    if (!id.empty())
        out.attribute("id", id);
    if (!label.empty())
        out.textElement("label", label);
    appendNumber(out, "lowerKey", lowerKey);
    appendNumber(out, "upperKey", upperKey);
    appendNumber(out, "velocityCurve", velocityCurve);
    appendNumber(out, "transpose", transpose);
    appendNumber(out, "color-index", colorIndex);
    appendNumber(out, "channel", channel);
    appendNumber(out, "ledMode", ledMode);
    if (off)
        out.emptyElement("off");
    out.endElement();
}

void KeyZone::write(pugi::xml_node& parent, bool withLiveState) const
{
    // Goes through the streaming version, so both outputs share one format.
    XMLStreamWriter::appendTo(parent, [&](XMLStreamWriter& out) { write(out, withLiveState); });
}

void KeyZoneMap::createInitialKeyZone()
{
    KeyZone zone;
    zone.id = "Key Zone 1";
    insert(zone);
}

// A wrong tag returns false and keeps the present zones; a child that is not a zone returns false
// with the initial zone in place. Zones that are too many, missing or do not cover the keybed also
// end in the initial zone, but count as a successful read.
bool KeyZoneMap::read(const pugi::xml_node& node, bool withLiveState)
{
    if (!XMLUtil::isName(node.name(), s_strXmlTag))
        return false;
    clear();
    for (const pugi::xml_node& child : node.children())
    {
        if (child.type() != pugi::node_element)
            continue;
        KeyZone zone;
        if (!zone.read(child, withLiveState))
        {
            // The zones read so far may be anything: the keyboard gets the whole keybed in one zone.
            clear();
            createInitialKeyZone();
            return false;
        }
        insert(zone);
    }
    if (size() > kMaxZones || !keysAreWhole(*this))
    {
        clear();
        createInitialKeyZone();
    }
    return true;
}

// Adds a zone at the top by halving the highest one: 60-127 is 68 keys wide and splits at 60 + 34
// = 94. If the top zone is down to a single key, a key is taken from the nearest wider zone below
// instead.
void KeyZoneMap::appendKeyZone()
{
    if (size() >= kMaxZones || empty())
        return;
    const KeyZone& top = *std::prev(end());
    const std::uint32_t width = kTopKey + 1 - top.lowerKey;
    if (width > 1)
    {
        splitKeyZone(top.lowerKey + width / 2);
        return;
    }
    std::vector<KeyZone> list = zoneList(*this);
    std::size_t wide = list.size() >= 2 ? list.size() - 2 : 0;
    while (wide > 0 && list[wide].upperKey == list[wide].lowerKey)
        --wide;
    if (list[wide].upperKey == list[wide].lowerKey)
        return; // no key to give (cannot happen with at most 16 zones on 128 keys)
    list[wide].upperKey -= 1;
    // Everything above the donor moves down one key, which frees key 127. Zones 0-125, 126 and 127
    // become 0-124, 125 and 126, and the new zone gets 127.
    for (std::size_t i = wide + 1; i < list.size(); ++i)
    {
        list[i].lowerKey -= 1;
        list[i].upperKey -= 1;
    }
    KeyZone added = list.back();
    added.lowerKey = added.upperKey + 1;
    added.upperKey = kTopKey;
    added.colorIndex = zoneColorAbove(added.colorIndex, 3);
    list.push_back(added);
    refill(*this, list);
}

// `key` becomes the first key of the new upper zone. Nothing happens when the map is full, when no
// zone holds the key or when the zone has only one key to begin with.
void KeyZoneMap::splitKeyZone(unsigned key)
{
    if (size() >= kMaxZones)
        return;
    std::vector<KeyZone> list = zoneList(*this);
    const auto found =
        std::find_if(list.begin(), list.end(),
                     [key](const KeyZone& zone) { return zone.lowerKey <= key && key <= zone.upperKey; });
    if (found == list.end() || found->lowerKey == found->upperKey)
        return;
    KeyZone lower = *found;
    KeyZone upper = *found;
    // Splitting at the zone's first key would leave the lower part empty, so that key stays below:
    // 60-72 split at 60 gives 60 and 61-72, while a split at 66 gives 60-65 and 66-72.
    if (key == found->lowerKey)
    {
        lower.upperKey = key;
        upper.lowerKey = key + 1;
    }
    else
    {
        lower.upperKey = key - 1;
        upper.lowerKey = key;
    }
    upper.label.clear();
    upper.off = false;
    upper.colorIndex = zoneColorAbove(found->colorIndex, 3);
    const auto next = std::next(found);
    // Avoids two neighbours of the same colour: with colour 2 split and 5 above it, the new zone
    // takes 8 rather than 5.
    if (next != list.end() && next->colorIndex == upper.colorIndex)
        upper.colorIndex = zoneColorAbove(found->colorIndex, 6);
    *found = lower;
    list.insert(std::next(found), upper);
    refill(*this, list);
}

// Moves the border to the zone below. The first zone has none, and its lower key must remain 0.
void KeyZoneMap::changeLowerKey(std::size_t index, unsigned key)
{
    if (index == 0 || index >= size())
        return;
    KeyZone zone = getKeyZoneAtIndex(static_cast<unsigned>(index));
    if (key == zone.lowerKey)
        return;
    KeyZone previous = getKeyZoneAtIndex(static_cast<unsigned>(index - 1));
    // Leaves both zones at least one key. With 0-59 and 60-127, asking for key 0 gives 1, so the
    // zones become 0 and 1-127.
    const std::uint32_t lower = std::clamp<std::uint32_t>(key, previous.lowerKey + 1, zone.upperKey);
    zone.lowerKey = lower;
    previous.upperKey = lower - 1;
    zone.generateDefaultLabel();
    previous.generateDefaultLabel();
    updateKeyZone(index - 1, previous);
    updateKeyZone(index, zone);
}

void KeyZoneMap::changeUpperKey(std::size_t index, unsigned key)
{
    // The last zone has no neighbour above, and its upper key must remain 127.
    if (index + 1 >= size())
        return;
    KeyZone zone = getKeyZoneAtIndex(static_cast<unsigned>(index));
    if (key == zone.upperKey)
        return;
    KeyZone next = getKeyZoneAtIndex(static_cast<unsigned>(index + 1));
    // Same rule towards the zone above: with 0-59 and 60-72, asking for 90 gives 71 and leaves the
    // neighbour key 72.
    const std::uint32_t upper = std::clamp<std::uint32_t>(key, zone.lowerKey, next.upperKey - 1);
    zone.upperKey = upper;
    next.lowerKey = upper + 1;
    zone.generateDefaultLabel();
    next.generateDefaultLabel();
    updateKeyZone(index, zone);
    updateKeyZone(index + 1, next);
}

// Swaps the zone at `index` for `zone`; an index past the end makes it a plain insert. It checks
// neither the neighbours nor the label, so callers adjust both beforehand.
std::pair<KeyZoneMap::iterator, bool> KeyZoneMap::updateKeyZone(std::size_t index, const KeyZone& zone)
{
    if (index < size())
        erase(at(index));
    return insert(zone);
}

// The zone below inherits the freed keys: deleting the middle one of 0-47, 48-71 and 72-127 leaves
// 0-71 and 72-127. For the first zone the one above extends down instead. The last remaining zone
// cannot be deleted.
void KeyZoneMap::deleteKeyZone(std::size_t index)
{
    if (size() <= 1 || index >= size())
        return;
    std::vector<KeyZone> list = zoneList(*this);
    if (index > 0)
        list[index - 1].upperKey = list[index].upperKey;
    else
        list[1].lowerKey = list[0].lowerKey;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    refill(*this, list);
}

// Returns a copy, so changes have to go back through updateKeyZone(). `index` must be below
// size(); it is not checked here.
KeyZone KeyZoneMap::getKeyZoneAtIndex(unsigned index) const
{
    return *std::next(begin(), static_cast<std::ptrdiff_t>(index));
}

// Steps from the start; an index equal to size() gives end(), which must not be erased or
// dereferenced.
KeyZoneMap::iterator KeyZoneMap::at(std::size_t index)
{
    return std::next(begin(), static_cast<std::ptrdiff_t>(index));
}

} // namespace VX::HWL2::Sonavex::Trelkin
