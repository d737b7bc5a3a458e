/*
 * Tests the inspector's form for the key zones of a keyboard, and the look of one key row in the
 * project's skin. The fixture splits the keyboard's map at key 60, so index 0 means keys 0-59 and
 * index 1 keys 60-127. A test changes zones on the model, selects them with selectZones(), which
 * also refreshes the panel, then finds the form's widgets by name and drives them. What was
 * written is read back from the map handler through zones(), and m_vecScopes tells a plain value
 * write from a change of structure. The skin test builds its row by hand and samples painted
 * pixels.
 */
#include "MidiAssignmentPanelFixture.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/testing/ScopedDataHome.h"
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/ColorValueEdit.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/mapwright/SonavexTrelkinModels.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Label.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace MidiAssignmentKeyZoneEditTests
{

using namespace MidiAssignmentPanelFixture;

namespace
{

using Zone = VX::HWL2::Sonavex::Trelkin::KeyZone;

/// The keyboard's editing model over its real map handler, as the keyboards' controller holds it.
class KeyboardController : public VX::IController
{
public:
    KeyboardController() : m_pModel(VX::makeModel<VX::SonavexTrelkinInstanceModel>(0)) { m_pModel->init(); }
    Model* getModel() const override { return m_pModel.get(); }
    std::string getName() const override { return "Sonavex Trelkin L"; }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override { return {}; }

private:
    VX::tModelHandle<VX::SonavexTrelkinInstanceModel> m_pModel;
};

std::unique_ptr<VX::IController> makeKeyboardController(unsigned)
{
    return std::make_unique<KeyboardController>();
}

// bindings() returns this list by reference, so it has static storage and outlives the fixtures
// that use it.
const std::vector<VX::tControllerModelBinding> s_collKeyboards = {
    {"Sonavex Trelkin L", 1, &makeKeyboardController}};

/// The key-zone form of the inspector on a keyboard whose zones are 0-59 and 60-127.
class KeyZoneEditTest : public InspectorTest
{
protected:
    void SetUp() override
    {
        InspectorTest::SetUp();
        // The cast gives null for a model of another type. The fatal assertion then ends SetUp,
        // and GoogleTest does not run the test body, so the tests can use m_pKeyboard unchecked.
        m_pKeyboard = dynamic_cast<VX::SonavexTrelkinModelBase*>(m_pSelectedModel);
        ASSERT_NE(m_pKeyboard, nullptr);
        m_pKeyboard->splitKeyZone(60);
        ASSERT_EQ(zones().size(), 2u);
        // Drops whatever the set-up reported, so that a test can compare the whole vector with the
        // scopes of its own edits.
        m_vecScopes.clear();
    }
    const std::vector<VX::tControllerModelBinding>& bindings() const override { return s_collKeyboards; }

    /// The map handler's zones in key order.
    std::vector<Zone> zones() const
    {
        // The result is a copy: a Zone taken from it does not follow later edits, so call zones()
        // again after each write.
        const auto stored = m_pKeyboard->getMapHandler().getKeyZones();
        return {stored.begin(), stored.end()};
    }
    void selectZones(const std::set<std::size_t>& indexes)
    {
        m_pKeyboard->selectKeyZones(indexes);
        // Clearing the zones is silent: the main window refreshes after rebuilding the selection.
        m_pPanel->updateValues();
    }
    /// The zones' setters, as the keybed's editing uses them.
    void setChannel(std::size_t index, std::uint32_t channel)
    {
        // This selects the zone without refreshing the panel and leaves it as the sole selected
        // one, so a test calls selectZones() afterwards. The channel counts from 0. The assertion
        // below returns from this helper alone; the calling test would run on.
        m_pKeyboard->selectKeyZones({index});
        ASSERT_TRUE(m_pKeyboard->setSelectedKeyZoneChannel(channel));
    }
    // Needs at least one selected zone: with none, the form has no AssignmentTabStack to look
    // into.
    const VX::TWL::Widget& tab() const { return *m_pPanel->getAssignmentTabStack()->getChildren().at(0); }
    Names tabParts() const { return childNames(tab()); }
    // Looked up anew on each call, because switching a zone on or off rebuilds the form and a
    // pointer kept from before would show the old widget.
    std::shared_ptr<VX::SelectionButton> typeEdit() const
    {
        return childNamed<VX::SelectionButton>(*childNamed(tab(), "TypePanel"), "MessageTypePanel");
    }
    const VX::TWL::Widget& parameterPanel() const { return *childNamed(tab(), "KeyZoneParameterPanel"); }
    template <class T>
    std::shared_ptr<T> parameter(const std::string& name) const
    {
        return childNamed<T>(parameterPanel(), name);
    }
    std::shared_ptr<VX::ColorValueEdit> colourEdit() const
    {
        return childNamed<VX::ColorValueEdit>(*childNamed(tab(), "KeyZoneColorPanel"), "KeyZoneColorEdit");
    }
    static const VX::TWL::Dragger& dragger(const VX::OneValueEdit& edit)
    {
        return *edit.getEdit()->getDragger();
    }

    // The folder must be declared before the data home: members are built in this order and
    // destroyed in reverse, so the path exists before it is used and the folder goes last.
    VX::GP::Testing::TempFolder m_aFolder;
    VX::HWL2::TESTING::ScopedDataHome m_aDataHome{m_aFolder.path()};
    VX::SonavexTrelkinModelBase* m_pKeyboard = nullptr;
};

} // namespace

TEST_F(KeyZoneEditTest, OneZoneThatIsOnShowsItsParametersAndWritesThem)
{
    selectZones({1});
    EXPECT_EQ(m_pPanel->getControlNameLabel()->getText(), "Key Zone");
    EXPECT_EQ(m_pPanel->getNameEdit()->getText(), zones()[1].getLabel());
    EXPECT_TRUE(m_pPanel->getNameEdit()->isEnabled());
    EXPECT_EQ(childNames(valueEdits()), (Names{"TabLabel", "AssignmentTabStack"}));
    EXPECT_EQ(tabParts(), (Names{"TypePanel", "KeyZoneParameterPanel", "KeyZoneColorPanel"}));
    EXPECT_EQ(titleOf(*typeEdit()), "Type");
    EXPECT_EQ(typeEdit()->getMenuButton()->getText(), "Note Range");
    EXPECT_EQ(choices(*typeEdit()), (Names{"Off", "Note Range"}));
    EXPECT_FALSE(m_pPanel->getVisualPanel()->isVisible());

    EXPECT_EQ(childNames(parameterPanel()),
              (Names{"KeyRow", "KeyRow", "AssignChannel", "Transpose", "ButtonKeyVelocityCurve"}));
    for (std::size_t row = 0; row < 2; ++row)
    {
        const auto keyRow = childNamed(parameterPanel(), "KeyRow", row);
        EXPECT_EQ(textOf(*childNamed(*keyRow, "KeyLabel")), row == 0 ? "Low Key" : "High Key");
        const auto key = childNamed<VX::TWL::Label>(*keyRow, "KeyValue");
        // Zone 1 runs from key 60 to 127. The octave shown is key / 12 - 2: 60 gives 5 - 2 = 3
        // with remainder 0, hence C3, and 127 gives 10 - 2 = 8 with remainder 7, hence G8.
        EXPECT_EQ(key->getText(), row == 0 ? "C3" : "G8");
        EXPECT_EQ(key->getStyle().str(), "InspectorDisplay");
    }

    const auto channel = parameter<VX::OneValueEdit>("AssignChannel");
    EXPECT_EQ(titleOf(*channel), "Channel");
    // The field shows channels 1 to 16 (minimum 1, 16 values) while the zone stores 0 to 15, so
    // the shown value is the stored one plus 1.
    EXPECT_EQ(dragger(*channel).getMinimum(), 1);
    EXPECT_EQ(dragger(*channel).getCount(), 16);
    EXPECT_EQ(dragger(*channel).getValue(), 1) << "channel 0";
    const auto transpose = parameter<VX::OneValueEdit>("Transpose");
    EXPECT_EQ(titleOf(*transpose), "Transpose");
    EXPECT_EQ(dragger(*transpose).getMinimum(), -127);
    // 255 values from -127 up end at -127 + 254 = 127, so the range is symmetric around 0.
    EXPECT_EQ(dragger(*transpose).getCount(), 255);
    const auto velocity = parameter<VX::SelectionButton>("ButtonKeyVelocityCurve");
    EXPECT_EQ(titleOf(*velocity), "Velocity");
    EXPECT_EQ(velocity->getMenuButton()->getText(), "Linear");
    const auto colour = colourEdit();
    // The click further down is to store index 16. Were it there already, that check would prove
    // nothing.
    ASSERT_NE(zones()[1].colorIndex, 16u);
    EXPECT_EQ(colour->m_colorButton->getText(),
              "     " + VX::HWL2::ColorRGBTuple::getColorName(VX::HWL2::eColorName(zones()[1].colorIndex)));
    EXPECT_TRUE(m_vecScopes.empty()) << "showing writes nothing";

    // Each edit writes the zone; none rebuilds the form.
    channel->getEdit()->getDragger()->setValue(16, true);
    transpose->getEdit()->getDragger()->setValue(-127, true);
    ASSERT_TRUE(pick(*velocity->getMenuButton(), "Hard 1"));
    // The point picks the colour cell, here the extra one with index 16. If the layout of the
    // cells changes, the point has to move with it.
    colour->onMousePressed(nullptr, VX::GP::Point{10, 110});
    const Zone zone = zones()[1];
    EXPECT_EQ(zone.channel, 15u);
    EXPECT_EQ(zone.transpose, -127);
    EXPECT_EQ(zone.velocityCurve, 4u);
    EXPECT_EQ(zone.colorIndex, 16u) << "the extra cell offers Black, not White";
    EXPECT_EQ(zones()[0].channel, 0u) << "the other zone stays";
    // Four edits (channel, transpose, velocity, colour) give one value scope each. A structure
    // scope among them would mean that an edit asked for a rebuild.
    EXPECT_EQ(m_vecScopes, std::vector<Scope>(4, VX::SelectionChangeNotifier::eUpdateScopeValue));
    // The shared pointer keeps the first widget alive, so a rebuilt one could not turn up at the
    // same address and pass as the old.
    EXPECT_EQ(colourEdit(), colour) << "no rebuild";
}

TEST_F(KeyZoneEditTest, AZoneThatIsOffShowsOnlyItsTypeUntilSwitchedOn)
{
    m_pKeyboard->disableKeyZone(1);
    selectZones({1});
    EXPECT_EQ(tabParts(), Names{"TypePanel"});
    EXPECT_EQ(typeEdit()->getMenuButton()->getText(), "Off");
    // The pick rebuilds the tab, so the type edit is fetched again for each step instead of being
    // kept in a variable.
    ASSERT_TRUE(pick(*typeEdit()->getMenuButton(), "Note Range"));
    EXPECT_FALSE(zones()[1].off);
    EXPECT_EQ(tabParts(), (Names{"TypePanel", "KeyZoneParameterPanel", "KeyZoneColorPanel"})) << "rebuilt";
    EXPECT_EQ(typeEdit()->getMenuButton()->getText(), "Note Range");
    ASSERT_TRUE(pick(*typeEdit()->getMenuButton(), "Off"));
    EXPECT_TRUE(zones()[1].off);
    EXPECT_EQ(tabParts(), Names{"TypePanel"});
}

TEST_F(KeyZoneEditTest, TwoZonesOnDifferentChannelsShowDotsAndTakeOneChannel)
{
    // Zone 0 keeps channel 0 and zone 1 gets 3, so the field has no common value to show. Entering
    // 5 later stores 5 - 1 = 4 in both.
    setChannel(1, 3);
    selectZones({0, 1});
    const auto channel = parameter<VX::OneValueEdit>("AssignChannel");
    EXPECT_EQ(channel->getEdit()->getDragger()->getInvalidValueText(), "...");
    EXPECT_EQ(childNamed<VX::TWL::Label>(*childNamed(parameterPanel(), "KeyRow"), "KeyValue")->getText(),
              "...")
        << "their low keys differ";
    EXPECT_EQ(m_pPanel->getNameEdit()->getText(), "...") << "their labels differ";
    channel->getEdit()->getDragger()->setValue(5, true);
    EXPECT_EQ(zones()[0].channel, 4u);
    EXPECT_EQ(zones()[1].channel, 4u);
}

TEST_F(KeyZoneEditTest, MixedZonesBuildTheParametersOnlyWhenTheLowestIsOn)
{
    for (const bool lowerOff : {true, false})
    {
        SCOPED_TRACE(lowerOff ? "off zone lower" : "on zone lower");
        // Enabling comes first and undoes the disabling of the previous pass: the first pass
        // leaves zone 0 off, the second switches it on again before zone 1 goes off. Exactly one
        // zone is off when the form is built.
        m_pKeyboard->enableKeyZone(lowerOff ? 1 : 0);
        m_pKeyboard->disableKeyZone(lowerOff ? 0 : 1);
        selectZones({0, 1});
        EXPECT_EQ(typeEdit()->getMenuButton()->getText(), "...");
        EXPECT_EQ(tabParts(), lowerOff ? Names{"TypePanel"}
                                       : (Names{"TypePanel", "KeyZoneParameterPanel", "KeyZoneColorPanel"}));
    }
}

TEST_F(KeyZoneEditTest, WithoutAZoneTheFormIsEmptyAndTheNameDisabled)
{
    // A zone is selected first so that the form and the name edit have content which the empty
    // selection must clear.
    selectZones({1});
    selectZones({});
    EXPECT_EQ(m_pPanel->getControlNameLabel()->getText(), "Key Zone");
    EXPECT_EQ(childNames(valueEdits()), Names{});
    EXPECT_FALSE(valueEdits().isActive());
    EXPECT_EQ(m_pPanel->getNameEdit()->getText(), "");
    EXPECT_FALSE(m_pPanel->getNameEdit()->isEnabled());
    EXPECT_FALSE(m_pPanel->getVisualPanel()->isVisible());
    EXPECT_EQ(zones()[1].label, "") << "the emptied name renames nothing";
}

TEST_F(KeyZoneEditTest, ALabelCommittedInTheNameEditRenamesEverySelectedZone)
{
    selectZones({0, 1});
    VX::TWL::TextEdit& name = *m_pPanel->getNameEdit();
    // The order matters: taking the input empties the edit, so the inserted text is not joined to
    // what was shown, and giving the input back commits the text to both zones.
    m_aPane.setInput(&name);
    EXPECT_EQ(name.getText(), "") << "empty on focus";
    name.insert("Split", false, 0);
    m_aPane.resetInput();
    EXPECT_EQ(zones()[0].label, "Split");
    EXPECT_EQ(zones()[1].label, "Split");
    EXPECT_EQ(name.getText(), "Split");
}

// --- the skin ---

/// The key-zone rows in the project's skin.
class KeyZoneSkin : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(VX::GP::Point{200, 60}, "default.css");
    }
};

