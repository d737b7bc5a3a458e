/*
 * Checks how the main widget's bars for velocity curve, MIDI port and transport mode show, caption
 * and store template properties. A small controller, model and map handler give the controller
 * manager one device whose property support and port setting a test can switch. The plain fixture
 * selects that device and builds the widget over it; its tests then change the template or click
 * menu entries and compare widget state with stored properties in both directions. The skinned
 * fixture paints the same widget to count coloured pixels. Both use the manager singleton, so each
 * teardown drops the widget and then releases the manager.
 */
#include "ProjectSkinPane.h"
#include "vx/gp/Region.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/testing/TestMapHandler.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/SimplePagePanel.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestUnitController.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Pane.h"
#include "vx/twl/PopupMenu.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace TemplatePropertyBarsTests
{
namespace
{

using VX::ControllerManager;
using VX::MainWidget;
namespace HWL2 = VX::HWL2;

/// The test device's map handler; the templates seem to lack the properties the test hides.
class BarsMapHandler : public HWL2::TESTING::TestMapHandler
{
public:
    // The unsigned is accepted but not used; the base handler gets 1 whatever is passed.
    BarsMapHandler(HWL2::ControllerBase* controller, unsigned) : TestMapHandler(controller, 1) {}
    bool queryTemplatePropertySupport(unsigned id, bool lock) const override
    {
        // A hidden ID is refused before the base is asked. For other IDs the base's own answer
        // stands, so hiding can take support away but cannot add it.
        return m_setHidden.count(id) == 0 && TestMapHandler::queryTemplatePropertySupport(id, lock);
    }
    // Read afresh on each query, so a test may change it at any time.
    std::set<unsigned> m_setHidden;
};

class BarsModel
    : public VX::IModelWithControllerAndMap<VX::Model, VX::TESTING::TestUnitController, BarsMapHandler, 1>
{
public:
    BarsModel()
        : VX::IModelWithControllerAndMap<VX::Model, VX::TESTING::TestUnitController, BarsMapHandler, 1>(
              HWL2::ProductDB::eProductNone, 0)
    {
    }
    // Called in this destructor's body, while this class's overrides and members still exist; in a
    // base destructor they would already be gone.
    ~BarsModel() override { joinDisconnectWorker(); }
    std::uint32_t getUSBProductID() const override { return VX::TESTING::TestModel::kUSBProductID; }
    std::string getControllerName() const override { return "Bars Device"; }
    bool initControllerAndMapping() override { return true; }
    bool isMidiPortSettingEditable() const override { return m_bPortEditable; }

    // A plain field that notifies nobody when it changes, like the handler's hidden set; the bars
    // follow after a call to checkTemplateAndPageSupport.
    bool m_bPortEditable = true;
};

class BarsController : public VX::IController
{
public:
    VX::Model* getModel() const override { return m_pModel.get(); }
    std::string getName() const override { return m_pModel->getControllerName(); }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override { return {}; }
    BarsModel& model() const { return *m_pModel; }

private:
    // Owns the model. getModel and model hand out a pointer and a reference that are valid as long
    // as this controller lives.
    std::unique_ptr<BarsModel> m_pModel = std::make_unique<BarsModel>();
};

std::unique_ptr<VX::IController> makeBarsController(unsigned)
{
    return std::make_unique<BarsController>();
}

// Both fixtures select index 0, and the cast in the first fixture's model() relies on that
// controller being built by makeBarsController.
const std::vector<VX::tControllerModelBinding> s_collBarsModels = {{"Bars Device", 1, &makeBarsController}};

/// The main widget in a pane over the selected "Bars Device", whose template has the MIDI port 'MpMp'.
class TemplatePropertyBarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The controllers are added first because model() fetches the one at index 0. The port is
        // set to 1 before the widget exists, so its menu is set up over a value that has a
        // caption, "Internal".
        ControllerManager* manager = ControllerManager::getInstance();
        manager->addSupportedControllers(s_collBarsModels);
        model().setTemplateIntegerProperty(HWL2::kMapPropMidiPort, 1, 0);
        manager->selectController(0);
        m_aPane.setSize(VX::GP::Point{1000, 700});
        m_pMain = MainWidget::create();
        m_aPane.setRoot(m_pMain, "MainWidget");
        m_pMain->setupControllerWidgets();
        settle();
    }
    void TearDown() override
    {
        // The pane lets go of the widget first, then the fixture drops its own pointer, and the
        // manager goes last, with the model that the widget shows.
        m_aPane.setRoot(nullptr, "");
        m_pMain.reset();
        ControllerManager::releaseInstance();
    }
    void settle()
    {
        // Three update passes, each with a new region whose contents are dropped, so that a change
        // one pass causes can be taken up by the next.
        for (int i = 0; i < 3; ++i)
        {
            VX::GP::Region dirty;
            m_aPane.update(dirty);
        }
    }
    BarsModel& model() const
    {
        // The cast is unchecked and holds because of the binding above. It needs SetUp to have
        // added the controllers.
        return static_cast<BarsController&>(*ControllerManager::getInstance()->getControllerAtIndex(0))
            .model();
    }
    unsigned property(std::uint32_t code) const { return model().getTemplateIntegerProperty(code, 0); }
    static std::string highlight(const VX::TWL::Widget& widget)
    {
        // A missing attribute gives "unset", which keeps it apart from an explicit "false".
        const std::string* value = widget.getAttribute("isHighlighted");
        return value != nullptr ? *value : "unset";
    }
    std::string highlights() const
    {
        // Switch first, then label: "true/false" would mean that the switch is lit and the label
        // is not.
        return highlight(*m_pMain->getTransportSwitch()) + "/" + highlight(*m_pMain->getTransportModeLabel());
    }
    /// Chooses the entry as a user does.
    static void choose(VX::TWL::ButtonMenu& menu, const std::string& text)
    {
        // The popup receives the click, so it has to be opened first. ASSERT_NE needs a void
        // function and leaves just this helper; the calling test goes on to its own checks.
        menu.openPopup(nullptr);
        ASSERT_NE(menu.getPopup(), nullptr);
        for (const auto& item : menu.getMenuBar()->getItems())
            if (item.text == text)
            {
                // Returning after the first match means that FAIL is reached only when no entry
                // has this text.
                menu.getPopup()->onMenuItemClicked(item);
                return;
            }
        FAIL() << "no entry " << text;
    }

    // The process ID keeps the port prefixes of test processes running side by side apart. As a
    // member, the setting is in place before SetUp first asks for the manager.
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX", ("mwbars" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    VX::TWL::TEST::RegionPool m_aPool;
    VX::TWL::Pane m_aPane;
    std::shared_ptr<MainWidget> m_pMain;
};

