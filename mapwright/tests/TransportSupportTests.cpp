/*
 * Tests how a controller picture marks its transport buttons and transport panel, and which widget
 * draws their selection frames. The marks follow the current template's transport property, but
 * only with a service of version 0x10500 or later; otherwise they stay as they were. Tests
 * therefore start a fake service and the manager that asks it, write the property, select the
 * template and call onTemplateChanged, which brings the attributes up to date. A final test paints
 * the picture with the skin and counts pixels in the accent and selection colours. The manager is
 * a singleton, so it is released after each use.
 */
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/testing/FakeService.h"
#include "vx/hwl2/testing/TestDeviceMap.h"
#include "vx/hwl2/testing/TestMapHandler.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/mapwright/testing/TestDeviceBinding.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestTransportPicture.h"
#include "vx/twl/Button.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TransportSupportTests
{
namespace
{

using VX::AssignableWidgetBase;
using VX::ControllerManager;
using VX::ControllerWidget;
using VX::GP::Point;
using VX::GP::Rect;
using VX::HWL2::kMapPropHandleTransport;
using VX::HWL2::TESTING::FakeService;
using VX::TESTING::TestModel;
using VX::TESTING::TestTransportPicture;
namespace TWL = VX::TWL;

/// The attribute's value, "<none>" when the widget has none.
std::string attribute(const TWL::Widget& widget, const std::string& key)
{
    // The fallback tells a widget that was not marked at all from one marked "false"; ordinary
    // controls are expected to give the former.
    const std::string* value = widget.getAttribute(key);
    return value != nullptr ? *value : "<none>";
}

/// A service on ports of the test's own that answers 'SgV' with the version word, and the controller
/// manager that asked it. None with no version.
class ServiceWithManager
{
public:
    explicit ServiceWithManager(std::optional<std::uint32_t> version)
    {
        // With no version there is neither a service nor a manager. Otherwise the order counts:
        // the version is stored before the service starts, and the service runs before the manager
        // is created, so the manager's question finds its answer ready.
        if (!version)
            return;
        m_pService = std::make_unique<FakeService>();
        m_pService->m_nServiceVersion.store(*version);
        // A fatal assertion cannot be used in a constructor, so a failed start is recorded and the
        // construction goes on.
        if (!m_pService->start())
            ADD_FAILURE() << "the test's service port is taken";
        ControllerManager::getInstance();
    }
    ~ServiceWithManager()
    {
        // The manager goes before the service it talks to. This also runs when no version was
        // given; m_pService is then null and resetting it does nothing.
        ControllerManager::releaseInstance();
        m_pService.reset();
    }
    // The destructor releases a singleton, so a copy would release it a second time.
    ServiceWithManager(const ServiceWithManager&) = delete;
    ServiceWithManager& operator=(const ServiceWithManager&) = delete;

private:
    std::unique_ptr<FakeService> m_pService;
};

/// The test device's picture with a transport panel over a test model of two templates: template 0
/// ('MpTm' 0, current at first) and template 1.
class TransportSupportTest : public ::testing::Test
{
protected:
    TransportSupportTest()
    {
        // The model needs this second template before a test can select index 1.
        m_aModel.getTestMap().addTemplate();
        m_pPicture = std::make_shared<TestTransportPicture>(&m_aModel);
    }
    // Runs after a ServiceWithManager in the test body has already released the manager, so a
    // second release in a row has to be harmless.
    ~TransportSupportTest() override { ControllerManager::releaseInstance(); }

    /// Template `index` becomes current with 'MpTm' = `value`.
    void selectTemplateWithTransport(unsigned long index, unsigned value)
    {
        // The value is written before the selection, so the template is complete when it becomes
        // current. The picture is not told: the test has to call onTemplateChanged itself.
        m_aModel.getTestMap().getTemplate(index).setTemplateIntegerProperty(kMapPropHandleTransport, value,
                                                                            0);
        m_aModel.getTestMap().selectTemplate(index, false);
    }

    AssignableWidgetBase& element(const std::string& name) const
    {
        return *m_pPicture->getAssignablePageElementsForPageSet(VX::IControllerWidget::kNoPageSet, 0)
                    .at(name);
    }
    // Relies on createTransportPanel handing back the existing panel. The reference outlives the
    // returned pointer because the picture holds the panel as a child.
    const TWL::Widget& panel() const { return *m_pPicture->createTransportPanel(); }

    /// "asTransport" of every registered button, then "isTransport" of the panel.
    std::vector<std::string> transportState() const
    {
        std::vector<std::string> state;
        for (const std::string& name : TestTransportPicture::getTransportButtonNames())
            state.push_back(attribute(element(name), "asTransport"));
        state.push_back(attribute(panel(), "isTransport"));
        return state;
    }

    // Four copies, for three registered buttons and the panel. Comparing transportState() with
    // this also fails if the number of registered buttons changes.
    static std::vector<std::string> all(const char* value) { return std::vector<std::string>(4, value); }

    // Set before the next member creates the model, and different for each process, so that tests
    // running side by side do not meet on the same ports.
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX",
                                         ("mwtransport" + std::to_string(::getpid())).c_str()};
    // Declared ahead of the reference and the picture that point to it. Members are destroyed in
    // reverse, so the fixture lets go of the picture before the model.
    VX::tModelHandle<TestModel> m_pOwnedModel = VX::makeModel<TestModel>("Test Device");
    TestModel& m_aModel = *m_pOwnedModel;
    std::shared_ptr<TestTransportPicture> m_pPicture;
};

} // namespace

