// The controller pictures of the editor on the real service, painted in the project's skin: a click on a
// control of every model's picture draws that control's selection; an edit of a control's MIDI number shows
// on its label in the very next paint, before any further event is handled. The gallery: a screenshot of
// the main window with every model's picture, each device section, at the default size and at 1600 x 1000,
// in build/test/test-artefacts/gallery/. At the default size a picture larger than the area scrolls to its
// farthest controls. The layout audit of the same views, and its planted fault.
#include "DrawnText.h"
#include "EditorEndToEndFixture.h"

#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControlDisplayName.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DrawingCache.h"
#include "vx/twl/Grip.h"
#include "vx/twl/Label.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/MultilineText.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/Slider.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/Font.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"
#include "vx/uia/testing/PngEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace PictureEndToEndTests
{
namespace
{

using EditorEndToEnd::drawnText;
using EditorEndToEnd::MainWindowRig;

/// The pixels of a rectangle of a picture, row by row (0 outside it).
std::vector<std::uint32_t> pixelsOf(const VX::UIA::Picture& picture, const VX::GP::Rect& rect)
{
    std::vector<std::uint32_t> pixels;
    for (int y = rect.y1; y < rect.y2; ++y)
        for (int x = rect.x1; x < rect.x2; ++x)
            pixels.push_back(VX::UIA::Testing::pixelAt(picture, x, y).value_or(0));
    return pixels;
}

std::size_t differingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i] ? 1u : 0u;
    return count;
}

/// Whether the widget and every ancestor take part in the layout: a stack's other pages do not.
bool laidOut(const VX::TWL::Widget& widget)
{
    for (const VX::TWL::Widget* w = &widget; w != nullptr; w = w->getParent().get())
        if (!w->isVisible() || !w->isActive())
            return false;
    return true;
}

/// Whether the widget and every ancestor are visible.
bool shown(const VX::TWL::Widget& widget)
{
    for (const VX::TWL::Widget* w = &widget; w != nullptr; w = w->getParent().get())
        if (!w->isVisible())
            return false;
    return true;
}

void collectShownElements(const VX::TWL::Widget& widget, std::vector<VX::AssignableWidgetBase*>& out)
{
    for (const auto& child : widget.getChildren())
    {
        if (auto* element = dynamic_cast<VX::AssignableWidgetBase*>(child.get()))
            if (shown(*element) && element->getSize().x > 4 && element->getSize().y > 4)
                out.push_back(element);
        collectShownElements(*child, out);
    }
}

/// The first widget of that name under `root`; null when none.
std::shared_ptr<VX::TWL::Widget> findNamed(const VX::TWL::Widget& root, const std::string& name)
{
    for (const auto& child : root.getChildren())
    {
        if (child->getId().str() == name)
            return child;
        if (auto found = findNamed(*child, name))
            return found;
    }
    return nullptr;
}

/// The control names the model has selected in its current section.
std::vector<std::string> selectedNames(const VX::Model& model)
{
    std::vector<std::string> names;
    if (const auto* selection = model.getSectionSelection(model.getCurrentDeviceSection()))
        for (const auto& row : selection->m_vecRows)
            names.push_back(row.getName());
    return names;
}

VX::GP::Point centreOf(const VX::GP::Rect& rect)
{
    return VX::GP::Point{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
}

bool contains(const VX::GP::Rect& outer, const VX::GP::Rect& inner)
{
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

/// The text the element's label draws.
std::string labelText(const VX::AssignableWidgetBase& element)
{
    return element.getTextEdit()->getButton()->getText();
}

/// The DJ pictures: each of their controls carries its name beside its drawing.
const std::set<std::string> s_setDJPictures = {
    "Deckora Trelkin R3", "Deckora Trelkin R5",     "Deckora Trelkin R3 MK2", "Deckora Trelkin R5 MK2",
    "Deckora Trelkin R6", "Deckora Trelkin R9",     "Deckora Trelkin V3",     "Deckora Trelkin P4",
    "Deckora Trelkin K2", "Deckora Trelkin K2 MK2", "Deckora Trelkin M3",     "Deckora Trelkin M4",
};

/// The widget that shows a picture's control's name and the name it shows: the element's name label where
/// it has one (the hand-built pictures, whose inner control is the drawing), else its inner button's face
/// (the generated pictures, whose face lies beside the drawing); `check` gets null without either.
template <class F>
void withShownName(const VX::AssignableWidgetBase& element, const F& check)
{
    if (const VX::TWL::Label* name = VX::DETAIL::getControlNameLabel(element))
    {
        check(static_cast<const VX::TWL::Widget*>(name), name->getText(), drawnText(*name));
        return;
    }
    for (const auto& child : element.getChildren())
        if (child->getId().str() == "Button")
            if (const auto* button = dynamic_cast<const VX::TWL::Button*>(child.get()))
            {
                check(static_cast<const VX::TWL::Widget*>(button), button->getText(), drawnText(*button));
                return;
            }
    check(static_cast<const VX::TWL::Widget*>(nullptr), std::string(), std::string());
}

/// The window sizes every picture is looked at in: the main window's default and a large screen's.
const VX::GP::Point s_aViewSizes[] = {{1000, 700}, {1600, 1000}};

class PictureEndToEndTest : public EditorEndToEnd::EditorEndToEndTest
{
protected:
    /// Shows the model's picture (its first controller of that name) on the device section that holds the
    /// control `id`; the control's element, null when no section shows it. `model` receives the model.
    VX::AssignableWidgetBase* showControl(const std::string& modelName, const std::string& id,
                                          VX::Model*& model)
    {
        model = nullptr;
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        unsigned index = 0;
        while (index < manager->getNumControllers() &&
               manager->getControllerAtIndex(int(index))->getName() != modelName)
            ++index;
        if (index >= manager->getNumControllers())
            return nullptr;
        manager->selectController(index);
        model = manager->getControllerAtIndex(int(index))->getModel();
        m_pWindow->refresh();
        m_pWindow->refresh();
        const std::shared_ptr<VX::ControllerWidget> picture = m_pWindow->main().getShownPicture();
        if (!picture)
            return nullptr;
        for (unsigned section = 0; section < std::max(model->getNumberOfDeviceSections(), 1u); ++section)
        {
            model->selectDeviceSection(section);
            m_pWindow->refresh();
            std::vector<VX::AssignableWidgetBase*> elements;
            collectShownElements(*picture, elements);
            for (VX::AssignableWidgetBase* candidate : elements)
                if (candidate->getAssignmentName() == id)
                    return candidate;
        }
        return nullptr;
    }

    /// Every model's picture (the first unit of a model edited several at once), each device section, at
    /// each window size: `view` runs on each, named "<model>-<section>-<width>x<height>"; with `only`, on
    /// the models it answers true for.
    void forEveryPictureView(const std::function<void(const std::string&)>& view,
                             const std::function<bool(const std::string&)>& only = nullptr)
    {
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        for (const VX::GP::Point size : s_aViewSizes)
        {
            m_pWindow->resize(size);
            std::set<std::string> models;
            for (unsigned index = 0; index < manager->getNumControllers(); ++index)
            {
                VX::IController* controller = manager->getControllerAtIndex(int(index));
                if (!models.insert(controller->getName()).second || (only && !only(controller->getName())))
                    continue;
                manager->selectController(index);
                VX::Model& model = *controller->getModel();
                for (unsigned section = 0; section < std::max(model.getNumberOfDeviceSections(), 1u);
                     ++section)
                {
                    model.selectDeviceSection(section);
                    m_pWindow->refresh();
                    m_pWindow->refresh();
                    std::string name = controller->getName();
                    std::replace(name.begin(), name.end(), ' ', '_');
                    view(name + "-" + std::to_string(section) + "-" + std::to_string(size.x) + "x" +
                         std::to_string(size.y));
                }
            }
        }
    }
};

} // namespace

TEST_F(PictureEndToEndTest, AClickOnAControlDrawsItsSelectionOnEveryModel)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    // Every label shown, so that only the selection's look tells the clicked control apart.
    m_pApp->setShowAllLabels(1);
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    std::set<std::string> models;
    for (unsigned index = 0; index < manager->getNumControllers(); ++index)
    {
        VX::IController* controller = manager->getControllerAtIndex(int(index));
        // One unit of each model: the further units of a model edited several at once show the same picture.
        if (!models.insert(controller->getName()).second)
            continue;
        SCOPED_TRACE(controller->getDisplayName());
        manager->selectController(index);
        m_pWindow->main().onLabelVisibilityChanged();
        m_pWindow->refresh();
        m_pWindow->refresh();
        const std::shared_ptr<VX::ControllerWidget> picture = m_pWindow->main().getShownPicture();
        ASSERT_NE(picture, nullptr);
        VX::Model& model = *controller->getModel();

        // An unselected control that lies whole in the visible picture area.
        const VX::GP::Rect area = MainWindowRig::rectOf(*m_pWindow->main().getControllerStack()->getParent());
        std::vector<VX::AssignableWidgetBase*> elements;
        collectShownElements(*picture, elements);
        VX::AssignableWidgetBase* target = nullptr;
        const std::vector<std::string> before = selectedNames(model);
        for (VX::AssignableWidgetBase* element : elements)
        {
            VX::GP::Rect rect = MainWindowRig::rectOf(*element);
            const bool selected =
                std::find(before.begin(), before.end(), element->getAssignmentName()) != before.end();
            // A click lands on this control alone: no other control reaches over its label's centre.
            const VX::GP::Point centre = centreOf(MainWindowRig::rectOf(*element->getTextEdit()));
            const bool alone = std::none_of(
                elements.begin(), elements.end(),
                [&](const VX::AssignableWidgetBase* other)
                { return other != element && MainWindowRig::rectOf(*other).contains(centre.x, centre.y); });
            if (!selected && alone && contains(area, rect))
            {
                target = element;
                break;
            }
        }
        ASSERT_NE(target, nullptr) << elements.size() << " controls shown, none unselected in the window";
        const std::string id = target->getAssignmentName();
        VX::GP::Rect rect = MainWindowRig::rectOf(*target);
        const VX::GP::Rect framed{rect.x1 - 3, rect.y1 - 3, rect.x2 + 3, rect.y2 + 3};
        const std::vector<std::uint32_t> unselected = pixelsOf(m_pWindow->picture(), framed);

        m_pWindow->click(centreOf(MainWindowRig::rectOf(*target->getTextEdit())));
        m_pWindow->refresh();

        EXPECT_EQ(selectedNames(model), std::vector<std::string>{id});
        const std::size_t changed = differingPixels(unselected, pixelsOf(m_pWindow->picture(), framed));
        // A selection look at least as large as a 2-pixel ring around the smaller side.
        const std::size_t least = std::size_t(2 * std::min(rect.getWidth(), rect.getHeight()));
        EXPECT_GE(changed, least) << id << ": " << changed << " pixels changed around " << rect.getWidth()
                                  << "x" << rect.getHeight();
    }
}