/// The main widget over the selected "Bars Device" in a pane styled by a copy of the project's skin.
class TemplatePropertyBarsSkin : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        // The base comes first, since m_pRoot and the skin belong to it. The widget gets the
        // pane's own size, 900 x 600, before its controller widgets are set up.
        ProjectSkinPane::SetUp();
        useProjectSkin(VX::GP::Point{900, 600}, "default.css");
        ControllerManager* manager = ControllerManager::getInstance();
        manager->addSupportedControllers(s_collBarsModels);
        manager->selectController(0);
        m_pMain = MainWidget::create();
        m_pRoot->insertChild(m_pMain, "MainWidget");
        m_pMain->setPos(VX::GP::Point{0, 0});
        m_pMain->setSize(VX::GP::Point{900, 600});
        m_pMain->setupControllerWidgets();
    }
    void TearDown() override
    {
        // Undone in reverse order: the root's children, the fixture's pointer, the manager, and
        // the base pane at the end.
        m_pRoot->clearChildren();
        m_pMain.reset();
        ControllerManager::releaseInstance();
        ProjectSkinPane::TearDown();
    }

    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX",
                                         ("mwbarskin" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    std::shared_ptr<MainWidget> m_pMain;
};

/// The pixels of the rectangle tinted towards the skin's highlight colour of text ($accentText of
/// default.css, 0xFF62AEF0; the text's edges blend it with the background): blue well above red. The
/// skin's greys have none.
std::size_t countHighlightTinted(const VX::UIA::Picture& picture, const VX::GP::Rect& rect)
{
    std::size_t count = 0;
    // x2 and y2 are exclusive, and positions without a pixel are skipped. Blue is the low byte,
    // red bits 16 to 23: the full text colour gives 0xF0 - 0x62 = 142, above the limit of 64; a
    // half blend with grey gives 71 and still counts; a pure grey gives 0. The casts to int let a
    // pixel with more red than blue come out negative instead of wrapping to a huge number.
    for (int y = rect.y1; y < rect.y2; ++y)
        for (int x = rect.x1; x < rect.x2; ++x)
            if (const auto colour = VX::UIA::Testing::pixelAt(picture, x, y))
                count += (int(*colour & 0xFF) - int((*colour >> 16) & 0xFF)) > 0x40 ? 1 : 0;
    return count;
}

