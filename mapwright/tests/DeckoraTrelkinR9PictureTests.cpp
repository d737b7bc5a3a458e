#include "ProjectSkinPane.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinR9Model.h"
#include "vx/mapwright/DeckoraTrelkinR9Widget.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/twl/BoxDragger.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Pane.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace DeckoraTrelkinR9PictureTests
{
namespace
{

using VX::GP::Point;
using Names = std::vector<std::string>;

/// The R9 picture on a pane over the R9 model with its factory template; the model's current section is
/// `modelSection` while the picture is built.
class R9PictureTest : public ::testing::Test
{
protected:
    void build(unsigned modelSection)
    {
        ASSERT_TRUE(m_aModel.init());
        ASSERT_TRUE(m_aModel.initControllerAndMapping());
        m_aModel.selectDeviceSection(modelSection);
        m_pPicture = std::make_shared<VX::DeckoraTrelkinR9Widget>(&m_aModel);
        // Without a skin the pane stretches the panel later.
        m_aBuiltPanelSize = m_pPicture->getMainPanel()->getSize();
        m_aPane.setSize(Point{900, 900});
        m_aPane.setRoot(m_pPicture, "Picture");
        VX::GP::Region dirty;
        m_aPane.update(dirty);
        m_pNavigation = std::dynamic_pointer_cast<VX::ThreeEqualSectionsNavigationWidget>(
            m_pPicture->getNavigationWidget());
        ASSERT_NE(m_pNavigation, nullptr);
        // Without a skin the strip has no width of its own.
        m_pNavigation->setSize(Point{90, 18});
        m_pMenu =
            std::dynamic_pointer_cast<VX::TWL::ButtonMenu>(m_pPicture->getMainPanel()->getChildren().back());
        ASSERT_NE(m_pMenu, nullptr);
    }
    void TearDown() override
    {
        m_pPicture.reset();
        VX::ControllerManager::releaseInstance();
    }

    /// A press and release of the left button on the strip at x.
    void pressStrip(int x)
    {
        VX::UIA::MouseEventData data;
        data.position = Point{x, 5};
        m_pNavigation->onMouse(VX::TWL::Widget::eMousePressed + 1, &data);
        m_pNavigation->onMouse(VX::TWL::Widget::eMouseReleased + 1, &data);
    }

    /// "<panel section>/<menu section>/<menu active>/<model section>/<strip section>".
    std::string state() const
    {
        const std::string* panel = m_pPicture->getMainPanel()->getAttribute("section");
        const std::string* menu = m_pMenu->getAttribute("section");
        return (panel ? *panel : "-") + "/" + (menu ? *menu : "-") + "/" +
               (m_pMenu->isActive() ? "on" : "off") + "/" +
               std::to_string(m_aModel.getCurrentDeviceSection()) + "/" +
               std::to_string(m_pNavigation->getSelectedSection());
    }

    /// The entries the page menu offers when it opens.
    Names menuEntries()
    {
        m_pMenu->openPopup(nullptr);
        Names entries;
        for (const auto& item : m_pMenu->getMenuBar()->getItems())
            entries.push_back(item.text);
        return entries;
    }

    VX::TWL::TEST::RegionPool m_aPool;
    VX::DeckoraTrelkinR9InstanceModel m_aModel{0};
    VX::TWL::Pane m_aPane;
    std::shared_ptr<VX::DeckoraTrelkinR9Widget> m_pPicture;
    std::shared_ptr<VX::ThreeEqualSectionsNavigationWidget> m_pNavigation;
    std::shared_ptr<VX::TWL::ButtonMenu> m_pMenu;
    Point m_aBuiltPanelSize;
};

TEST_F(R9PictureTest, TheFrameIsBuiltOnTheLeftDeck)
{
    build(2);
    EXPECT_EQ(m_pPicture->getStyle().str(), "Group");
    EXPECT_EQ(m_pPicture->getAlignment(), VX::TWL::eAlignTopToBottom);
    EXPECT_EQ(m_pPicture->getAttribute("section"), nullptr) << "the main panel carries the section";
    const auto& children = m_pPicture->getChildren();
    Names names;
    for (const auto& child : children)
        names.push_back(child->getId().str());
    EXPECT_EQ(names, (Names{"WidgetNavi", "MainPanel", "BoxDragger"}));
    EXPECT_EQ(m_pNavigation->getStyle().str(), "");
    for (const auto& child : children)
    {
        if (child != m_pNavigation)
        {
            EXPECT_GT(m_pNavigation->getZIndex(), child->getZIndex())
                << "the strip above " << child->getId().str();
        }
    }
    EXPECT_EQ(children.back()->getStyle().str(), "BoxDragger");

    const auto& panel = *m_pPicture->getMainPanel();
    EXPECT_EQ(panel.getStyle().str(), "SubPanel");
    EXPECT_EQ(m_aBuiltPanelSize, (Point{889, 800}));
    EXPECT_EQ(m_pMenu->getId().str(), "PageSelectionMenu");
    EXPECT_EQ(m_pMenu->getStyle().str(), "PageSelectionStyle");
    EXPECT_EQ(m_pMenu->getText(), "Page");
    // One menu for both decks, none for the mixer.
    EXPECT_EQ(m_pPicture->getAssignablePageMenuForPageSet(0, 0), m_pMenu);
    EXPECT_EQ(m_pPicture->getAssignablePageMenuForPageSet(0, 2), m_pMenu);
    EXPECT_EQ(m_pPicture->getAssignablePageMenuForPageSet(0, 1), nullptr);

    EXPECT_EQ(m_pPicture->getCurrentSection(), 0u);
    EXPECT_EQ(state(), "S1/S1/on/2/0") << "the model keeps its section";
    EXPECT_EQ(m_pPicture->getModel(), &m_aModel);
    EXPECT_FALSE(m_pPicture->useAutoSelectionFrameForAssignment("BtnSelectButtonLeft"));
    EXPECT_TRUE(m_pPicture->wantsSelectionHandling("BtnSelectButtonLeft"));
    EXPECT_TRUE(m_pPicture->supportsLabelVisibility("BtnSelectButtonLeft"));
}

TEST_F(R9PictureTest, TheStripSwitchesSectionsAndTheModelFollows)
{
    build(0);
    struct tCase
    {
        const char* name;
        int x; ///< on the strip, 90 wide
        const char* state;
    };
    const tCase cases[] = {
        {"middle third", 45, "S2/S1/off/1/1"},
        {"the current third again", 50, "S2/S1/off/1/1"},
        {"right third", 80, "S3/S3/on/2/2"},
        {"left third", 10, "S1/S1/on/0/0"},
        {"the current third again", 20, "S1/S1/on/0/0"},
    };
    for (const tCase& c : cases)
    {
        pressStrip(c.x);
        EXPECT_EQ(state(), c.state) << c.name;
    }
    // A section the model lacks is ignored.
    m_pPicture->switchToWidgetForSection(3, true, true, true);
    EXPECT_EQ(state(), "S1/S1/on/0/0");
}

TEST_F(R9PictureTest, ThePageMenuListsTheCurrentDecksPages)
{
    build(0);
    EXPECT_EQ(menuEntries(), (Names{"Deck A - Basic", "Deck A - Shift", "Deck C - Basic", "Deck C - Shift"}));
    m_pMenu->openPopup(nullptr);

    pressStrip(80);
    ASSERT_EQ(m_aModel.getCurrentDeviceSection(), 2u);
    m_aModel.setPageName(0, 1, "");
    EXPECT_EQ(menuEntries(), (Names{"Deck B - Basic", "<unnamed>", "Deck D - Basic", "Deck D - Shift"}));
    const auto items = m_pMenu->getMenuBar()->getItems();
    ASSERT_EQ(items.size(), 4u);
    items[2].action();
    EXPECT_EQ(m_aModel.getSelectedPageIndex(0), 2u);
    m_pMenu->openPopup(nullptr);
    // Each deck keeps its own page.
    pressStrip(10);
    EXPECT_EQ(m_aModel.getSelectedPageIndex(0), 0u);
    pressStrip(80);
    EXPECT_EQ(m_aModel.getSelectedPageIndex(0), 2u);
}

} // namespace
} // namespace DeckoraTrelkinR9PictureTests