// A selected control is named as people read it: the inspector's heading shows the name the model's
// template gives the control where it gives one (the words of the id where it gives none), never the id
// the templates store; the picture shows the control's label and the caption its face is given.
TEST_F(PictureEndToEndTest, TheHeadingAndThePictureNameASelectedControlOnEveryModel)
{
    struct tRow
    {
        const char* model;
        const char* id;
        const char* heading;
        /// The name the DJ pictures show beside the control's drawing (the heading's words less the side);
        /// null where the picture shows none.
        const char* face;
    };
    namespace D = VX::HWL2::Deckora;
    const tRow rows[] = {
        {"Deckora Trelkin R3 MK2", D::TrelkinR3MK2::BUTTON_PLAY_A_ID, "Play A", "Play A"},
        {"Deckora Trelkin R3 MK2", D::TrelkinR3MK2::POTI_VOLUME_ID, "Volume", "Volume"},
        {"Deckora Trelkin R5 MK2", D::TrelkinR5MK2::BUTTON_PITCHDN_AC_ID, "Drift A/C", "Drift A/C"},
        {"Deckora Trelkin R9", D::TrelkinR9::BTN_PLAY_BUTTON_LEFT_ID, "Left Play", "Play"},
        // The template's name drops the side and keeps the kind's "Tst": the heading has the one and not
        // the other.
        {"Deckora Trelkin R9", D::TrelkinR9::TST_TOUCHSTRIP_LEFT_ID, "Left Touchstrip", "Touchstrip"},
        {"Deckora Trelkin P4", D::TrelkinP4::DIAL_TURN_ID, "Dial", "Dial"},
        {"Deckora Trelkin M4", D::TrelkinM4::POTI_LEFT_FADER_ID, "Fader A", "Fader A"},
        // Templates that give no names: the id's words, its kind abbreviation left out, the side first.
        {"Deckora Trelkin R6", D::TrelkinR6::BUTTON_PLAY_LEFT_ID, "Left Play", "Play"},
        {"Deckora Trelkin R3", D::TrelkinR3::KNOB_MXS_K2_ID, "Cue Mix", "Cue Mix"},
        {"Deckora Trelkin R5", D::TrelkinR5::KNOB_MXS_K2_ID, "HP Mix", "HP Mix"},
        {"Deckora Trelkin R5", D::TrelkinR5::KNOB_MXS_K4_ID, "Mic Vol", "Mic Vol"},
        {"Grovelle Halvar", VX::HWL2::GrovelleHalvar::BUTTON_TRNSPSELECT_ID, "Events", nullptr},
        {"Grovelle Controller", VX::HWL2::Grovelle::KEYBOARD_ID, "Pad Mode", nullptr},
        {"Grovelle Zentro", VX::HWL2::GrovelleZentro::BUTTON_VARIATION_ID, "Note", nullptr},
    };
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    m_pApp->setShowAllLabels(1);
    const VX::TWL::Label& heading = *m_pWindow->main().getAssignmentPanel()->getControlNameLabel();
    for (const tRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.model) + " " + row.id);
        VX::Model* shownModel = nullptr;
        VX::AssignableWidgetBase* element = showControl(row.model, row.id, shownModel);
        ASSERT_NE(shownModel, nullptr);
        VX::Model& model = *shownModel;
        m_pWindow->main().onLabelVisibilityChanged();
        // The inspector's assignment tab, where the heading is laid out and painted.
        m_pWindow->main().selectInspectorTab(2, m_pWindow->main().getInspectorTabs());
        ASSERT_NE(element, nullptr) << "not shown in any section";
        model.setAssignmentSelectionTo(row.id);
        m_pWindow->refresh();
        m_pWindow->refresh();

        EXPECT_EQ(heading.getText(), row.heading);
        ASSERT_TRUE(shown(heading)) << "the assignment tab shows the heading";
        EXPECT_EQ(drawnText(heading), row.heading) << "drawn whole";
        const std::string label = labelText(*element);
        EXPECT_FALSE(label.empty()) << "the picture shows the control's label";
        EXPECT_EQ(label, model.getAssignmentLabel(row.id));
        EXPECT_NE(label, row.id);
        if (row.face != nullptr)
            withShownName(*element,
                          [&](const VX::TWL::Widget* shownBy, const std::string& name, const std::string&)
                          {
                              EXPECT_NE(shownBy, nullptr);
                              EXPECT_EQ(name, row.face);
                          });
    }
}

/// Whether the widget and every ancestor are active: drawn, where a stack keeps its other layers visible
/// but inactive under the top one.
bool drawn(const VX::TWL::Widget& widget)
{
    for (const VX::TWL::Widget* w = &widget; w != nullptr; w = w->getParent().get())
        if (!w->isActive())
            return false;
    return true;
}

/// Whether a word runs two words together as the templates' ids do: a capital after a small letter
/// ("PlayA", "TstTouchstrip") or a word after a number ("1Knob").
bool runsWordsTogether(const std::string& text)
{
    const auto is = [&](std::size_t i, int (*test)(int))
    { return i < text.size() && test(static_cast<unsigned char>(text[i])) != 0; };
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if ((is(i, std::islower) && is(i + 1, std::isupper)) ||
            (is(i, std::isdigit) && is(i + 1, std::isupper) && is(i + 2, std::islower)))
            return true;
    return false;
}

// Every drawn control of every model, each section, selected as a click on it selects it: the heading shows
// that control's name in words (the name the template gives it, or its id's), also where the template has no
// assignment for it, never the heading of the control selected before; drawn whole, never the id the
// templates store nor the template's run-together name (except where either is one word). (A longer name
// is cut in the middle, as the heading cuts any long text.) On the DJ pictures each control shows that
// name too, drawn whole.
TEST_F(PictureEndToEndTest, EveryControlsHeadingIsItsNameInWordsOnEveryModel)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    const VX::TWL::Label& heading = *m_pWindow->main().getAssignmentPanel()->getControlNameLabel();
    const VX::TWL::TextEdit& nameEdit = *m_pWindow->main().getAssignmentPanel()->getNameEdit();
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    std::set<std::string> models;
    std::vector<std::string> faults;
    std::size_t controls = 0;
    std::size_t named = 0;
    std::size_t unassigned = 0;
    for (unsigned index = 0; index < manager->getNumControllers(); ++index)
    {
        VX::IController* controller = manager->getControllerAtIndex(int(index));
        if (!models.insert(controller->getName()).second)
            continue;
        manager->selectController(index);
        m_pWindow->main().selectInspectorTab(2, m_pWindow->main().getInspectorTabs());
        VX::Model& model = *controller->getModel();
        const std::shared_ptr<VX::ControllerWidget> picture = m_pWindow->main().getShownPicture();
        ASSERT_NE(picture, nullptr) << controller->getName();
        for (unsigned section = 0; section < std::max(model.getNumberOfDeviceSections(), 1u); ++section)
        {
            model.selectDeviceSection(section);
            m_pWindow->refresh();
            std::vector<VX::AssignableWidgetBase*> elements;
            collectShownElements(*picture, elements);
            for (VX::AssignableWidgetBase* element : elements)
            {
                const std::string id = element->getAssignmentName();
                // Only what a click can reach: the controls of the section shown, not those of the
                // sections under it.
                if (!drawn(*element))
                    continue;
                std::string templateName;
                if (!model.getAssignmentDisplayName(id, templateName))
                    templateName.clear();
                ++controls;
                model.setOrAddAssignmentSelection(id, VX::IAssignmentSupport::eSelectReplace);
                m_pWindow->refresh();
                const std::string where = controller->getName() + " " + id + ": ";
                const std::string text = heading.getText();
                const std::string expected = model.getReadableAssignmentName(id);
                if (!heading.isVisible() || heading.getSize().x <= 0)
                    faults.push_back(where + "the heading is not shown");
                else if (text.empty())
                    faults.push_back(where + "an empty heading");
                else if (text != expected)
                    faults.push_back(where + "the heading reads \"" + text + "\", not \"" + expected + "\"");
                else if (runsWordsTogether(text) || (text == id && runsWordsTogether(id)) ||
                         (text == templateName && runsWordsTogether(templateName)))
                    faults.push_back(where + "\"" + text + "\" is an id, not a name in words");
                else if (drawnText(heading) != text)
                    faults.push_back(where + "\"" + text + "\" drawn as \"" + drawnText(heading) + "\"");
                // Without an assignment there is nothing to edit, and no earlier control's label shows.
                unassigned += model.getUnassignedControl().empty() ? 0u : 1u;
                if (!model.getUnassignedControl().empty() &&
                    (nameEdit.isEnabled() || !nameEdit.getText().empty()))
                    faults.push_back(where + "no assignment, yet the name edit is enabled or holds \"" +
                                     nameEdit.getText() + "\"");
                if (s_setDJPictures.count(controller->getName()) == 0)
                    continue;
                ++named;
                const std::string caption = VX::getPictureCaption(model.getReadableAssignmentName(id));
                withShownName(
                    *element,
                    [&](const VX::TWL::Widget* shownBy, const std::string& name, const std::string& drawn)
                    {
                        if (shownBy == nullptr || !shown(*shownBy) || shownBy->getSize().x <= 0)
                            faults.push_back(where + "no name shown on the picture");
                        else if (name != caption)
                            faults.push_back(where + "the picture shows \"" + name + "\", not \"" + caption +
                                             "\"");
                        else if (runsWordsTogether(name))
                            faults.push_back(where + "the picture's \"" + name +
                                             "\" is an id, not a name in words");
                        else if (drawn != name)
                            faults.push_back(where + "the picture's \"" + name + "\" drawn as \"" + drawn +
                                             "\"");
                    });
            }
        }
    }
    EXPECT_GT(controls, 0u);
    EXPECT_GT(named, 0u);
    EXPECT_GT(unassigned, 0u) << "a drawn control without assignment (the R9's curve knob)";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n"
                                << [&]
    {
        std::string text;
        for (const std::string& fault : faults)
            text += fault + "\n";
        return text;
    }();
}