// The first two fields are what a case sets up, the other four which bars, and the frame around
// them, should then be active. The frame is expected as soon as one bar is.
struct tSupportCase
{
    std::set<unsigned> m_setHidden;
    bool m_bPortEditable;
    bool m_bVelocity, m_bPort, m_bTransport, m_bFrame;
};

} // namespace

TEST_F(TemplatePropertyBarsTest, EachBarShowsForTheModelsWhoseTemplatesHaveItsProperty)
{
    // In the third row both properties are hidden but the port is editable, so the port bar alone
    // keeps the frame active. In the fourth the port is fixed too and the frame goes. The last row
    // follows that one on the same widget, so it also shows a bar coming back.
    const std::vector<tSupportCase> cases = {
        {{}, true, true, true, true, true},
        {{HWL2::kMapPropVelocityCurve}, true, false, true, true, true},
        {{HWL2::kMapPropVelocityCurve, HWL2::kMapPropHandleTransport}, true, false, true, false, true},
        {{HWL2::kMapPropVelocityCurve, HWL2::kMapPropHandleTransport}, false, false, false, false, false},
        {{HWL2::kMapPropHandleTransport}, false, true, false, false, true},
    };
    for (const tSupportCase& entry : cases)
    {
        model().getMapHandler().m_setHidden = entry.m_setHidden;
        model().m_bPortEditable = entry.m_bPortEditable;
        m_pMain->checkTemplateAndPageSupport();
        settle();
        EXPECT_EQ(m_pMain->getVeloCurveBar()->isActive(), entry.m_bVelocity);
        EXPECT_EQ(m_pMain->getMidiPortBar()->isActive(), entry.m_bPort);
        EXPECT_EQ(m_pMain->getTransportModeBar()->isActive(), entry.m_bTransport);
        EXPECT_EQ(m_pMain->getTemplateProperties()->isActive(), entry.m_bFrame);
    }
}

TEST_F(TemplatePropertyBarsTest, TheVelocityMenuStoresTheCurvesInItsOrder)
{
    VX::TWL::ButtonMenu& menu = *m_pMain->getVeloCurveMenu();
    EXPECT_EQ(menu.getStyle().str(), "VeloCurveEditStyle");
    std::vector<std::string> entries;
    for (const auto& item : menu.getMenuBar()->getItems())
        entries.push_back(item.text);
    const std::vector<std::string> curves = {"Soft 3", "Soft 2", "Soft 1", "Linear",
                                             "Hard 1", "Hard 2", "Hard 3"};
    EXPECT_EQ(entries, curves);
    // The stored value is the entry's index in the menu: "Soft 3" stores 0, "Linear" 3 and "Hard
    // 3" 6. Reordering the entries would change what a stored value means.
    for (unsigned curve = 0; curve < curves.size(); ++curve)
    {
        choose(menu, curves[curve]);
        EXPECT_EQ(property(HWL2::kMapPropVelocityCurve), curve);
        EXPECT_EQ(menu.getText(), curves[curve]);
    }
    // The loop left 6 in the template. Choosing "Soft 3" would store 0, so reading 6 afterwards
    // shows that nothing was written. The property is made visible again before the read, which
    // keeps the hiding out of the result.
    model().getMapHandler().m_setHidden = {HWL2::kMapPropVelocityCurve};
    choose(menu, "Soft 3");
    model().getMapHandler().m_setHidden.clear();
    EXPECT_EQ(property(HWL2::kMapPropVelocityCurve), 6u) << "not written without the property";
}

