// The skin check: every style sheet of the skin reads without an error and every picture and font it
// names loads; every element of every controller picture is drawn by a rule of its own style class; the
// lights are dyed by style rules; text keeps a contrast of 4.5:1 on its background and on every colour of
// the drawings (caps, pads, plates, lights) under its letters.
#include "vx/gp/testing/ReadFile.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Widget.h"
#include "vx/mapwright/DeckoraTrelkinK2Widget.h"
#include "vx/mapwright/DeckoraTrelkinM3Model.h"
#include "vx/mapwright/DeckoraTrelkinM3Widget.h"
#include "vx/mapwright/DeckoraTrelkinM4Model.h"
#include "vx/mapwright/DeckoraTrelkinM4Widget.h"
#include "vx/mapwright/DeckoraTrelkinP4Widget.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Widget.h"
#include "vx/mapwright/DeckoraTrelkinR3Widget.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Widget.h"
#include "vx/mapwright/DeckoraTrelkinR5Widget.h"
#include "vx/mapwright/DeckoraTrelkinR6Model.h"
#include "vx/mapwright/DeckoraTrelkinR6Widget.h"
#include "vx/mapwright/DeckoraTrelkinR9Model.h"
#include "vx/mapwright/DeckoraTrelkinR9Widget.h"
#include "vx/mapwright/DeckoraTrelkinV3Model.h"
#include "vx/mapwright/DeckoraTrelkinV3Widget.h"
#include "vx/mapwright/GrovelleHalvarModel.h"
#include "vx/mapwright/GrovelleHalvarWidget.h"
#include "vx/mapwright/GrovelleMK2Widget.h"
#include "vx/mapwright/GrovelleModel.h"
#include "vx/mapwright/GrovellePipsaWidget.h"
#include "vx/mapwright/GrovelleWidget.h"
#include "vx/mapwright/GrovelleZentroModel.h"
#include "vx/mapwright/GrovelleZentroWidget.h"
#include "vx/mapwright/IGuiMultipleSectionSupport.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/LinkLabel.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/SliderWithLabel.h"
#include "vx/mapwright/SonavexTrelkinModels.h"
#include "vx/mapwright/SonavexTrelkinWidget.h"
#include "vx/mapwright/testing/LayoutAudit.h"
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestPicture.h"
#include "vx/mapwright/testing/TestTransportPicture.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/ColorRole.h"
#include "vx/twl/DrawingCache.h"
#include "vx/twl/Label.h"
#include "vx/twl/MultilineText.h"
#include "vx/twl/Property.h"
#include "vx/twl/Stack.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/Font.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"
#include "vx/uia/testing/PngEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace SkinCheckTests
{
namespace
{

using VX::GP::Point;
using VX::TWL::Widget;

/// The style sheets of the skin, sources and made files, as resource names ("controllers/X.css").
std::vector<std::string> skinSheetNames()
{
    std::set<std::string> names;
    for (const char* skin : {VX_MAPWRIGHT_SKIN_DIR, VX_MAPWRIGHT_GENERATED_SKIN_DIR})
    {
        const std::filesystem::path folder = std::filesystem::path(skin) / "stylesheets";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".css")
                names.insert(entry.path().lexically_relative(folder).generic_string());
    }
    return {names.begin(), names.end()};
}

/// A controller picture of the skin: the sheet of its model (imported after default.css) and how to build
/// it. Each device's picture adds its line.
struct tControllerPicture
{
    const char* model;
    const char* sheet; ///< "" for a sheet that default.css imports
    Point size;
    unsigned sections; ///< device sections, shown one at a time (1: the picture has none)
    std::function<std::shared_ptr<VX::ControllerWidget>(VX::TESTING::TestModel&)> create;
    /// Attribute states of the elements whose looks the contrast check also sees, each set on every
    /// element in turn.
    std::vector<std::pair<const char*, const char*>> states;
    /// Hand-built pictures: the layout draws kinds of controls, not each control by its id. Each element
    /// and its inner control get a picture of the layout's.
    bool handBuilt = false;
    /// Pictures whose controls are drawn by their inner control ("Button") only, with drawing classes
    /// shared between controls, one device section at a time: every shown control's drawing is a picture of
    /// the layout of `model`, and every picture of the layout is used.
    bool drawnByParts = false;
    /// Shows a device section of a picture that is not an `IGuiMultipleSectionSupport`.
    std::function<void(VX::ControllerWidget&, unsigned)> showSection = {};
};

/// A picture over an instance model of its own (unit 0), which lives as long as the picture.
template <class Picture, class InstanceModel>
std::shared_ptr<VX::ControllerWidget> withOwnModel(VX::TESTING::TestModel&)
{
    struct tOwned
    {
        VX::tModelHandle<InstanceModel> modelHandle = VX::makeModel<InstanceModel>(0);
        InstanceModel& model = *modelHandle;
        std::shared_ptr<Picture> picture;
    };
    auto owned = std::make_shared<tOwned>();
    owned->picture = std::make_shared<Picture>(&owned->model);
    return std::shared_ptr<VX::ControllerWidget>(owned, owned->picture.get());
}

const tControllerPicture s_aControllerPictures[] = {
    {"TestDevice",
     "test_picture.css",
     Point{600, 400},
     VX::TESTING::TestPicture::kSections,
     [](VX::TESTING::TestModel& model) { return VX::TESTING::TestPicture::create(model); },
     {{"selected", "true"}}},
    {"TestTransportDevice",
     "test_picture.css",
     Point{400, 200},
     1,
     [](VX::TESTING::TestModel& model)
     { return std::make_shared<VX::TESTING::TestTransportPicture>(&model); },
     {{"asTransport", "true"}, {"selected", "true"}}},
    {"DeckoraTrelkinP4",
     "deckora_addons.css",
     Point{320, 800},
     1,
     [](VX::TESTING::TestModel& model) { return std::make_shared<VX::DeckoraTrelkinP4Widget>(&model); },
     {},
     true},
    {"DeckoraTrelkinK2",
     "deckora_addons.css",
     Point{320, 720},
     1,
     [](VX::TESTING::TestModel& model) { return std::make_shared<VX::DeckoraTrelkinK2Widget>(&model); },
     {},
     true},
    {"DeckoraTrelkinV3",
     "deckora_addons.css",
     Point{415, 800},
     1,
     &withOwnModel<VX::DeckoraTrelkinV3Widget, VX::DeckoraTrelkinV3InstanceModel>,
     {{"selected", "true"}}},
    {"DeckoraTrelkinK2MK2",
     "deckora_addons.css",
     Point{327, 799},
     1,
     &withOwnModel<VX::DeckoraTrelkinK2MK2Widget, VX::DeckoraTrelkinK2MK2InstanceModel>,
     {{"selected", "true"}}},
    {"DeckoraTrelkinM3",
     "",
     Point{337, 725},
     1,
     &withOwnModel<VX::DeckoraTrelkinM3Widget, VX::DeckoraTrelkinM3InstanceModel>,
     {{"selected", "true"}}},
    {"DeckoraTrelkinM4",
     "",
     Point{470, 800},
     1,
     &withOwnModel<VX::DeckoraTrelkinM4Widget, VX::DeckoraTrelkinM4InstanceModel>,
     {},
     true},
    {"DeckoraTrelkinR6",
     "",
     Point{920, 860},
     3,
     &withOwnModel<VX::DeckoraTrelkinR6Widget, VX::DeckoraTrelkinR6InstanceModel>,
     {{"selected", "true"}}},
    {"DeckoraTrelkinR9",
     "",
     Point{920, 860},
     3,
     &withOwnModel<VX::DeckoraTrelkinR9Widget, VX::DeckoraTrelkinR9InstanceModel>,
     {{"selected", "true"}}},
    {"DeckoraTrelkinR3MK2",
     "",
     Point{999, 700},
     3,
     &withOwnModel<VX::DeckoraTrelkinR3MK2Widget, VX::DeckoraTrelkinR3MK2InstanceModel>,
     {{"selected", "true"}}},
    {"GrovellePipsa",
     "",
     Point{820, 520},
     1,
     [](VX::TESTING::TestModel& model) { return std::make_shared<VX::GrovellePipsaWidget>(&model); },
     {},
     true},
    {"GrovelleZentro",
     "",
     Point{920, 770},
     1,
     &withOwnModel<VX::GrovelleZentroWidget, VX::GrovelleZentroInstanceModel>,
     {{"selected", "true"}}},
    {"SonavexTrelkin",
     "",
     Point{1530, 400},
     1,
     [](VX::TESTING::TestModel&)
     {
         // The keyboard picture reads its key zones from a set-up model.
         struct tOwned
         {
             VX::tModelHandle<VX::SonavexTrelkinInstanceModel> modelHandle =
                 VX::makeModel<VX::SonavexTrelkinInstanceModel>(0);
             VX::SonavexTrelkinInstanceModel& model = *modelHandle;
             std::shared_ptr<VX::SonavexTrelkinWidget> picture;
         };
         auto owned = std::make_shared<tOwned>();
         EXPECT_TRUE(owned->model.init());
         owned->picture = std::make_shared<VX::SonavexTrelkinWidget>(&owned->model);
         return std::shared_ptr<VX::ControllerWidget>(owned, owned->picture.get());
     },
     {{"selected", "true"}}},
    {"GrovelleHalvar",
     "",
     Point{1000, 660},
     1,
     &withOwnModel<VX::GrovelleHalvarWidget, VX::GrovelleHalvarInstanceModel>,
     {{"selected", "true"}}},
    {"DeckoraTrelkinR3",
     "",
     Point{760, 760},
     3,
     [](VX::TESTING::TestModel& model) { return std::make_shared<VX::DeckoraTrelkinR3Widget>(&model); },
     {},
     false,
     true,
     [](VX::ControllerWidget& picture, unsigned section)
     { static_cast<VX::DeckoraTrelkinR3Widget&>(picture).choosePanelWidget(section, false, true); }},
    {"DeckoraTrelkinR5",
     "",
     Point{820, 900},
     3,
     [](VX::TESTING::TestModel& model) { return std::make_shared<VX::DeckoraTrelkinR5Widget>(&model); },
     {},
     false,
     true,
     [](VX::ControllerWidget& picture, unsigned section)
     { static_cast<VX::DeckoraTrelkinR5Widget&>(picture).choosePanelWidget(section, false, true); }},
    {"DeckoraTrelkinR5MK2",
     "",
     Point{1011, 678},
     3,
     &withOwnModel<VX::DeckoraTrelkinR5MK2Widget, VX::DeckoraTrelkinR5MK2InstanceModel>,
     {{"selected", "true"}}},
    // Its two "sections" are the group modes: the assignable group buttons, then the page buttons.
    {"Grovelle",
     "",
     Point{1100, 720},
     2,
     &withOwnModel<VX::GrovelleWidget, VX::GrovelleInstanceModel>,
     {{"selected", "true"}},
     false,
     true,
     [](VX::ControllerWidget& picture, unsigned section)
     { static_cast<VX::GrovelleWidget&>(picture).enablePageSet(1, section == 1); }},
    {"GrovelleMK2",
     "",
     Point{1200, 760},
     2,
     &withOwnModel<VX::GrovelleMK2Widget, VX::GrovelleMK2InstanceModel>,
     {{"selected", "true"}},
     false,
     true,
     [](VX::ControllerWidget& picture, unsigned section)
     { static_cast<VX::GrovelleMK2Widget&>(picture).enablePageSet(1, section == 1); }},
};

/// The pictures of a made sheet of the layouts ("controllers/<model>/<id>.png"), by id; their light masks
/// left out.
std::set<std::string> madePictureIds(const std::string& model)
{
    const std::string made = VX::GP::Testing::readWholeFile(std::string(VX_MAPWRIGHT_GENERATED_SKIN_DIR) +
                                                            "/stylesheets/controllers/" + model + ".css");
    const std::regex image("image: url\\('controllers/" + model + "/([A-Za-z0-9_]+)\\.png'\\)");
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(made.begin(), made.end(), image); it != std::sregex_iterator(); ++it)
        ids.insert((*it)[1]);
    return ids;
}