// The R9's crossfader curve knob is drawn on the mixer but shapes the device's own crossfader, so no
// assignment reaches it: a click on it names it in the heading, not the control selected before, leaves
// nothing to edit and says why, and the picture marks it as the clicked control, labelled "No MIDI".
TEST_F(PictureEndToEndTest, AClickOnTheR9sCurveKnobNamesItWithNothingToEdit)
{
    namespace R9 = VX::HWL2::Deckora::TrelkinR9;
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    m_pApp->setShowAllLabels(1);
    VX::Model* shownModel = nullptr;
    VX::AssignableWidgetBase* curve = showControl("Deckora Trelkin R9", R9::KNB_XF_CURVEF2_ID, shownModel);
    ASSERT_NE(shownModel, nullptr);
    ASSERT_NE(curve, nullptr);
    VX::Model& model = *shownModel;
    // The mixer's section, where the knob is drawn.
    for (unsigned section = 0; section < model.getNumberOfDeviceSections() && !drawn(*curve); ++section)
    {
        model.selectDeviceSection(section);
        m_pWindow->refresh();
    }
    ASSERT_TRUE(drawn(*curve));
    m_pWindow->main().onLabelVisibilityChanged();
    m_pWindow->main().selectInspectorTab(2, m_pWindow->main().getInspectorTabs());
    const VX::MidiAssignmentPanel& panel = *m_pWindow->main().getAssignmentPanel();
    model.setOrAddAssignmentSelection(R9::XFD_CROSSFADER_MIXER_ID, VX::IAssignmentSupport::eSelectReplace);
    m_pWindow->refresh();
    m_pWindow->refresh();
    ASSERT_EQ(panel.getControlNameLabel()->getText(),
              model.getReadableAssignmentName(R9::XFD_CROSSFADER_MIXER_ID));
    ASSERT_TRUE(panel.getNameEdit()->isEnabled());

    m_pWindow->click(centreOf(MainWindowRig::rectOf(*curve->getTextEdit())));
    m_pWindow->refresh();

    EXPECT_EQ(model.getUnassignedControl(), R9::KNB_XF_CURVEF2_ID);
    EXPECT_TRUE(selectedNames(model).empty());
    EXPECT_EQ(panel.getControlNameLabel()->getText(), "Xf Curvef 2");
    EXPECT_EQ(drawnText(*panel.getControlNameLabel()), "Xf Curvef 2") << "drawn whole";
    EXPECT_FALSE(panel.getNameEdit()->isEnabled());
    EXPECT_EQ(panel.getNameEdit()->getText(), "");
    EXPECT_FALSE(panel.getValueEditWidget()->isActive());
    EXPECT_TRUE(panel.getNoAssignmentHint()->isVisible()) << "the panel says why nothing is left to edit";
    EXPECT_NE(panel.getNoAssignmentHint()->getText().find("no MIDI"), std::string::npos);
    EXPECT_EQ(labelText(*curve), VX::IAssignmentSupport::s_szDeviceOwnLabel)
        << "labelled, as its neighbours are, with what it sends";
    const std::string* selected = curve->getAttribute("selected");
    EXPECT_TRUE(selected != nullptr && *selected == "true") << "the picture marks the clicked knob";

    const std::filesystem::path gallery =
        std::filesystem::path(VX_MAPWRIGHT_ARTEFACT_DIR).parent_path() / "gallery";
    std::filesystem::create_directories(gallery);
    const auto png = VX::UIA::Testing::encodePng(m_pWindow->picture());
    std::ofstream(gallery / "R9-curve-knob-clicked.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// The models are walked in two halves (every other model), each a test of its own: the walk is the longest
// of the editor's tests, and as two it spreads over the shards that run side by side.
class PictureScrollTest : public PictureEndToEndTest, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(PictureScrollTest, AtTheDefaultSizeThePictureAreaScrollsToItsFarthestControls)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    ASSERT_EQ(m_pWindow->picture().getWidth(), 1000);
    ASSERT_EQ(m_pWindow->picture().getHeight(), 700);
    VX::MainWidget& main = m_pWindow->main();
    const auto vertical =
        std::dynamic_pointer_cast<VX::TWL::Scrollbar>(findNamed(main, "ControllerScrollBar"));
    const auto horizontal =
        std::dynamic_pointer_cast<VX::TWL::Scrollbar>(findNamed(main, "ControllerHScrollBar"));
    ASSERT_TRUE(vertical && horizontal);
    // The area the picture shows in: the stack below the strip it keeps above the picture (the labels
    // switch's), the bars' room included.
    const VX::GP::Rect stack = MainWindowRig::rectOf(*main.getControllerStack());
    const VX::GP::Rect panel{stack.x1, stack.y1 + main.getControllerStack()->getMargin().top, stack.x2,
                             stack.y2};

    // As a user does it: the pointer over a part of the picture where no control lies (a knob would take
    // the wheel for itself), then the wheel turned until its bar moves no further.
    auto wheelToEnd = [&](const VX::TWL::Scrollbar& bar, std::uint32_t axis,
                          const std::vector<VX::AssignableWidgetBase*>& elements)
    {
        for (int turn = 0; turn < 400; ++turn)
        {
            std::optional<VX::GP::Point> free;
            for (int y = panel.y1 + 2; y < panel.y2 - 20 && !free; y += 7)
                for (int x = panel.x1 + 2; x < panel.x2 - 20 && !free; x += 7)
                    if (std::none_of(elements.begin(), elements.end(),
                                     [&](const VX::AssignableWidgetBase* element)
                                     { return MainWindowRig::rectOf(*element).contains(x, y); }))
                        free = VX::GP::Point{x, y};
            ASSERT_TRUE(free.has_value()) << "controls cover the whole area";
            const int before = bar.getValue();
            m_pWindow->moveTo(*free);
            m_pWindow->wheel(*free, 3, axis);
            m_pWindow->refresh();
            if (bar.getValue() == before)
                break;
        }
    };

    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    std::set<std::string> models;
    std::set<std::string> scrolled;
    std::set<std::string> visited;
    for (unsigned index = 0; index < manager->getNumControllers(); ++index)
    {
        VX::IController* controller = manager->getControllerAtIndex(int(index));
        if (!models.insert(controller->getName()).second)
            continue;
        if ((models.size() - 1) % 2 != GetParam())
            continue;
        visited.insert(controller->getName());
        SCOPED_TRACE(controller->getDisplayName());
        manager->selectController(index);
        m_pWindow->refresh();
        m_pWindow->refresh();
        const std::shared_ptr<VX::ControllerWidget> picture = main.getShownPicture();
        ASSERT_NE(picture, nullptr);
        const VX::GP::Rect whole = MainWindowRig::rectOf(*picture);
        const bool taller = vertical->isActive() && vertical->isVisible();
        const bool wider = horizontal->isActive() && horizontal->isVisible();
        // A bar shows exactly while the picture does not fit the room the bars leave (below the strip of the
        // labels switch); otherwise the picture fills the area.
        EXPECT_EQ(taller, whole.getHeight() > panel.getHeight() - (wider ? horizontal->getSize().y : 0));
        EXPECT_EQ(wider, whole.getWidth() > panel.getWidth() - (taller ? vertical->getSize().x : 0));
        if (!taller && !wider)
        {
            EXPECT_TRUE(contains(whole, panel) && contains(panel, whole)) << "the picture fills the area";
            continue;
        }
        scrolled.insert(controller->getName());
        for (const auto& bar : {vertical, horizontal})
        {
            if (bar->isActive())
            {
                EXPECT_TRUE(contains(stack, MainWindowRig::rectOf(*bar))) << bar->getId().str();
                // The thumb reads as one piece: along its middle, inside its frame, it paints one colour
                // (a mark drawn across it like the arrow buttons splits it into what look like two thumbs).
                const VX::GP::Rect thumb = MainWindowRig::rectOf(*bar->getSlider()->getThumb());
                const bool across = bar == horizontal;
                const VX::GP::Rect middle = across
                                                ? VX::GP::Rect{thumb.x1 + 1, (thumb.y1 + thumb.y2) / 2,
                                                               thumb.x2 - 1, (thumb.y1 + thumb.y2) / 2 + 1}
                                                : VX::GP::Rect{(thumb.x1 + thumb.x2) / 2, thumb.y1 + 1,
                                                               (thumb.x1 + thumb.x2) / 2 + 1, thumb.y2 - 1};
                const std::optional<std::uint32_t> colour =
                    VX::UIA::Testing::dominantColour(m_pWindow->picture(), middle);
                ASSERT_TRUE(colour.has_value()) << bar->getId().str();
                EXPECT_EQ(VX::UIA::Testing::checkFilled(m_pWindow->picture(), middle, *colour), "")
                    << bar->getId().str();
            }
        }

        // The control reaching farthest towards the picture's far corner (or edge).
        std::vector<VX::AssignableWidgetBase*> elements;
        collectShownElements(*picture, elements);
        ASSERT_FALSE(elements.empty());
        const auto reach = [&](const VX::AssignableWidgetBase* element)
        {
            const VX::GP::Rect rect = MainWindowRig::rectOf(*element);
            return (taller ? rect.y2 : 0) + (wider ? rect.x2 : 0);
        };
        VX::AssignableWidgetBase* far =
            *std::max_element(elements.begin(), elements.end(),
                              [&](const VX::AssignableWidgetBase* a, const VX::AssignableWidgetBase* b)
                              { return reach(a) < reach(b); });
        const std::string id = far->getAssignmentName();

        if (taller)
            wheelToEnd(*vertical, 1, elements);
        if (wider)
            wheelToEnd(*horizontal, 0, elements);
        // The area the bars leave to the picture.
        VX::GP::Rect shown = panel;
        if (vertical->isActive())
            shown.x2 -= vertical->getSize().x;
        if (horizontal->isActive())
            shown.y2 -= horizontal->getSize().y;
        const VX::GP::Rect rect = MainWindowRig::rectOf(*far);
        EXPECT_TRUE(contains(shown, rect)) << id << " at (" << rect.x1 << "," << rect.y1 << ")-(" << rect.x2
                                           << "," << rect.y2 << ") after scrolling";
        // The picture's far edges reach the bars: nothing beyond them is left unseen.
        const VX::GP::Rect moved = MainWindowRig::rectOf(*picture);
        if (taller)
        {
            EXPECT_LE(moved.y2, shown.y2);
        }
        if (wider)
        {
            EXPECT_LE(moved.x2, shown.x2);
        }

        // The control there takes a click.
        m_pWindow->click(centreOf(MainWindowRig::rectOf(*far->getTextEdit())));
        m_pWindow->refresh();
        EXPECT_EQ(selectedNames(*controller->getModel()), std::vector<std::string>{id});
    }
    // The pictures the issue found clipped at this size.
    for (const char* name : {"Sonavex Trelkin L", "Grovelle Controller MK2", "Grovelle Halvar"})
    {
        ASSERT_EQ(models.count(name), 1u) << name << " is a model";
        if (visited.count(name) != 0)
        {
            EXPECT_EQ(scrolled.count(name), 1u) << name << " scrolls at 1000 x 700";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HalfOfTheModels, PictureScrollTest, ::testing::Values(0u, 1u));

// A control selected on the hardware is scrolled into view: at the default size the pictures are larger
// than their area; from either end of the bars' range, a control out of view comes into it whole.
TEST_F(PictureEndToEndTest, AControlAskedForScrollsIntoViewWhole)
{
    namespace D = VX::HWL2::Deckora;
    const std::pair<const char*, const char*> rows[] = {
        {"Deckora Trelkin R3 MK2", D::TrelkinR3MK2::BUTTON_PLAY_A_ID},
        {"Deckora Trelkin R9", D::TrelkinR9::BTN_PLAY_BUTTON_LEFT_ID},
        {"Deckora Trelkin R9", D::TrelkinR9::BTN_PLAY_BUTTON_RIGHT_ID},
        {"Grovelle Halvar", VX::HWL2::GrovelleHalvar::BUTTON_CHANNEL_ID},
    };
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    ASSERT_EQ(m_pWindow->picture().getWidth(), 1000);
    VX::MainWidget& main = m_pWindow->main();
    const auto vertical =
        std::dynamic_pointer_cast<VX::TWL::Scrollbar>(findNamed(main, "ControllerScrollBar"));
    const auto horizontal =
        std::dynamic_pointer_cast<VX::TWL::Scrollbar>(findNamed(main, "ControllerHScrollBar"));
    ASSERT_TRUE(vertical && horizontal);
    for (const auto& [modelName, id] : rows)
    {
        SCOPED_TRACE(std::string(modelName) + " " + id);
        VX::Model* model = nullptr;
        VX::AssignableWidgetBase* element = showControl(modelName, id, model);
        ASSERT_NE(element, nullptr) << "not shown in any section";
        const auto inView = [&]
        {
            VX::GP::Rect shownArea = MainWindowRig::rectOf(*main.getControllerStack()->getParent());
            if (vertical->isActive())
                shownArea.x2 -= vertical->getSize().x;
            if (horizontal->isActive())
                shownArea.y2 -= horizontal->getSize().y;
            return contains(shownArea, MainWindowRig::rectOf(*element));
        };
        std::size_t hidden = 0;
        for (const bool toEnd : {false, true})
        {
            for (const auto& bar : {vertical, horizontal})
                if (bar->isActive())
                    bar->setValue(toEnd ? bar->getMaxValue() : 0, true);
            m_pWindow->refresh();
            m_pWindow->refresh();
            if (inView())
                continue;
            ++hidden;
            main.scrollControlIntoView(id);
            m_pWindow->refresh();
            m_pWindow->refresh();
            EXPECT_TRUE(inView()) << (toEnd ? "from the end" : "from the start");
        }
        EXPECT_GT(hidden, 0u) << "the control is out of view at one end";
    }
}

// A DJ picture names all its controls in one font: a long name gets room from its plate, never a smaller
// font than its neighbours' (the R6's arrow keys, the R5's loop-out button).
TEST_F(PictureEndToEndTest, EachDJPictureNamesItsControlsInOneFont)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    VX::TWL::StyleSheetManager& sheets = *VX::TWL::ManagerContainer::get()->getStyleSheetManager();
    std::size_t models = 0;
    forEveryPictureView(
        [&](const std::string& view)
        {
            if (view.find("-1000x700") == std::string::npos)
                return;
            const std::shared_ptr<VX::ControllerWidget> picture = m_pWindow->main().getShownPicture();
            ASSERT_NE(picture, nullptr) << view;
            std::vector<VX::AssignableWidgetBase*> elements;
            collectShownElements(*picture, elements);
            // The font as its line height and the width it gives a sample text.
            std::set<std::pair<int, int>> fonts;
            std::string first;
            for (VX::AssignableWidgetBase* element : elements)
                if (laidOut(*element))
                    withShownName(
                        *element,
                        [&](const VX::TWL::Widget* shownBy, const std::string& name, const std::string&)
                        {
                            if (shownBy == nullptr || name.empty())
                                return;
                            const VX::UIA::Font* font = sheets.getDrawingCache(*shownBy).getFont();
                            ASSERT_NE(font, nullptr) << view << " " << name;
                            const auto signature =
                                std::pair{font->getCharHeight(), font->getStringWidth("Arrow Right D")};
                            if (fonts.insert(signature).second && fonts.size() > 1)
                                ADD_FAILURE() << view << ": \"" << name << "\" in another font than \""
                                              << first << "\"";
                            if (first.empty())
                                first = name;
                        });
            models += fonts.empty() ? 0u : 1u;
        },
        [](const std::string& model) { return s_setDJPictures.count(model) != 0; });
    EXPECT_GT(models, 0u);
}

/// The plates under `panel` (its controls' elements and the picture's own switches and legends named in
/// `own`), as laid out, top to bottom and left to right.
void collectPlates(const VX::TWL::Widget& panel, const std::set<std::string>& own,
                   std::vector<VX::GP::Rect>& out)
{
    for (const auto& child : panel.getChildren())
    {
        if (!laidOut(*child))
            continue;
        if (dynamic_cast<const VX::AssignableWidgetBase*>(child.get()) != nullptr ||
            own.count(child->getId().str()) != 0)
            out.push_back(MainWindowRig::rectOf(*child));
        else
            collectPlates(*child, own, out);
    }
}

// The rows of the hand-built DJ pictures line up: a row's plates (the shift switch and the printed legend
// among them) share their top and foot, a row runs no further than the picture's other rows, and two
// columns side by side keep their rows at the same heights.
TEST_F(PictureEndToEndTest, TheHandBuiltDJPicturesKeepTheirRowsInLine)
{
    struct tCase
    {
        const char* model;
        const char* panel;
        /// The panel whose rows' right end this one keeps; null: none.
        const char* widthOf;
        /// A column whose plates stand level with the panel's, one by one; null: the panel is a row.
        const char* besideColumn;
    };
    const tCase cases[] = {
        {"Deckora Trelkin P4", "Button1Panel", "KnobPanel", nullptr},
        {"Deckora Trelkin P4", "Button2Panel", "KnobPanel", nullptr},
        {"Deckora Trelkin P4", "PadRow1Panel", "KnobPanel", nullptr},
        {"Deckora Trelkin K2", "PageEncoderUpper", nullptr, nullptr},
        {"Deckora Trelkin K2", "PageEncoderLower", nullptr, nullptr},
        {"Deckora Trelkin K2", "PageFXAButtons", nullptr, "PageFXAKnobs"},
        {"Deckora Trelkin K2", "PageFXBButtons", nullptr, "PageFXBKnobs"},
    };
    const std::set<std::string> own = {"ShiftButton", "HotcueLabel"};
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.model) + " " + c.panel);
        VX::Model* model = nullptr;
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        for (unsigned index = 0; index < manager->getNumControllers() && model == nullptr; ++index)
            if (manager->getControllerAtIndex(int(index))->getName() == c.model)
            {
                manager->selectController(index);
                model = manager->getControllerAtIndex(int(index))->getModel();
            }
        ASSERT_NE(model, nullptr);
        m_pWindow->refresh();
        m_pWindow->refresh();
        const std::shared_ptr<VX::ControllerWidget> picture = m_pWindow->main().getShownPicture();
        ASSERT_NE(picture, nullptr);
        const auto panel = findNamed(*picture, c.panel);
        ASSERT_NE(panel, nullptr);
        std::vector<VX::GP::Rect> plates;
        collectPlates(*panel, own, plates);
        ASSERT_GE(plates.size(), 2u);
        if (c.besideColumn == nullptr)
        {
            for (const VX::GP::Rect& plate : plates)
            {
                EXPECT_EQ(plate.y1, plates.front().y1)
                    << "a plate at x " << plate.x1 << " out of the row's top";
                EXPECT_EQ(plate.y2, plates.front().y2)
                    << "a plate at x " << plate.x1 << " out of the row's foot";
            }
        }
        else
        {
            const auto column = findNamed(*picture, c.besideColumn);
            ASSERT_NE(column, nullptr);
            std::vector<VX::GP::Rect> beside;
            collectPlates(*column, own, beside);
            ASSERT_EQ(beside.size(), plates.size());
            for (std::size_t row = 0; row < plates.size(); ++row)
            {
                EXPECT_EQ(plates[row].y1, beside[row].y1) << "row " << row;
                EXPECT_EQ(plates[row].y2, beside[row].y2) << "row " << row;
            }
        }
        if (c.widthOf != nullptr)
        {
            const auto reference = findNamed(*picture, c.widthOf);
            ASSERT_NE(reference, nullptr);
            std::vector<VX::GP::Rect> others;
            collectPlates(*reference, own, others);
            ASSERT_FALSE(others.empty());
            EXPECT_EQ(plates.front().x1, others.front().x1) << "the row starts where the others do";
            EXPECT_EQ(plates.back().x2, others.back().x2) << "the row ends where the others do";
        }
    }
}