TEST_F(TemplatePropertyBarsTest, CaptionsFollowTheTemplateAndValuesOutsideTheTablesReadInvalid)
{
    struct tCase
    {
        std::uint32_t m_nCode;
        unsigned m_nValue;
        const char* m_szCaption;
    };
    // The tables do not start alike: the port's captions begin at 1, so 0 and 3 both lie outside,
    // while 0 is valid for the shift mode. The velocity curves run from 0 to 6, which makes 9
    // invalid.
    const tCase cases[] = {
        {HWL2::kMapPropMidiPort, 0, "<Invalid>"},      {HWL2::kMapPropMidiPort, 1, "Internal"},
        {HWL2::kMapPropMidiPort, 2, "External"},       {HWL2::kMapPropMidiPort, 3, "<Invalid>"},
        {HWL2::kMapPropShiftMode, 0, "Gate"},          {HWL2::kMapPropShiftMode, 1, "Toggle"},
        {HWL2::kMapPropShiftMode, 5, "<Invalid>"},     {HWL2::kMapPropVelocityCurve, 3, "Linear"},
        {HWL2::kMapPropVelocityCurve, 9, "<Invalid>"},
    };
    for (const tCase& entry : cases)
    {
        // As an opened template file holds it: set on the template, not through the bars.
        model().getMap()->setTemplateProperty(
            HWL2::MapProperty::makeInteger(entry.m_nCode, entry.m_nValue, 0));
        m_pMain->updateOptionalTemplateMenus();
        std::string caption;
        // The remaining code is the shift mode, whose menu sits in the first page panel. Should
        // that panel be gone, the caption stays empty and the comparison fails, as no case expects
        // an empty one.
        if (entry.m_nCode == HWL2::kMapPropMidiPort)
            caption = m_pMain->getMidiPortMenu()->getText();
        else if (entry.m_nCode == HWL2::kMapPropVelocityCurve)
            caption = m_pMain->getVeloCurveMenu()->getText();
        else if (auto panel = m_pMain->pagePanels.at(0).lock())
            caption = panel->optionMenu->getText();
        EXPECT_EQ(caption, entry.m_szCaption)
            << HWL2::MapProperty::makeInteger(entry.m_nCode, 0, 0).m_nId << " " << entry.m_nValue;
    }
}

TEST_F(TemplatePropertyBarsTest, TransportControlAndTheExternalPortNeverRunTogether)
{
    model().getMap()->setTemplateProperty(
        HWL2::MapProperty::makeInteger(HWL2::kMapPropHandleTransport, 1, 0));
    // Taken after the property above is set, so that edit is part of the baseline and a difference
    // can come only from the refresh.
    const std::uint64_t edits = model().getMappingEditCount(true);
    m_pMain->updateOptionalTemplateMenus();
    EXPECT_EQ(m_pMain->getTransportSwitch()->getValue(), 1);
    EXPECT_EQ(highlights(), "true/true");
    EXPECT_EQ(model().getMappingEditCount(true), edits) << "a refresh writes nothing";

    choose(*m_pMain->getMidiPortMenu(), "External");
    EXPECT_EQ(property(HWL2::kMapPropMidiPort), 2u);
    EXPECT_EQ(property(HWL2::kMapPropHandleTransport), 0u) << "transport off";
    EXPECT_EQ(m_pMain->getTransportSwitch()->getValue(), 0);
    EXPECT_EQ(highlights(), "false/false");

    m_pMain->getTransportSwitch()->setValue(1, true); // the user switches transport on
    EXPECT_EQ(property(HWL2::kMapPropHandleTransport), 1u);
    EXPECT_EQ(property(HWL2::kMapPropMidiPort), 1u) << "the port back to internal";
    EXPECT_EQ(m_pMain->getMidiPortMenu()->getText(), "Internal");
    EXPECT_EQ(highlights(), "true/true");

    // Repeated from a state reached through the switch; the first time, transport had been set on
    // the template directly.
    choose(*m_pMain->getMidiPortMenu(), "External");
    EXPECT_EQ(property(HWL2::kMapPropHandleTransport), 0u) << "\"External\" again: transport off";
    EXPECT_EQ(m_pMain->getTransportSwitch()->getValue(), 0);
    EXPECT_EQ(highlights(), "false/false");
    EXPECT_EQ(m_pMain->getMidiPortMenu()->getText(), "External");
}

TEST_F(TemplatePropertyBarsSkin, TheTransportLabelIsPaintedInTheHighlightColourWhileTransportControlIsOn)
{
    const auto highlightPixels = [this](bool on)
    {
        // Drives the label by the widget's own call, not by a template property. The first picture
        // is dropped and the second one measured.
        m_pMain->setTransportModeEnabled(on ? 1 : 0);
        paintSettled();
        const VX::UIA::Picture& picture = paintSettled();
        const VX::TWL::Label& label = *m_pMain->getTransportModeLabel();
        // Guards the zero counts: a label without width would have no tinted pixels whatever its
        // colour.
        EXPECT_GT(label.getSize().x, 20) << label.getDebugInfo();
        return countHighlightTinted(picture, paneRect(label));
    };
    // The first zero shows that the background adds no tinted pixels of its own, the last that
    // switching off takes the colour away again.
    EXPECT_EQ(highlightPixels(false), 0u);
    EXPECT_GT(highlightPixels(true), 20u) << "the label's text in the highlight colour";
    EXPECT_EQ(highlightPixels(false), 0u);
}

} // namespace TemplatePropertyBarsTests
