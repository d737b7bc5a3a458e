#pragma once

#include "vx/mapwright/IGuiMultipleSectionSupport.h"

#include <memory>
#include <string>

namespace VX::TESTING
{

class TestModel;

/// A picture of the test device in three sections, left to right "Section1" (Knob1, Knob2, Button1,
/// Encoder1), "Section2" (Knob3, Pad1 under page set 0, Fader1, Strip1) and "Section3" (Knob4, Jog1,
/// Display1): each a vertical bar of button elements captioned by the control and a page menu "PageMenu"
/// for page set 0. Every element's style class is its control id (the skin's layout of "TestDevice" draws
/// each); every element is filed under its section and, as built in section 0, under (0, 8). Below them
/// the navigation strip "Navigation" picks the section. Style class "TestPicture".
class TestPicture : public IGuiMultipleSectionSupport
{
public:
    static constexpr unsigned kSections = 3;

    /// Built, with its box dragger, in section 0.
    static std::shared_ptr<TestPicture> create(TestModel& model);

    explicit TestPicture(TestModel& model);
    ~TestPicture() override;

    const std::shared_ptr<TWL::Bar>& getSectionBar(unsigned section) const { return m_aSections[section]; }

    /// The bar of the current section that holds the control's element (the frame would hide behind
    /// the sections); the picture itself for a name not shown.
    std::shared_ptr<TWL::Widget> getSelectionWidgetLayerForId(const std::string& name) override;
    std::shared_ptr<const TWL::Widget> getSelectionWidgetLayerForId(const std::string& name) const override;

private:
    void build();

    std::shared_ptr<TWL::Bar> m_aSections[kSections];
};

} // namespace VX::TESTING