TEST_F(TransportSupportTest, ThePictureMarksItsButtonsAndPanelNotTransportAtFirst)
{
    EXPECT_EQ(transportState(), all("false"));
    EXPECT_EQ(attribute(panel(), "forController"), "TestDevice");
    EXPECT_EQ(attribute(element(TestTransportPicture::s_szPanelControl), "asTransport"), "<none>")
        << "an ordinary control in the panel";
    // The control lies two levels below the panel and is still unmarked: registration makes a
    // transport button, not its place in the panel.
    EXPECT_EQ(element(TestTransportPicture::s_szPanelControl).getParent()->getParent().get(), &panel());
    for (const std::string& name : TestTransportPicture::getTransportButtonNames())
        EXPECT_TRUE(m_pPicture->findTransportEntry(name)) << name;
    // Names match as a whole, so the prefix "Button" does not find "Button1" either.
    EXPECT_FALSE(m_pPicture->findTransportEntry(TestTransportPicture::s_szPanelControl));
    EXPECT_FALSE(m_pPicture->findTransportEntry("button1")) << "case matters";
    EXPECT_FALSE(m_pPicture->findTransportEntry("Button"));
}

TEST_F(TransportSupportTest, TheTemplatesTransportPropertySetsButtonsAndPanelOnceTheServiceIsNewEnough)
{
    struct tCase
    {
        const char* szWhat;
        std::optional<std::uint32_t> nServiceVersion;
        unsigned nTransport;
        const char* szExpected;
    };
    // 0x104FF and 0x10500 are neighbours and pin the exact version from which the property counts.
    // The value 7 shows that the property is read as zero or not zero, not compared with 1.
    const tCase cases[] = {
        {"no service answer", std::nullopt, 1, "false"},
        {"an answer of 0", 0u, 1, "false"},
        {"the last version without host transport", 0x104FFu, 1, "false"},
        {"the first version with it", 0x10500u, 1, "true"},
        {"a later version", FakeService::s_nVersion, 1, "true"},
        {"'MpTm' 0", 0x10500u, 0, "false"},
        {"'MpTm' any other value", 0x10500u, 7, "true"},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        // A new picture for each case, because a service that is too old leaves the attributes
        // alone: on a shared picture, a "true" from one case could still stand in a later one. A
        // new picture starts with "false".
        auto picture = std::make_shared<TestTransportPicture>(&m_aModel);
        m_pPicture = picture;
        ServiceWithManager service(c.nServiceVersion);
        selectTemplateWithTransport(1, c.nTransport);
        m_pPicture->onTemplateChanged();
        EXPECT_EQ(transportState(), all(c.szExpected));
        EXPECT_EQ(attribute(element(TestTransportPicture::s_szPanelControl), "asTransport"), "<none>");
        EXPECT_EQ(attribute(element("Knob1"), "asTransport"), "<none>");
        EXPECT_EQ(attribute(panel(), "forController"), "TestDevice");
        // Back to template 0 with transport off, so that selecting template 1 in the next case is
        // a real change.
        selectTemplateWithTransport(0, 0);
    }
}