/// Every element of a picture, in tree order.
void collectElements(Widget& widget, std::vector<VX::AssignableWidgetBase*>& out)
{
    if (auto* element = dynamic_cast<VX::AssignableWidgetBase*>(&widget))
        out.push_back(element);
    for (const auto& child : widget.getChildren())
        collectElements(*child, out);
}

/// The text a toolkit control draws, null for widgets without text.
const std::string* textOf(const Widget& widget)
{
    if (const auto* label = dynamic_cast<const VX::TWL::Label*>(&widget))
        return &label->getText();
    if (const auto* button = dynamic_cast<const VX::TWL::Button*>(&widget))
        return &button->getText();
    if (const auto* switcher = dynamic_cast<const VX::TWL::Switcher*>(&widget))
        return &switcher->getText();
    if (const auto* edit = dynamic_cast<const VX::TWL::TextEdit*>(&widget))
        return &edit->getText();
    if (const auto* multiline = dynamic_cast<const VX::TWL::DETAIL::MultilineText*>(&widget))
        return &multiline->getText();
    return nullptr;
}

/// WCAG's relative luminance of an 0xAARRGGBB colour (alpha ignored).
double luminance(std::uint32_t colour)
{
    double sum = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int channel = 0; channel < 3; ++channel)
    {
        const double c = double((colour >> (16 - 8 * channel)) & 0xFF) / 255.0;
        sum += weights[channel] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double contrast(std::uint32_t a, std::uint32_t b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The editor's default sheet with the sheet of one controller picture after it.
class SkinCheck : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        copyProjectSkin();
    }
    void TearDown() override
    {
        m_pPicture.reset();
        ProjectSkinPane::TearDown();
    }

    /// The picture of `entry` at its size on a pane of that size, aligned and painted.
    const VX::UIA::Picture& showPicture(const tControllerPicture& entry)
    {
        // A sheet that default.css imports already is not imported again.
        writeSheet("skin_check_main.css",
                   std::string("@import url('default.css');\n") +
                       (*entry.sheet != 0 ? std::string("@import url('") + entry.sheet + "');\n" : ""));
        m_aCanvas.onSize(entry.size);
        m_pPane->setSize(entry.size);
        m_pPane->loadDefaultStyleSheet("skin_check_main.css");
        m_pPicture = entry.create(m_aModel);
        // In the editor's picture stack, whose rules place the pictures' texts beside their drawings.
        auto stack = std::make_shared<VX::TWL::Stack>();
        m_pRoot->insertChild(stack, "Controller").style(nullptr);
        stack->setSize(entry.size);
        stack->insertChild(m_pPicture, "Picture");
        stack->setTop(0);
        m_pPicture->setSize(entry.size);
        return paintSettled();
    }

    /// Every widget with text under `root` whose text colour has less than 4.5:1 on its background, one
    /// line each.
    void collectLowContrast(const Widget& root, const std::string& state, std::vector<std::string>& out)
    {
        for (const auto& child : root.getChildren())
            collectLowContrast(*child, state, out);
        const std::string* text = textOf(root);
        // A link draws its shown text in the link colours of its style, at rest and under the pointer.
        const auto* link = dynamic_cast<const VX::LinkLabel*>(&root);
        const std::string linkText = link != nullptr ? link->getShownText() : std::string();
        if (link != nullptr)
            text = &linkText;
        // Text that shows: the widget and its ancestors active (a stack shows only its top child).
        const std::uint64_t shown = Widget::eFlagActive | Widget::eFlagAncestorsActive | Widget::eFlagVisible;
        if (text == nullptr || text->empty() || (root.getFlags() & shown) != shown)
            return;
        std::vector<std::uint32_t> foregrounds;
        if (link != nullptr)
            foregrounds = {
                root.getStyleProperty<std::uint32_t>("link-color", VX::LinkLabel::s_nRestingColour),
                root.getStyleProperty<std::uint32_t>("link-hover-color", VX::LinkLabel::s_nHoveredColour)};
        else
            foregrounds = {sheetColour(root, VX::TWL::eRoleForeground)};
        const std::uint32_t background = shownBackground(root);
        for (const std::uint32_t foreground : foregrounds)
        {
            const double ratio = contrast(blend(foreground, background), background);
            if (ratio < 4.5)
            {
                std::ostringstream line;
                line << root.getDebugInfo() << " \"" << *text << "\" " << state << ": "
                     << VX::UIA::Testing::colourText(foreground) << " on "
                     << VX::UIA::Testing::colourText(background) << " = " << ratio;
                out.push_back(line.str());
            }
        }
        // Text drawn on a picture (a cap, a pad, a plate, a light): against every colour under its letters,
        // the lightest part of a cap's shading too.
        if (link != nullptr)
            return;
        const VX::TESTING::LayoutAudit audit(*manager().getStyleSheetManager());
        const std::uint32_t foreground = foregrounds.front();
        std::optional<std::pair<double, std::uint32_t>> worst;
        for (const std::uint32_t under : audit.colourUnderLetters(root))
        {
            const double ratio = contrast(blend(foreground, under), under);
            if (!worst || ratio < worst->first)
                worst = std::make_pair(ratio, under);
        }
        if (worst && worst->first < 4.5)
        {
            std::ostringstream line;
            line << root.getDebugInfo() << " \"" << *text << "\" " << state << ": "
                 << VX::UIA::Testing::colourText(foreground) << " on its drawing's "
                 << VX::UIA::Testing::colourText(worst->second) << " = " << worst->first;
            out.push_back(line.str());
        }
    }

    /// As `collectLowContrast`, then again with each text widget selected in turn (seen over its
    /// parent's normal look).
    void collectLowContrastSelectedOrNot(Widget& root, const std::string& where,
                                         std::vector<std::string>& out)
    {
        collectLowContrast(root, where + " normal", out);
        std::vector<Widget*> texts;
        std::function<void(Widget&)> walk = [&](Widget& w)
        {
            if (textOf(w) != nullptr)
                texts.push_back(&w);
            for (const auto& child : w.getChildren())
                walk(*child);
        };
        walk(root);
        EXPECT_GT(texts.size(), 5u) << where;
        for (Widget* w : texts)
        {
            w->setSelected(true);
            collectLowContrast(*w, where + " selected", out);
            w->setSelected(false);
        }
    }

    /// Every element of a hand-built picture and its inner control show a picture of the layout's,
    /// which gives them their size; each of the layout's pictures is shown. The painted picture is kept.
    /// For a picture drawn by its controls' inner controls: every control of the shown section is drawn by
    /// a picture of the layout of `model`, which gives the drawing its size and fits the control; the
    /// drawings' names are added to `drawings`.
    void checkShownDrawings(Widget& picture, const std::string& model, unsigned section,
                            std::set<std::string>& drawings)
    {
        std::vector<VX::AssignableWidgetBase*> elements;
        collectElements(picture, elements);
        const std::uint64_t shown = Widget::eFlagActive | Widget::eFlagAncestorsActive;
        const std::string prefix = "controllers/" + model + "/";
        std::size_t checked = 0;
        for (VX::AssignableWidgetBase* element : elements)
        {
            if ((element->getFlags() & shown) != shown)
                continue;
            ++checked;
            SCOPED_TRACE(element->getAssignmentName());
            // Its label, its drawing and, on the DJ decks, last, the name shown beside the drawing.
            ASSERT_GE(element->getChildren().size(), 2u);
            ASSERT_LE(element->getChildren().size(), 3u);
            if (element->getChildren().size() == 3)
            {
                EXPECT_EQ(element->getChildren()[2]->getId().str(), "Name");
            }
            const Widget& drawn = *element->getChildren()[1];
            const VX::TWL::Property* image = drawn.findProperty(drawn, "image");
            ASSERT_NE(image, nullptr) << "no picture: the control falls back to the default look";
            const auto* url = std::get_if<std::string>(&image->getValue());
            ASSERT_NE(url, nullptr);
            ASSERT_EQ(url->rfind(prefix, 0), 0u) << *url << " is not a picture of the layout";
            drawings.insert(url->substr(prefix.size(), url->size() - prefix.size() - 4));
            const auto* loaded = drawn.getStyleProperty<const VX::UIA::Picture*>("picture", nullptr);
            ASSERT_NE(loaded, nullptr) << "its picture loads";
            // A picture that includes the margins (a caption drawn on it) is the drawing's size alone.
            const VX::TWL::Margin margin = drawn.getStyleProperty<bool>("picture-includes-margin", false)
                                               ? VX::TWL::Margin{}
                                               : drawn.getMargin();
            EXPECT_EQ(drawn.getSize(), (Point{int(loaded->getWidth()) + margin.left + margin.right,
                                              int(loaded->getHeight()) + margin.top + margin.bottom}))
                << "the picture gives the drawing its size";
            EXPECT_LE(drawn.getPos().x + drawn.getSize().x, element->getSize().x) << "the drawing fits";
            EXPECT_LE(drawn.getPos().y + drawn.getSize().y, element->getSize().y) << "the drawing fits";
        }
        EXPECT_GT(checked, 10u) << "section " << section << " shows its controls";
    }

    /// The drawings of the layout that parts of the picture other than controls wear (displays).
    static void collectPartDrawings(const Widget& widget, const std::string& prefix,
                                    std::set<std::string>& drawings)
    {
        for (const auto& child : widget.getChildren())
        {
            if (dynamic_cast<const VX::AssignableWidgetBase*>(child.get()) != nullptr)
                continue;
            if (const VX::TWL::Property* image = child->findProperty(*child, "image"))
                if (const auto* url = std::get_if<std::string>(&image->getValue());
                    url != nullptr && url->rfind(prefix, 0) == 0 && url->size() > prefix.size() + 4)
                    drawings.insert(url->substr(prefix.size(), url->size() - prefix.size() - 4));
            collectPartDrawings(*child, prefix, drawings);
        }
    }

    /// `checkShownDrawings` for each device section in turn, each section's picture written for a person to
    /// look at; the layout draws exactly the drawings the sections use.
    void checkDrawnByPartsPicture(const tControllerPicture& entry)
    {
        const std::filesystem::path artefacts(VX_MAPWRIGHT_ARTEFACT_DIR);
        std::filesystem::create_directories(artefacts);
        std::set<std::string> drawings;
        for (unsigned section = 0; section < entry.sections; ++section)
        {
            entry.showSection(*m_pPicture, section);
            m_pPicture->setInvalid();
            const auto png = VX::UIA::Testing::encodePng(paintSettled());
            checkShownDrawings(*m_pPicture, entry.model, section, drawings);
            collectPartDrawings(*m_pPicture, "controllers/" + std::string(entry.model) + "/", drawings);
            std::ofstream(artefacts / (std::string(entry.model) + "-" + std::to_string(section + 1) + ".png"),
                          std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
        EXPECT_EQ(drawings, madePictureIds(entry.model))
            << "the layout of " << entry.model << " draws exactly the picture's kinds of controls";
        m_pRoot->clearChildren();
        m_pPicture.reset();
    }

    void checkHandBuiltPicture(const tControllerPicture& entry,
                               const std::vector<VX::AssignableWidgetBase*>& elements)
    {
        const std::string prefix = std::string("controllers/") + entry.model + "/";
        std::set<std::string> shown;
        std::vector<std::pair<std::string, std::vector<Widget*>>> drawn;
        for (VX::AssignableWidgetBase* element : elements)
        {
            std::vector<Widget*> parts{element};
            // An element without an inner control (its label and its name only) carries the control's
            // drawing itself.
            if (element->getChildren().size() > 1 && element->getChildren()[1]->getId().str() != "Name")
                parts.push_back(element->getChildren()[1].get());
            drawn.emplace_back(element->getAssignmentName(), parts);
        }
        // The picture's own shift switch is drawn as a plate of the layout's as well.
        if (const auto shift = PictureTree::findNamed(*m_pPicture, "ShiftButton"))
            drawn.emplace_back("ShiftButton", std::vector<Widget*>{shift.get()});
        for (const auto& [name, parts] : drawn)
        {
            SCOPED_TRACE(name);
            for (Widget* part : parts)
            {
                SCOPED_TRACE(part->getId().str());
                const VX::TWL::Property* image = part->findProperty(*part, "image");
                ASSERT_NE(image, nullptr) << "no picture: the control falls back to the default look";
                const auto* url = std::get_if<std::string>(&image->getValue());
                ASSERT_NE(url, nullptr);
                ASSERT_EQ(url->rfind(prefix, 0), 0u) << *url << " is not a picture of the layout";
                shown.insert(url->substr(prefix.size(), url->size() - prefix.size() - 4));
                const auto* picture = part->getStyleProperty<const VX::UIA::Picture*>("picture", nullptr);
                ASSERT_NE(picture, nullptr) << "its picture loads";
                // A picture that holds its margins (the shift switches': the switch's text lies inside it)
                // is the control's whole size.
                const VX::TWL::Margin margin = part->getStyleProperty<bool>("picture-includes-margin", false)
                                                   ? VX::TWL::Margin{}
                                                   : part->getMargin();
                EXPECT_EQ(part->getSize(), (Point{int(picture->getWidth()) + margin.left + margin.right,
                                                  int(picture->getHeight()) + margin.top + margin.bottom}))
                    << "the picture gives the control its size";
            }
        }
        EXPECT_EQ(shown, madePictureIds(entry.model))
            << "the layout of " << entry.model << " draws exactly the picture's kinds of controls";
        const std::filesystem::path artefacts(VX_MAPWRIGHT_ARTEFACT_DIR);
        std::filesystem::create_directories(artefacts);
        const auto png = VX::UIA::Testing::encodePng(paint());
        std::ofstream(artefacts / (std::string(entry.model) + "-1.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    VX::tModelHandle<VX::TESTING::TestModel> m_pOwnedModel =
        VX::makeModel<VX::TESTING::TestModel>("Test Device", VX::TESTING::TestPicture::kSections);
    VX::TESTING::TestModel& m_aModel = *m_pOwnedModel;
    std::shared_ptr<VX::ControllerWidget> m_pPicture;
};

TEST_F(SkinCheck, EverySheetReadsAndEveryResourceItNamesLoads)
{
    const std::vector<std::string> sheets = skinSheetNames();
    ASSERT_FALSE(sheets.empty());
    // A sheet that another imports may use the other's constants: it is read as part of that one.
    std::set<std::string> imported;
    for (const std::string& name : sheets)
    {
        VX::TWL::StyleSheet sheet(&manager());
        sheet.load(name);
        imported.insert(sheet.getImportedNames().begin(), sheet.getImportedNames().end());
    }
    m_aSink.m_vecTexts.clear();
    for (const std::string& name : imported)
        EXPECT_NE(std::find(sheets.begin(), sheets.end(), name), sheets.end())
            << "imported " << name << " exists";
    std::set<std::string> pictures;
    std::set<std::uint32_t> fonts{manager().getDefaultFontData().resourceId};
    for (const std::string& name : sheets)
    {
        if (imported.count(name) != 0)
            continue;
        VX::TWL::StyleSheet sheet(&manager());
        EXPECT_TRUE(sheet.load(name)) << name;
        for (const char* property : {"image", "dye-mask"})
            for (const auto& rule : StyleTestSupport::rulesOf(sheet, property))
                if (const auto* text = std::get_if<std::string>(&rule.second.getValue()))
                    if (rule.second.getUnit() == VX::TWL::Property::eUnitURL)
                        pictures.insert(*text);
        for (const auto& rule : StyleTestSupport::rulesOf(sheet, "font-resid"))
            if (const auto* id = std::get_if<std::int32_t>(&rule.second.getValue()))
                fonts.insert(static_cast<std::uint32_t>(*id));
    }
    EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{})
        << "every sheet and import reads without errors";
    EXPECT_GT(pictures.size(), 1u) << "the sheets name the skin's pictures";
    for (const std::string& name : pictures)
    {
        const VX::UIA::Picture* picture = manager().getImage(name, VX::UIA::PictureProperties());
        ASSERT_NE(picture, nullptr) << name << " decodes";
        EXPECT_GT(picture->getWidth(), 0) << name;
    }
    EXPECT_GT(fonts.size(), 1u) << "the default font and the headings' bold face";
    for (std::uint32_t id : fonts)
    {
        const VX::UIA::Font* font = manager().getFont(VX::UIA::Font::CreateData{"", id, 12, 0});
        ASSERT_NE(font, nullptr) << "font resource " << id;
        EXPECT_GT(font->getStringWidth("Mapwright"), 0) << "font resource " << id;
    }
    EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{});
}

TEST_F(SkinCheck, EveryElementOfEveryControllerPictureHasARuleOfItsOwnClass)
{
    for (const tControllerPicture& entry : s_aControllerPictures)
    {
        SCOPED_TRACE(entry.model);
        const VX::UIA::Picture& painted = showPicture(entry);
        std::vector<VX::AssignableWidgetBase*> elements;
        collectElements(*m_pPicture, elements);
        ASSERT_FALSE(elements.empty());
        if (entry.handBuilt)
        {
            checkHandBuiltPicture(entry, elements);
            m_pRoot->clearChildren();
            m_pPicture.reset();
            continue;
        }
        if (entry.drawnByParts)
        {
            checkDrawnByPartsPicture(entry);
            continue;
        }
        std::set<std::string> classes;
        for (VX::AssignableWidgetBase* element : elements)
        {
            const std::string& styleClass = element->getStyle().str();
            SCOPED_TRACE(element->getAssignmentName());
            // A pad's hit is styled as its pad: "Pad13_TRIGGER" wears "Pad13".
            std::string expectedClass = element->getAssignmentName();
            const std::string trigger = "_TRIGGER";
            if (expectedClass.size() > trigger.size() &&
                expectedClass.compare(expectedClass.size() - trigger.size(), trigger.size(), trigger) == 0)
                expectedClass.resize(expectedClass.size() - trigger.size());
            EXPECT_EQ(styleClass, expectedClass) << "the control id is the style class";
            classes.insert(styleClass);
            // The rule that draws the element is the one written for its class, not a general one.
            const VX::TWL::Property* image = element->findProperty(*element, "image");
            ASSERT_NE(image, nullptr) << "no picture: the element falls back to the default look";
            bool own = false;
            for (const auto& rule : StyleTestSupport::rulesOf(*element->getStyleSheet(), "image"))
                own = own || (&rule.second == image && rule.first.m_aStyle.str() == styleClass);
            EXPECT_TRUE(own) << "the element's picture comes from a rule of class " << styleClass;
            const auto* picture = element->getStyleProperty<const VX::UIA::Picture*>("picture", nullptr);
            ASSERT_NE(picture, nullptr) << "its picture loads";
            const VX::TWL::Margin margin = element->getMargin();
            EXPECT_EQ(element->getSize(), (Point{int(picture->getWidth()) + margin.left + margin.right,
                                                 int(picture->getHeight()) + margin.top + margin.bottom}))
                << "the picture gives the element its size";
        }
        EXPECT_EQ(classes.size(), elements.size()) << "one class per element";

        // Every element rule that the layout made names an element of the picture: none is left over.
        const std::string made =
            VX::GP::Testing::readWholeFile(std::string(VX_MAPWRIGHT_GENERATED_SKIN_DIR) +
                                           "/stylesheets/controllers/" + entry.model + ".css");
        const std::regex elementRule(R"(\n[^\n{]* [A-Za-z]+\.([A-Za-z0-9_]+) \{)");
        std::set<std::string> laidOut;
        for (auto it = std::sregex_iterator(made.begin(), made.end(), elementRule);
             it != std::sregex_iterator(); ++it)
            laidOut.insert((*it)[1]);
        EXPECT_EQ(laidOut, classes) << "the layout of " << entry.model
                                    << " and its picture name the same controls";

        // The picture itself, for a person to look at: each device section of it in turn.
        const std::filesystem::path artefacts(VX_MAPWRIGHT_ARTEFACT_DIR);
        std::filesystem::create_directories(artefacts);
        auto* sections = dynamic_cast<VX::IGuiMultipleSectionSupport*>(m_pPicture.get());
        for (unsigned section = 0; section < entry.sections; ++section)
        {
            if (sections != nullptr)
                sections->switchToWidgetForSection(section, false, true, false);
            m_pPicture->setInvalid();
            paint();
            const auto png = VX::UIA::Testing::encodePng(section == 0 ? painted : paint());
            std::ofstream(artefacts / (std::string(entry.model) + "-" + std::to_string(section + 1) + ".png"),
                          std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
        m_pRoot->clearChildren();
        m_pPicture.reset();
    }
}

TEST_F(SkinCheck, LightsTakeTheirColourFromTheirAttributes)
{
    showPicture(s_aControllerPictures[0]);
    auto& button = *m_pPicture->getAssignablePageElementsForPageSet(8, 0).at("Button1");
    const VX::GP::Point p = button.getPanePos();
    const VX::GP::Rect area{p.x, p.y, p.x + button.getSize().x, p.y + button.getSize().y};
    const std::uint32_t amber = 0xFFFF9A12;
    const std::uint32_t dimAmber = 0xFF593606;
    const std::uint32_t red = 0xFFFF0000;
    struct tCase
    {
        const char* led;
        const char* colour;
        std::uint32_t shown;
    };
    const tCase cases[] = {
        {"lit", nullptr, amber}, {"dim", nullptr, dimAmber}, {"lit", "Red", red}, {"off", "Red", 0}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.led) + " " + (c.colour ? c.colour : "plain"));
        button.setAttribute("led", c.led);
        button.setAttribute("ledColor", c.colour ? c.colour : "");
        button.setInvalid();
        paint();
        const VX::UIA::Picture& painted = paint();
        for (std::uint32_t colour : {amber, dimAmber, red})
        {
            const std::size_t count = VX::UIA::Testing::countPixels(painted, area, colour);
            if (colour == c.shown)
                EXPECT_GT(count, 20u) << "the light strip in " << VX::UIA::Testing::colourText(colour);
            else
                EXPECT_EQ(count, 0u) << VX::UIA::Testing::colourText(colour);
        }
    }

    // Every palette entry: lit shows the hardware colour table's screen colour, dimmed 35 % of it.
    const auto& palette = VX::HWL2::ColorDB::s_arrDeviceToColors[0];
    for (std::size_t i = 0; i < VX::HWL2::s_nColorCount; ++i)
    {
        std::string name(VX::HWL2::ColorRGBTuple::s_arrColorNames[i]);
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        SCOPED_TRACE(name);
        button.setAttribute("ledColor", name);
        button.setAttribute("led", "lit");
        paint();
        EXPECT_EQ(sheetColour(button, VX::TWL::eRoleDye), palette[i].m_nScreen);
        button.setAttribute("led", "dim");
        paint();
        std::uint32_t dim = 0xFF000000;
        for (int shift : {0, 8, 16})
            dim |= ((((palette[i].m_nScreen >> shift) & 0xFF) * 35 + 50) / 100) << shift;
        EXPECT_EQ(sheetColour(button, VX::TWL::eRoleDye), dim);
    }
}

// Captions planted on caps of the skin's pictures, in a sheet of their own: one that reads on its
// background but not on the cap's lighter shading, or on a light lit under it, is below 4.5:1 on its
// drawing; the caption in the text colour on the cap, or on the unlit pad, is not.
TEST_F(SkinCheck, ACaptionOnACapIsMeasuredAgainstTheCapsColours)
{
    const char* const cap = "image: url('controllers/Grovelle/gv_button.png');";
    const char* const pad = "image: url('controllers/Grovelle/gv_pad.png'); dye-mask: "
                            "url('controllers/Grovelle/gv_pad_led.png');";
    struct tCase
    {
        const char* name;
        const char* drawing;
        const char* colour;
        /// The pad's light: "led" and "ledColor", none for a cap without one.
        const char* led;
        bool low;
    };
    const tCase cases[] = {
        {"DimCaptionOnTheShadedCap", cap, "#a8acb3", nullptr, true},
        {"TextColourOnTheShadedCap", cap, "#e6e6e6", nullptr, false},
        {"TextColourOnAnUnlitPad", pad, "#e6e6e6", "off", false},
        {"TextColourOnALitYellowPad", pad, "#e6e6e6", "lit", true},
    };
    for (const tCase& planted : cases)
    {
        SCOPED_TRACE(planted.name);
        // A sheet of its own name for each case: a sheet once read is kept by its name.
        const std::string sheet = std::string("skin_check_") + planted.name + ".css";
        writeSheet(sheet, std::string("@import url('default.css');\n") + "Button.PlantedCap { " +
                              planted.drawing +
                              " background-color: no; background-border-color: no; "
                              "foreground-color: " +
                              planted.colour + "; font-resid: 13; font-size: 9px; }\n");
        m_aCanvas.onSize(Point{200, 100});
        m_pPane->setSize(Point{200, 100});
        m_pPane->loadDefaultStyleSheet(sheet.c_str());
        auto button = std::make_shared<VX::TWL::Button>();
        m_pRoot->insertChild(button, "Cap").style("PLAY", "PlantedCap");
        if (planted.led != nullptr)
        {
            button->setAttribute("led", planted.led);
            button->setAttribute("ledColor", "Yellow");
        }
        paintSettled();
        ASSERT_GT(button->getSize().x, 0);
        std::vector<std::string> low;
        collectLowContrast(*m_pRoot, planted.name, low);
        const bool onDrawing = std::any_of(low.begin(), low.end(),
                                           [](const std::string& line)
                                           { return line.find("on its drawing") != std::string::npos; });
        EXPECT_EQ(onDrawing, planted.low) << ::testing::PrintToString(low);
        m_pRoot->clearChildren();
    }
}

TEST_F(SkinCheck, TextKeepsAContrastOfFourAndAHalfToOne)
{
    std::vector<std::string> low;
    for (const tControllerPicture& entry : s_aControllerPictures)
    {
        showPicture(entry);
        collectLowContrastSelectedOrNot(*m_pRoot, entry.model, low);
        std::vector<VX::AssignableWidgetBase*> elements;
        collectElements(*m_pPicture, elements);
        for (const auto& [key, value] : entry.states)
        {
            for (VX::AssignableWidgetBase* element : elements)
                element->setAttribute(key, value);
            paintSettled();
            collectLowContrast(*m_pRoot, std::string(entry.model) + " " + key + "=" + value, low);
        }
        m_pRoot->clearChildren();
        m_pPicture.reset();
    }

    // The editor's panels and toolkit controls.
    auto gallery = std::make_shared<VX::TWL::Bar>();
    m_pRoot->insertChild(gallery, "Gallery").style(VX::TWL::eAlignTopToBottom, nullptr);
    gallery->setSize(Point{300, 600});
    auto overlay = std::make_shared<VX::IModalOverlay>();
    gallery->insertChild(overlay, "ControllerWidgetOverlay");
    overlay->setTitleText("Title");
    overlay->setBodyText({"Body"});
    overlay->addLabelledClickableLink("https://velmora.example", "Link", true);
    overlay->addButton(
        VX::IModalOverlay::s_strDontShowAgain, [](int) {}, true);
    overlay->addCloseButton();
    for (bool active : {false, true})
    {
        auto slider = std::make_shared<VX::SliderWithLabel>(1, 128, [](std::uint32_t) {});
        gallery->insertChild(slider, "Slider");
        slider->setCurrentValue(64);
        slider->setLabelActive(active);
    }
    auto label = std::make_shared<VX::TWL::Label>();
    gallery->insertChild(label, "Label").style("Label", nullptr);
    // The inspector's shown values (a key zone's keys).
    auto display = std::make_shared<VX::TWL::Label>();
    gallery->insertChild(display, "KeyValue").style("C3", "InspectorDisplay");
    auto button = std::make_shared<VX::TWL::Button>();
    gallery->insertChild(button, "Button").style("Button", nullptr);
    auto disabled = std::make_shared<VX::TWL::Button>();
    gallery->insertChild(disabled, "Disabled").style("Disabled", nullptr);
    disabled->setEnabled(false);
    auto switcher = std::make_shared<VX::TWL::Switcher>();
    gallery->insertChild(switcher, "Switcher").style("Switcher", 0, 2, nullptr);
    auto edit = std::make_shared<VX::TWL::TextEdit>();
    gallery->insertChild(edit, "Edit").style("Edit", nullptr, false);
    // The preferences dialog's controls and the template property bars' highlight.
    auto preferences = std::make_shared<VX::TWL::Bar>();
    gallery->insertChild(preferences, "PreferenceRoot").style(VX::TWL::eAlignTopToBottom, "Preferences");
    preferences->setSize(Point{300, 200});
    for (const char* top : {"true", "false"})
    {
        auto tab = std::make_shared<VX::TWL::Button>();
        preferences->insertChild(tab, "Button").style(top, nullptr);
        tab->setAttribute("isTopButton", top);
    }
    auto info = std::make_shared<VX::TWL::Label>();
    preferences->insertChild(info, "UserDataInfos").style("Info", nullptr);
    // The general page as the dialog shows it: its text and link on the page's own background.
    auto tabStack = std::make_shared<VX::TWL::Stack>();
    preferences->insertChild(tabStack, "TabStack").style(nullptr);
    auto page = std::make_shared<VX::TWL::Bar>();
    tabStack->insertChild(page, "GeneralPrefs").style(VX::TWL::eAlignTopToBottom, nullptr);
    auto pageInfo = std::make_shared<VX::TWL::Label>();
    page->insertChild(pageInfo, "UserDataInfos").style("use it to help improve our products.", nullptr);
    auto pageLink = std::make_shared<VX::LinkLabel>();
    page->insertChild(pageLink, "OverlayLink");
    pageLink->m_strLinkText = "Read more...";
    pageLink->setText(pageLink->getShownText());
    auto pageSwitch = std::make_shared<VX::TWL::Switcher>();
    page->insertChild(pageSwitch, "TrackingSwitch").style("Allow usage data tracking", 0, 2, nullptr);
    tabStack->setTop(0);
    auto large = std::make_shared<VX::TWL::Button>();
    preferences->insertChild(large, "RecalibrateButton").style("Recalibrate", "prefs_btn_large");
    for (const char* menuStyle : {"PrefMenuSm", "PrefMenuMed", "MidiPortStyle", "VeloCurveEditStyle"})
    {
        auto menu = std::make_shared<VX::TWL::ButtonMenu>();
        preferences->insertChild(menu, "Menu").style(menuStyle, menuStyle);
    }
    auto highlightedLabel = std::make_shared<VX::TWL::Label>();
    preferences->insertChild(highlightedLabel, "TransportModeLabel").style("Host Transport Control", nullptr);
    highlightedLabel->setAttribute("isHighlighted", "true");
    auto highlightedSwitch = std::make_shared<VX::TWL::Switcher>();
    preferences->insertChild(highlightedSwitch, "TransSwitch").style("On", 0, 2, nullptr);
    highlightedSwitch->setAttribute("isHighlighted", "true");
    m_aCanvas.onSize(Point{300, 600});
    m_pPane->setSize(Point{300, 600});
    paint();
    paint();
    collectLowContrastSelectedOrNot(*m_pRoot, "gallery", low);

    // Hovered and pressed: the gallery's button and switcher under the pointer.
    for (const std::shared_ptr<Widget>& w :
         {std::static_pointer_cast<Widget>(button), std::static_pointer_cast<Widget>(switcher)})
    {
        const Point p = w->getPanePos();
        const Point centre{p.x + w->getSize().x / 2, p.y + w->getSize().y / 2};
        moveTo(centre);
        paint();
        ASSERT_TRUE(w->isOver()) << w->getDebugInfo();
        collectLowContrast(*w, "over", low);
        press(centre, true);
        paint();
        ASSERT_TRUE(w->isDown()) << w->getDebugInfo();
        collectLowContrast(*w, "down", low);
        press(centre, false);
        moveTo(Point{299, 599});
        paint();
    }
    std::string lines;
    for (const std::string& line : low)
        lines += line + "\n";
    EXPECT_TRUE(low.empty()) << low.size() << " texts below 4.5:1\n" << lines;
}

// The made sheets are not imported by the editor's sheets (default.css is also read where they are not):
// the sheets carry the made rules, and a layout changed since must reach them too, drawings and light masks.
TEST(SkinCheckMadeRules, TheSkinsSheetsNameEveryPictureTheMadeSheetsName)
{
    std::string sheets;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VX_MAPWRIGHT_SKIN_DIR) + "/stylesheets"))
        if (entry.path().extension() == ".css")
        {
            sheets += VX::GP::Testing::readWholeFile(entry.path());
        }
    const std::regex url("url\\('([^']+)'\\)");
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::string(VX_MAPWRIGHT_GENERATED_SKIN_DIR) + "/stylesheets/controllers"))
    {
        const std::string model = entry.path().stem().string();
        if (entry.path().extension() != ".css" ||
            sheets.find("@import url('controllers/" + model + ".css')") != std::string::npos)
            continue;
        const std::string made = VX::GP::Testing::readWholeFile(entry.path());
        for (auto it = std::sregex_iterator(made.begin(), made.end(), url); it != std::sregex_iterator();
             ++it)
        {
            ++checked;
            EXPECT_NE(sheets.find((*it)[0].str()), std::string::npos) << model << ": " << (*it)[1];
        }
    }
    EXPECT_GT(checked, 100u) << "the made sheets name the controllers' pictures";
}

} // namespace
} // namespace SkinCheckTests
