/*
 * Builds a picture with three sections side by side, each a column with a page menu above its
 * controls, and a navigation widget below them. The controls come from a static table, and
 * create() is the way in, as it constructs the picture and then fills it. When a selection is to
 * be drawn, the bar around a control is looked up among the elements of the current section, with
 * the base class as the fallback.
 */
#include "vx/mapwright/testing/TestPicture.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/twl/ButtonMenu.h"

#include <string>
#include <utility>
#include <vector>

namespace VX::TESTING
{

namespace
{

/// Control, caption and page-set key of the elements, per section.
struct tTestElement
{
    const char* name;
    const char* caption;
    unsigned key;
};

// One row per section, in the order build() walks them. Pad1 has page-set key 0, the same key the
// page menus are given in build(), while the other controls belong to no page set.
const std::vector<tTestElement> s_aTestPictureElements[TestPicture::kSections] = {
    {{"Knob1", "cutoff", IControllerWidget::kNoPageSet},
     {"Knob2", "reso", IControllerWidget::kNoPageSet},
     {"Button1", "play", IControllerWidget::kNoPageSet},
     {"Encoder1", "browse", IControllerWidget::kNoPageSet}},
    {{"Knob3", "volume", IControllerWidget::kNoPageSet},
     {"Pad1", "pad 1", 0},
     {"Fader1", "level", IControllerWidget::kNoPageSet},
     {"Strip1", "bend", IControllerWidget::kNoPageSet}},
    {{"Knob4", "gain", IControllerWidget::kNoPageSet},
     {"Jog1", "scrub", IControllerWidget::kNoPageSet},
     {"Display1", "screen", IControllerWidget::kNoPageSet}},
};

} // namespace

std::shared_ptr<TestPicture> TestPicture::create(TestModel& model)
{
    // Filling the picture is a step of its own, so it runs when a shared_ptr already owns the
    // object. A picture constructed directly has no sections or controls until build() is called.
    auto picture = std::make_shared<TestPicture>(model);
    picture->build();
    return picture;
}

TestPicture::TestPicture(TestModel& model) : IGuiMultipleSectionSupport(&model)
{
    style(TWL::eAlignTopToBottom, "TestPicture");
}

TestPicture::~TestPicture() = default;

std::shared_ptr<TWL::Widget> TestPicture::getSelectionWidgetLayerForId(const std::string& name)
{
    // std::as_const picks the const overload, which does the search; without it this method would
    // call itself without end.
    return std::const_pointer_cast<TWL::Widget>(std::as_const(*this).getSelectionWidgetLayerForId(name));
}

std::shared_ptr<const TWL::Widget> TestPicture::getSelectionWidgetLayerForId(const std::string& name) const
{
    // The elements are grouped by page-set key, so the name is looked up in one group after
    // another. A null result means there is nothing to search in this section.
    if (const auto* keys = getSectionElements(getCurrentSection()))
        for (const auto& entry : *keys)
        {
            const auto it = entry.second.find(name);
            // An element that is gone or has no parent does not end the search; the remaining
            // groups are still tried.
            if (it != entry.second.end() && it->second)
                if (std::shared_ptr<TWL::Widget> bar = it->second->getParent())
                    return bar;
        }
    return IGuiMultipleSectionSupport::getSelectionWidgetLayerForId(name);
}

void TestPicture::build()
{
    auto sections = std::make_shared<TWL::Bar>();
    insertChild(sections, "Sections").style(TWL::eAlignLeftToRight, nullptr);
    sections->setMinSize(GP::Point{0, 220});
    for (unsigned section = 0; section < kSections; ++section)
    {
        auto bar = std::make_shared<TWL::Bar>();
        sections->insertChild(bar, "Section" + std::to_string(section + 1))
            .style(TWL::eAlignTopToBottom, "TestSection");
        // The fullest sections have four elements of 40, which take 160 of the 220 and leave 60
        // for the page menu and spacing.
        bar->setMinSize(GP::Point{80, 220});
        m_aSections[section] = bar;

        auto menu = std::make_shared<TWL::ButtonMenu>();
        bar->insertChild(menu, "PageMenu").style("", "PageMenu");
        // The last argument is true for the first section alone, though the menus of all three
        // sections share key 0.
        setPageMenu(menu, 0, section, section == 0);
        setupPageMenuEntries(0, menu);

        for (const tTestElement& element : s_aTestPictureElements[section])
        {
            // A cast to a reference throws std::bad_cast if the widget is of another type, so a
            // wrong element stops the build here.
            auto& widget = dynamic_cast<AssignableWidgetBase&>(
                *insertAssignableWidgetForSection(section, element.key, bar, element.name, element.caption,
                                                  element.name, TWL::eAlignTopToBottom));
            // As a device's picture does: the control id is the element's style class, by which the skin
            // draws and places it.
            static_cast<TWL::Bar&>(widget).style(TWL::eAlignTopToBottom, element.name);
            // The label above the caption, 20 high each.
            widget.setMinSize(GP::Point{0, 40});
            for (const auto& child : widget.getChildren())
                child->setMinSize(GP::Point{0, 20});
        }
    }
    auto navigation = std::make_shared<ThreeEqualSectionsNavigationWidget>();
    insertChild(navigation, "Navigation");
    navigation->setMinSize(GP::Point{0, 20});
    setNavigationWidget(navigation);
    insertBoxDragger();
}

} // namespace VX::TESTING