// The M4's labels all lie in one place of their plates: in the strip at the plate's foot, their text
// centred across the plate, the same distance from its sides and foot on every plate.
TEST_F(PictureEndToEndTest, TheM4sLabelsLieInOnePlaceOfTheirPlates)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    m_pApp->setShowAllLabels(1);
    VX::Model* model = nullptr;
    ASSERT_NE(showControl("Deckora Trelkin M4", VX::HWL2::Deckora::TrelkinM4::BUTTON_LEFT_C_ID, model),
              nullptr);
    m_pWindow->main().onLabelVisibilityChanged();
    m_pWindow->refresh();
    m_pWindow->refresh();
    VX::TWL::StyleSheetManager& sheets = *VX::TWL::ManagerContainer::get()->getStyleSheetManager();
    std::vector<VX::AssignableWidgetBase*> elements;
    collectShownElements(*m_pWindow->main().getShownPicture(), elements);
    ASSERT_FALSE(elements.empty());
    std::optional<int> foot;
    for (VX::AssignableWidgetBase* element : elements)
    {
        SCOPED_TRACE(element->getAssignmentName());
        const VX::GP::Rect plate = MainWindowRig::rectOf(*element);
        const VX::GP::Rect label = MainWindowRig::rectOf(*element->getTextEdit());
        const int fromFoot = plate.y2 - label.y2;
        if (!foot)
            foot = fromFoot;
        EXPECT_EQ(fromFoot, *foot) << "the label at " << label.y1 << ".." << label.y2 << " of the plate's "
                                   << plate.y1 << ".." << plate.y2;
        EXPECT_EQ(label.x1 - plate.x1, plate.x2 - label.x2) << "the label's box centred across the plate";
        EXPECT_EQ(sheets.getDrawingCache(*element->getTextEdit()->getButton()).getHorizontalAlignment(),
                  VX::TWL::eAlignCenter)
            << "\"" << labelText(*element) << "\" centred in its box";
    }
}

