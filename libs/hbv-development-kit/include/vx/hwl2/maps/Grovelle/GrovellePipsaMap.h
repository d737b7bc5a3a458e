#pragma once

#include "vx/hwl2/maps/Grovelle/GroupPagesMap.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMap.h"

#include <memory>

/// The Grovelle Pipsa's MIDI-mode templates.
namespace VX::HWL2::GrovellePipsa
{

/// Written into and required from template files: the Pipsa shares its file type with the MK1.
inline constexpr char kTemplateTypeName[] = "Grovelle";
/// The map handler's type, which names the configuration file.
inline constexpr char kHandlerTypeName[] = "GrovellePipsa";

/// Sound page `index`: "Dial" (encoder 0) and its "Push" (switch 11) on CC 14/15 for even pages and
/// 22/23 for odd ones, "F1".."F3" (switches 23..21) on CC 89..91.
class SoundPage : public AssignmentMap
{
public:
    explicit SoundPage(unsigned index);
    ~SoundPage() override;
};

/// Pad page `index`: the family's sixteen pads with their pressure, as on the MK1.
using PadGroup = Grovelle::PadGroup;

/// A Pipsa template: "Template 1" with 21 global buttons, "Page 1" and "Page 2", "Pad Page A" to "H".
class Map : public Grovelle::DETAIL::GroupPagesMap<SoundPage, PadGroup>
{
public:
    Map();
    ~Map() override;

    /// "Keyboard" is shown as "Pad Mode", "Navigate" as "View".
    bool getAssignmentDisplayName(std::string& name) const override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override { return std::make_unique<Map>(); }
};

} // namespace VX::HWL2::GrovellePipsa

/// The Grovelle Pipsa MK2's MIDI-mode templates: the Pipsa's, with "Control" for "Enter", a GROUP button
/// and pads with colour LEDs, and a colour for each pad page.
namespace VX::HWL2::GrovellePipsaMK2
{

/// Template files and the configuration file alike.
inline constexpr char kTypeName[] = "GrovellePipsaMK2";

/// The Pipsa's sound page: the dial, its push and the three soft keys.
using SoundPage = GrovellePipsa::SoundPage;

/// Pad page `index`: the family's pads, pad index j with its colour on LEDs 30 + 3j .. 32 + 3j, and the
/// page's colour.
class PadGroup : public Grovelle::DETAIL::ColourPadGroup
{
public:
    explicit PadGroup(unsigned index);
    ~PadGroup() override;
};

/// A Pipsa MK2 template: "Template 1" with 21 global buttons ("Group" with its colour on LEDs 8..10),
/// "Page 1" and "Page 2", "Pad Page A" to "H".
class Map : public Grovelle::DETAIL::GroupPagesMap<SoundPage, PadGroup>
{
public:
    Map();
    ~Map() override;

    /// "Keyboard" is shown as "Pad Mode", "Navigate" as "View".
    bool getAssignmentDisplayName(std::string& name) const override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override { return std::make_unique<Map>(); }
};

} // namespace VX::HWL2::GrovellePipsaMK2
