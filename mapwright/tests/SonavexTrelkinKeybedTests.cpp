/*
 * Tests the key-zone editor of the keybed panel by feeding it model edits, mouse events and menu
 * actions, and reading back painted pixels, widget state or the model's zones. A test therefore
 * covers the path from model to picture, or from mouse to model. The fixture builds model, picture
 * and keybed in that order, and each test starts with a single zone over keys 0 to 127. An
 * attached keyboard is imitated by setting model properties, so no device is needed. Zone indexes
 * shift with every split or deletion, so the order of edits within a test matters.
 */
#include "vx/gp/FourCC.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/SonavexTrelkinKeybedWidget.h"
#include "vx/mapwright/SonavexTrelkinKeyboardWidget.h"
#include "vx/mapwright/SonavexTrelkinModels.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/PopupMenu.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace SonavexTrelkinKeybedTests
{
namespace
{

using VX::KeyStyle;
using VX::GP::Point;
using Zones = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
using Indexes = std::set<std::size_t>;

// Colours are compared as whole 32-bit values with the top byte at FF, so a pixel has to match
// exactly. kRed is what colour index 0 paints.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF4844u;
constexpr std::uint32_t kSelectedBar = 0xFFCC0000u;
constexpr std::uint32_t kOffStrip = 0xFFB3B3B3u;
constexpr std::uint32_t kOffBlack = 0xFFD9D9D9u;
/// Border colours of make_keybed_pictures.py.
constexpr std::uint32_t kBlackLeftRightBorder = 0xFF60C060u;
constexpr std::uint32_t kBlackRightBorder = 0xFFC06060u;
// A mouse event id is the base id of the action plus a button number: 1 for the left button, 2 for
// the right. Moving and leaving have no button and are sent as the plain id.
constexpr unsigned kLeftPress = VX::TWL::Widget::eMousePressed + 1;
constexpr unsigned kRightPress = VX::TWL::Widget::eMousePressed + 2;
constexpr unsigned kLeftRelease = VX::TWL::Widget::eMouseReleased + 1;
constexpr unsigned kLeftDrag = VX::TWL::Widget::eMouseDragged + 1;
constexpr unsigned kLeftDoubleClick = VX::TWL::Widget::eMouseDoubleClick + 1;

/// The keybed panel of a keyboard model (no keyboard attached unless a test attaches one), on a pane
/// styled by the project's skin.
class SonavexTrelkinKeybedTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    // The skin is loaded before the keybed is built, because the editor takes its key shapes from
    // it; the last assertion stops a test early if no styles arrived. The model comes before
    // picture and keybed, which are both handed its raw pointer.
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(Point{1600, 200}, "default.css");
        m_pModel = VX::makeModel<VX::SonavexTrelkinInstanceModel>(0);
        ASSERT_TRUE(m_pModel->init());
        m_pPicture = std::make_shared<VX::ControllerWidget>(m_pModel.get());
        m_pKeybed = std::make_shared<VX::SonavexTrelkinKeybedWidget>(*m_pPicture, m_pModel.get());
        m_pRoot->insertChild(m_pKeybed, "KeybedPanel");
        m_pKeybed->setSize(Point{1520, 140});
        paint();
        ASSERT_NE(editor().findKeyRepresentation(0), nullptr) << "the key styles were read";
    }
    // Released in reverse order of creation: the keybed refers to the picture, and both were given
    // the model's raw pointer, so the model goes last. The skin's messages are checked before the
    // base class tears down.
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        m_pKeybed.reset();
        m_pPicture.reset();
        m_pModel.reset();
        ProjectSkinPane::TearDown();
    }

    VX::SonavexTrelkinKeyboardWidget& editor() const { return *m_pKeybed->getKeyboardWidget(); }
    // Works for keys 0 to 127 only, as the result of the lookup is dereferenced unchecked.
    int keyX(int key) const { return editor().findKeyRepresentation(key)->position.x; }
    /// The painted pixel at a point of the editor.
    std::uint32_t pixel(int x, int y)
    {
        // Painting first brings pending model changes into the picture. The editor's origin is
        // read after the last paint, so it belongs to the picture being sampled.
        paint();
        const VX::UIA::Picture& picture = paint();
        const Point origin = editor().getPanePos();
        return picture.getPixelUC(origin.x + x, origin.y + y);
    }
    /// The pixel at (x + dx, y) of key `key`; on a white key, columns 6 to 13 are clear of black keys.
    std::uint32_t keyPixel(int key, int dx, int y) { return pixel(keyX(key) + dx, y); }

    // Calls the editor's handler directly, so the point is in editor coordinates and no pane
    // decides which widget is hit.
    void mouse(unsigned id, Point p, std::uint32_t modifiers = 0)
    {
        VX::UIA::MouseButtonEventData data;
        data.position = p;
        data.modifiers = modifiers;
        editor().onMouse(id, &data);
    }
    /// A point low on a white key, where no black key reaches.
    Point onWhiteKey(int key) const { return Point{keyX(key) + 10, 90}; }

    /// Zones of ten keys from key 0 on, the last up to 127.
    void makeTenZones()
    {
        // The split key becomes the first key of the upper zone: splitting 0..127 at 10 gives 0..9
        // and 10..127. Nine splits make ten zones, so key 45 lies in zone 4 and every key from 90
        // up in zone 9.
        for (std::uint32_t key = 10; key <= 90; key += 10)
            m_pModel->splitKeyZone(key);
    }
    // Reads the bounds from the model's map handler, not from the editor's own list, so a mouse
    // test proves that the edit reached the model.
    Zones zones() const
    {
        Zones keys;
        for (const auto& zone : m_pModel->getMapHandler().getKeyZones())
            keys.emplace_back(zone.lowerKey, zone.upperKey);
        return keys;
    }
    void attachKeyboard(std::uint32_t keys, std::uint32_t root)
    {
        m_pModel->setDeviceAvailable(true);
        m_pModel->setModelIntegerProperty(VX::GP::makeFourCC("Keys"), keys);
        m_pModel->setModelIntegerProperty(VX::GP::makeFourCC("RKey"), root);
        paint();
        paint();
    }

    VX::tModelHandle<VX::SonavexTrelkinInstanceModel> m_pModel;
    std::shared_ptr<VX::ControllerWidget> m_pPicture;
    std::shared_ptr<VX::SonavexTrelkinKeybedWidget> m_pKeybed;
};

} // namespace

