// The editor's main widget with the test device's picture, painted in the project's skin as the main window
// paints its back buffer: the knob, the lit button and a label show the pictures and colours the sheets give.
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestPicture.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"
#include "vx/uia/testing/PngEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace MainWidgetSkinTests
{
namespace
{

using VX::GP::Point;
using VX::GP::Rect;
using VX::UIA::Testing::countPixels;
using VX::UIA::Testing::pixelAt;

/// The test device as an editor controller: its model and the test picture.
class TestDeviceController : public VX::IController
{
public:
    VX::Model* getModel() const override { return &m_aModel; }
    std::string getName() const override { return m_aModel.getControllerName(); }
    std::shared_ptr<VX::ControllerWidget> createGUI() override
    {
        std::shared_ptr<VX::ControllerWidget> picture = VX::TESTING::TestPicture::create(m_aModel);
        m_pPicture = picture;
        return picture;
    }
    std::weak_ptr<VX::ControllerWidget> getGUI() const override { return m_pPicture; }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override { return {}; }

private:
    VX::tModelHandle<VX::TESTING::TestModel> m_pOwnedModel =
        VX::makeModel<VX::TESTING::TestModel>("Test Device", VX::TESTING::TestPicture::kSections);
    VX::TESTING::TestModel& m_aModel = *m_pOwnedModel;
    std::weak_ptr<VX::ControllerWidget> m_pPicture;
};

std::unique_ptr<VX::IController> makeTestDevice(unsigned)
{
    return std::make_unique<TestDeviceController>();
}

const std::vector<VX::tControllerModelBinding> s_collSkinModels = {{"Test Device", 1, &makeTestDevice}};

/// The main widget, 1000 x 700, as the root of a pane in the project's skin, with the test device's
/// picture selected and all its labels shown; a controller manager of the test's own whose service does not
/// answer.
class MainWidgetProjectSkin : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        writeSheet("main_skin.css", "@import url('default.css');\n@import url('test_picture.css');\n");
        m_pMain = VX::MainWidget::create();
        m_pPane->setRoot(m_pMain, "MainWidget");
        useProjectSkin(Point{1000, 700}, "main_skin.css");
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        manager->addSupportedControllers(s_collSkinModels);
        manager->selectController(0);
        m_pMain->setupControllerWidgets();
        // Every label shown, as the label switch shows them (the editor's setting is off without it).
        manager->getControllerAtIndex(0)->getGUI().lock()->setLabelVisibility(true);
        paintSettled();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        m_pPane->setRoot(nullptr, "");
        m_pMain.reset();
        VX::ControllerManager::releaseInstance();
        ProjectSkinPane::TearDown();
    }

    VX::AssignableWidgetBase& element(const std::string& id) const
    {
        auto picture = VX::ControllerManager::getInstance()->getControllerAtIndex(0)->getGUI().lock();
        return dynamic_cast<VX::AssignableWidgetBase&>(
            *picture->getAssignablePageElementsForPageSet(VX::IControllerWidget::kNoPageSet, 0).at(id));
    }

    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX", ("mwskin" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    std::shared_ptr<VX::MainWidget> m_pMain;
};

} // namespace

TEST_F(MainWidgetProjectSkin, KnobButtonAndLabelShowTheSheetsPicturesAndColours)
{
    VX::AssignableWidgetBase& knob = element("Knob1");
    VX::AssignableWidgetBase& button = element("Button1");
    button.setAttribute("led", "lit");
    paint();
    const VX::UIA::Picture& screen = paint();
    // The whole main widget, for a person to look at.
    const std::filesystem::path artefacts(VX_MAPWRIGHT_ARTEFACT_DIR);
    std::filesystem::create_directories(artefacts);
    const auto png = VX::UIA::Testing::encodePng(screen);
    std::ofstream(artefacts / "MainWidget.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    // The knob: its element shows the knob's picture from the layout, pixel for pixel, where no child
    // covers it (right of the label and caption).
    const VX::UIA::Picture* knobPicture =
        manager().getImage("controllers/TestDevice/Knob1.png", VX::UIA::PictureProperties());
    ASSERT_NE(knobPicture, nullptr);
    const Rect knobRect = paneRect(knob);
    const VX::TWL::Margin margin = knob.getMargin();
    int same = 0;
    int probed = 0;
    for (int y = 0; y < knobPicture->getHeight(); y += 2)
        for (int x = 100; x < knobPicture->getWidth(); x += 2)
        {
            const std::uint32_t drawn = knobPicture->getPixels()[y * knobPicture->getWidth() + x];
            if ((drawn >> 24) != 0xFF)
                continue;
            ++probed;
            same += pixelAt(screen, knobRect.x1 + margin.left + x, knobRect.y1 + margin.top + y) == drawn;
        }
    EXPECT_GT(probed, 50);
    EXPECT_EQ(same, probed) << "the opaque pixels of the knob's drawing";

    // The button: lit, its light strip in the plain LED's amber of led_states.css; its caption on the
    // caption colour of test_picture.css.
    const Rect buttonRect = paneRect(button);
    EXPECT_GT(countPixels(screen, buttonRect, 0xFFFF9A12), 50u) << "the lit strip";
    const auto& caption = *button.getChildren().at(1);
    const Rect captionRect = paneRect(caption);
    EXPECT_EQ(VX::UIA::Testing::dominantColour(screen, captionRect), 0xFF17181Bu)
        << "the caption's background";
    EXPECT_TRUE(hasTextIn(screen, captionRect, 0xFF9A9EA5)) << "caption text in the sheet's colour";

    // The label: the assignment label's text in the sheet's text colour on the element's panel.
    const Rect labelRect = paneRect(*knob.getChildren().at(0));
    EXPECT_EQ(VX::UIA::Testing::dominantColour(screen, labelRect), 0xFF3A3D43u) << "the label on the element";
    EXPECT_TRUE(hasTextIn(screen, labelRect, 0xFFE6E6E6)) << "label text in $text";
}

} // namespace MainWidgetSkinTests