TEST_F(TransportSupportTest, AnOldServiceLeavesTheAttributesAsTheyAre)
{
    {
        // The inner block ends this service and its manager before the second pair starts.
        // Otherwise getInstance would return the manager that had asked the newer service.
        ServiceWithManager service(0x10500u);
        selectTemplateWithTransport(1, 1);
        m_pPicture->onTemplateChanged();
        ASSERT_EQ(transportState(), all("true"));
    }
    ServiceWithManager service(0x104FFu);
    // The template now holds 0, which a service of version 0x10500 would turn into "false". One
    // version below that, the marks set in the block above stay.
    selectTemplateWithTransport(0, 0);
    m_pPicture->onTemplateChanged();
    EXPECT_EQ(transportState(), all("true")) << "nothing at all changes";
}

TEST_F(TransportSupportTest, SwitchingBetweenTemplatesFollowsTheirTransportProperty)
{
    ServiceWithManager service(0x10500u);
    // Both values are written up front, so that between the steps only the selection changes.
    m_aModel.getTestMap().getTemplate(0).setTemplateIntegerProperty(kMapPropHandleTransport, 0, 0);
    m_aModel.getTestMap().getTemplate(1).setTemplateIntegerProperty(kMapPropHandleTransport, 1, 0);
    // The repeated 1 at the end checks that selecting the current template again keeps the marks
    // and does not flip them.
    const std::vector<std::pair<unsigned long, const char*>> steps = {
        {1, "true"}, {0, "false"}, {1, "true"}, {1, "true"}};
    for (const auto& [index, expected] : steps)
    {
        m_aModel.getTestMap().selectTemplate(index, false);
        // Through the interface the main window calls it by.
        static_cast<VX::IControllerWidget&>(*m_pPicture).onTemplateChanged();
        EXPECT_EQ(transportState(), all(expected)) << "template " << index;
    }
}

TEST_F(TransportSupportTest, ATransportButtonsSelectionFrameIsDrawnOnThePanel)
{
    const std::shared_ptr<TWL::Widget> transportPanel = m_pPicture->createTransportPanel();
    const std::shared_ptr<ControllerWidget> picture = m_pPicture;
    // A call through this reference uses the const form of the lookup, which must give the same
    // layer as the call through the pointer.
    const ControllerWidget& constPicture = *m_pPicture;
    // A registered name leads to the panel. The others, even one that belongs to no control, fall
    // back to the picture itself.
    const std::vector<std::pair<std::string, std::shared_ptr<TWL::Widget>>> cases = {
        {"Button1", transportPanel},
        {"Button3", transportPanel},
        {TestTransportPicture::s_szPanelControl, picture}, // in the panel, not registered
        {"Knob1", picture},
        {"button1", picture},
        {"Nothing", picture},
    };
    for (const auto& [name, layer] : cases)
    {
        // Through the base, as the main widget asks.
        EXPECT_EQ(picture->getSelectionWidgetLayerForId(name), layer) << name;
        EXPECT_EQ(constPicture.getSelectionWidgetLayerForId(name), layer) << name;
    }
}

TEST_F(TransportSupportTest, ThePictureHasOneTransportPanelHoweverOftenItIsMade)
{
    const std::shared_ptr<TWL::Bar> first = m_pPicture->createTransportPanel();
    // The fixture's panel() calls this each time it reads a state, so a new panel on each call
    // would lose the marks being tested.
    EXPECT_EQ(m_pPicture->createTransportPanel(), first);
    EXPECT_EQ(m_pPicture->createTransportPanel(), first);
    // Equal pointers do not rule out a further panel among the children, so these are counted by
    // ID as well.
    std::size_t panels = 0;
    for (const auto& child : m_pPicture->getChildren())
        panels += child->getId().str() == "TransportPanel" ? 1 : 0;
    EXPECT_EQ(panels, 1u);
    EXPECT_EQ(m_pPicture->getChildren().at(1), first) << "the inserted panel is the one made";
}

