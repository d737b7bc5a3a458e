/*
 * Shows the keyboard picture on a test pane and drives it with clicks, typed text and key moves,
 * then reads back the widget tree, the model and the painted pixels. A fake service answers only
 * the firmware version, which decides whether the firmware notice appears. The picture does not
 * follow the model by itself here: after changing the model, tests call setAlign,
 * updatePageEntries or onDeviceStatusChanged, then paint. Preferences, data files and the
 * service's port prefix are set apart for each test.
 */
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"

#include "vx/gp/Registry.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/testing/FakeService.h"
#include "vx/hwl2/testing/ScopedDataHome.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/SonavexTrelkinKeybedWidget.h"
#include "vx/mapwright/SonavexTrelkinKeyboardWidget.h"
#include "vx/mapwright/SonavexTrelkinMappingWidget.h"
#include "vx/mapwright/SonavexTrelkinModels.h"
#include "vx/mapwright/SonavexTrelkinWidget.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace SonavexTrelkinPictureTests
{
namespace
{

using VX::GP::Point;
using VX::GP::Rect;
using VX::TWL::Widget;
using Names = std::vector<std::string>;
namespace HWL2 = VX::HWL2;

// The client name under which attach() connects the controller.
constexpr char kSerial[] = "KB0042";
// Taken from the widget, so the stored setting read here is the one the notice writes.
constexpr const char* kNotifyKey = VX::SonavexTrelkinWidget::s_szNotifyFWUpdateKey;

// The order counts: the panel test builds its expected children from this list and the next.
const Names kKnobs = {"EndlessKnob1", "EndlessKnob2", "EndlessKnob3", "EndlessKnob4",
                      "EndlessKnob5", "EndlessKnob6", "EndlessKnob7", "EndlessKnob8"};
const Names kTemplateControls = {"TouchstripTstLeft", "TouchstripTstRight", "Pedal", "FSwTip"};

std::string attribute(const Widget& widget, const char* key)
{
    const std::string* value = widget.getAttribute(key);
    return value != nullptr ? *value : "<none>";
}

/// The first child of the name; null when none.
std::shared_ptr<Widget> child(const Widget& widget, const std::string& name)
{
    for (const auto& c : widget.getChildren())
        if (c->getId().str() == name)
            return c;
    return nullptr;
}

// Ids in child order, so comparing the result checks the order as well as the names.
Names childNames(const Widget& widget)
{
    Names names;
    for (const auto& child : widget.getChildren())
        names.push_back(child->getId().str());
    return names;
}

/// The keyboard picture over an instance model on a pane styled by the project's skin, with preferences
/// of its own and a fake service whose keyboard answers the firmware version that the test sets (none
/// below 0).
class SonavexTrelkinPictureTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        // The registry and the model's data home point into these folders, so they are created
        // before either is used.
        std::filesystem::create_directories(m_aPrefs.file("config"));
        std::filesystem::create_directories(m_aPrefs.file("data"));
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
        static std::atomic<int> s_nRun{0};
        // The process id and the run number keep services of parallel or successive tests apart:
        // the second test of process 1234 gets "vxkp1234u2". It has to be set before the service
        // starts.
        m_optPortPrefix.emplace(
            "VXHW_PORT_PREFIX",
            ("vxkp" + std::to_string(::getpid()) + "u" + std::to_string(++s_nRun)).c_str());
        m_pService = std::make_unique<HWL2::TESTING::FakeService>();
        ASSERT_TRUE(m_pService->start());
        // Only the firmware request is answered. A negative version leaves even that unanswered,
        // and the model then reports -1.
        m_pService->m_fnClientRequest = [this](HWL2::Message& message)
        {
            if (message.getCode() != HWL2::eMsgGetFirmwareVersion || m_nFirmware.load() < 0)
                return false;
            message.writeU32(16, std::uint32_t(m_nFirmware.load()));
            message.setReply(16, 4);
            return true;
        };
        // The pane is a little larger than the 1530 by 400 picture that show() puts on it.
        useProjectSkin(Point{1540, 420}, "default.css");
        m_pModel = VX::makeModel<VX::SonavexTrelkinInstanceModel>(0);
        ASSERT_TRUE(m_pModel->init());
    }
    void TearDown() override
    {
        // Checked in every test, so a style sheet that reads with errors fails even the tests that
        // do not look at styles.
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        // The picture holds a plain pointer to the model, so both owners of the picture, the pane
        // and the fixture, let go before the model is destroyed. The service outlives the model
        // that talks to it.
        m_pRoot->clearChildren();
        m_pPicture.reset();
        m_pModel.reset();
        m_pService.reset();
        m_optPortPrefix.reset();
        VX::GP::Registry::deInit();
        ProjectSkinPane::TearDown();
    }

    // The pane and m_pPicture share the picture. It is laid out and painted before returning, so
    // widgets have their rectangles when a test clicks.
    void show()
    {
        m_pPicture = std::make_shared<VX::SonavexTrelkinWidget>(m_pModel.get());
        m_pRoot->insertChild(m_pPicture, "Picture");
        m_pPicture->setSize(Point{1530, 400});
        paintSettled();
    }

    /// The keyboard arrives: connected to the fake service (the first time), then reported available.
    void attach()
    {
        // The controller is made and connected once per test; later arrivals only change the
        // availability, as when the same keyboard is plugged in again.
        if (!m_bConnected)
        {
            m_bConnected = true;
            auto controller = VX::HWL2::Controller::make<HWL2::SonavexTrelkin::Controller>();
            ASSERT_TRUE(
                controller->connect(kSerial, HWL2::s_nApplicationCode, HWL2::eClientRoleMidi, nullptr));
            m_pModel->setController(std::move(controller));
        }
        m_pModel->setDeviceAvailable(true);
    }
    /// The availability changed, as the application tells the shown picture.
    void setAvailable(bool available)
    {
        if (available)
            attach();
        else
            m_pModel->setDeviceAvailable(false);
        // The picture is told explicitly, because the model's change alone does not stand for the
        // application's call. m_pPicture must therefore exist, so a test that attaches before
        // building the picture calls attach() directly.
        m_pPicture->onDeviceStatusChanged();
        paintSettled();
    }

    VX::SonavexTrelkinMappingWidget& mapping() const { return *m_pPicture->getMappingWidget(); }
    VX::AssignableWidgetBase& element(const std::string& name) const
    {
        // Knobs are looked up in page set 0 and the other controls under kNoPageSet, both on page
        // 0. A name that is not there makes at() throw.
        const unsigned key = name.rfind("EndlessKnob", 0) == 0 ? 0 : VX::IControllerWidget::kNoPageSet;
        return *m_pPicture->getAssignablePageElementsForPageSet(key, 0).at(name);
    }
    std::string labelOf(const std::string& name) const
    {
        return element(name).getTextEdit()->getButton()->getText();
    }
    VX::TWL::ButtonMenu& pageMenu() const
    {
        return dynamic_cast<VX::TWL::ButtonMenu&>(*child(*mapping().getMainPanel(), "PageSelectionMenu"));
    }
    VX::TWL::TextEdit& nameEdit() const { return *m_pPicture->getKeyZoneNameEdit(); }
    VX::TWL::Button& addButton() const { return *m_pPicture->getInsertKeyZoneButton(); }

    // Presses and releases at the centre, so a widget from x 100 to 140 is hit at 120. The widget
    // must have been laid out, as an empty rectangle fails the check.
    void click(const Widget& widget)
    {
        const Rect rect = paneRect(widget);
        ASSERT_FALSE(rect.isEmpty()) << widget.getDebugInfo();
        const Point centre{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
        press(centre, true);
        press(centre, false);
        paintSettled();
    }

    // Names of the controls selected in section 0; key zones are not among them.
    Names selectedControls() const
    {
        Names names;
        for (const auto& row : m_pModel->getSectionSelection(0)->m_vecRows)
            names.push_back(row.getName());
        return names;
    }
    std::vector<std::string> zoneLabels() const
    {
        std::vector<std::string> labels;
        for (const auto& zone : m_pModel->getMapHandler().getKeyZones())
            labels.push_back(zone.getLabel());
        return labels;
    }

    /// The overlay laid over the picture, null when none.
    std::shared_ptr<VX::IModalOverlay> notice() const
    {
        // Two steps down: the bar is found in the picture and the overlay in the bar, and the
        // result is null if either is absent.
        const auto bar = child(*m_pPicture, "ControllerWidgetOverlayBar");
        return bar ? std::dynamic_pointer_cast<VX::IModalOverlay>(child(*bar, "ControllerWidgetOverlay"))
                   : nullptr;
    }
    /// The control of the notice's button bar that shows the text (the checkbox's switcher for its title).
    const Widget* noticeButton(const std::string& text) const
    {
        // Needs an open notice, since the overlay is used without a check. The pointer returned
        // belongs to the notice, so it must not be kept after the notice closes.
        for (const auto& child : notice()->getButtonBar()->getChildren())
        {
            const auto* button = dynamic_cast<const VX::TWL::Button*>(child.get());
            if (button != nullptr && button->getText() == text)
                return child.get();
            // The checkbox: a switcher and its title.
            const auto& inner = child->getChildren();
            // The checkbox is recognised by its shape, two children of which the second is a
            // label. Its switcher is returned because that is the part a click has to hit.
            if (inner.size() == 2)
                if (const auto* title = dynamic_cast<const VX::TWL::Label*>(inner[1].get()))
                    if (title->getText() == text)
                        return inner[0].get();
        }
        return nullptr;
    }
    // -1 means that the user has no stored value, which keeps it apart from a stored 0 or 1.
    int storedNotifySetting() const
    {
        int value = -1;
        VX::GP::Registry::get(kNotifyKey, -1, value, VX::GP::Registry::eGetUser);
        return value;
    }

    // Must stay first: the two members after it take their paths from it while they are being
    // constructed.
    VX::GP::Testing::TempFolder m_aPrefs;
    VX::GP::Testing::ScopedEnv m_aConfig{"XDG_CONFIG_HOME", m_aPrefs.file("config").c_str()};
    /// The model's configuration files stay in the test's folder too.
    VX::HWL2::TESTING::ScopedDataHome m_aData{m_aPrefs.file("data")};
    // Optional because its value is put together in SetUp.
    std::optional<VX::GP::Testing::ScopedEnv> m_optPortPrefix;
    std::unique_ptr<HWL2::TESTING::FakeService> m_pService;
    // Atomic since the service's hook reads it while the test may set it; below 0 the request goes
    // unanswered.
    std::atomic<int> m_nFirmware{72};
    bool m_bConnected = false;
    VX::tModelHandle<VX::SonavexTrelkinInstanceModel> m_pModel;
    std::shared_ptr<VX::SonavexTrelkinWidget> m_pPicture;
};

} // namespace