// ---- layout and painting ----

TEST_F(SonavexTrelkinKeybedTest, KeysAreLaidOutByShape)
{
    // The shape depends on the black neighbours: 60 has one on its right, 64 on its left, 62 on
    // both sides. The two outermost keys have shapes of their own.
    const std::pair<int, KeyStyle::eKeyShape> shapes[] = {
        {0, KeyStyle::eWhiteLeftMost}, {127, KeyStyle::eWhiteRightMost}, {60, KeyStyle::eWhiteR},
        {64, KeyStyle::eWhiteL},       {62, KeyStyle::eWhiteB},          {61, KeyStyle::eBlack},
    };
    for (auto [key, shape] : shapes)
        EXPECT_EQ(editor().findKeyRepresentation(key)->shape, shape) << key;
    for (int key = 0; key < 128; ++key)
        ASSERT_NE(editor().findKeyRepresentation(key), nullptr) << key;
    // White keys are 20 wide, so key 2 starts at 20, and black key 1 starts 6 before that edge.
    // The 75 white keys among 128 give the width of 1500.
    EXPECT_EQ(keyX(1), 14);
    EXPECT_EQ(keyX(2), 20);
    EXPECT_EQ(editor().getKeybedWidth(), 1500);
    EXPECT_EQ(editor().getKeybedHeight(), 100);
}