TEST_F(TransportSupportTest, RegistrationMarksTwiceRegisteredAndGoneButtonsAlike)
{
    ServiceWithManager service(0x10500u);
    auto& knob = element("Knob2");
    std::weak_ptr<AssignableWidgetBase> knobPointer =
        std::static_pointer_cast<AssignableWidgetBase>(knob.shared_from_this());
    // Registering the same knob twice is allowed, and the flag of the latest call decides its mark
    // until the next template change.
    m_pPicture->addTransportWidget(knobPointer, true);
    EXPECT_EQ(attribute(knob, "asTransport"), "true") << "the flag given";
    m_pPicture->addTransportWidget(knobPointer, false);
    EXPECT_EQ(attribute(knob, "asTransport"), "false");
    EXPECT_TRUE(m_pPicture->findTransportEntry("Knob2"));
    EXPECT_EQ(m_pPicture->getSelectionWidgetLayerForId("Knob2"), m_pPicture->createTransportPanel());

    // This pointer is the button's only owner. The picture's entry must not keep it alive, so
    // after the reset a lookup by its name has to fail.
    auto gone = std::make_shared<AssignableWidgetBase>();
    gone->setAssignmentName("Gone");
    m_pPicture->addTransportWidget(gone, false);
    EXPECT_TRUE(m_pPicture->findTransportEntry("Gone"));
    gone.reset();
    EXPECT_FALSE(m_pPicture->findTransportEntry("Gone")) << "a button that is gone never matches";
    m_pPicture->addTransportWidget(std::weak_ptr<AssignableWidgetBase>(), true);

    // The entries now include a doubled one, an expired one and an empty one. The update has to
    // get past the last two and still mark the knob and the picture's own buttons.
    selectTemplateWithTransport(1, 1);
    m_pPicture->onTemplateChanged();
    EXPECT_EQ(attribute(knob, "asTransport"), "true");
    EXPECT_EQ(transportState(), all("true"));
}

TEST_F(TransportSupportTest, TheTestBindingMakesTheTestDevicesControllerWithThisPicture)
{
    ServiceWithManager service(FakeService::s_nVersion);
    // This is the manager that ServiceWithManager created, so the service was already running when
    // it came into being.
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(VX::TESTING::getTestDeviceBindings());
    ASSERT_EQ(manager->getNumControllers(), 1u);
    VX::IController& controller = *manager->getControllerAtIndex(0);
    const VX::tControllerModelBinding& row = VX::TESTING::getTestDeviceBinding();
    EXPECT_EQ(controller.getName(), row.m_szName);
    EXPECT_EQ(controller.getDisplayName(), "Test Device");
    VX::Model& model = *controller.getModel();
    EXPECT_EQ(model.getControllerName(), row.m_szName);
    EXPECT_LT(model.getModelInstanceID(), model.getSupportedControllerDevices());
    EXPECT_EQ(model.getSupportedControllerDevices(), row.m_nUnits);
    EXPECT_NE(controller.getControllerPreferencePanel(), nullptr);

    // The default control has to be selected after this call, before a GUI has been created.
    manager->initControllers(nullptr);
    EXPECT_EQ(model.getSelectedAssignmentId().getValue(), "Knob1") << "the default control";
    EXPECT_EQ(model.getNumSelectedAssignments(), 1u);

    const std::shared_ptr<ControllerWidget> gui = controller.createGUI();
    // Fatal on failure, because the unchecked cast below depends on it.
    ASSERT_NE(std::dynamic_pointer_cast<TestTransportPicture>(gui), nullptr);
    EXPECT_EQ(controller.getGUI().lock(), gui);
    auto& picture = static_cast<TestTransportPicture&>(*gui);
    EXPECT_EQ(gui->getSelectionWidgetLayerForId("Button2"), picture.createTransportPanel());
    EXPECT_EQ(gui->getSelectionWidgetLayerForId("Knob1"), gui);

    // Set on the map of the controller's own model; the fixture's m_aModel belongs to a different
    // picture and plays no part here.
    model.getMap()->setTemplateIntegerProperty(kMapPropHandleTransport, 1, VX::HWL2::MapProperty::kFlagLock);
    gui->onTemplateChanged();
    EXPECT_EQ(attribute(*picture.createTransportPanel(), "isTransport"), "true");
    // The controllers are shut down while the manager still exists. At the end of the scope gui is
    // let go before service, which was declared earlier and releases the manager.
    manager->deinitControllers();
}