TEST_F(PictureEndToEndTest, AnEditedNumberShowsOnTheLabelInTheNextPaint)
{
    ASSERT_TRUE(start());
    makeControllers(programRow("Deckora Trelkin R9"));
    openMainWindow();
    const std::shared_ptr<VX::ControllerWidget> picture = m_pWindow->main().getShownPicture();
    ASSERT_NE(picture, nullptr);
    VX::Model& model = *VX::ControllerManager::getInstance()->getControllerAtIndex(0)->getModel();

    std::vector<VX::AssignableWidgetBase*> elements;
    collectShownElements(*picture, elements);
    VX::AssignableWidgetBase* play = nullptr;
    for (VX::AssignableWidgetBase* element : elements)
        if (element->getAssignmentName() == VX::HWL2::Deckora::TrelkinR9::BTN_PLAY_BUTTON_LEFT_ID)
            play = element;
    ASSERT_NE(play, nullptr);
    model.setAssignmentSelectionTo(play->getAssignmentName());
    m_pWindow->refresh();
    const std::string old = labelText(*play);
    ASSERT_NE(old.find("10"), std::string::npos) << old;

    // As the inspector's number edit does it; then one paint, no event handled in between.
    model.setSelectedAssignmentMidiID(55, VX::IAssignmentSupport::eActionMain);
    m_pWindow->refresh();
    EXPECT_EQ(labelText(*play), model.getAssignmentLabel(play->getAssignmentName()));
    EXPECT_NE(labelText(*play).find("55"), std::string::npos) << labelText(*play);
}

TEST_F(PictureEndToEndTest, TheGalleryHoldsEveryModelAndSectionAtBothSizes)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    const std::filesystem::path gallery =
        std::filesystem::path(VX_MAPWRIGHT_ARTEFACT_DIR).parent_path() / "gallery";
    std::filesystem::create_directories(gallery);
    std::size_t written = 0;
    forEveryPictureView(
        [&](const std::string& name)
        {
            const auto png = VX::UIA::Testing::encodePng(m_pWindow->picture());
            const std::filesystem::path file = gallery / (name + ".png");
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            EXPECT_GT(std::filesystem::file_size(file), 0u) << file;
            ++written;
        });
    std::set<std::string> models;
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    for (unsigned index = 0; index < manager->getNumControllers(); ++index)
        models.insert(manager->getControllerAtIndex(int(index))->getName());
    EXPECT_GE(written, 2 * models.size()) << "every model at both sizes";

    // Every picture with every label shown beside every name, as "<view>-labels.png".
    m_pApp->setShowAllLabels(1);
    std::size_t labelled = 0;
    forEveryPictureView(
        [&](const std::string& name)
        {
            m_pWindow->main().onLabelVisibilityChanged();
            m_pWindow->refresh();
            m_pWindow->refresh();
            const auto png = VX::UIA::Testing::encodePng(m_pWindow->picture());
            std::ofstream(gallery / (name + "-labels.png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            ++labelled;
        });
    EXPECT_EQ(labelled, written);
}

// The audit of every view, each inspector tab shown.
TEST_F(PictureEndToEndTest, TheLayoutAuditFindsNoFaultInAnyView)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    std::vector<VX::TESTING::tLayoutFault> faults;
    forEveryPictureView(
        [&](const std::string& name)
        {
            for (int tab = 0; tab < 3; ++tab)
            {
                m_pWindow->main().selectInspectorTab(tab, m_pWindow->main().getInspectorTabs());
                m_pWindow->refresh();
                m_pWindow->refresh();
                for (VX::TESTING::tLayoutFault& fault : m_pWindow->audit())
                {
                    fault.path = name + " tab " + std::to_string(tab) + ": " + fault.path;
                    faults.push_back(std::move(fault));
                }
            }
        });
    EXPECT_TRUE(faults.empty()) << VX::TESTING::describe(faults);
}

/// The family of pictures a model belongs to: the groove boxes, the DJ controllers and the keyboards.
std::string familyOf(const std::string& model)
{
    if (model.rfind("Grovelle", 0) == 0)
        return "GrooveBoxes";
    return s_setDJPictures.count(model) != 0 ? "DJ" : "Keyboards";
}

// Each family of pictures is a test of its own: the walk is long, and the families' pictures are built
// apart.
class PictureAuditTest : public PictureEndToEndTest, public ::testing::WithParamInterface<const char*>
{
};

// The pictures alone: every model of the family, section and window size, the faults inside the picture
// widget (the area's scroll bars, the label switch and the inspector are the view's, audited above), and
// the picture's controls: every caption whole on its plate, every cap named, every control named and
// selectable, every label that is to show drawn; every control within the reach of the area's bars, and
// the section's heading and selection in its first view.
TEST_P(PictureAuditTest, TheLayoutAuditFindsNoFaultInAnyPicture)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    const std::string family = GetParam();
    const std::string inPicture = "MainWidget/ControllerPanel/Controller/";
    std::vector<VX::TESTING::tLayoutFault> faults;
    std::size_t views = 0;
    // As the editor starts (the selected control's label alone), then with every label shown.
    for (const int labels : {0, 1})
    {
        m_pApp->setShowAllLabels(labels);
        forEveryPictureView(
            [&](const std::string& name)
            {
                ++views;
                // The view as the section opened, before anything moves it.
                std::vector<VX::TESTING::tLayoutFault> found = m_pWindow->auditFirstView();
                // The pages tab brings the picture's page sets to the template's (its switches give way to
                // their printed keys), as the application's events do in time.
                VX::MainWidget& main = m_pWindow->main();
                main.selectInspectorTab(VX::MainWidget::eTabPages, main.getInspectorTabs());
                m_pWindow->refresh();
                main.selectInspectorTab(VX::MainWidget::eTabTemplates, main.getInspectorTabs());
                main.onLabelVisibilityChanged();
                m_pWindow->refresh();
                m_pWindow->refresh();
                for (VX::TESTING::tLayoutFault& fault : m_pWindow->auditReach())
                    found.push_back(std::move(fault));
                for (VX::TESTING::tLayoutFault& fault : m_pWindow->audit())
                    if (fault.path.rfind(inPicture, 0) == 0)
                        found.push_back(std::move(fault));
                for (VX::TESTING::tLayoutFault& fault : m_pWindow->auditControls())
                    found.push_back(std::move(fault));
                for (VX::TESTING::tLayoutFault& fault : found)
                {
                    fault.path = name + (labels ? " labels" : "") + ": " + fault.path;
                    faults.push_back(std::move(fault));
                }
            },
            [&](const std::string& model) { return familyOf(model) == family; });
    }
    EXPECT_GT(views, 0u);
    EXPECT_TRUE(faults.empty()) << VX::TESTING::describe(faults);
}

INSTANTIATE_TEST_SUITE_P(EachFamily, PictureAuditTest, ::testing::Values("GrooveBoxes", "DJ", "Keyboards"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return info.param; });

