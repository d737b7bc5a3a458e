#pragma once

#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ControllerMap.h"

#include <memory>
#include <string>

namespace pugi
{
class xml_node;
}

namespace VX::HWL2::TESTING
{

/// A small controller for tests of the template model and the map handler.
///
/// Global page ("controls"): "ButtonShift", "ButtonPrev", "ButtonNext" (switches 0-2), "FootSwitch"
/// (switch 3, a footswitch), "Jogwheel" (jog wheel 0), "Touchstrip" (touch 0), "Pedal" (pedal 0).
/// Pages ("page", in the page set "pages"): "Knob1".."Knob4" (potentiometers 0-3, absolute, "Knob4" with
/// an LED strip), "Encoder1" (encoder 0), "Button1".."Button4" (switches 10-13, with LEDs), "Pad1".."Pad8"
/// (pad hits 0-7, each with one colour LED child "PadNIDX" on LED n), "Pressure1" (pad pressure 0).
class TestDevicePage : public AssignmentMap
{
public:
    /// Hints are page kinds 0, 1 and 2.
    static constexpr unsigned kHintCount = 3;
    static constexpr unsigned kKnobCount = 4;
    static constexpr unsigned kButtonCount = 4;
    static constexpr unsigned kPadCount = 8;
    static constexpr unsigned kFirstPageButton = 10;

    explicit TestDevicePage(unsigned hint = 0);
};

/// The page set of the test device: accepts hints below `TestDevicePage::kHintCount` only.
class TestDevicePageSet : public AssignmentMapColl<TestDevicePage>
{
public:
    TestDevicePageSet() : AssignmentMapColl<TestDevicePage>("pages") {}
    bool isHintValid(unsigned hint) const override { return hint < TestDevicePage::kHintCount; }
};

/// The template of the test device: one page set (index 0) with one page "Page 1", the properties
/// 'MpWm', 'MpMp', 'MpPv', 'MpSm', 'MpDs' and 'MpTm', named "Template 1". Derived test models may add
/// elements of their own through `readOwnElement` and `writeOwnElements`.
class TestDeviceMap : public ControllerMap
{
public:
    static constexpr char kTypeName[] = "TestDevice";

    TestDeviceMap();

    unsigned getNumPageSets() const override { return 1; }
    const AssignmentMapCollBase* getPages(unsigned set, unsigned section) const override;
    AssignmentMapCollBase* getPagesWritable(unsigned set, unsigned section) override;
    bool getPagesOfTypeEnabled(unsigned set) const override { return set == 0 && m_bPagesEnabled; }
    void setPagesOfTypeEnabled(unsigned set, bool enabled) override;

    bool readContent(const pugi::xml_node& node, bool withLiveState) override;
    void writeContent(XMLStreamWriter& out, bool withLiveState) const override;
    std::unique_ptr<ControllerMap> createEmptyMap() const override;

    TestDevicePageSet& getPageSet() { return m_aPages; }
    const TestDevicePageSet& getPageSet() const { return m_aPages; }

protected:
    explicit TestDeviceMap(const char* typeName);
    /// A child of the template element that is neither a property, "controls" nor "pages": true when it
    /// is one of the model's own (the default knows none); `refused` set fails the whole read.
    virtual bool readOwnElement(const pugi::xml_node& node, bool withLiveState, bool& refused);
    virtual void writeOwnElements(XMLStreamWriter& out, bool withLiveState) const;

private:
    void build();

    TestDevicePageSet m_aPages;
    bool m_bPagesEnabled = true;
};

} // namespace VX::HWL2::TESTING
