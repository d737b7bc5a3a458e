#pragma once

#include "vx/hwl2/AssignmentMap.h"

#include <array>

namespace pugi
{
class xml_node;
}

/// The pages of the Grovelle Halvar's templates: knob pages (soft buttons, knobs and their touch caps
/// with the display column colours), pad-group pages, master level pages and jog-wheel pages.
namespace VX::HWL2::GrovelleHalvar
{

/// A knob page. Type 0 ("Knob Page 1") and 1 ("Knob Page 2") get factory content, any other type none.
/// The type is kept as the page's hint, so "Knob Page 2" is written with it and reads back as built.
class Knob : public AssignmentMap
{
public:
    static constexpr unsigned kColumns = 8;
    static constexpr unsigned kDefaultColor = 18; // white

    explicit Knob(unsigned pageType);
    ~Knob() override;

    unsigned getKnobColumnColor(unsigned column) const { return m_aKnobColors.at(column); }
    void setKnobColumnColor(unsigned column, unsigned colour) { m_aKnobColors.at(column) = colour; }
    unsigned getButtonColumnColor(unsigned column) const { return m_aButtonColors.at(column); }
    void setButtonColumnColor(unsigned column, unsigned colour) { m_aButtonColors.at(column) = colour; }
    bool isExplicitMCU() const { return m_bExplicitMCU; }
    void setExplicitMCU(bool on) { m_bExplicitMCU = on; }

    /// The column colours ("colorColumn<k>-index", "colorColumn<k>B-index", legacy "colorColumn<k>") and
    /// "explicitMCU"; attributes left out keep their colour, the flag is cleared first. Never refuses.
    bool readSpecific(const pugi::xml_node& node, bool withLiveState) override;
    void writeSpecific(XMLStreamWriter& out, bool withLiveState) const override;

private:
    std::array<unsigned, kColumns> m_aKnobColors;
    std::array<unsigned, kColumns> m_aButtonColors;
    bool m_bExplicitMCU = false;
};

/// Pad group g (low byte 0..7, bits 8-9 clear): per pad a gate note trigger "Pad<p>_TRIGGER" with its
/// hue, saturation and brightness LEDs and a polyphonic-pressure "Pad<p>_PRESSURE" on note 12 g + 11 + p.
class Group : public AssignmentMap
{
public:
    static constexpr unsigned kDefaultColor = 9; // turquoise

    explicit Group(unsigned pageType);
    ~Group() override;

    unsigned getColorIndex() const { return m_nColorIndex; }
    void setColorIndex(unsigned index) { m_nColorIndex = index; }

    /// The first of "color" (legacy palette 5; 9 when unknown) and "color-index" decides.
    bool readSpecific(const pugi::xml_node& node, bool withLiveState) override;
    void writeSpecific(XMLStreamWriter& out, bool withLiveState) const override;

private:
    unsigned m_nColorIndex = kDefaultColor;
};

/// Master page m (0..7, "Input 1".."Output 4"): the incremental "EncoderLevel", CC 5 on channel m.
class Master : public AssignmentMap
{
public:
    explicit Master(unsigned pageType);
    ~Master() override;
};

/// Jog-wheel page j (0..5): the ring's value ("LedchainJogwheelRing", CC 76), the turn (CC 74) and the
/// push (CC 75), all on channel j.
class Jogwheel : public AssignmentMap
{
public:
    explicit Jogwheel(unsigned pageType);
    ~Jogwheel() override;
};

namespace DETAIL
{

/// Gives every pad trigger of a page its hue, saturation and brightness LED children, unless the
/// storage already holds the trigger's "H" child.
class AdjustRGBAssignments : public AssignmentModifier
{
public:
    explicit AdjustRGBAssignments(IMapAssignmentStorage& storage) : m_rStorage(storage) {}
    void modifyAssignment(Assignment* assignment) const override;

private:
    IMapAssignmentStorage& m_rStorage;
};

/// The same for the group buttons "ButtonGroupA".."ButtonGroupH" among a template's global assignments.
class AdjustRGBAssignmentsOfGroupButtons : public AssignmentModifier
{
public:
    explicit AdjustRGBAssignmentsOfGroupButtons(IMapAssignmentStorage& storage) : m_rStorage(storage) {}
    void modifyAssignment(Assignment* assignment) const override;

private:
    IMapAssignmentStorage& m_rStorage;
};

} // namespace DETAIL

} // namespace VX::HWL2::GrovelleHalvar