// A text planted in the inspector's tab bar, in a box too small for it: each kind of widget that draws text
// is measured as it draws it (a knob's caption beside its value, every line of a text with line breaks, a
// multi-line label's broken lines); a text that fits its box is no fault. A panel whose last row lies past
// its height shows that row cut: the row is reported outside.
TEST_F(PictureEndToEndTest, APlantedTooLargeTextFailsTheLayoutAudit)
{
    ASSERT_TRUE(start());
    makeControllers(programRow("Deckora Trelkin R9"));
    openMainWindow();
    const std::string longText = "A text far wider than the box it is given";
    const std::string message =
        "A message that is broken into several lines, since it is much wider than its "
        "box, which is one line high";
    // Two rows of a fixed size, one below the other, inside margins: the last row ends at the panel's
    // bottom edge, in the margin the toolkit does not draw children in.
    const auto panelOfRows = []
    {
        auto panel = std::make_shared<VX::TWL::Bar>();
        panel->style(VX::TWL::eAlignTopToBottom, nullptr);
        panel->setMargin(VX::TWL::Margin{4, 4, 4, 4});
        for (const char* row : {"FirstRow", "LastRow"})
        {
            auto label = std::make_shared<VX::TWL::Label>();
            panel->insertChild(label, row);
            label->style("Row", nullptr);
            label->setMinSize(VX::GP::Point{100, 20});
            label->setMaxSize(VX::GP::Point{100, 20});
        }
        return panel;
    };
    // A panel with the inspector's wrap switch (a picture of its own) at its left and a label `width` wide
    // placed by hand `x` pixels from the left, as high as the switch.
    const auto captionBy = [](const char* text, int x, int width)
    {
        auto panel = std::make_shared<VX::TWL::Bar>();
        panel->style(VX::TWL::eAlignLeftToRight, nullptr);
        // Placed by hand over the tab bar's start, where it shows.
        panel->setNoAlign(true);
        panel->setPos(VX::GP::Point{0, 0});
        panel->setSize(VX::GP::Point{60, 20});
        auto control = std::make_shared<VX::TWL::Switcher>();
        panel->insertChild(control, "WrapSwitch").style("", 0, 3, nullptr);
        control->setNoAlign(true);
        control->setPos(VX::GP::Point{0, 0});
        control->setSize(VX::GP::Point{32, 18});
        auto label = std::make_shared<VX::TWL::Label>();
        panel->insertChild(label, "Caption").style(text, nullptr);
        label->setNoAlign(true);
        label->setPos(VX::GP::Point{x, 0});
        label->setSize(VX::GP::Point{width, 18});
        return std::static_pointer_cast<VX::TWL::Widget>(panel);
    };
    struct tCase
    {
        const char* name;
        std::function<std::shared_ptr<VX::TWL::Widget>()> make;
        /// The kind of fault looked for and where, below the planted widget ("" for itself).
        const char* kind;
        const char* at;
        /// Whether the fault is there.
        bool faulty;
        /// The text the fault names.
        std::string reported;
        /// The box: `size`, or as wide and one line of its font high.
        VX::GP::Point size;
        bool oneLineHigh;
    };
    const tCase cases[] = {
        {"PlantedLabel",
         [&]
         {
             auto label = std::make_shared<VX::TWL::Label>();
             label->style(longText, nullptr);
             return label;
         },
         "text",
         "",
         true,
         longText,
         {40, 30},
         false},
        {"PlantedKnob",
         [&]
         {
             auto knob = std::make_shared<VX::TWL::Dragger>();
             knob->style(longText, 0, 128, VX::TWL::eAlignBottomToTop, nullptr, false);
             return knob;
         },
         "text",
         "",
         true,
         longText + " 0",
         {40, 30},
         false},
        {"PlantedValueOnlyKnob",
         []
         {
             auto knob = std::make_shared<VX::TWL::Dragger>();
             knob->style("", 0, 128, VX::TWL::eAlignBottomToTop, nullptr, false);
             return knob;
         },
         "text",
         "",
         false,
         "",
         {40, 30},
         false},
        {"PlantedTwoLines",
         []
         {
             auto button = std::make_shared<VX::TWL::Button>();
             button->style("NOTE\nREPEAT", nullptr);
             return button;
         },
         "text",
         "",
         true,
         "NOTE\nREPEAT",
         {200, 0},
         true},
        {"PlantedOneLine",
         []
         {
             auto button = std::make_shared<VX::TWL::Button>();
             button->style("NOTE", nullptr);
             return button;
         },
         "text",
         "",
         false,
         "",
         {200, 0},
         true},
        {"PlantedMessage",
         [&]
         {
             auto label = std::make_shared<VX::TWL::MultilineLabel>();
             label->setText(message);
             return label;
         },
         "text",
         "",
         true,
         message,
         {200, 0},
         true},
        {"PlantedPanel", panelOfRows, "outside", "/LastRow", true, "", {200, 44}, false},
        // A caption over another control's drawing (the inspector's wrap switch), and beside it.
        {"PlantedOverDrawing",
         [&] { return captionBy("Wide", 0, 40); },
         "text over drawing",
         "/WrapSwitch",
         true,
         "Wide",
         {60, 20},
         false},
        {"PlantedBesideDrawing",
         [&] { return captionBy("W", 36, 24); },
         "text over drawing",
         "/WrapSwitch",
         false,
         "",
         {60, 20},
         false},
    };
    const std::shared_ptr<VX::TWL::Bar>& tabs = m_pWindow->main().getInspectorTabs();
    for (const tCase& planted : cases)
    {
        SCOPED_TRACE(planted.name);
        const std::shared_ptr<VX::TWL::Widget> widget = planted.make();
        tabs->insertChild(widget, planted.name);
        VX::GP::Point size = planted.size;
        if (planted.oneLineHigh)
        {
            const VX::TWL::DrawingCache& cache =
                VX::TWL::ManagerContainer::get()->getStyleSheetManager()->getDrawingCache(*widget);
            ASSERT_NE(cache.getFont(), nullptr);
            size.y = widget->getMargin().top + widget->getMargin().bottom + cache.getTextDisplacement().y +
                     cache.getFont()->getCharHeight();
        }
        widget->setMinSize(size);
        widget->setMaxSize(size);
        m_pWindow->refresh();
        m_pWindow->refresh();

        const std::vector<VX::TESTING::tLayoutFault> faults = m_pWindow->audit();
        const std::string path = std::string("/") + planted.name + planted.at;
        const auto found = std::find_if(
            faults.begin(), faults.end(),
            [&](const VX::TESTING::tLayoutFault& fault)
            {
                // A text over a drawing is the planted widget's own text (the tabs' texts lie over it too).
                const std::size_t over = fault.path.find(" over ");
                const bool ownText =
                    over == std::string::npos || fault.path.find(std::string("/") + planted.name) < over;
                return fault.kind == planted.kind && ownText && fault.path.size() >= path.size() &&
                       fault.path.compare(fault.path.size() - path.size(), path.size(), path) == 0;
            });
        if (!planted.faulty)
        {
            EXPECT_EQ(found, faults.end()) << VX::TESTING::describe(faults);
        }
        else
        {
            ASSERT_NE(found, faults.end()) << VX::TESTING::describe(faults);
            EXPECT_EQ(found->text, planted.reported);
            if (std::string(planted.kind) == "text")
            {
                EXPECT_EQ(found->given, widget->getSize());
            }
            const std::string kind = planted.kind;
            if (kind == "text" || kind == "outside")
            {
                EXPECT_TRUE(found->needed.x > found->given.x || found->needed.y > found->given.y);
            }
            if (planted.oneLineHigh || kind == "outside")
            {
                EXPECT_GT(found->needed.y, found->given.y);
            }
            const std::string line = VX::TESTING::describe(*found);
            EXPECT_NE(line.find("MainWidget/InspectorPanel"), std::string::npos) << line;
            EXPECT_NE(line.find(planted.reported), std::string::npos) << line;
        }
        tabs->eraseChild(widget);
        m_pWindow->refresh();
    }
}

// Texts planted on the R9's picture: a control's label moved over its own element's light (the play
// button's LED strip) or its own element's knob, and a text of the picture's panel over a control's light,
// each fail the audit as the kind it is; the label where the skin puts it, beside the drawing, does not.
TEST_F(PictureEndToEndTest, APlantedTextOverALightOrItsOwnDrawingFailsTheLayoutAudit)
{
    namespace R9 = VX::HWL2::Deckora::TrelkinR9;
    ASSERT_TRUE(start());
    makeControllers(programRow("Deckora Trelkin R9"));
    openMainWindow();
    m_pApp->setShowAllLabels(1);
    m_pWindow->main().onLabelVisibilityChanged();
    m_pWindow->refresh();
    m_pWindow->refresh();
    const std::shared_ptr<VX::ControllerWidget> picture = m_pWindow->main().getShownPicture();
    ASSERT_NE(picture, nullptr);
    std::vector<VX::AssignableWidgetBase*> elements;
    collectShownElements(*picture, elements);
    const auto elementOf = [&](const std::string& id) -> VX::AssignableWidgetBase*
    {
        for (VX::AssignableWidgetBase* element : elements)
            if (element->getAssignmentName() == id)
                return element;
        return nullptr;
    };
    VX::AssignableWidgetBase* play = elementOf(R9::BTN_PLAY_BUTTON_LEFT_ID);
    VX::AssignableWidgetBase* knob = elementOf(R9::KNB_FX1_KNOB_LEFT_ID);
    ASSERT_TRUE(play != nullptr && knob != nullptr);
    const std::shared_ptr<VX::TWL::Widget> panel = findNamed(*picture, "MainPanel");
    ASSERT_NE(panel, nullptr);

    // The play button is drawn 45 x 23 at (2, 7) of its picture, its light a strip along the face's top
    // (rows 11 to 14), the element's margin 1 around; the knob 46 x 46 at (2, 2).
    struct tCase
    {
        const char* name;
        VX::AssignableWidgetBase* element;
        /// Where the label goes in its element; none: left where the skin puts it.
        std::optional<VX::GP::Point> labelAt;
        /// A text of the panel placed over the element instead, at this point of the element.
        std::optional<VX::GP::Point> panelTextAt;
        /// The fault looked for, null for none of either kind.
        const char* kind;
    };
    const tCase cases[] = {
        {"label over its own light", play, VX::GP::Point{4, 8}, std::nullopt, "text over indicator"},
        {"label over its own knob", knob, VX::GP::Point{6, 16}, std::nullopt, "text over drawing"},
        {"panel text over a light", play, std::nullopt, VX::GP::Point{4, 8}, "text over indicator"},
        {"label beside its drawing", play, std::nullopt, std::nullopt, nullptr},
    };
    for (const tCase& planted : cases)
    {
        SCOPED_TRACE(planted.name);
        const std::shared_ptr<VX::TWL::SelectableTextEdit> label = planted.element->getTextEdit();
        const VX::GP::Point skinPlace = label->getPos();
        std::shared_ptr<VX::TWL::Label> text;
        if (planted.labelAt)
            label->setPos(*planted.labelAt);
        if (planted.panelTextAt)
        {
            text = std::make_shared<VX::TWL::Label>();
            panel->insertChild(text, "PlantedText");
            text->style("CC 127 over", nullptr);
            text->setNoAlign(true);
            const VX::GP::Rect at = MainWindowRig::rectOf(*planted.element);
            const VX::GP::Rect origin = MainWindowRig::rectOf(*panel);
            text->setPos(VX::GP::Point{at.x1 - origin.x1 + planted.panelTextAt->x,
                                       at.y1 - origin.y1 + planted.panelTextAt->y});
            text->setSize(VX::GP::Point{90, 15});
        }
        m_pWindow->refresh();
        m_pWindow->refresh();

        const std::vector<VX::TESTING::tLayoutFault> faults = m_pWindow->audit();
        // The element's paths name it by its place in the tree ("AssignableButton" is every element's
        // name): its label's fault is over the element holding the text, the planted text's over an
        // element of the panel.
        const std::string labelText = label->getButton()->getText();
        const auto about = [&](const VX::TESTING::tLayoutFault& fault, const char* kind)
        {
            const std::size_t over = fault.path.find(" over ");
            if (fault.kind != kind || over == std::string::npos)
                return false;
            const std::string textPath = fault.path.substr(0, over);
            const std::string drawingPath = fault.path.substr(over + 6);
            if (planted.panelTextAt)
                return fault.text == text->getText() && textPath.find("/PlantedText") != std::string::npos &&
                       drawingPath.find("AssignableButton") != std::string::npos;
            return fault.text == labelText && textPath.rfind(drawingPath + "/", 0) == 0;
        };
        if (planted.kind == nullptr)
        {
            for (const char* kind : {"text over indicator", "text over drawing"})
                EXPECT_TRUE(std::none_of(faults.begin(), faults.end(),
                                         [&](const VX::TESTING::tLayoutFault& f) { return about(f, kind); }))
                    << VX::TESTING::describe(faults);
        }
        else
        {
            const auto found =
                std::find_if(faults.begin(), faults.end(),
                             [&](const VX::TESTING::tLayoutFault& f) { return about(f, planted.kind); });
            ASSERT_NE(found, faults.end()) << VX::TESTING::describe(faults);
            EXPECT_GT(found->needed.x, 2) << "pixels covered";
        }
        label->setPos(skinPlace);
        if (text)
            panel->eraseChild(text);
        m_pWindow->refresh();
    }
}

