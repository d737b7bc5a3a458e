#pragma once

#include "vx/hwl2/maps/Grovelle/GroupPagesMap.h"

#include <memory>

/// The Grovelle MK1's MIDI-mode templates.
namespace VX::HWL2::Grovelle
{

inline constexpr char kTypeName[] = "Grovelle";

/// Sound page `index`: "Knob1".."Knob8" (potentiometers 3..10) and "Button1".."Button8" (switches 39..32)
/// sending CC 14 + 8 x (index mod 2) + k and 46 + 8 x (index mod 2) + k.
class SoundPage : public AssignmentMap
{
public:
    explicit SoundPage(unsigned index);
    ~SoundPage() override;
};

/// Pad group `index`: the family's sixteen pads with their pressure.
class PadGroup : public AssignmentMap
{
public:
    explicit PadGroup(unsigned index);
    ~PadGroup() override;
};

/// An MK1 template: "Template 1" with 33 global assignments, "Page 1" and "Page 2", "Pad Page A" to "H".
class Map : public DETAIL::GroupPagesMap<SoundPage, PadGroup>
{
public:
    Map();
    ~Map() override;

    /// "Keyboard", "F1" and "F2" are shown as "Pad Mode", "Snap" and "Auto Write".
    bool getAssignmentDisplayName(std::string& name) const override;
    /// As the family's, then "MpMp" is 1.
    bool readContent(const pugi::xml_node& node, bool withLiveState) override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override { return std::make_unique<Map>(); }
};

} // namespace VX::HWL2::Grovelle