// ---- the widget tree ----

TEST_F(SonavexTrelkinPictureTest, PictureStacksMappingKeybedAndFooter)
{
    show();
    EXPECT_EQ(m_pPicture->getStyle().str(), "Group");
    // The whole list is compared, so an added, lost or moved panel fails.
    EXPECT_EQ(childNames(*m_pPicture), (Names{"MappingPanel", "KeybedPanel", "FooterPanel"}));
    EXPECT_EQ(mapping().getStyle().str(), "MappingPanel");
    EXPECT_TRUE(mapping().isVisible());
    EXPECT_EQ(childNames(mapping()), (Names{"MainPanel", "BoxDragger"})) << "box selection over the controls";
    EXPECT_EQ(mapping().getMainPanel()->getStyle().str(), "SubPanel");

    const auto footer = child(*m_pPicture, "FooterPanel");
    EXPECT_EQ(footer->getStyle().str(), "FooterPanel");
    EXPECT_EQ(childNames(*footer), (Names{"FooterPanelSection1", "FooterPanelSection2", "FooterPanelSection3",
                                          "FooterPanelSection4"}));
    // Each footer section is styled by a class of the same name as its id.
    for (const auto& section : footer->getChildren())
        EXPECT_EQ(section->getStyle().str(), section->getId().str());
    EXPECT_EQ(childNames(*child(*footer, "FooterPanelSection2")),
              (Names{"KeyZoneNameLabel", "KeyZoneNameEdit"}));
    EXPECT_EQ(childNames(*child(*footer, "FooterPanelSection3")), (Names{"InsertKeyZoneButton"}));
    // Sections 1 and 4 hold no widgets.
    EXPECT_TRUE(child(*footer, "FooterPanelSection1")->getChildren().empty());
    EXPECT_TRUE(child(*footer, "FooterPanelSection4")->getChildren().empty());
    const auto& label = dynamic_cast<const VX::TWL::Label&>(
        *child(*child(*footer, "FooterPanelSection2"), "KeyZoneNameLabel"));
    EXPECT_EQ(label.getText(), "Key Zone");
    EXPECT_EQ(label.getStyle().str(), "KeyZoneNameLabel");
    EXPECT_EQ(nameEdit().getStyle().str(), "KeyZoneNameEdit");
    EXPECT_EQ(addButton().getText(), "Add");
    EXPECT_EQ(addButton().getStyle().str(), "InsertKeyZoneButton");

    EXPECT_FALSE(m_pPicture->supportsLabelVisibility("EndlessKnob1"));
    EXPECT_EQ(m_pPicture->getModel(), m_pModel.get());
}