// Controls planted in a small picture of their own (over the inspector's tab bar): a label cut by the plate
// it lies on, shown only while every label is shown; a cap without a name, a knob without a caption, a key
// and a control that leave presses to the box selection, a label that is to show and does not. Each fails
// the controls' audit as the kind it is; the same control whole and named does not.
TEST_F(PictureEndToEndTest, APlantedCutCaptionBlankCapOrDeadControlFailsTheControlsAudit)
{
    ASSERT_TRUE(start());
    makeControllers(programRow("Deckora Trelkin R9"));
    openMainWindow();
    // A widget placed by hand at (x, y), w x h, in its parent, whatever the skin's sizes for its kind: once
    // the planted picture is in the window, where the skin has styled it.
    std::vector<std::function<void()>> placing;
    const auto place = [&](VX::TWL::Widget& widget, int x, int y, int w, int h)
    {
        placing.emplace_back(
            [&widget, x, y, w, h]
            {
                widget.setNoAlign(true);
                widget.setPos(VX::GP::Point{x, y});
                widget.setMinSize(VX::GP::Point{w, h});
                widget.setMaxSize(VX::GP::Point{w, h});
                widget.setSize(VX::GP::Point{w, h});
            });
    };
    // A control 64 x 48: its label along its top, its cap with the caption below; the label shown with
    // "CC 104".
    const auto control = [&](auto element, const char* id, const char* caption)
    {
        element->setAssignmentName(id);
        element->setCaption(caption);
        element->setLabelText("CC 104");
        element->setLabelShown(true);
        place(*element, 4, 2, 64, 48);
        place(*element->getTextEdit(), 0, 0, 64, 17);
        place(*element->getControl(), 0, 17, 64, 31);
        return element;
    };
    const auto button = [&](const char* id, const char* caption)
    { return control(std::make_shared<VX::AssignableWidget<VX::TWL::Button>>(), id, caption); };
    const auto key = [&](const char* caption, bool takesPresses)
    {
        auto key = std::make_shared<VX::TWL::Button>();
        key->style(caption, nullptr);
        if (takesPresses)
            key->setAttribute("mouseInput", "true");
        place(*key, 4, 2, 64, 20);
        return std::static_pointer_cast<VX::TWL::Widget>(key);
    };
    struct tCase
    {
        const char* name;
        std::function<std::shared_ptr<VX::TWL::Widget>()> make;
        /// The fault looked for and the text it names; null for none at all.
        const char* kind;
        const char* text;
    };
    const tCase cases[] = {
        {"WholeAndNamed", [&] { return button("Play", "Play"); }, nullptr, ""},
        {"LabelCutByItsPlate",
         [&]
         {
             auto element = button("Play", "Play");
             // The label's box reaches past the plate's right edge: its text is drawn beyond the plate.
             place(*element->getTextEdit(), 40, 0, 64, 17);
             return element;
         },
         "caption cut", "CC 104"},
        {"LabelCutByItsPlateWithLabelsOff",
         [&]
         {
             auto element = button("Play", "Play");
             place(*element->getTextEdit(), 40, 0, 64, 17);
             element->setLabelShown(false);
             return element;
         },
         nullptr, ""},
        {"CaptionCutByItsCap", [&] { return button("Play", "A caption far wider than its cap"); },
         "caption cut", "A caption far wider than its cap"},
        {"BlankCap", [&] { return button("Play", ""); }, "blank cap", "Play"},
        {"UnnamedKnob",
         [&] { return control(std::make_shared<VX::AssignableWidget<VX::TWL::Dragger>>(), "Volume", ""); },
         "unnamed", "Volume"},
        {"ControlWithoutId", [&] { return button("", "Play"); }, "unselectable", ""},
        {"DisabledControl",
         [&]
         {
             auto element = button("Play", "Play");
             element->setEnabled(false);
             return element;
         },
         "unselectable", "Play"},
        {"LabelNotDrawn",
         [&]
         {
             auto element = button("Play", "Play");
             element->getTextEdit()->setVisible(false);
             return element;
         },
         "label not drawn", "CC 104"},
        {"KeyLeavingPresses", [&] { return key("SHIFT", false); }, "unselectable", "SHIFT"},
        {"KeyWithoutCaption", [&] { return key("", true); }, "blank cap", ""},
        {"KeyTakingPresses", [&] { return key("SHIFT", true); }, nullptr, ""},
    };
    const std::shared_ptr<VX::TWL::Bar>& tabs = m_pWindow->main().getInspectorTabs();
    for (const tCase& planted : cases)
    {
        SCOPED_TRACE(planted.name);
        auto picture = std::make_shared<VX::TWL::Bar>();
        picture->style(VX::TWL::eAlignLeftToRight, nullptr);
        place(*picture, 0, 0, 80, 56);
        tabs->insertChild(picture, "PlantedPicture");
        picture->insertChild(planted.make(), planted.name);
        m_pWindow->refresh();
        for (const std::function<void()>& step : placing)
            step();
        placing.clear();
        m_pWindow->refresh();
        m_pWindow->refresh();

        VX::TESTING::LayoutAudit audit(*VX::TWL::ManagerContainer::get()->getStyleSheetManager());
        const std::vector<VX::TESTING::tLayoutFault> faults = audit.auditControls(*picture);
        if (planted.kind == nullptr)
        {
            EXPECT_TRUE(faults.empty()) << VX::TESTING::describe(faults);
        }
        else
        {
            const std::string path = std::string("PlantedPicture/") + planted.name;
            const auto found = std::find_if(faults.begin(), faults.end(),
                                            [&](const VX::TESTING::tLayoutFault& fault) {
                                                return fault.kind == planted.kind &&
                                                       fault.text == planted.text &&
                                                       fault.path.rfind(path, 0) == 0;
                                            });
            EXPECT_NE(found, faults.end()) << VX::TESTING::describe(faults);
        }
        tabs->eraseChild(picture);
        m_pWindow->refresh();
    }
}

// The rows and columns of the groove boxes' pictures that a person reads as lines: a row's controls share
// their middle line, a column's controls their left and right edges.
TEST_F(PictureEndToEndTest, TheGrooveBoxesRowsAndColumnsLineUp)
{
    namespace MK2 = VX::HWL2::GrovelleMK2;
    namespace Zentro = VX::HWL2::GrovelleZentro;
    struct tLine
    {
        const char* model;
        /// A row: the same middle line; else a column: the same left and right edges.
        bool row;
        std::vector<const char*> ids;
    };
    const tLine lines[] = {
        {"Grovelle Zentro",
         true,
         {Zentro::BUTTON_PLAY_ID, Zentro::BUTTON_RECORD_ID, Zentro::BUTTON_ARROW_LEFT_ID,
          Zentro::BUTTON_ARROW_RIGHT_ID, Zentro::BUTTON_TEMPO_ID, Zentro::BUTTON_GRID_ID,
          Zentro::BUTTON_SOLO_ID, Zentro::BUTTON_MUTE_ID, Zentro::ENCODER_BROWSE_ID, Zentro::BUTTON_SELECT_ID,
          Zentro::FOOTSWITCH_TIP_ID}},
        {"Grovelle Controller MK2",
         false,
         {MK2::BUTTON_CONTROL_ID, MK2::BUTTON_BROWSE_ID, MK2::BUTTON_ALL_ID}},
        {"Grovelle Controller MK2",
         false,
         {MK2::BUTTON_STEP_ID, MK2::BUTTON_SAMPLING_ID, MK2::BUTTON_AUTO_WRITE_ID}},
        {"Grovelle Controller MK2", false, {MK2::BUTTON_RESTART_ID, MK2::BUTTON_PLAY_ID}},
        {"Grovelle Controller MK2", false, {MK2::BUTTON_STEP_LEFT_ID, MK2::BUTTON_REC_ID}},
        {"Grovelle Controller MK2", false, {MK2::BUTTON_STEP_RIGHT_ID, MK2::BUTTON_ERASE_ID}},
        {"Grovelle Controller MK2", false, {MK2::BUTTON_GRID_ID, MK2::BUTTON_SHIFT_ID}},
    };
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    for (const tLine& line : lines)
    {
        SCOPED_TRACE(std::string(line.model) + " " + line.ids.front());
        VX::Model* model = nullptr;
        std::vector<VX::GP::Rect> boxes;
        for (const char* id : line.ids)
        {
            const VX::AssignableWidgetBase* element = showControl(line.model, id, model);
            ASSERT_NE(element, nullptr) << id;
            boxes.push_back(MainWindowRig::rectOf(*element));
        }
        for (std::size_t i = 1; i < boxes.size(); ++i)
        {
            SCOPED_TRACE(line.ids[i]);
            if (line.row)
            {
                EXPECT_EQ(boxes[i].y1 + boxes[i].y2, boxes[0].y1 + boxes[0].y2) << "twice the middle line";
            }
            else
            {
                EXPECT_EQ(boxes[i].x1, boxes[0].x1);
                EXPECT_EQ(boxes[i].x2, boxes[0].x2);
            }
        }
    }
}

// The page menus head the groove boxes' columns: one that the first view shows in part shows its name
// whole, every model at both sizes (a menu whose text lay beyond the view's edge read as a blank box).
TEST_F(PictureEndToEndTest, AGrooveBoxsPageMenuPartlyInViewShowsItsName)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    const VX::TESTING::LayoutAudit audit(*VX::TWL::ManagerContainer::get()->getStyleSheetManager());
    std::size_t partly = 0;
    forEveryPictureView(
        [&](const std::string& name)
        {
            const VX::GP::Rect view = m_pWindow->pictureView().shown;
            std::function<void(const VX::TWL::Widget&)> walk = [&](const VX::TWL::Widget& widget)
            {
                for (const auto& child : widget.getChildren())
                {
                    if (!child->isVisible() || !child->isActive())
                        continue;
                    walk(*child);
                    if (dynamic_cast<const VX::TWL::ButtonMenu*>(child.get()) == nullptr)
                        continue;
                    const VX::GP::Rect box = MainWindowRig::rectOf(*child);
                    const bool meets =
                        box.x1 < view.x2 && view.x1 < box.x2 && box.y1 < view.y2 && view.y1 < box.y2;
                    if (!meets || contains(view, box))
                        continue;
                    ++partly;
                    for (const VX::GP::Rect& letters : audit.letterBoxes(*child))
                        EXPECT_TRUE(contains(view, letters))
                            << name << " " << child->getId().str() << " at " << box.x1 << "-" << box.x2
                            << ", its name at " << letters.x1 << "-" << letters.x2 << ", the view to "
                            << view.x2;
                }
            };
            walk(*m_pWindow->main().getShownPicture());
        },
        [](const std::string& model) { return familyOf(model) == "GrooveBoxes"; });
    EXPECT_GT(partly, 0u) << "menus the view cuts";
}

