#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace pugi
{
class xml_node;
}

/// The key zones of a Sonavex Trelkin keyboard template: at most 16 contiguous ranges of the 128 MIDI
/// keys, each with its own channel, transposition, velocity curve, LED mode, colour and label. The
/// keyboard makes its notes itself from them; the service sends them in its key-zone report.
namespace VX::HWL2
{
class XMLStreamWriter;
}

namespace VX::HWL2::Sonavex::Trelkin
{

/// Serialises the building of two-key default labels (the note names are shared strings).
extern std::mutex s_resourceAccess;

/// One zone. Copied freely; ordered by its upper key alone.
struct KeyZone
{
    std::string id;
    std::string label;
    /// Shown while `label` is empty; derived from the keys and the off flag, never stored.
    std::string defaultLabel;
    std::uint32_t colorIndex = 9;
    bool off = false;
    /// 0..16, handed to the keyboard unchanged.
    std::uint32_t channel = 0;
    std::uint32_t lowerKey = 0;
    std::uint32_t upperKey = 127;
    std::int32_t transpose = 0;
    std::uint32_t velocityCurve = 3;
    std::uint32_t ledMode = 3;

    KeyZone();

    /// "Off", the key's name, or "<lower> - <upper>".
    void generateDefaultLabel();
    const std::string& getLabel() const { return label.empty() ? defaultLabel : label; }

    /// Reads one "KeyZone" element, clamping every value to its range; false for another element (the
    /// zone is then the default one).
    bool read(const pugi::xml_node& node, bool withLiveState);
    /// Appends one "KeyZone" element to `parent`.
    void write(XMLStreamWriter& out, bool withLiveState) const;
    /// The same appended to `parent`.
    void write(pugi::xml_node& parent, bool withLiveState) const;

    bool operator<(const KeyZone& other) const { return upperKey < other.upperKey; }
};

/// The zones of a template in ascending key order. Every operation keeps them contiguous from key 0 to
/// key 127, one to 16 zones of at least one key. It has no lock: the map handler's lock guards it.
class KeyZoneMap : public std::set<KeyZone>
{
public:
    static const char* const s_strXmlTag;
    static constexpr std::size_t kMaxZones = 16;

    /// Inserts the single zone 0..127 "Key Zone 1" (on an empty set).
    void createInitialKeyZone();
    /// Reads a "KeyZones" element; a set that breaks the rules reads as the initial zone. False (and the
    /// set unchanged) for another element; false also when a child is not a zone (the set is then the
    /// initial zone).
    bool read(const pugi::xml_node& node, bool withLiveState);

    /// Adds a zone at the top: halves the top zone, or when it is one key wide makes room below it.
    void appendKeyZone();
    /// Splits the zone holding `key` in two; a one-key zone stays.
    void splitKeyZone(unsigned key);
    /// Moves the lower border of zone `index` (and the upper border of the zone below).
    void changeLowerKey(std::size_t index, unsigned key);
    /// Moves the upper border of zone `index` (and the lower border of the zone above).
    void changeUpperKey(std::size_t index, unsigned key);
    /// Replaces zone `index` by `zone`, placed by its upper key; the caller keeps the keys.
    std::pair<iterator, bool> updateKeyZone(std::size_t index, const KeyZone& zone);
    /// Removes a zone (not the last one left); a neighbour takes over its keys.
    void deleteKeyZone(std::size_t index);
    /// A copy of zone `index`, which must be below `size()`.
    KeyZone getKeyZoneAtIndex(unsigned index) const;

private:
    iterator at(std::size_t index);
};

} // namespace VX::HWL2::Sonavex::Trelkin