TEST_F(SonavexTrelkinPictureTest, MappingPanelHoldsTwelveElementsInOrder)
{
    show();
    // What is expected of one child: its id, its style class and its "page" attribute.
    struct tEntry
    {
        std::string child;
        std::string styleClass;
        std::string page;
    };
    std::vector<tEntry> expected;
    // Four controls, the page menu and eight knobs: thirteen children, of which twelve are
    // assignable. The knobs carry the page name "Knob", the four controls the literal text
    // "<Page>".
    for (const std::string& name : kTemplateControls)
        expected.push_back({"AssignableButton", name, "<Page>"});
    expected.push_back({"PageSelectionMenu", "PageSelectionStyle", "<none>"});
    for (const std::string& name : kKnobs)
        expected.push_back({"AssignableButton", name, "Knob"});

    const auto& children = mapping().getMainPanel()->getChildren();
    ASSERT_EQ(children.size(), expected.size());
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        SCOPED_TRACE(expected[i].styleClass);
        EXPECT_EQ(children[i]->getId().str(), expected[i].child);
        EXPECT_EQ(children[i]->getStyle().str(), expected[i].styleClass);
        EXPECT_EQ(attribute(*children[i], "page"), expected[i].page);
        // The binding is checked for assignable elements only; their control name is the same as
        // their style class.
        if (auto* element = dynamic_cast<VX::AssignableWidgetBase*>(children[i].get()))
        {
            EXPECT_EQ(element->getAssignmentName(), expected[i].styleClass) << "bound to its control";
            EXPECT_EQ(attribute(*element, "selected"), "false");
        }
    }
    EXPECT_EQ(pageMenu().getText(), "Knob");
    EXPECT_TRUE(pageMenu().isActive());
    // The same object, not merely a menu with the same text.
    EXPECT_EQ(m_pPicture->getPageMenu(0).get(), &pageMenu()) << "the menu of the knob pages";

    // The knobs are filed under the knob pages, the other four under no page set.
    std::set<std::string> knobs;
    std::set<std::string> others;
    // Collected into sets, because only membership matters here.
    for (const auto& [name, e] : m_pPicture->getAssignablePageElementsForPageSet(0, 0))
        knobs.insert(name);
    for (const auto& [name, e] :
         m_pPicture->getAssignablePageElementsForPageSet(VX::IControllerWidget::kNoPageSet, 0))
        others.insert(name);
    EXPECT_EQ(knobs, std::set<std::string>(kKnobs.begin(), kKnobs.end()));
    std::set<std::string> all(kKnobs.begin(), kKnobs.end());
    all.insert(kTemplateControls.begin(), kTemplateControls.end());
    EXPECT_EQ(others, all) << "every element is also filed as a control of the section";
}