// The navigation strip of every model with decks, painted while the mixer is chosen (neither deck's third
// selected): the two decks' thirds differ, so that a glance tells Deck A from Deck B. As Deck B opens on
// the deck's side, the strip stays in sight.
TEST_F(PictureEndToEndTest, TheDeckTabsOfEveryModelWithDecksReadApart)
{
    ASSERT_TRUE(start());
    makeControllers(VX::getControllerModelBindings());
    openMainWindow();
    VX::ControllerManager* manager = VX::ControllerManager::getInstance();
    std::set<std::string> models;
    for (unsigned index = 0; index < manager->getNumControllers(); ++index)
    {
        VX::IController* controller = manager->getControllerAtIndex(int(index));
        VX::Model& model = *controller->getModel();
        if (model.getNumberOfDeviceSections() != 3 || !models.insert(controller->getName()).second)
            continue;
        SCOPED_TRACE(controller->getName());
        manager->selectController(index);
        model.selectDeviceSection(1);
        m_pWindow->refresh();
        m_pWindow->refresh();
        const std::shared_ptr<VX::TWL::Widget> strip =
            findNamed(*m_pWindow->main().getShownPicture(), "WidgetNavi");
        ASSERT_NE(strip, nullptr);
        const VX::GP::Rect at = MainWindowRig::rectOf(*strip);
        const int third = at.getWidth() / 3;
        ASSERT_GT(third, 8);
        const VX::GP::Rect left{at.x1, at.y1, at.x1 + third, at.y2};
        const VX::GP::Rect right{at.x2 - third, at.y1, at.x2, at.y2};
        const std::vector<std::uint32_t> a = pixelsOf(m_pWindow->picture(), left);
        const std::vector<std::uint32_t> b = pixelsOf(m_pWindow->picture(), right);
        // More than a frame's edge: a mark of a few dozen pixels.
        EXPECT_GT(differingPixels(a, b), 20u) << "the decks' tabs alike";

        // Deck B opens where its heading and selection are, the strip still in sight across the view.
        model.selectDeviceSection(2);
        m_pWindow->refresh();
        m_pWindow->refresh();
        const VX::GP::Rect deckB = MainWindowRig::rectOf(*strip);
        const VX::GP::Rect view = m_pWindow->pictureView().shown;
        EXPECT_TRUE(deckB.x1 >= view.x1 && deckB.x2 <= view.x2)
            << deckB.x1 << "-" << deckB.x2 << " in " << view.x1 << "-" << view.x2;
    }
    EXPECT_GE(models.size(), 4u) << "the models with decks";
}

// A control planted in a small picture of its own (over the inspector's tab bar), against views given by
// hand: within the view, or beyond it where the bars reach, is no fault; beyond a view without a bar, past
// the bar's end, before the content's start or larger than the view is "out of reach".
TEST_F(PictureEndToEndTest, APlantedControlBeyondTheBarsReachFailsTheReachAudit)
{
    ASSERT_TRUE(start());
    makeControllers(programRow("Deckora Trelkin R9"));
    openMainWindow();
    auto picture = std::make_shared<VX::TWL::Bar>();
    picture->style(VX::TWL::eAlignLeftToRight, nullptr);
    const std::shared_ptr<VX::TWL::Bar>& tabs = m_pWindow->main().getInspectorTabs();
    tabs->insertChild(picture, "PlantedPicture");
    auto element = std::make_shared<VX::AssignableWidget<VX::TWL::Button>>();
    picture->insertChild(element, "PlantedControl");
    element->setAssignmentName("Play");
    element->setCaption("Play");
    m_pWindow->refresh();
    // Placed by hand, whatever the skin's sizes: the picture 80 x 56 at the bar's start, the control 64 x 48
    // in it, its label and cap inside it.
    const auto place = [](VX::TWL::Widget& widget, int x, int y, int w, int h)
    {
        widget.setNoAlign(true);
        widget.setPos(VX::GP::Point{x, y});
        widget.setMinSize(VX::GP::Point{w, h});
        widget.setMaxSize(VX::GP::Point{w, h});
        widget.setSize(VX::GP::Point{w, h});
    };
    place(*picture, 0, 0, 80, 56);
    place(*element, 4, 2, 64, 48);
    place(*element->getTextEdit(), 0, 0, 64, 17);
    place(*element->getControl(), 0, 17, 64, 31);
    m_pWindow->refresh();
    m_pWindow->refresh();
    const VX::GP::Rect control = MainWindowRig::rectOf(*element);
    ASSERT_EQ(control.getWidth(), 64);
    ASSERT_EQ(control.getHeight(), 48);

    struct tCase
    {
        const char* name;
        /// The view: its box from the control's left and top edges, the bars' values and greatest values.
        VX::GP::Rect shown;
        VX::GP::Point offset;
        VX::GP::Point reach;
        bool faulty;
    };
    const tCase cases[] = {
        {"InView", {-10, -10, 74, 58}, {0, 0}, {0, 0}, false},
        {"BeyondTheRightEdgeWithinTheBarsReach", {-50, -10, 30, 58}, {0, 0}, {40, 0}, false},
        {"BeyondTheRightEdgeWithoutABar", {-50, -10, 30, 58}, {0, 0}, {0, 0}, true},
        {"BeyondTheBarsEnd", {-50, -10, 30, 58}, {0, 0}, {20, 0}, true},
        {"BelowTheBottomWithoutABar", {-10, -20, 74, 40}, {0, 0}, {0, 0}, true},
        {"BelowTheBottomWithinTheBarsReach", {-10, -20, 74, 40}, {0, 0}, {0, 30}, false},
        {"BeforeTheContentsStart", {10, -10, 94, 58}, {0, 0}, {100, 0}, true},
        {"ScrolledPastItsStart", {10, -10, 94, 58}, {30, 0}, {100, 0}, false},
        {"LargerThanTheView", {-10, -10, 40, 58}, {0, 0}, {500, 0}, true},
    };
    for (const tCase& planted : cases)
    {
        SCOPED_TRACE(planted.name);
        VX::TESTING::tScrolledView view;
        view.shown = VX::GP::Rect{control.x1 + planted.shown.x1, control.y1 + planted.shown.y1,
                                  control.x1 + planted.shown.x2, control.y1 + planted.shown.y2};
        view.offset = planted.offset;
        view.reach = planted.reach;
        const std::vector<VX::TESTING::tLayoutFault> faults =
            VX::TESTING::LayoutAudit::auditScrollReach(*picture, view);
        if (!planted.faulty)
        {
            EXPECT_TRUE(faults.empty()) << VX::TESTING::describe(faults);
            continue;
        }
        ASSERT_EQ(faults.size(), 1u) << VX::TESTING::describe(faults);
        EXPECT_EQ(faults[0].kind, "out of reach");
        EXPECT_EQ(faults[0].text, "Play");
        EXPECT_EQ(faults[0].path, "PlantedPicture/PlantedControl");
    }
    tabs->eraseChild(picture);
    m_pWindow->refresh();
}

// The R3 MK2's sections at the default size, each view as the section opens and as the user may have
// scrolled it since: Deck B, whose heading (its page menu) and selection lie on its far side, and the
// mixer, headed by the top of its drawing. A view that shows neither heading nor selection fails the
// first-view audit as the kinds they are. The navigation strip stays in sight across the view.
TEST_F(PictureEndToEndTest, AFirstViewWithoutItsHeadingOrSelectionFailsTheFirstViewAudit)
{
    ASSERT_TRUE(start());
    makeControllers(programRow("Deckora Trelkin R3 MK2"));
    openMainWindow();
    VX::MainWidget& main = m_pWindow->main();
    VX::Model& model = *VX::ControllerManager::getInstance()->getControllerAtIndex(0)->getModel();
    const auto vertical =
        std::dynamic_pointer_cast<VX::TWL::Scrollbar>(findNamed(main, "ControllerScrollBar"));
    const auto horizontal =
        std::dynamic_pointer_cast<VX::TWL::Scrollbar>(findNamed(main, "ControllerHScrollBar"));
    ASSERT_TRUE(vertical && horizontal);
    enum eMove
    {
        eAsItOpens,
        eToTheStart,
        eToTheEnd,
    };
    struct tCase
    {
        const char* name;
        unsigned section;
        eMove move;
        /// The kinds of fault looked for, none for a view without fault.
        std::vector<std::string> kinds;
    };
    const tCase cases[] = {
        {"DeckBAsItOpens", 2, eAsItOpens, {}},
        {"DeckBAtThePicturesStart", 2, eToTheStart, {"heading out of view", "selection out of view"}},
        {"MixerAsItOpens", 1, eAsItOpens, {}},
        {"MixerAtThePicturesEnd", 1, eToTheEnd, {"heading out of view"}},
        {"DeckAAsItOpens", 0, eAsItOpens, {}},
    };
    for (const tCase& planted : cases)
    {
        SCOPED_TRACE(planted.name);
        // Another section first, so that this one opens.
        model.selectDeviceSection(planted.section == 0 ? 1 : 0);
        m_pWindow->refresh();
        model.selectDeviceSection(planted.section);
        m_pWindow->refresh();
        m_pWindow->refresh();
        ASSERT_TRUE(horizontal->isActive() && vertical->isActive()) << "the picture scrolls at this size";
        if (planted.move != eAsItOpens)
        {
            for (const auto& bar : {vertical, horizontal})
                bar->setValue(planted.move == eToTheEnd ? bar->getMaxValue() : 0, true);
            m_pWindow->refresh();
            m_pWindow->refresh();
        }
        std::vector<std::string> kinds;
        const std::vector<VX::TESTING::tLayoutFault> faults = m_pWindow->auditFirstView();
        for (const VX::TESTING::tLayoutFault& fault : faults)
            kinds.push_back(fault.kind);
        EXPECT_EQ(kinds, planted.kinds) << VX::TESTING::describe(faults);
        // The reach does not depend on where the view stands.
        EXPECT_TRUE(m_pWindow->auditReach().empty()) << VX::TESTING::describe(m_pWindow->auditReach());
        // Whichever part of the picture is in view, the strip that picks the sections stays in sight across.
        const std::shared_ptr<VX::TWL::Widget> strip = findNamed(*main.getShownPicture(), "WidgetNavi");
        ASSERT_NE(strip, nullptr);
        const VX::GP::Rect stripAt = MainWindowRig::rectOf(*strip);
        const VX::GP::Rect shown = m_pWindow->pictureView().shown;
        EXPECT_TRUE(stripAt.x1 >= shown.x1 && stripAt.x2 <= shown.x2)
            << stripAt.x1 << "-" << stripAt.x2 << " in " << shown.x1 << "-" << shown.x2;
    }
}

} // namespace PictureEndToEndTests
