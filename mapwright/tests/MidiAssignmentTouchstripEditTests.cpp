/*
 * Checks which touch-strip settings the panel offers for a MIDI type, a strip mode and a firmware
 * version, and what those settings store. A fake service answers the firmware query, and a
 * controller connected to it is handed to the model. Tests then select a strip, choose a type or
 * mode through the menus and read the strip panel's children and the model's stored settings. A
 * mode change rebuilds the tab, so the helpers look up the edits afresh on each call, and an edit
 * fetched earlier must not be used after such a change.
 */
#include "MidiAssignmentPanelFixture.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/testing/FakeService.h"
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/mapwright/testing/TestUnitController.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Slider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace MidiAssignmentTouchstripEditTests
{

using namespace MidiAssignmentPanelFixture;

namespace
{

using Strip = Assignment::tTouchStripSettings;

constexpr char kSerial[] = "STRIP01";
/// What the fake service answers to the firmware query: a version, or nothing.
constexpr int kUnanswered = -1;

/// The touch-strip edits of the test device's "Touchstrip", whose firmware a fake service reports.
class TouchstripEditTest : public PanelTest
{
protected:
    // The prefix comes first, then the service, then the panel, so the service already runs under
    // its own prefix when a test connects a controller.
    void SetUp() override
    {
        // Counts the set-ups in this process. Together with the process id it gives each test its
        // own prefix, such as "mwstrip4711s2", so tests running side by side do not share ports.
        static std::atomic<int> s_nRun{0};
        m_optPrefix.emplace(
            "VXHW_PORT_PREFIX",
            ("mwstrip" + std::to_string(::getpid()) + "s" + std::to_string(++s_nRun)).c_str());
        m_pService = std::make_unique<VX::HWL2::TESTING::FakeService>();
        ASSERT_TRUE(m_pService->start());
        m_pService->m_fnClientRequest = [this](VX::HWL2::Message& message)
        {
            // Loaded once, so the comparison with kUnanswered and the reply use the same value
            // even if a test changes it meanwhile.
            const int firmware = m_nFirmware.load();
            if (message.getCode() != VX::HWL2::eMsgGetFirmwareVersion || firmware == kUnanswered)
                return false;
            // The reply is one 32-bit number at offset 16, hence the length 4. Both offsets must
            // agree.
            message.writeU32(16, std::uint32_t(firmware));
            message.setReply(16, 4);
            return true;
        };
        PanelTest::SetUp();
    }
    // Takes things down in the reverse order of SetUp(), so the service outlasts the panel fixture
    // and the prefix stays set until the service is gone.
    void TearDown() override
    {
        PanelTest::TearDown();
        m_pService.reset();
        m_optPrefix.reset();
    }

    /// Gives the model a controller connected to the fake service.
    void connectStrip()
    {
        auto controller = VX::HWL2::Controller::make<VX::TESTING::TestUnitController>();
        // A failure here leaves only this helper, before the model gets the controller. The
        // calling test goes on without one.
        ASSERT_TRUE(
            controller->connect(kSerial, VX::HWL2::s_nApplicationCode, VX::HWL2::eClientRoleMidi, nullptr));
        m_pModel->setController(std::move(controller));
    }
    // Counts the firmware queries among all requests the service has recorded. The number only
    // grows, so tests compare it before and after a step.
    std::size_t firmwareQueries() const
    {
        std::size_t count = 0;
        for (const auto& request : m_pService->getClientRequests())
            count += request.m_nCode == VX::HWL2::eMsgGetFirmwareVersion ? 1u : 0u;
        return count;
    }
    /// The tab's touch-strip panel, its third child.
    std::shared_ptr<VX::TWL::Bar> stripPanel() const
    {
        // Starts from the tab stack each time, so the result is the current panel even after a
        // rebuild. The names are checked first because the strip panel is then taken by position.
        const auto& tab = *m_pPanel->getAssignmentTabStack()->getChildren().at(0);
        EXPECT_EQ(childNames(tab), (Names{"TypePanel", "ParameterPanel", "TouchstripPanel"}));
        return std::dynamic_pointer_cast<VX::TWL::Bar>(tab.getChildren().at(2));
    }
    Names strip() const { return childNames(*stripPanel()); }
    // Needs the config bar to exist, even if it is empty. Both expected layouts of the strip panel
    // contain it.
    Names config() const { return childNames(*childNamed(*stripPanel(), "TouchstripModeConfigBar")); }
    template <class T>
    std::shared_ptr<T> configEdit(const std::string& name) const
    {
        return childNamed<T>(*childNamed(*stripPanel(), "TouchstripModeConfigBar"), name);
    }
    std::string modeText() const
    {
        return childNamed<VX::SelectionButton>(*stripPanel(), "TouchstripModeEdit")
            ->getMenuButton()
            ->getText();
    }
    /// The user picks a mode in "Mode".
    void pickMode(const std::string& mode)
    {
        // Goes through the button's menu rather than the model, so the panel's own reaction to the
        // choice, including the rebuild, is part of the test.
        ASSERT_TRUE(pick(
            *childNamed<VX::SelectionButton>(*stripPanel(), "TouchstripModeEdit")->getMenuButton(), mode));
    }
    // Reads the model and not the panel, so a check proves that an edit was written and not merely
    // shown.
    Strip storedStrip(const std::string& name = "Touchstrip") const
    {
        return stored(name).getTouchStripSettings();
    }

    // Optional so that SetUp() and TearDown() decide exactly when the variable is set and
    // restored.
    std::optional<VX::GP::Testing::ScopedEnv> m_optPrefix;
    std::unique_ptr<VX::HWL2::TESTING::FakeService> m_pService;
    // Read anew at each request, so a test can change the answer without connecting again.
    std::atomic<int> m_nFirmware{kUnanswered};
};

// The names are compared in order, with the touch control last. The two layouts differ in that
// edit alone.
const Names kWithTouchControl = {"TouchstripModeEdit", "TouchstripModeConfigBar", "TouchstripAbsRelEdit"};
const Names kWithoutTouchControl = {"TouchstripModeEdit", "TouchstripModeConfigBar"};

} // namespace

TEST_F(TouchstripEditTest, AControlChangeStripInStandardOffersTouchControlOnlyOnFirmwareAbove66)
{
    struct tCase
    {
        const char* m_szWhat;
        bool m_bController;
        int m_nFirmware;
        // Refers to one of the constants above, which outlive the cases.
        const Names& m_vecStrip;
    };
    // The case without a controller has to come first, because a connected controller stays in the
    // model for the rest. It uses 67 to show that a high version does not count until a controller
    // can report it; 67 and 66 then stand on both sides of the limit.
    for (const tCase& c : {tCase{"no controller", false, 67, kWithoutTouchControl},
                           tCase{"firmware 67", true, 67, kWithTouchControl},
                           tCase{"firmware 66", true, 66, kWithoutTouchControl},
                           tCase{"no answer", true, kUnanswered, kWithoutTouchControl}})
    {
        SCOPED_TRACE(c.m_szWhat);
        m_nFirmware = c.m_nFirmware;
        // Connects once. The later cases change only the service's answer.
        if (c.m_bController && m_pModel->getController() == nullptr)
            connectStrip();
        const std::size_t queries = firmwareQueries();
        select({"Touchstrip"});
        choose("Control Change");
        EXPECT_EQ(parameters(), (Names{"AssignChannel", "Edit", "RangeEdit"}));
        EXPECT_EQ(rangeLabels(*edit<VX::RangeEdit>("RangeEdit")), (Names{"Range", "From", "To"}));
        EXPECT_EQ(strip(), c.m_vecStrip);
        EXPECT_EQ(modeText(), "Standard");
        EXPECT_EQ(config(), (Names{"TouchstripDisplayMode", "TouchstripLedMode"}));
        EXPECT_EQ(titleOf(*configEdit<VX::SelectionButton>("TouchstripDisplayMode")), "Display");
        EXPECT_EQ(configEdit<VX::SelectionButton>("TouchstripDisplayMode")->getMenuButton()->getText(),
                  "Bipolar");
        EXPECT_EQ(titleOf(*configEdit<VX::SelectionButton>("TouchstripLedMode")), "LED Mode");
        if (c.m_bController)
        {
            // The count must rise in each case with a controller, even when no answer comes back.
            // This shows that the panel asks again instead of keeping the version from the
            // previous case.
            EXPECT_GT(firmwareQueries(), queries) << "asked over the service's ports";
        }
    }

    // The touch control writes the relative flag without a rebuild.
    m_nFirmware = 67;
    select({"Touchstrip"});
    const auto absRel = childNamed<VX::SelectionButton>(*stripPanel(), "TouchstripAbsRelEdit");
    ASSERT_TRUE(absRel);
    EXPECT_EQ(titleOf(*absRel), "Touch Control");
    EXPECT_EQ(choices(*absRel), (Names{"Absolute", "Relative"}));
    m_vecScopes.clear();
    ASSERT_TRUE(pick(*absRel->getMenuButton(), "Relative"));
    EXPECT_EQ(storedStrip().nRelative, 1u);
    EXPECT_EQ(m_vecScopes, std::vector<Scope>{}) << "no rebuild";
}

TEST_F(TouchstripEditTest, APitchbendStripShowsOnlyItsChannelBesideTheStripPanel)
{
    m_nFirmware = 67;
    connectStrip();
    select({"Touchstrip"});
    choose("Pitchbend");
    // Unlike Control Change, this type has neither "Edit" nor "RangeEdit", while the strip panel
    // stays the same.
    EXPECT_EQ(parameters(), Names{"AssignChannel"});
    EXPECT_EQ(strip(), kWithTouchControl);
    EXPECT_EQ(config(), (Names{"TouchstripDisplayMode", "TouchstripLedMode"}));
}

TEST_F(TouchstripEditTest, EachModeShowsItsOwnSettingsAndANewModeRebuildsTheTab)
{
    struct tCase
    {
        const char* m_szMode;
        Names m_vecConfig;
        // The firmware is 67 throughout, so this depends on the mode alone.
        bool m_bTouchControl;
    };
    m_nFirmware = 67;
    connectStrip();
    select({"Touchstrip"});
    choose("Control Change");
    // The strip starts in Standard, so Standard stands last. That way each pick is a real change
    // and must cause exactly one structure update.
    for (const tCase& c :
         {tCase{"Spring", {"TouchstripSpringStrength", "TouchstripLedMode"}, true},
          tCase{"Ball",
                {"TouchstripFriction", "TouchstripGravity", "TouchstripWalls", "TouchstripLedMode"},
                false},
          tCase{"Stepped", {"TouchstripSteps"}, false},
          tCase{"Standard", {"TouchstripDisplayMode", "TouchstripLedMode"}, true}})
    {
        SCOPED_TRACE(c.m_szMode);
        m_vecScopes.clear();
        pickMode(c.m_szMode);
        EXPECT_EQ(m_vecScopes, std::vector<Scope>{VX::SelectionChangeNotifier::eUpdateScopeStructure});
        EXPECT_EQ(modeText(), c.m_szMode) << "the rebuilt tab";
        EXPECT_EQ(config(), c.m_vecConfig);
        EXPECT_EQ(strip(), c.m_bTouchControl ? kWithTouchControl : kWithoutTouchControl);
    }
    // Standard is stored as 0.
    EXPECT_EQ(storedStrip().nMode, 0u);
}

TEST_F(TouchstripEditTest, SlidersShowTheStoredDefaultsAndWriteWithoutARebuild)
{
    select({"Touchstrip"});
    choose("Control Change");
    pickMode("Spring");
    const auto strength = configEdit<VX::SliderEdit>("TouchstripSpringStrength");
    EXPECT_EQ(titleOf(*strength), "Strength");
    EXPECT_EQ(storedStrip().nSpringStrength, 3u);
    EXPECT_EQ(strength->getSlider()->getValue(), 5) << "reversed: 8 - 3";
    m_vecScopes.clear();
    // The strength slider runs backwards: position 0 stores 8 - 0 = 8.
    strength->getSlider()->setValue(0, true);
    EXPECT_EQ(storedStrip().nSpringStrength, 8u);
    EXPECT_EQ(m_vecScopes, std::vector<Scope>{});
    EXPECT_EQ(configEdit<VX::SliderEdit>("TouchstripSpringStrength"), strength) << "no rebuild";

    // The mode change replaces the config edits, so the strength edit above is finished with
    // before this step.
    pickMode("Ball");
    const auto friction = configEdit<VX::SliderEdit>("TouchstripFriction");
    const auto gravity = configEdit<VX::SliderEdit>("TouchstripGravity");
    EXPECT_EQ(titleOf(*friction), "Friction");
    EXPECT_EQ(friction->getSlider()->getValue(), 4) << "reversed: 10 - 6";
    EXPECT_EQ(titleOf(*gravity), "Gravity");
    EXPECT_EQ(gravity->getSlider()->getValue(), 13);
    // Gravity is stored as shown, 19 for 19. Friction is reversed, so position 10 stores 10 - 10 =
    // 0.
    gravity->getSlider()->setValue(19, true);
    friction->getSlider()->setValue(10, true);
    EXPECT_EQ(storedStrip().nGravity, 19u);
    EXPECT_EQ(storedStrip().nFriction, 0u);
    const auto walls = configEdit<VX::SelectionButton>("TouchstripWalls");
    EXPECT_EQ(walls->getMenuButton()->getText(), "On");
    ASSERT_TRUE(pick(*walls->getMenuButton(), "Off"));
    EXPECT_EQ(storedStrip().nWalls, 0u);

    pickMode("Stepped");
    const auto steps = configEdit<VX::OneValueEdit>("TouchstripSteps");
    EXPECT_EQ(titleOf(*steps), "Divisions");
    const VX::TWL::Dragger& dragger = *steps->getEdit()->getDragger();
    EXPECT_EQ(dragger.getMinimum(), 2);
    // Four values from 2 on allow 2 to 5 divisions, so the 9 set below ends at 5.
    EXPECT_EQ(dragger.getCount(), 4);
    EXPECT_EQ(dragger.getValue(), 3);
    steps->getEdit()->getDragger()->setValue(9, true);
    EXPECT_EQ(storedStrip().nTouchStripSteps, 5u) << "clamped to 5";
}

TEST_F(TouchstripEditTest, StripsInDifferentModesShowDotsAndTheFirstStripsSettings)
{
    // A second strip: the pedal's place turned into a touch strip.
    ASSERT_TRUE(m_pModel->editAssignment("Pedal", [](Assignment& a) { a.setType(IA::eTouchStrip); }));
    // Each strip is set up while selected alone, which leaves the pedal in Ball and the touch
    // strip in Stepped.
    select({"Pedal"});
    choose("Control Change");
    pickMode("Ball");
    select({"Touchstrip"});
    choose("Control Change");
    pickMode("Stepped");

    // The order of the names decides which strip counts as first. The same pair is selected both
    // ways round to show that the settings follow it.
    select({"Touchstrip", "Pedal"});
    EXPECT_EQ(modeText(), "...");
    EXPECT_EQ(config(), Names{"TouchstripSteps"}) << "the first strip's mode";
    select({"Pedal", "Touchstrip"});
    EXPECT_EQ(modeText(), "...");
    EXPECT_EQ(config(),
              (Names{"TouchstripFriction", "TouchstripGravity", "TouchstripWalls", "TouchstripLedMode"}));

    // One choice writes both.
    pickMode("Spring");
    // Spring is stored as 1. With both strips in the same mode the button shows its name again
    // instead of the dots.
    EXPECT_EQ(storedStrip("Touchstrip").nMode, 1u);
    EXPECT_EQ(storedStrip("Pedal").nMode, 1u);
    EXPECT_EQ(modeText(), "Spring");
}

TEST_F(TouchstripEditTest, AModeThisEditorDoesNotKnowShowsNoSettings)
{
    ASSERT_TRUE(m_pModel->editAssignment("Touchstrip",
                                         [](Assignment& a)
                                         {
                                             Strip settings = a.getTouchStripSettings();
                                             // The other settings are read and written back
                                             // unchanged; only the mode gets a number that the
                                             // panel has no settings for.
                                             settings.nMode = 7;
                                             a.setTouchStripSettings(settings);
                                         }));
    // With 67 the firmware would allow the touch control, so its absence below is due to the mode.
    m_nFirmware = 67;
    connectStrip();
    select({"Touchstrip"});
    choose("Control Change");
    EXPECT_EQ(strip(), kWithoutTouchControl);
    // The config bar itself is still there, as the strip's names show, but it has no children.
    EXPECT_EQ(config(), Names{});
}

} // namespace MidiAssignmentTouchstripEditTests