TEST_F(SonavexTrelkinPictureTest, StyleRulesReachElementsByPageAndByClass)
{
    // One rule selects by the page attribute and the other by the style class. The sheet is loaded
    // before the picture is built.
    writeSheet("keyboard_rules.css", "Bar[page=Knob] { background-color: #FF102030; }\n"
                                     "Bar.FSwTip { background-color: #FF405060; }\n");
    m_pPane->loadDefaultStyleSheet("keyboard_rules.css");
    show();
    for (const std::string& name : kKnobs)
        EXPECT_EQ(sheetColour(element(name), VX::TWL::eRoleBackground), 0xFF102030u) << name;
    // Compares two truths: the colour must match for FSwTip and must not match for the other
    // three.
    for (const std::string& name : kTemplateControls)
        EXPECT_EQ(sheetColour(element(name), VX::TWL::eRoleBackground) == 0xFF405060u, name == "FSwTip")
            << name;
    // Their page attribute is "<Page>", so the rule for the page named Knob must pass them by.
    for (const std::string& name : kTemplateControls)
        EXPECT_NE(sheetColour(element(name), VX::TWL::eRoleBackground), 0xFF102030u) << name;
}

// ---- selection and pages ----

TEST_F(SonavexTrelkinPictureTest, ClickSelectsTheControlOnTheCurrentPage)
{
    // A second page is made current before the picture exists, so the click shows that selecting
    // keeps page index 1 and does not fall back to 0.
    m_pModel->addPage(0, "Page 2");
    m_pModel->selectPage(0, 1);
    show();
    // Clicks the element's second child and not the element's own centre.
    click(*element("EndlessKnob3").getChildren().at(1));
    EXPECT_EQ(selectedControls(), Names{"EndlessKnob3"});
    EXPECT_EQ(m_pModel->getSelectedPageIndex(0), 1u);
    click(*element("Pedal").getChildren().at(1));
    EXPECT_EQ(selectedControls(), Names{"Pedal"});
}