TEST_F(SonavexTrelkinKeybedTest, ZoneStripsSelectionAndOffZones)
{
    // The setters work on the selected zones, so the zone is selected before it is coloured.
    m_pModel->selectKeyZones({0});
    ASSERT_TRUE(m_pModel->setSelectedKeyZoneColor(0));
    EXPECT_EQ(keyPixel(0, 5, 4), kRed) << "the zone's colour along the top";
    EXPECT_EQ(keyPixel(0, 5, 50), kWhite);
    for (int row = 96; row < 100; ++row)
        EXPECT_EQ(keyPixel(0, 5, row), kSelectedBar) << row;
    EXPECT_EQ(keyPixel(1, 6, 30), 0xFF000000u) << "a black key of a zone of several keys is not marked";

    // Switching off also needs the selection, so it is cleared only afterwards. That also removes
    // the bar, leaving just the look of a disabled zone.
    m_pModel->switchSelectedKeyZoneOff();
    m_pModel->selectKeyZones({});
    EXPECT_EQ(keyPixel(0, 5, 4), kOffStrip);
    EXPECT_EQ(keyPixel(1, 6, 30), kOffBlack) << "the black key washed out";
    EXPECT_EQ(keyPixel(0, 5, 99), 0xFF808080u) << "no selection bar";
}

TEST_F(SonavexTrelkinKeybedTest, TransposedNotesPastTheRangeAreGreyed)
{
    m_pModel->selectKeyZones({0});
    m_pModel->setSelectedKeyZoneColor(0);
    m_pModel->setSelectedKeyZoneTranspose(12);
    m_pModel->selectKeyZones({});
    // With a transpose of 12, key 115 gives note 127, the last valid one, and key 116 would give
    // 128. Keys 114 and 116 are black and 115 and 117 white, so both kinds are checked on each
    // side of the limit.
    EXPECT_EQ(keyPixel(115, 10, 4), kRed) << "note 127 still plays";
    EXPECT_EQ(keyPixel(114, 6, 30), 0xFF000000u);
    EXPECT_EQ(keyPixel(116, 6, 30), kOffBlack);
    EXPECT_EQ(keyPixel(117, 10, 4), kOffStrip);
    EXPECT_EQ(keyPixel(127, 10, 4), kOffStrip);
}

TEST_F(SonavexTrelkinKeybedTest, BorderHandles)
{
    // The two splits leave black key 61 as a zone of its own, so both of its borders have to be
    // drawn on the one key.
    m_pModel->splitKeyZone(61);
    m_pModel->splitKeyZone(62);
    ASSERT_EQ(zones(), (Zones{{0, 60}, {61, 61}, {62, 127}}));
    EXPECT_EQ(keyPixel(61, 1, 20), kBlackLeftRightBorder);
    EXPECT_EQ(keyPixel(61, 10, 20), kBlackLeftRightBorder);

    // Index 1 is deleted twice because the last zone moves down to it after the first deletion.
    // One zone over 0..127 remains for the next split.
    m_pModel->deleteKeyZone(1);
    m_pModel->deleteKeyZone(1);
    m_pModel->splitKeyZone(11);
    ASSERT_EQ(zones(), (Zones{{0, 10}, {11, 127}}));
    EXPECT_EQ(keyPixel(0, 1, 50), kWhite) << "key 0's border cannot move: no handle";
    // Key 10 is black and ends the lower zone, so only its right side carries a handle; the left
    // side keeps the plain key colour.
    EXPECT_EQ(keyPixel(10, 10, 20), kBlackRightBorder);
    EXPECT_EQ(keyPixel(10, 1, 20), 0xFF000000u);
}

TEST_F(SonavexTrelkinKeybedTest, StoredColourPastThePaletteDrawsAsNoZone)
{
    // The zone is a copy that has to be written back. This goes through the map handler instead of
    // the model's setters, so the editor is told of the change explicitly.
    auto zone = m_pModel->getMapHandler().getKeyZoneAtIndex(0);
    zone.colorIndex = 19;
    m_pModel->getMapHandler().updateKeyZone(0, zone);
    editor().onUpdateKeyzoneContent();
    EXPECT_EQ(keyPixel(0, 5, 4), 0xFFB0B0B0u);
}

