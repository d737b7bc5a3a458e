/*
 * Drives a modal overlay through a test pane and checks the order of its children, its button
 * callbacks and when it asks to close. The fixture puts the overlay under the pane's root widget;
 * `host()` connects the close request to removal from that root, so a test that leaves it out sees
 * the overlay stay. Clicks pass through layout and the pane's own delivery instead of calling a
 * widget directly. The callbacks append strings to one shared list, which the tests compare for
 * content and order.
 */
#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/LinkLabel.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/MultilineText.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ModalOverlayTests
{
namespace
{

using VX::IModalOverlay;
using VX::GP::Point;
using namespace VX::TWL;

std::vector<std::string> childNames(const Widget& widget)
{
    std::vector<std::string> names;
    for (const auto& child : widget.getChildren())
        names.push_back(child->getId().str());
    return names;
}

// Gives a marker text for a missing attribute, so a mismatch prints as a readable string instead
// of dereferencing null.
std::string attribute(const Widget& widget, const char* key)
{
    const std::string* value = widget.getAttribute(key);
    return value != nullptr ? *value : "<none>";
}

/// An overlay hosted the way a picture hosts it: inside a plain parent, sized by the host, removed from it
/// when it asks to close.
class ModalOverlayTest : public TEST::PaneTest
{
protected:
    ModalOverlayTest() : TEST::PaneTest(Point{400, 300}) {}

    void SetUp() override
    {
        TEST::PaneTest::SetUp();
        m_pRoot->insertChild(m_pOverlay, "Overlay");
        // Only the width is set. The height of 0 is left to layout, which the first test checks
        // after `update()`.
        m_pOverlay->setSize(Point{300, 0});
    }

    /// The host's close operation connected to the overlay.
    void host()
    {
        // The slot is stored in the overlay's own signal. A shared pointer captured there would
        // make the overlay own itself, and it would not expire once the root lets go.
        const std::weak_ptr<IModalOverlay> overlay = m_pOverlay;
        m_pOverlay->sigCloseRequested.connect([this, overlay] { m_pRoot->eraseChild(overlay.lock()); });
    }

    /// A left click in the middle of a widget of the overlay, as the pane delivers it.
    void click(const Widget& widget)
    {
        // The rectangle comes from layout, so layout has to run before it is read.
        update();
        const VX::GP::Rect rect = widget.getPaneRect();
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_FALSE(rect.isEmpty()) << widget.getDebugInfo();
        sendClick(Point{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2});
    }

    // The index counts direct children of the bar in the order they were added; a checkbox bar
    // takes one place, as a button does.
    const Widget& buttonAt(std::size_t index) const
    {
        return *m_pOverlay->getButtonBar()->getChildren().at(index);
    }

    // Shared, so that a test can drop its own reference and see whether the root was the last
    // owner.
    std::shared_ptr<IModalOverlay> m_pOverlay = std::make_shared<IModalOverlay>();
    std::vector<std::string> m_vecCalls;
};

TEST_F(ModalOverlayTest, ChildrenStayInTheirOrderAroundTheButtonBar)
{
    EXPECT_EQ(m_pOverlay->getClass(), "Bar");
    EXPECT_EQ(m_pOverlay->getStyle().str(), "Overlay");
    EXPECT_TRUE(m_pOverlay->isNoAlign());
    EXPECT_TRUE(m_pOverlay->isLengthByExtent());
    EXPECT_EQ(m_pOverlay->getButtonBar()->getStyle().str(), "ButtonBar");

    m_pOverlay->setTitleText("Title");
    m_pOverlay->setBodyText({"first line", "second line"});
    m_pOverlay->addLabelledClickableLink("https://example.org", "Example", false);
    m_pOverlay->setBodyText({"late"});

    EXPECT_EQ(childNames(*m_pOverlay), (std::vector<std::string>{"OverlayTitle", "OverlayBody", "OverlayBody",
                                                                 "OverlayLink", "OverlayButtonBar"}));
    EXPECT_EQ(m_pOverlay->getTitleLabel()->getText(), "Title");
    const auto& children = m_pOverlay->getChildren();
    // The numbers start at 1 for the first body line, which here is also its place among the
    // children, after the title.
    EXPECT_EQ(attribute(*children[1], "index"), "pos1");
    EXPECT_EQ(attribute(*children[2], "index"), "pos2");
    // The casts are unchecked and rely on the child order compared above.
    EXPECT_EQ(static_cast<const MultilineLabel&>(*children[1]).getText(), "first line");
    EXPECT_EQ(static_cast<const MultilineLabel&>(*children[2]).getText(), "second line");
    const auto& link = static_cast<const VX::LinkLabel&>(*children[3]);
    EXPECT_EQ(link.m_strURL, "https://example.org");
    EXPECT_EQ(link.m_strLinkText, "Example");
    EXPECT_FALSE(link.isEnabled());
    // Two lines and one link make 3; the text set after the link would have made it 4.
    EXPECT_EQ(m_pOverlay->getBodyItems().size(), 3u) << "the late lines were not added";

    // The host lays it out: the children follow each other and the overlay's height follows them.
    update();
    EXPECT_LT(children[0]->getPos().y, children[1]->getPos().y);
    EXPECT_LT(children[3]->getPos().y, children[4]->getPos().y);
    // At least, not exactly: space below the button bar is allowed.
    EXPECT_GE(m_pOverlay->getSize().y, children[4]->getPos().y + children[4]->getSize().y);
}

TEST_F(ModalOverlayTest, BodyLinesComeOnlyBeforeAnyLink)
{
    // An empty list makes no label. The link alone, even with an empty text, is then enough to
    // shut out later lines.
    m_pOverlay->setBodyText({});
    m_pOverlay->addLabelledClickableLink("https://example.org", "", true);
    m_pOverlay->setBodyText({"too late"});
    EXPECT_EQ(childNames(*m_pOverlay),
              (std::vector<std::string>{"OverlayTitle", "OverlayLink", "OverlayButtonBar"}));
}

TEST_F(ModalOverlayTest, ButtonsCallTheFirstCallbackOfTheirTextThenClose)
{
    host();
    m_pOverlay->addButton(
        "OK", [this](int value) { m_vecCalls.push_back("first " + std::to_string(value)); }, true);
    // Same text, different callback. The callback is found by the text, so clicking this second
    // button must record "first 1".
    m_pOverlay->addButton(
        "OK", [this](int value) { m_vecCalls.push_back("second " + std::to_string(value)); }, true);
    EXPECT_EQ(childNames(*m_pOverlay->getButtonBar()),
              (std::vector<std::string>{"OverlayButton", "OverlayButton"}));
    EXPECT_EQ(static_cast<const Button&>(buttonAt(1)).getText(), "OK");

    // The weak pointer and the button reference are taken before the reset because `buttonAt()`
    // goes through `m_pOverlay`. Afterwards the root is the owner that counts, so the click ends
    // the overlay, and `second` must not be used after it.
    const std::weak_ptr<IModalOverlay> overlay = m_pOverlay;
    const Widget& second = buttonAt(1);
    m_pOverlay.reset();
    click(second);
    EXPECT_EQ(m_vecCalls, std::vector<std::string>{"first 1"});
    EXPECT_TRUE(overlay.expired()) << "the host removed it, and nothing else held it";
    EXPECT_TRUE(m_pRoot->getChildren().empty());
}

TEST_F(ModalOverlayTest, CloseButtonOnlyCloses)
{
    host();
    m_pOverlay->addCloseButton();
    m_pOverlay->addButton(
        "Disabled", [this](int) { m_vecCalls.push_back("disabled"); }, false);
    // Stops the test before the lookups by index if a button is missing.
    ASSERT_EQ(m_pOverlay->getButtonBar()->getChildren().size(), 2u);
    EXPECT_EQ(static_cast<const Button&>(buttonAt(0)).getText(), "Close");
    EXPECT_FALSE(buttonAt(1).isEnabled());

    click(buttonAt(1));
    EXPECT_EQ(m_pRoot->getChildren().size(), 1u) << "a disabled button does nothing";
    click(buttonAt(0));
    EXPECT_TRUE(m_vecCalls.empty());
    EXPECT_TRUE(m_pRoot->getChildren().empty());
}

TEST_F(ModalOverlayTest, CheckboxReportsItsStateAndNeverCloses)
{
    host();
    // The text selects the form: this constant yields a bar with a checkbox and a label instead of
    // a button.
    m_pOverlay->addButton(
        IModalOverlay::s_strDontShowAgain, [this](int value) { m_vecCalls.push_back(std::to_string(value)); },
        true);
    const auto& checkboxBar = *m_pOverlay->getButtonBar()->getChildren().at(0);
    EXPECT_EQ(checkboxBar.getId().str(), "OverlayCheckboxBar");
    EXPECT_EQ(checkboxBar.getStyle().str(), "CheckboxBar");
    EXPECT_EQ(childNames(checkboxBar), (std::vector<std::string>{"OverlayCheckbox", "OverlayCheckboxTitle"}));
    EXPECT_EQ(static_cast<const Label&>(*checkboxBar.getChildren()[1]).getText(), "Don't show this again.");

    const Widget& checkbox = *checkboxBar.getChildren()[0];
    // Each click passes the new state, 1 for checked and then 0 for unchecked. The second click
    // works only because the first did not close the overlay.
    click(checkbox);
    click(checkbox);
    EXPECT_EQ(m_vecCalls, (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(m_pRoot->getChildren().size(), 1u);
}

TEST_F(ModalOverlayTest, WithoutAHostNothingCloses)
{
    // `host()` is not called, so the close request has no listener: "OK" still runs its callback,
    // and the overlay remains for the second button to be clicked.
    m_pOverlay->addButton(
        "OK", [this](int value) { m_vecCalls.push_back(std::to_string(value)); }, true);
    m_pOverlay->addCloseButton();
    click(buttonAt(0));
    click(buttonAt(1));
    EXPECT_EQ(m_vecCalls, std::vector<std::string>{"1"});
    EXPECT_EQ(m_pRoot->getChildren().size(), 1u);
}

} // namespace
} // namespace ModalOverlayTests