TEST_F(SonavexTrelkinPictureTest, PageSwitchRelabelsTheKnobsOnly)
{
    // The label goes to the page that is current, so EndlessKnob2 is "Cutoff" on page 0 and
    // "Reverb" on page 1.
    m_pModel->setAssignmentLabel("EndlessKnob2", "Cutoff");
    m_pModel->addPage(0, "Page 2");
    m_pModel->selectPage(0, 1);
    m_pModel->setAssignmentLabel("EndlessKnob2", "Reverb");
    m_pModel->selectPage(0, 0);
    show();
    // Selecting a page changes only the model; this call brings the labels up to date.
    m_pPicture->updatePageEntries(0);
    EXPECT_EQ(labelOf("EndlessKnob2"), "Cutoff");
    for (const std::string& name : kTemplateControls)
        element(name).setLabelText("kept");

    m_pModel->selectPage(0, 1);
    m_pPicture->updatePageEntries(0);
    EXPECT_EQ(labelOf("EndlessKnob2"), "Reverb");
    for (const std::string& name : kTemplateControls)
        EXPECT_EQ(labelOf(name), "kept") << name << " belongs to no knob page";
}

TEST_F(SonavexTrelkinPictureTest, PageMenuListsThePagesAsTheyAreWhenItOpens)
{
    m_pModel->addPage(0, "Page 2");
    show();
    // Reads the items anew at each call, so it shows the menu as it is at that moment.
    auto entries = [this]
    {
        Names names;
        for (const auto& item : pageMenu().getMenuBar()->getItems())
            names.push_back(item.text);
        return names;
    };
    const std::size_t pages = m_pModel->getNumPages(0);
    ASSERT_GE(pages, 2u);
    // openPopup toggles: the first call opens the menu and the next closes it.
    pageMenu().openPopup(nullptr);
    ASSERT_EQ(entries().size(), pages);
    EXPECT_EQ(entries().back(), "Page 2");
    pageMenu().openPopup(nullptr); // closes
    // Renamed while the menu is closed, so the new name can only appear if opening reads the pages
    // again. The last page has the index pages - 1.
    m_pModel->setPageName(0, unsigned(pages - 1), "Leads");
    pageMenu().openPopup(nullptr);
    ASSERT_EQ(entries().size(), pages) << "rebuilt, not added to";
    EXPECT_EQ(entries().back(), "Leads");
    pageMenu().openPopup(nullptr);
}

// ---- footer ----

TEST_F(SonavexTrelkinPictureTest, AddIsDisabledAtSixteenZonesUntilOneGoes)
{
    show();
    const std::size_t before = m_pModel->getMapHandler().getKeyZones().size();
    ASSERT_LT(before, 16u);
    EXPECT_TRUE(addButton().isEnabled());
    click(addButton());
    EXPECT_EQ(m_pModel->getMapHandler().getKeyZones().size(), before + 1) << "a click appends a zone";

    // A new model has one zone and the click made it two, so fourteen more are needed: keys 100 to
    // 113 if each split adds a zone.
    for (std::uint32_t key = 100; m_pModel->getMapHandler().getKeyZones().size() < 16; ++key)
        m_pModel->splitKeyZone(key);
    // The button's state is worked out during layout, so zones added straight to the model show
    // only after this.
    m_pPicture->setAlign();
    paintSettled();
    EXPECT_FALSE(addButton().isEnabled());
    m_pModel->deleteKeyZone(0);
    m_pPicture->setAlign();
    paintSettled();
    EXPECT_TRUE(addButton().isEnabled()) << "enabled at the next layout";
}

