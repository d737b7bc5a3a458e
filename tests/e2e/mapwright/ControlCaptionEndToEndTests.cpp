// What a person sees of the keyboard's and the DJ pictures' controls at the main window's default size, on
// the real service: the keyboard's left-hand controls and knobs carry their names beside their labels and
// its knob-page menu shows its page's name without a click, inside the part of the picture on screen; a DJ
// picture shown for the first time rings its selected control with the selection frame, not behind its
// panel.
#include "DrawnText.h"
#include "EditorEndToEndFixture.h"

#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControlDisplayName.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace ControlCaptionEndToEndTests
{
namespace
{

using EditorEndToEnd::drawnText;
using EditorEndToEnd::MainWindowRig;

constexpr VX::GP::Point s_ptSmallScreen{1000, 700};

/// The inner button "Button" of a generated picture's element: the face that carries its name.
const VX::TWL::Button* nameFace(const VX::AssignableWidgetBase& element)
{
    for (const auto& child : element.getChildren())
        if (child->getId().str() == "Button")
            return dynamic_cast<const VX::TWL::Button*>(child.get());
    return nullptr;
}

VX::GP::Rect intersection(const VX::GP::Rect& a, const VX::GP::Rect& b)
{
    return VX::GP::Rect{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2),
                        std::min(a.y2, b.y2)};
}

class ControlCaptionEndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
protected:
    /// The editor on the one model, at the main window's default size, its picture shown and painted.
    VX::Model& showModel(const char* name)
    {
        makeControllers(programRow(name));
        openMainWindow();
        m_pWindow->resize(s_ptSmallScreen);
        m_pWindow->refresh();
        m_pWindow->refresh();
        return *VX::ControllerManager::getInstance()->getSelectedController()->getModel();
    }
};

} // namespace

// The strips, the pedal and the sustain input were captioned only with their label ("Off") and the knobs
// with "CC 14"...: each shows its name, whole, above its label. The page menu is as wide as the knob row;
// its page's name was drawn in the middle of it, past the right edge of a 1000-pixel window, so that the
// bar looked empty until clicked.
TEST_F(ControlCaptionEndToEndTest, TheKeyboardNamesItsControlsAndShowsItsKnobPageAtOnce)
{
    namespace Trelkin = VX::HWL2::Sonavex::Trelkin;
    ASSERT_TRUE(start());
    VX::Model& model = showModel("Sonavex Trelkin L");
    const std::shared_ptr<VX::ControllerWidget> picture = m_pWindow->main().getShownPicture();
    ASSERT_NE(picture, nullptr);

    for (const char* id : {Trelkin::POTI_TSTTOUCHSTRIP_LEFTS1_ID, Trelkin::POTI_TSTTOUCHSTRIP_RIGHTS1_ID,
                           Trelkin::PEDAL_EXPRESSION_ID, Trelkin::FOOTSWITCH_TIP_ID,
                           Trelkin::ENCODER_END1_KNOBS1_ID, Trelkin::ENCODER_END2_KNOBS1_ID})
    {
        SCOPED_TRACE(id);
        const std::shared_ptr<VX::AssignableWidgetBase> element = picture->findElementForAssignment(id);
        ASSERT_NE(element, nullptr);
        const VX::TWL::Button* face = nameFace(*element);
        ASSERT_NE(face, nullptr);
        const std::string name = VX::getPictureCaption(model.getReadableAssignmentName(id));
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(face->getText(), name);
        EXPECT_EQ(drawnText(*face), name) << "drawn whole";
        const VX::TWL::Button& label = *element->getTextEdit()->getButton();
        EXPECT_EQ(label.getText(), model.getAssignmentLabel(id));
        EXPECT_EQ(drawnText(label), label.getText()) << "drawn whole";
        // The name above the label, neither over the other.
        EXPECT_LE(MainWindowRig::rectOf(*face).y2, MainWindowRig::rectOf(label).y1);
    }

    const auto* menu =
        dynamic_cast<const VX::TWL::ButtonMenu*>(EditorEndToEnd::findWidget(*picture, "PageSelectionMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->getText().empty());
    // The part of the menu bar the window shows: inside the bar's frame, within the picture's area.
    const VX::GP::Rect bar = MainWindowRig::rectOf(*menu);
    const VX::GP::Rect area = MainWindowRig::rectOf(*m_pWindow->main().getControllerStack());
    const VX::GP::Rect shown =
        intersection(VX::GP::Rect{bar.x1 + 2, bar.y1 + 2, bar.x2 - 2, bar.y2 - 2}, area);
    ASSERT_GT(shown.getWidth(), 0);
    // The menu's text is light (#e6e6e6, keyboard_mapping.css) on a dark bar (#3a3d43): its letters are
    // the pixels far lighter than the bar, whatever the smoothing of their edges.
    std::size_t lettered = 0;
    for (int y = shown.y1; y < shown.y2; ++y)
        for (int x = shown.x1; x < shown.x2; ++x)
            lettered +=
                ((VX::UIA::Testing::pixelAt(m_pWindow->picture(), x, y).value_or(0) >> 8) & 0xFF) > 0xA0;
    EXPECT_GT(lettered, 20u) << "the page's name \"" << menu->getText() << "\" in the shown part of the bar";
}

// The V3's first control lies at its panel's corner. Selected before the picture was first laid out, it
// got its frame behind the panel, whose drawing hid all of it but a fragment at the panel's rounded
// corner; once laid out, the frame rings the control.
TEST_F(ControlCaptionEndToEndTest, ADJPictureShownForTheFirstTimeRingsItsSelectedControl)
{
    ASSERT_TRUE(start());
    VX::Model& model = showModel("Deckora Trelkin V3");
    const std::shared_ptr<VX::ControllerWidget> picture = m_pWindow->main().getShownPicture();
    ASSERT_NE(picture, nullptr);
    const auto* selection = model.getSectionSelection(model.getCurrentDeviceSection());
    ASSERT_TRUE(selection != nullptr && !selection->m_vecRows.empty());
    const std::string id = selection->m_vecRows.front().getName();
    const std::shared_ptr<VX::AssignableWidgetBase> element = picture->findElementForAssignment(id);
    ASSERT_NE(element, nullptr);

    constexpr std::uint32_t kFrame = 0xFFF5A623; // $selectionFrame of editor_main.css
    const VX::GP::Rect rect = MainWindowRig::rectOf(*element);
    const VX::GP::Rect ring{rect.x1 - 2, rect.y1 - 2, rect.x2 + 2, rect.y2 + 2};
    // The two pixels around the control on each side, all of them the frame's.
    const std::size_t around = std::size_t(ring.getWidth()) * std::size_t(ring.getHeight()) -
                               std::size_t(rect.getWidth()) * std::size_t(rect.getHeight());
    const std::size_t framed = VX::UIA::Testing::countPixels(m_pWindow->picture(), ring, kFrame) -
                               VX::UIA::Testing::countPixels(m_pWindow->picture(), rect, kFrame);
    EXPECT_EQ(framed, around) << id;
}

} // namespace ControlCaptionEndToEndTests
