#pragma once

#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ControllerMap.h"

#include <cstdint>
#include <memory>
#include <string>

/// The Grovelle Zentro's templates: global buttons (scene and group buttons with colour-index LED
/// children, function and transport buttons, the foot-switch jacks), matrix pages (set 0), I/O-level pages
/// (set 1) and touch-strip pages (set 2), each set switched on or off by the template, and the host
/// feedback a host program sends by SysEx while the unit is in MIDI mode.
namespace VX::HWL2::GrovelleZentro
{

inline constexpr char kTypeName[] = "GrovelleZentro";

/// The maker's three-byte MIDI manufacturer id (00 20 7F), in the form `MIDI::SysEx` stores it.
inline constexpr std::uint32_t kManufacturerId = 0x207F;
/// The Zentro's host-feedback header: its USB product id, "MP", version 1.
inline constexpr std::uint8_t kHostFeedbackHeader[6] = {0x15, 0x00, 0x4D, 0x50, 0x00, 0x01};

/// A matrix page: the 64 matrix buttons as notes from 12 × (type & 7) up, on channel (type >> 8) & 15, each
/// with a colour-index LED child; the buttons past note 127 are disabled on 127. The page's colour index
/// (9 at first) is the "color-index" attribute of its element.
class MatrixButton : public AssignmentMap
{
public:
    explicit MatrixButton(unsigned type);
    ~MatrixButton() override;

    unsigned getColorIndex() const { return m_nColorIndex; }
    void setColorIndex(unsigned index) { m_nColorIndex = index; }

    bool readSpecific(const pugi::xml_node& node, bool withLiveState) override;
    void writeSpecific(XMLStreamWriter& out, bool withLiveState) const override;

private:
    unsigned m_nColorIndex = 9;
};

/// An I/O-level page: the two level meters, the browse encoder, its push and its touch, all on controller
/// or note 42 + (type & 7), channel (type >> 8) & 15.
class IOLevel : public AssignmentMap
{
public:
    explicit IOLevel(unsigned type);
    ~IOLevel() override;
};

/// A touch-strip page: the eight strips (controllers 48 + 8 × (type & 7) + i, each with a colour-index LED
/// child) and their touch sensors (poly aftertouch on the same numbers).
class Touchstrip : public AssignmentMap
{
public:
    explicit Touchstrip(unsigned type);
    ~Touchstrip() override;
};

/// A Zentro template. The channel argument, clamped to 15, is the channel of every factory assignment
/// (the map handler passes its unit's device id).
class Map : public ControllerMap
{
public:
    enum ePageSet : unsigned
    {
        eMatrixPages = 0,
        eIOLevelPages = 1,
        eTouchstripPages = 2,
    };

    explicit Map(unsigned char channel);
    ~Map() override;

    /// The global assignments, then the current page of each set.
    Assignment* getAssignmentByName(const std::string& name) const override;
    Assignment* getAssignmentByID(unsigned controlId) const override;
    unsigned getNumDeviceSections() const override { return 1; }
    unsigned getNumPageSets() const override { return 3; }
    const AssignmentMapCollBase* getPages(unsigned set, unsigned section) const override;
    AssignmentMapCollBase* getPagesWritable(unsigned set, unsigned section) override;
    bool getPagesOfTypeEnabled(unsigned set) const override;
    void setPagesOfTypeEnabled(unsigned set, bool enabled) override;
    /// Every page of every set takes host MIDI; a change counts for the global and the current pages.
    bool onMIDIEvents(const EventList& events, bool echo) override;
    void onFocusLost(EventList& out) const override;
    /// "BtnVariation" is shown as "BtnNote", "BtnArrange" as "BtnSong".
    bool getAssignmentDisplayName(std::string& name) const override;
    /// The host-feedback protocol (commands 1 to 5); Mackie Control display text is not taken. False, with
    /// nothing changed, for a message of another maker or model, another command or too many values.
    bool onSysExEvent(const MIDI::SysEx& message) override;
    /// Clears the page sets, switches every page type on and live-script mode off, resets the properties,
    /// then reads the children in document order. Never refuses.
    bool readContent(const pugi::xml_node& node, bool withLiveState) override;
    void writeContent(XMLStreamWriter& out, bool withLiveState) const override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override
    {
        return std::make_unique<Map>(m_nChannel);
    }

    /// Set only by a loaded template's "liveScriptMode".
    bool getLiveScriptMode() const { return m_bLiveScriptMode; }

private:
    const AssignmentMapCollBase* pageSet(unsigned set) const;

    const unsigned char m_nChannel;
    // Destroyed in reverse order: touch-strip, I/O-level, matrix pages, then the template part.
    AssignmentMapColl<MatrixButton> m_aMatrixPages;
    AssignmentMapColl<IOLevel> m_aIOLevelPages;
    AssignmentMapColl<Touchstrip> m_aTouchstripPages;
    bool m_arrPagesOn[3] = {true, true, true};
    bool m_bLiveScriptMode = false;
};

/// The colour-on index of host-feedback colour byte `v` (command 5).
unsigned colorIndexOfHostByte(std::uint8_t v);

} // namespace VX::HWL2::GrovelleZentro