TEST_F(SonavexTrelkinPictureTest, NameEditShowsSeveralNamesAndRenamesTheSelectedZones)
{
    m_pModel->splitKeyZone(60);
    m_pModel->selectKeyZones({0, 1});
    show();
    const std::vector<std::string> before = zoneLabels();
    ASSERT_EQ(before.size(), 2u);
    // The names must differ, or the edit would show the common name and not "...".
    ASSERT_NE(before[0], before[1]);
    EXPECT_EQ(nameEdit().getText(), "...");
    EXPECT_TRUE(nameEdit().isEnabled());
    EXPECT_EQ(attribute(nameEdit(), "selected"), "true");

    struct tCase
    {
        const char* typed;
        std::vector<std::string> labels;
        const char* shown;
    };
    // The cases build on each other: the first renames both zones, the second types an empty name,
    // which is refused, so "Lead" from the first stays and is shown again.
    const tCase cases[] = {{"Lead", {"Lead", "Lead"}, "Lead"}, {"", {"Lead", "Lead"}, "Lead"}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The edit gets the keyboard input, which marks the text as being typed. The layout below
        // must then leave it alone, although the model still holds the old name.
        m_pPane->setInput(&nameEdit());
        nameEdit().selectAll();
        nameEdit().delSel();
        nameEdit().insert(c.typed, false, 0);
        m_pPicture->setAlign();
        paintSettled();
        EXPECT_EQ(nameEdit().getText(), c.typed) << "a layout while typing keeps the text";
        // Taking the input away ends the edit: the name is stored if it is accepted, and the text
        // is then read back from the model.
        m_pPane->resetInput();
        EXPECT_EQ(zoneLabels(), c.labels);
        EXPECT_EQ(nameEdit().getText(), c.shown) << "the stored name again";
    }

    // Controls selected instead of zones: the edit has nothing to name.
    m_pModel->setOrAddAssignmentSelection("Pedal", VX::IAssignmentSupport::eSelectReplace);
    m_pPicture->setAlign();
    paintSettled();
    // With a control selected the edit is disabled, loses its selected mark and is emptied.
    EXPECT_FALSE(nameEdit().isEnabled());
    EXPECT_EQ(attribute(nameEdit(), "selected"), "false");
    EXPECT_EQ(nameEdit().getText(), "");
}

TEST_F(SonavexTrelkinPictureTest, ZonesChosenOnTheKeybedReachTheFooterAndTheAssignmentView)
{
    m_pModel->splitKeyZone(60);
    // Begins with a control selected, so that the double click has to change over to zones.
    m_pModel->setOrAddAssignmentSelection("Pedal", VX::IAssignmentSupport::eSelectReplace);
    show();
    EXPECT_FALSE(nameEdit().isEnabled());
    int requests = 0;
    m_pPicture->sigSwitchToAssignmentView.connect([&requests]() { ++requests; });

    // A double click on a white key of the upper zone, low where no black key reaches.
    VX::SonavexTrelkinKeyboardWidget& keys = *m_pPicture->getKeybedWidget()->getKeyboardWidget();
    // Key 72 lies above the split at 60, so it belongs to zone 1.
    ASSERT_NE(keys.findKeyRepresentation(72), nullptr);
    VX::UIA::MouseButtonEventData data;
    data.position = Point{keys.findKeyRepresentation(72)->position.x + 10, 90};
    // The event goes straight to the keyboard widget, without passing through the pane.
    keys.onMouse(Widget::eMouseDoubleClick + 1, &data);
    EXPECT_EQ(requests, 1) << "the picture asks for the assignment view";
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), std::set<std::size_t>{1});
    // The main widget's refresh after a selection change lays the picture out again.
    m_pPicture->setAlign();
    paintSettled();
    EXPECT_TRUE(nameEdit().isEnabled());
    EXPECT_EQ(attribute(nameEdit(), "selected"), "true");
    // The edit now shows the name of the one zone chosen, not "...".
    EXPECT_EQ(nameEdit().getText(), zoneLabels().at(1));
}

