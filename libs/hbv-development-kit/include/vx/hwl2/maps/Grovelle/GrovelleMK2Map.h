#pragma once

#include "vx/hwl2/maps/Grovelle/GroupPagesMap.h"

#include <memory>

/// The Grovelle MK2's MIDI-mode templates.
namespace VX::HWL2::GrovelleMK2
{

inline constexpr char kTypeName[] = "GrovelleMK2";

/// Sound page `index`: "Button1".."Button8" (switches 0..7) and "Knob1".."Knob8" (potentiometers 0..7)
/// sending CC 46 + 8 x (index mod 2) + k and 14 + 8 x (index mod 2) + k.
class SoundPage : public AssignmentMap
{
public:
    explicit SoundPage(unsigned index);
    ~SoundPage() override;
};

/// Pad group `index`: the family's pads, each trigger with hue, saturation and brightness LED children,
/// and the page's colour (a colour index, 9 at first) that lights its group button.
class PadGroup : public Grovelle::DETAIL::ColourPadGroup
{
public:
    explicit PadGroup(unsigned index);
    ~PadGroup() override;
};

/// An MK2 template: "Template 1" with the global assignments (the group buttons with colour LED
/// children), "Page 1" and "Page 2", "Pad Page A" to "H".
class Map : public Grovelle::DETAIL::GroupPagesMap<SoundPage, PadGroup>
{
public:
    Map();
    ~Map() override;

    /// "Tap" is shown as "Enter".
    bool getAssignmentDisplayName(std::string& name) const override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override { return std::make_unique<Map>(); }
};

} // namespace VX::HWL2::GrovelleMK2