namespace
{

// Compared with painted pixels, so this and the accent below have to stay equal to the colours in
// the sheets.
constexpr std::uint32_t kTransportPictureGround = 0xFF1E6B4A;
constexpr std::uint32_t kAccent = 0xFF3D8FD6;
/// The selection colour of default.css, which a transport button's control takes (white text on it).
constexpr std::uint32_t kSelection = 0xFF2F6FA8;

/// The test device's transport picture, 400 x 200, on a pane styled by a copy of the project's skin with
/// the test pictures' sheet after the default one.
class TransportSkinTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        // The sheet is written before useProjectSkin names it. The test sheet is imported second,
        // so among equally specific rules its values win over the default ones.
        writeSheet("transport_main.css", "@import url('default.css');\n@import url('test_picture.css');\n");
        useProjectSkin(Point{400, 200}, "transport_main.css");
        // The property is on from the start, yet a new picture stays unmarked until
        // onTemplateChanged runs with a service that is new enough. This gives the test a state to
        // paint before and after.
        m_aModel.getTestMap().getTemplate(0).setTemplateIntegerProperty(kMapPropHandleTransport, 1, 0);
        m_pPicture = std::make_shared<TestTransportPicture>(&m_aModel);
        m_pRoot->insertChild(m_pPicture, "Picture");
        m_pPicture->setSize(Point{400, 200});
    }
    void TearDown() override
    {
        // Checked at the end, so that it covers messages collected during the test and not just
        // those from loading the skin.
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        m_pPicture.reset();
        ProjectSkinPane::TearDown();
    }

    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX",
                                         ("mwtrskin" + std::to_string(::getpid())).c_str()};
    VX::tModelHandle<TestModel> m_pOwnedModel = VX::makeModel<TestModel>("Test Device");
    TestModel& m_aModel = *m_pOwnedModel;
    std::shared_ptr<TestTransportPicture> m_pPicture;
};

} // namespace

TEST_F(TransportSkinTest, ThePictureShowsItsGroundAndTheTransportStateInTheAccent)
{
    using VX::UIA::Testing::countPixels;
    paintSettled();
    const Rect panel = paneRect(*m_pPicture->createTransportPanel());
    // One pixel high, since the bottom edge is exclusive: with y1 = 10 it covers row 10 alone. The
    // frame shows there without the panel's inside being counted.
    const Rect topEdge{panel.x1, panel.y1, panel.x2, panel.y1 + 1};
    const auto& control = [this](const char* name)
    {
        const auto& button = static_cast<const VX::AssignableWidget<TWL::Button>&>(
            *m_pPicture->getAssignablePageElementsForPageSet(VX::IControllerWidget::kNoPageSet, 0).at(name));
        return paneRect(*button.getControl());
    };
    // Both areas need some width, or the counts of 0 below would also hold for an empty rectangle.
    ASSERT_GT(panel.x2 - panel.x1, 0);
    ASSERT_GT(control("Button1").x2 - control("Button1").x1, 0);

    // paintSettled returns a reference, so the checks on this picture are made before the pane is
    // painted again.
    const auto& before = paintSettled();
    EXPECT_EQ(VX::UIA::Testing::pixelAt(before, 3, 3), kTransportPictureGround) << "the picture's ground";
    EXPECT_EQ(countPixels(before, topEdge, kAccent), 0u);
    EXPECT_EQ(countPixels(before, control("Button1"), kSelection), 0u);

    // Started only now: up to here the property was on but no service had answered, so the panel
    // had to look unmarked. onTemplateChanged then sets the marks, and the picture is invalidated
    // before it is painted again.
    ServiceWithManager service(0x10500u);
    m_pPicture->onTemplateChanged();
    m_pPicture->setInvalid();
    const auto& after = paintSettled();
    EXPECT_GT(countPixels(after, topEdge, kAccent), 0u) << "the panel is framed in the accent";
    EXPECT_GT(countPixels(after, control("Button1"), kSelection), 0u)
        << "a transport button takes the selection colour";
    EXPECT_EQ(countPixels(after, control(TestTransportPicture::s_szPanelControl), kSelection), 0u)
        << "an ordinary control does not";
}

} // namespace TransportSupportTests