TEST_F(KeyZoneSkin, AKeyIsShownInAWellBesideItsTitleColumn)
{
    constexpr std::uint32_t kWell = 0xFF3A3D43;
    auto row = std::make_shared<VX::TWL::Bar>();
    // The row uses the names and the style that the real form gives its key rows (KeyRow,
    // KeyLabel, KeyValue, InspectorDisplay), so that the skin's rules for them apply here too.
    m_pRoot->insertChild(row, "KeyRow");
    row->style(VX::TWL::eAlignLeftToRight, nullptr);
    auto title = std::make_shared<VX::TWL::Label>();
    row->insertChild(title, "KeyLabel");
    title->style("Low Key", nullptr);
    auto key = std::make_shared<VX::TWL::Label>();
    row->insertChild(key, "KeyValue");
    key->style("C3", "InspectorDisplay");
    row->setPos(VX::GP::Point{0, 0});
    row->setSize(VX::GP::Point{200, 30});
    const VX::UIA::Picture& picture = paintSettled();
    EXPECT_EQ(title->getSize().x, 80) << "the title column's width";
    EXPECT_GE(key->getSize().x, 44);
    const VX::GP::Rect well = paneRect(*key);
    // Sampled three pixels in from the corner, to read the well's fill and not its edge. The title
    // is sampled near its right end, next to the well, so a well painted too wide would be
    // noticed.
    EXPECT_EQ(VX::UIA::Testing::pixelAt(picture, well.x1 + 3, well.y1 + 3), kWell);
    const VX::GP::Rect beside = paneRect(*title);
    EXPECT_NE(VX::UIA::Testing::pixelAt(picture, beside.x2 - 3, beside.y1 + 3), kWell)
        << "the title lies flat";
    EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{});
}

} // namespace MidiAssignmentKeyZoneEditTests