TEST_F(SonavexTrelkinKeybedTest, FrameOverTheAttachedKeyboardsKeys)
{
    const auto& frame = *m_pKeybed->getKeyboardFrame();
    EXPECT_FALSE(frame.isVisible()) << "no keyboard";
    attachKeyboard(49, 36);
    const Point editorPos = editor().getPos();
    ASSERT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.getText(), "Sonavex Trelkin L49");
    // Key 36 is the 22nd white key, so it starts at 21 * 20 = 420. The width of 574 reaches to the
    // start of key 85, the first key past the 49: 980 + 14 - 420.
    EXPECT_EQ(frame.getPos(), (Point{editorPos.x + 420, editorPos.y - 14}));
    EXPECT_EQ(frame.getSize(), (Point{574, 14}));

    m_pModel->setModelIntegerProperty(VX::GP::makeFourCC("RKey"), 40);
    paint();
    paint();
    // From root 40 the first key past the keyboard is 89, a white key at 1040, and key 40 starts
    // at 460, which gives 580. The width thus varies with the root although the key count stays
    // 49.
    EXPECT_EQ(frame.getSize().x, 580) << "measured from the root key";

    m_pModel->setModelIntegerProperty(VX::GP::makeFourCC("RKey"), 36);
    // With a key count of 0 the title shows the stored number, while the width falls back to 49
    // keys. The root is set back to 36 first, so the earlier width of 574 applies again.
    m_pModel->setModelIntegerProperty(VX::GP::makeFourCC("Keys"), 0);
    paint();
    paint();
    EXPECT_EQ(frame.getText(), "Sonavex Trelkin L0");
    EXPECT_EQ(frame.getSize().x, 574) << "framed as 49 keys";

    m_pModel->setDeviceAvailable(false);
    m_pKeybed->setAlign();
    paint();
    paint();
    EXPECT_FALSE(frame.isVisible());
}

// ---- mouse editing ----

TEST_F(SonavexTrelkinKeybedTest, CommandTogglesAndShiftSelectsRanges)
{
    makeTenZones();
    mouse(kLeftPress, onWhiteKey(14));
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), Indexes{1});
    // Command on the only selected zone takes it out again, so an empty selection is a valid
    // result.
    mouse(kLeftPress, onWhiteKey(14), VX::UIA::eModCommand);
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), Indexes{});
    mouse(kLeftPress, onWhiteKey(14), VX::UIA::eModCommand);
    mouse(kLeftPress, onWhiteKey(24), VX::UIA::eModCommand);
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), (Indexes{1, 2}));

    struct tCase
    {
        Indexes before;
        int key;
        Indexes after;
    };
    // Key 55 is in zone 5. Adjoining zones 1 and 2 both stay in the range, but zone 0 is dropped
    // in the second case because zone 1 separates it from zone 2. Zone 9, beyond the hit zone 6,
    // is dropped as well. Shift on the only selected zone clears the selection.
    const tCase cases[] = {
        {{1, 2}, 55, {1, 2, 3, 4, 5}},
        {{0, 2}, 55, {2, 3, 4, 5}},
        {{4, 9}, 65, {4, 5, 6}},
        {{3}, 33, {}},
    };
    for (const tCase& c : cases)
    {
        m_pModel->selectKeyZones(c.before);
        mouse(kLeftPress, onWhiteKey(c.key), VX::UIA::eModShift);
        EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), c.after) << "Shift on key " << c.key;
    }
}

TEST_F(SonavexTrelkinKeybedTest, ResizeCursorExceptAtTheOuterEnds)
{
    makeTenZones();
    std::vector<std::string> cursor;
    m_pPane->setupCursor([&](void*) { cursor.push_back("resize"); }, [&]() { cursor.push_back("default"); });
    mouse(VX::TWL::Widget::eMouseMoved, onWhiteKey(19));
    mouse(VX::TWL::Widget::eMouseMoved, onWhiteKey(0));
    mouse(VX::TWL::Widget::eMouseMoved, onWhiteKey(14));
    mouse(VX::TWL::Widget::eMouseMoved, onWhiteKey(40));
    mouse(VX::TWL::Widget::eMouseMoved, onWhiteKey(127));
    // One entry per move, even when the cursor stays the same. Keys 19 and 40 are the last and
    // first keys of inner zones; 14 is inside a zone, and 0 and 127 have no neighbour to resize
    // against.
    EXPECT_EQ(cursor, (std::vector<std::string>{"resize", "default", "default", "resize", "default"}));
    EXPECT_EQ(editor().getHoveredZone(), 9);
    mouse(VX::TWL::Widget::eMouseLeft, onWhiteKey(127));
    EXPECT_EQ(editor().getHoveredZone(), -1);
}