TEST_F(SonavexTrelkinPictureTest, TheKeysPickTheKeyZonesOnTheKeybedAsAPressDoes)
{
    m_pModel->splitKeyZone(60);
    show();
    const VX::SonavexTrelkinKeyboardWidget& keys = *m_pPicture->getKeybedWidget()->getKeyboardWidget();
    std::vector<VX::ControllerWidget::tKeyTarget> targets;
    // The list holds controls and key zones together; zones are told apart by the prefix
    // "keyzone:" followed by their index.
    m_pPicture->collectKeyTargets(targets);
    std::map<std::string, Rect> zones;
    Rect mapping; // only its foot counts
    for (const auto& target : targets)
        if (target.m_strName.rfind("keyzone:", 0) == 0)
            zones[target.m_strName] = target.m_aRect;
        else
            mapping.y2 = std::max(mapping.y2, target.m_aRect.y2);
    ASSERT_EQ(zones.size(), 2u) << "both zones, besides the controls";
    // Each zone over its keys: the lower one up to key 59, the upper one from key 60, below the controls.
    const Point corner = keys.getTranslatedLocalToWindow(Point{-keys.getOrigin().x, -keys.getOrigin().y});
    // The corner is where the keyboard's content begins in the window, with its origin taken out.
    // Adding a key's own x gives its place in the pane, in the same coordinates as the targets.
    EXPECT_EQ(zones["keyzone:0"].x1, corner.x + keys.findKeyRepresentation(0)->position.x);
    // The one added pixel allows the lower zone's right edge to touch the left edge of key 60.
    EXPECT_LE(zones["keyzone:0"].x2, corner.x + keys.findKeyRepresentation(60)->position.x + 1);
    EXPECT_EQ(zones["keyzone:1"].x2, corner.x + keys.findKeyRepresentation(127)->right());
    EXPECT_GE(zones["keyzone:1"].y1, mapping.y2) << "the keybed lies below the mapping panel";

    const Rect view{0, 0, 1540, 420};
    // Nothing has been picked yet; the last target is the upper zone, so the order of the targets
    // ends with the keybed.
    const auto picked = m_pPicture->selectByKey(VX::eKeyMove::eLast, view);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->m_strName, "keyzone:1");
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), std::set<std::size_t>{1});
    // Picking a zone by key leaves no control selected, as with a press on the keybed.
    EXPECT_EQ(m_pModel->getNumSelectedAssignments(), 0u);
    // From zone 1 one step left reaches zone 0.
    ASSERT_TRUE(m_pPicture->selectByKey(VX::eKeyMove::eLeft, view));
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), std::set<std::size_t>{0});
    // Up to the controls above: a control is picked and the zones are let go, as a click does.
    const auto control = m_pPicture->selectByKey(VX::eKeyMove::eUp, view);
    ASSERT_TRUE(control);
    // The test does not say which control is above, only that it is not a zone.
    EXPECT_EQ(control->m_strName.rfind("keyzone:", 0), std::string::npos);
    EXPECT_TRUE(m_pModel->getSelectedKeyZoneIndexes().empty());
    EXPECT_TRUE(m_pModel->isAssignmentSelected(control->m_strName));
    ASSERT_TRUE(m_pPicture->selectByKey(VX::eKeyMove::eDown, view));
    // Which zone is reached depends on the control left behind, so only the number of selected
    // zones is checked.
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes().size(), 1u) << "and down again to a zone";
}

// ---- painted with the skin ----

TEST_F(SonavexTrelkinPictureTest, SelectedKnobShowsTheSelectedColour)
{
    show();
    m_pPicture->deselectAssignment();
    m_pPicture->selectAssignment("EndlessKnob3");
    // Asks for the whole picture to be painted again, so the pixels counted show the new
    // selection.
    m_pPicture->setInvalid();
    const VX::UIA::Picture& painted = paintSettled();
    // keyboard_mapping.css: the ground of a selected element.
    const std::uint32_t selectedGround = 0xFF24466A;
    // The attribute is what the skin's rule for selected elements goes by; the pixels then show
    // that the rule took effect.
    EXPECT_EQ(attribute(element("EndlessKnob3"), "selected"), "true");
    // More than 100 pixels and not the full area, since other parts of the knob may cover its
    // ground.
    EXPECT_GT(VX::UIA::Testing::countPixels(painted, paneRect(element("EndlessKnob3")), selectedGround),
              100u);
    // Both neighbours and a control outside the knob row must show none of it, so the colour does
    // not spill over.
    for (const char* name : {"EndlessKnob2", "EndlessKnob4", "Pedal"})
        EXPECT_EQ(VX::UIA::Testing::countPixels(painted, paneRect(element(name)), selectedGround), 0u)
            << name;
}

// ---- the firmware notice ----