namespace DeckoraTrelkinR9PictureTests
{
namespace
{

using VX::GP::Rect;
using VX::UIA::Testing::countPixels;

/// The R9 picture on a pane styled by a copy of the project's skin (its sheet is the default sheet's).
class R9PictureSkinTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(Point{920, 860}, "default.css");
        m_pPicture = std::make_shared<VX::DeckoraTrelkinR9Widget>(&m_aModel);
        m_pRoot->insertChild(m_pPicture, "Picture");
        m_pPicture->setSize(Point{920, 860});
    }
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        m_pPicture.reset();
        ProjectSkinPane::TearDown();
        VX::ControllerManager::releaseInstance();
    }

    VX::DeckoraTrelkinR9InstanceModel m_aModel{0};
    std::shared_ptr<VX::DeckoraTrelkinR9Widget> m_pPicture;
};

TEST_F(R9PictureSkinTest, EachSectionShowsItsBackdropStripAndMenu)
{
    constexpr std::uint32_t kAccent = 0xFF3D8FD6;
    const VX::TWL::Widget& panel = *m_pPicture->getMainPanel();
    const VX::TWL::Widget& strip = *m_pPicture->getNavigationWidget();
    const auto& menu = *m_pPicture->getAssignablePageMenuForPageSet(0, 0);
    struct tCase
    {
        unsigned section;
        std::uint32_t ground; ///< make_display_backdrops.py
        int menuX;            ///< on the panel; -1: the menu is inactive
    };
    const tCase cases[] = {{1, 0xFF2A2730, -1}, {2, 0xFF1F3029, 677}, {0, 0xFF1F2A33, 12}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.section);
        m_pPicture->switchToWidgetForSection(c.section, false, true, false);
        m_pPicture->setInvalid();
        const VX::UIA::Picture& painted = paintSettled();
        EXPECT_EQ(panel.getSize(), (Point{889, 800}));
        const Rect area = paneRect(panel);
        const auto centre =
            VX::UIA::Testing::pixelAt(painted, (area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2);
        ASSERT_TRUE(centre.has_value());
        EXPECT_EQ(*centre, c.ground) << "the section's backdrop";
        EXPECT_GT(countPixels(painted, Rect{area.x1, area.y1 + 300, area.x2, area.y1 + 301}, c.ground), 800u);

        // The strip frames the section's third.
        const Rect bar = paneRect(strip);
        ASSERT_GT(bar.getWidth(), 0);
        for (unsigned third = 0; third < 3; ++third)
        {
            const int x1 = bar.x1 + bar.getWidth() * int(third) / 3;
            const Rect field{x1, bar.y1, x1 + bar.getWidth() / 3, bar.y2};
            EXPECT_EQ(countPixels(painted, field, kAccent) > 0, third == c.section) << "third " << third;
        }

        EXPECT_EQ(menu.isActive(), c.menuX >= 0);
        if (c.menuX >= 0)
        {
            EXPECT_EQ(paneRect(menu).x1, area.x1 + c.menuX) << "the menu on the deck's side";
        }
    }
}

} // namespace
} // namespace DeckoraTrelkinR9PictureTests