TEST_F(SonavexTrelkinKeybedTest, DraggingBorders)
{
    makeTenZones();
    mouse(kLeftPress, onWhiteKey(19));
    // The press also selects zone 1, which is why the selected upper key can be checked after the
    // drag.
    EXPECT_EQ(editor().getDraggedHandle(), (VX::KeyZoneHandle{1, VX::KeyZoneHandle::eRight}));
    mouse(kLeftDrag, onWhiteKey(21));
    EXPECT_EQ(zones()[1], (std::pair<std::uint32_t, std::uint32_t>{10, 21}));
    mouse(kLeftDrag, onWhiteKey(23));
    EXPECT_EQ(zones()[1], (std::pair<std::uint32_t, std::uint32_t>{10, 23}));
    // The neighbour gives up the keys the dragged zone gains: zone 2 shrinks from 20..29 to
    // 24..29, so no gap or overlap arises.
    EXPECT_EQ(zones()[2], (std::pair<std::uint32_t, std::uint32_t>{24, 29}));
    EXPECT_EQ(m_pModel->getSelectedKeyZoneUpperKey().getValue(), 23u) << "the selected copy follows";
    mouse(kLeftRelease, onWhiteKey(23));
    EXPECT_EQ(editor().getDraggedHandle().zone, -1);

    // A zone of one key: onto itself nothing, outward it becomes a border drag.
    m_pModel->splitKeyZone(41);
    ASSERT_EQ(zones()[4], (std::pair<std::uint32_t, std::uint32_t>{40, 40}));
    mouse(kLeftPress, onWhiteKey(40));
    EXPECT_EQ(editor().getDraggedHandle(), (VX::KeyZoneHandle{4, VX::KeyZoneHandle::eBoth}));
    mouse(kLeftDrag, onWhiteKey(40));
    EXPECT_EQ(zones()[4], (std::pair<std::uint32_t, std::uint32_t>{40, 40}));
    // With both borders on one key, the press cannot tell which is meant. The first move away
    // decides: going up to 43 picks the right border.
    mouse(kLeftDrag, onWhiteKey(43));
    EXPECT_EQ(editor().getDraggedHandle(), (VX::KeyZoneHandle{4, VX::KeyZoneHandle::eRight}));
    EXPECT_EQ(zones()[4], (std::pair<std::uint32_t, std::uint32_t>{40, 43}));
}

TEST_F(SonavexTrelkinKeybedTest, ContextMenuEntries)
{
    auto texts = [](const std::shared_ptr<VX::TWL::MenuBar>& menu)
    {
        std::vector<std::string> found;
        for (const auto& item : menu->getItems())
            found.push_back(item.text);
        return found;
    };
    auto menu = std::make_shared<VX::TWL::MenuBar>();
    editor().fillContextMenuEntries(menu, 0, 5);
    // The only zone offers no deletion, since the keys would be left without a zone.
    EXPECT_EQ(texts(menu), (std::vector<std::string>{"Split key zone", "Disable key zone"})) << "one zone";

    m_pModel->splitKeyZone(61);
    m_pModel->splitKeyZone(62);
    m_pModel->disableKeyZone(1);
    menu->clear();
    editor().fillContextMenuEntries(menu, 1, 61);
    // A single key cannot be split, and a disabled zone offers enabling in place of disabling.
    EXPECT_EQ(texts(menu), (std::vector<std::string>{"Enable key zone", "Delete key zone"})) << "one key";

    m_pModel->selectKeyZones({0, 1});
    menu->clear();
    editor().fillContextMenuEntriesForKeyZoneSelection(menu);
    // Zone 0 is enabled and zone 1 disabled, so the mixed selection offers both actions. Deletion
    // is offered because zone 2 would remain; with all three selected it is missing.
    EXPECT_EQ(texts(menu),
              (std::vector<std::string>{"Enable key zones", "Disable key zones", "Delete key zones"}));
    m_pModel->selectKeyZones({0, 1, 2});
    menu->clear();
    editor().fillContextMenuEntriesForKeyZoneSelection(menu);
    EXPECT_EQ(texts(menu), (std::vector<std::string>{"Enable key zones", "Disable key zones"}));

    // At 16 zones no further split is offered, whichever zone is asked.
    while (zones().size() < 16)
        m_pModel->appendKeyZone();
    for (std::size_t zone = 0; zone < 16; ++zone)
    {
        menu->clear();
        editor().fillContextMenuEntries(menu, zone, editor().getKeyZones()[zone].lowerKey);
        EXPECT_EQ(texts(menu).front().rfind("Split", 0), std::string::npos) << zone;
    }
}