TEST_F(SonavexTrelkinPictureTest, OldFirmwareGetsTheNoticeOncePerAttachment)
{
    // 68 is the last version that gets the notice; 69 is tested below as the first that does not.
    m_nFirmware = 68;
    show();
    EXPECT_EQ(notice(), nullptr) << "no keyboard";
    setAvailable(true);
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->getTitleLabel()->getText(), "New Features");
    EXPECT_EQ(notice()->getBodyItems().size(), 2u);
    for (const char* text : {"Download", "Close", "Don't show this again."})
    {
        ASSERT_NE(noticeButton(text), nullptr) << text;
        EXPECT_TRUE(noticeButton(text)->isEnabled()) << text;
    }

    // The checkbox's title shows beside it, clear of the buttons.
    const Widget& checkboxBar = *noticeButton("Don't show this again.")->getParent();
    const Rect title = paneRect(*checkboxBar.getChildren().at(1));
    const Rect bar = paneRect(checkboxBar);
    const Rect close = paneRect(*noticeButton("Close"));
    EXPECT_GT(title.x2 - title.x1, 100);
    EXPECT_LE(title.x2, bar.x2) << "inside its bar";
    // The title must end before "Close" begins or begin after it ends; touching edges are allowed.
    EXPECT_TRUE(title.x2 <= close.x1 || title.x1 >= close.x2) << "not under \"Close\"";

    click(*noticeButton("Close"));
    EXPECT_EQ(notice(), nullptr);
    // A repeated status call and a new layout stand for ordinary events while the keyboard stays
    // attached; neither may bring the closed notice back.
    m_pPicture->onDeviceStatusChanged();
    m_pPicture->setAlign();
    paintSettled();
    EXPECT_EQ(notice(), nullptr) << "not again while attached";

    // Going away ends the attachment, so the next arrival counts as a new one.
    setAvailable(false);
    setAvailable(true);
    ASSERT_NE(notice(), nullptr) << "again after the next attachment";
    setAvailable(false);
    EXPECT_EQ(notice(), nullptr) << "closed when the keyboard goes";
    // Closing by hand or by unplugging stores no setting; only the checkbox does.
    EXPECT_EQ(storedNotifySetting(), -1) << "nothing stored";
}

TEST_F(SonavexTrelkinPictureTest, BuiltWhileAttachedTheNoticeShowsAtTheFirstLayout)
{
    m_nFirmware = 68;
    // Attached before the picture exists, so no status call reaches it and the notice has to come
    // from the picture's own first layout.
    attach();
    m_pPicture = std::make_shared<VX::SonavexTrelkinWidget>(m_pModel.get());
    EXPECT_EQ(notice(), nullptr) << "not before it is in a window";
    m_pRoot->insertChild(m_pPicture, "Picture");
    m_pPicture->setSize(Point{1530, 400});
    paintSettled();
    EXPECT_NE(notice(), nullptr);
}

TEST_F(SonavexTrelkinPictureTest, NewerOrUnknownFirmwareNeverGetsTheNotice)
{
    // 69 is just past the limit, 72 well past it, and -1 leaves the request unanswered so that the
    // version stays unknown.
    for (int firmware : {69, 72, -1})
    {
        SCOPED_TRACE(firmware);
        m_nFirmware = firmware;
        show();
        setAvailable(true);
        EXPECT_EQ(m_pModel->getFirmwareVersion(), firmware);
        m_pPicture->setAlign();
        paintSettled();
        EXPECT_EQ(notice(), nullptr);
        // Needs the picture, so it comes before the picture is dropped. Each round then builds a
        // new one, free of what the last round left.
        setAvailable(false);
        m_pRoot->clearChildren();
        m_pPicture.reset();
    }
}

TEST_F(SonavexTrelkinPictureTest, DontShowAgainIsStoredAndKeepsLaterAttachmentsQuiet)
{
    // 0 is a known version, and a low one; it must get the notice, unlike the unknown -1.
    m_nFirmware = 0;
    show();
    setAvailable(true);
    ASSERT_NE(notice(), nullptr);
    const Widget* checkbox = noticeButton("Don't show this again.");
    ASSERT_NE(checkbox, nullptr);
    click(*checkbox);
    // Stored at the click itself, before the notice is closed.
    EXPECT_EQ(storedNotifySetting(), 1);
    ASSERT_NE(notice(), nullptr) << "ticking does not close the notice";
    // Looked up afresh before each click, so the test does not depend on the notice keeping its
    // widgets.
    click(*noticeButton("Don't show this again."));
    EXPECT_EQ(storedNotifySetting(), 0) << "unticked";
    click(*noticeButton("Don't show this again."));
    EXPECT_EQ(storedNotifySetting(), 1);
    click(*noticeButton("Close"));

    // A full cycle, which without the stored 1 would show the notice again.
    setAvailable(false);
    setAvailable(true);
    EXPECT_EQ(notice(), nullptr);
    // The keyboard is still attached, so a new picture would show the notice at its first layout
    // if it did not read the stored setting.
    m_pRoot->clearChildren();
    m_pPicture.reset();
    show();
    EXPECT_EQ(notice(), nullptr) << "nor a new picture";
}

} // namespace SonavexTrelkinPictureTests