TEST_F(SonavexTrelkinKeybedTest, SplitTakesTheKeyHitLikeTheZone)
{
    makeTenZones();
    // Low on key 64, at an x that black key 63 also covers.
    const Point low{keyX(63) + 8, 90};
    ASSERT_GT(low.x, keyX(64));
    mouse(kRightPress, low);
    auto menu = editor().getContextMenu();
    ASSERT_TRUE(menu);
    const auto& items = menu->getMenuBar()->getItems();
    ASSERT_EQ(items.front().text, "Split key zone");
    items.front().action();
    // Going by x alone would hit black key 63 and end the lower zone at 62. At this height the hit
    // is white key 64, so the split falls between 63 and 64.
    EXPECT_EQ(zones()[6], (std::pair<std::uint32_t, std::uint32_t>{60, 63}));
    EXPECT_EQ(zones()[7], (std::pair<std::uint32_t, std::uint32_t>{64, 69}));
}

TEST_F(SonavexTrelkinKeybedTest, SelectionMenuDeletesFromTheHighestDown)
{
    makeTenZones();
    m_pModel->selectKeyZones({2, 3, 5});
    // Key 35 is in selected zone 3, so the right press keeps the whole selection and opens the
    // menu for several zones.
    mouse(kRightPress, onWhiteKey(35));
    auto menu = editor().getContextMenu();
    ASSERT_TRUE(menu);
    const auto& items = menu->getMenuBar()->getItems();
    ASSERT_EQ(items.back().text, "Delete key zones");
    items.back().action();
    // Each deleted zone's keys go to the zone below: 5 joins 4 as 40..59, then 3 and 2 end up in 1
    // as 10..39. Starting from the lowest would shift the indexes still to be deleted onto other
    // zones.
    EXPECT_EQ(zones(), (Zones{{0, 9}, {10, 39}, {40, 59}, {60, 69}, {70, 79}, {80, 89}, {90, 127}}));

    // A zone outside the selection: selected alone, the one-zone menu.
    m_pModel->selectKeyZones({0, 1});
    mouse(kRightPress, onWhiteKey(45));
    // After the deletions key 45 belongs to zone 2, now 40..59.
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), Indexes{2});
    EXPECT_EQ(editor().getContextMenu()->getMenuBar()->getItems().front().text, "Split key zone");
}

TEST_F(SonavexTrelkinKeybedTest, DoubleClickAsksForTheAssignmentView)
{
    makeTenZones();
    int requests = 0;
    m_pPicture->sigSwitchToAssignmentView.connect([&requests]() { ++requests; });
    mouse(kLeftDoubleClick, onWhiteKey(45));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), Indexes{4});
    // The keys are 100 high, so y = 120 is outside them although x would match a key in zone 4.
    mouse(kLeftPress, Point{keyX(45) + 5, 120});
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), Indexes{4}) << "below the keys nothing changes";
}

} // namespace SonavexTrelkinKeybedTests
