/*
 * Checks the R6 model, its traffic with the unit and its controller with the calibration wizard,
 * all without hardware. The first test reads a bare model; the device and wizard tests run against
 * a fake service that records requests, which they read back in order. The service works on its
 * own threads, so a test closes its series of requests with a marker value and waits for that to
 * arrive instead of guessing when the traffic is over. The helpers that do this also forget the
 * recorded requests, so the next step counts from one again.
 */
#include "UnitRig.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/CalibrationWizardView.h"
#include "vx/mapwright/testing/PictureTree.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinR6Bindings.h"
#include "vx/mapwright/DeckoraTrelkinR6Controller.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/testing/RecordingEventListener.h"
#include "vx/uia/Dialog.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace DeckoraTrelkinR6Tests
{
namespace
{

using PictureTree::selectedIn;
using VX::DeckoraTrelkinR6InstanceModel;
using VX::IAssignmentSupport;
using VX::IPagesSupport;
using VX::HWL2::MapProperty;
using tPairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Each code is four ASCII characters packed with the first in the top byte: 0x44, 0x69, 0x73, 0x42
// spell DisB.
constexpr std::uint32_t kDisB = 0x44697342;
constexpr std::uint32_t kLED0 = 0x4C454430;
constexpr std::uint32_t kLED1 = 0x4C454431;
constexpr std::uint32_t kStMM = 0x53744D4D;
constexpr std::uint32_t kFSM1 = 0x46534D31;

// ASSERT needs a function returning void, and a failure leaves this helper only: the caller goes
// on, with the failure recorded.
void setUp(DeckoraTrelkinR6InstanceModel& model)
{
    ASSERT_TRUE(model.init());
    ASSERT_TRUE(model.initControllerAndMapping());
}

TEST(DeckoraTrelkinR6Model, FactsActionsDefaultsAndPagesPerSection)
{
    auto modelHandle = VX::makeModel<DeckoraTrelkinR6InstanceModel>(0);
    DeckoraTrelkinR6InstanceModel& model = *modelHandle;
    // These facts are read before setUp, so they have to hold for a model that is not yet
    // initialised.
    EXPECT_EQ(model.getProductType(), 17u);
    EXPECT_EQ(model.getUSBProductID(), 0x1420u);
    EXPECT_EQ(model.getControllerName(), "Deckora Trelkin R6");
    EXPECT_EQ(model.getNumberOfDeviceSections(), 3u);
    EXPECT_EQ(model.getNumberOfPageSets(), 1u);
    EXPECT_TRUE(model.isDeviceEnabled());
    EXPECT_EQ(model.getRequiredVDDFileName(), "");
    setUp(model);

    const std::tuple<unsigned, const char*> defaults[] = {
        {0, "KnbFX1Left"}, {1, "KnbGainC"}, {2, "KnbFX1Right"}};
    // A freshly set up model has exactly one control selected in each section, and selectedIn can
    // read a section that is not the current one.
    for (const auto& [section, name] : defaults)
        EXPECT_EQ(selectedIn(model, section), std::vector<std::string>{name}) << "section " << section;

    // The further controls of a main control are its action slots 1 and 2.
    const std::tuple<unsigned, const char*, const char*, const char*> actions[] = {
        {0, "EncBrowseLeft", "PshBrowseLeft", "CapBrowseLeft"},
        {0, "EncLoopLeft", "PshLoopLeft", "CapLoopLeft"},
        {0, "KnbFX2Left", "CapFX2Left", nullptr},
        {0, "TstTSLeft", "BtnTSLeft", nullptr},
        {1, "EncTempo", "PshTempo", nullptr},
        {2, "KnbFX3Right", "CapFX3Right", nullptr},
        {2, "EncBrowseRight", "PshBrowseRight", "CapBrowseRight"},
        {2, "TstTSRight", "BtnTSRight", nullptr},
    };
    // The slots are filled in order and not by kind. EncBrowseLeft has its push in slot 1 and its
    // touch sensor in slot 2, while KnbFX2Left has no push listed and so has its sensor CapFX2Left
    // in slot 1. A null slot2 stands for no extra action.
    for (const auto& [section, main, slot1, slot2] : actions)
    {
        SCOPED_TRACE(main);
        // The selection call below takes no section, so the section of the control has to be made
        // current first.
        model.selectDeviceSection(section);
        model.setAssignmentSelectionTo(main);
        ASSERT_EQ(selectedIn(model, section), std::vector<std::string>{main});
        // Fatal because the next check dereferences the assignment found for this slot.
        ASSERT_TRUE(model.haveAllSelectedAssignmentsSpecialAction());
        EXPECT_EQ(model.getCurrentSelectedAssignment(IAssignmentSupport::eActionSpecial)->getControlID(),
                  slot1);
        EXPECT_EQ(model.haveAllSelectedAssignmentsExtraAction(), slot2 != nullptr);
        // With no second slot there is neither an assignment to look up nor a name to compare it
        // with.
        if (slot2 != nullptr)
        {
            EXPECT_EQ(model.getCurrentSelectedAssignment(IAssignmentSupport::eActionExtra)->getControlID(),
                      slot2);
        }
    }
    model.selectDeviceSection(0);
    // The counterexample: a plain button has no further control, so the query must be able to say
    // no.
    model.setAssignmentSelectionTo("BtnPlayLeft");
    EXPECT_FALSE(model.haveAllSelectedAssignmentsSpecialAction());

    // Pages on the decks, never on the mixer; group sets nowhere.
    for (unsigned section = 0; section < 3; ++section)
    {
        // arePagesOfTypeSupported takes no section and answers for the current one, hence the
        // switch before asking.
        model.selectDeviceSection(section);
        EXPECT_EQ(model.arePagesOfTypeSupported(IPagesSupport::eSetPages), section != 1) << section;
        EXPECT_FALSE(model.arePagesOfTypeSupported(IPagesSupport::eSetGroups)) << section;
    }
}

/// The model's unit on a fake service that records every request and answers 'Vgu' 'LED1' with 33 and the
/// backlight query of display 0 with 64; the model's events go to a listener. `start` makes the model,
/// connected to the service or not.
class R6DeviceTest : public UnitRig::RecordingServiceRig
{
protected:
    /// The service's hook is set once, before any model talks to it: the service's threads call it.
    void SetUp() override
    {
        RecordingServiceRig::SetUp();
        // The rig's own hook is kept and called first, so the requests answered here are recorded
        // like the others.
        auto record = m_pService->m_fnClientRequest;
        m_pService->m_fnClientRequest = [record](VX::HWL2::Message& message)
        {
            record(message);
            // The property code is read at offset 16. The answer is written at offset 20, and
            // setReply is given that offset and a length of 4 bytes.
            if (message.getCode() == VX::HWL2::eMsgGetUIntProperty && message.readU32(16) == kLED1)
            {
                message.writeU32(20, 33);
                message.setReply(20, 4);
                return true;
            }
            if (message.getCode() == VX::HWL2::eMsgGetDisplayBacklight && message.readU32(16) == 0)
            {
                message.writeU32(20, 64);
                message.setReply(20, 4);
                return true;
            }
            // Anything else goes unanswered by this hook, which is why a read of LED0 ends with 0
            // in the property test.
            return false;
        };
    }
    void start(bool connected)
    {
        // A test may start more than once; the earlier model is released before its successor is
        // made, so the two do not overlap.
        m_pModel.reset();
        m_pModel = VX::makeModel<DeckoraTrelkinR6InstanceModel>(0);
        setUp(*m_pModel);
        m_pModel->attachAsynchronousEventListener(&m_aListener);
        if (connected)
            connect(*m_pModel, "R6");
        // The map handler reports properties only while it has the unit.
        m_pModel->getMapHandler().setController(m_pModel->getController2());
        m_pModel->getMapHandler().onDeviceEvent(true);
        // Drops the events of the set-up itself, so that reports() begins with what the test does.
        m_aListener.take();
    }
    void TearDown() override
    {
        // The model goes first, while the manager and the service it talks to still exist.
        m_pModel.reset();
        VX::ControllerManager::releaseInstance();
        RecordingServiceRig::TearDown();
    }

    /// The properties the map handler reported since the last call, as (code, value).
    tPairs reports()
    {
        tPairs found;
        // Taking the events empties the listener, so events of other kinds are dropped here too
        // and cannot be read afterwards.
        for (const auto& event : m_aListener.take())
            if (const auto* property = dynamic_cast<const VX::AsyncModelPropertyEvent*>(event.get()))
                found.emplace_back(property->m_aProperty.m_nId, property->m_aProperty.m_nValue);
        return found;
    }

    /// The (code, value) of every 'Vsu' up to the marker 'LED0' = 77 that this sends: one client's requests
    /// arrive in order. Forgets every request.
    tPairs writtenBeforeMarker()
    {
        // A test must not write LED0 = 77 itself, or the list would end at that write.
        m_pModel->setModelProperty(MapProperty::makeInteger(kLED0, 77, 0));
        tPairs written;
        // Requests of one kind are counted from 1. After the writes DisB = 40 and LED1 = 12 these
        // come back as the first and second and the marker as the third, so the result holds two
        // pairs.
        for (std::size_t nth = 1;; ++nth)
        {
            const tWords words = waitFor(VX::HWL2::eMsgSetUIntProperty, nth);
            // Code 0: the marker never came (a failure already).
            if (words.code == 0 || (words.word16 == kLED0 && words.word20 == 77))
                break;
            written.emplace_back(words.word16, words.word20);
        }
        // The service's threads add to the same list, so it is cleared under the lock. Clearing it
        // also makes the next count start at 1.
        std::lock_guard<std::mutex> lock(m_mtxWords);
        m_vecWords.clear();
        return written;
    }

    VX::TESTING::RecordingEventListener m_aListener;
    VX::tModelHandle<DeckoraTrelkinR6InstanceModel> m_pModel;
};

TEST_F(R6DeviceTest, PropertiesGoToTheUnitAsTheyAre)
{
    start(true);
    m_pModel->setModelProperty(MapProperty::makeInteger(kDisB, 40, 0));
    m_pModel->setModelProperty(MapProperty::makeInteger(kFSM1, 1, 0));
    m_pModel->setModelProperty(MapProperty::makeInteger(kLED1, 12, 0));
    EXPECT_EQ(writtenBeforeMarker(), (tPairs{{kDisB, 40}, {kLED1, 12}})) << "'FSM1' is not the R6's";
    // This covers the marker too, which was written in the same way just before.
    EXPECT_EQ(reports(), tPairs{}) << "a plain write is not reported by the model";
    // This code goes out as a message of its own kind and not as a property write; the first word
    // read from it is the product id.
    m_pModel->setModelProperty(MapProperty::makeInteger(kStMM, 3, 0));
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetStartupMode).word16, 0x1420u);

    struct tCase
    {
        std::uint32_t code;
        std::uint32_t type;
        bool supported;
        std::uint32_t value; ///< after the read of a record holding 1234
    };
    // The record starts at 1234 to keep the outcomes apart: 64 and 33 are the hook's answers, 0
    // comes from the unanswered LED0, and a surviving 1234 means the value was left alone. A DisB
    // record of float type counts as supported and yet keeps its value.
    const tCase cases[] = {
        {kDisB, MapProperty::eTypeInteger, true, 64},    {kLED1, MapProperty::eTypeInteger, true, 33},
        {kLED0, MapProperty::eTypeInteger, true, 0},     {kDisB, MapProperty::eTypeFloat, true, 1234},
        {kFSM1, MapProperty::eTypeInteger, false, 1234},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        MapProperty property = MapProperty::makeInteger(c.code, 1234, 0);
        // Replaces the type given by makeInteger, which the float case needs.
        property.m_nType = c.type;
        EXPECT_EQ(m_pModel->getModelProperty(property), c.supported);
        EXPECT_EQ(property.m_nValue, c.value);
    }
    for (std::uint32_t code : {kDisB, kLED0, kLED1, kStMM})
        EXPECT_TRUE(m_pModel->queryModelPropertySupport(code)) << code;
    EXPECT_FALSE(m_pModel->queryModelPropertySupport(kFSM1));
}

TEST_F(R6DeviceTest, UnconnectedReadsGiveNothingAndWritesAreDropped)
{
    start(false);
    m_pModel->setModelProperty(MapProperty::makeInteger(kDisB, 40, 0));
    for (std::uint32_t code : {kDisB, kLED1, kStMM})
    {
        MapProperty property = MapProperty::makeInteger(code, 1234, 0);
        // An unconnected model still calls the property supported, but the 1234 has to give way to
        // 0, so that no old value passes for a reading.
        EXPECT_TRUE(m_pModel->getModelProperty(property)) << code;
        EXPECT_EQ(property.m_nValue, 0u) << code;
    }
    // The marker cannot be used here, since without a connection it would never arrive; the count
    // is read directly.
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetUIntProperty), 0u);
}

TEST_F(R6DeviceTest, TheBacklightLevelIsSentAndReportedWithOrWithoutTheUnit)
{
    // The level is a fraction sent as a percentage with a floor of 1: 0.5 gives 50, while 0.0 and
    // -0.3 both end at 1.
    const std::pair<float, std::uint32_t> levels[] = {{0.0f, 1}, {0.5f, 50}, {1.0f, 100}, {-0.3f, 1}};
    // The connected round has to come first. It ends with the marker helper, which forgets its
    // four backlight messages; left in the list, they would spoil the count of 0 expected in the
    // unconnected round.
    for (bool connected : {true, false})
    {
        SCOPED_TRACE(connected ? "connected" : "unconnected");
        start(connected);
        std::size_t sent = 0;
        for (const auto& [level, value] : levels)
        {
            SCOPED_TRACE(level);
            m_pModel->setDisplayBacklight(level);
            if (connected)
            {
                // Each level waits for its own message, number 1 for the first and 4 for the last.
                // Had the report of the first level caused another backlight message, the second
                // wait would find 1 where 50 is due.
                const tWords words = waitFor(VX::HWL2::eMsgSetDisplayBacklight, ++sent);
                EXPECT_EQ(words.word16, 0u) << "display 0";
                EXPECT_EQ(words.word20, value);
            }
            const tPairs reported = reports();
            // The report carries the converted level, the same number that goes to the unit, and
            // it is expected in both rounds.
            EXPECT_EQ(reported, (tPairs{{kDisB, value}}));
            // Its report coming back writes nothing.
            for (const auto& [code, reportedValue] : reported)
                m_pModel->onModelPropertyChanged(MapProperty::makeInteger(code, reportedValue, 0));
        }
        if (connected)
        {
            // The marker is not part of the list, so an empty result means that none of the
            // returned reports became a property write.
            EXPECT_EQ(writtenBeforeMarker(), tPairs{});
        }
        else
        {
            EXPECT_EQ(countOf(VX::HWL2::eMsgSetDisplayBacklight), 0u);
        }
        m_pModel.reset();
    }
}

TEST(DeckoraTrelkinR6Controller, IsBoundNamedAndMakesANewPanelAtEachCall)
{
    // Stays null when no row has the name, and the ASSERT after the loop then stops the test
    // before the row is used.
    const VX::tControllerModelBinding* row = nullptr;
    for (const VX::tControllerModelBinding& model : VX::getControllerModelBindings())
        if (std::strcmp(model.m_szName, "Deckora Trelkin R6") == 0)
            row = &model;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_nUnits, 1u);
    // Compares function addresses, so the row must lead to the R6's own factory function and not
    // just carry its name.
    ASSERT_EQ(row->m_fnCreate, &VX::makeDeckoraTrelkinR6Controller);
    {
        // The controller lives in this block alone. The check of the master model after the block
        // therefore sees what is left once the controller is gone.
        auto controller = row->m_fnCreate(0);
        EXPECT_EQ(controller->getName(), "Deckora Trelkin R6");
        EXPECT_EQ(controller->getDisplayName(), "Deckora Trelkin R6");
        ASSERT_NE(controller->getModel(), nullptr);
        EXPECT_EQ(controller->getModel()->getUSBProductID(), 0x1420u);
        const auto panel = controller->getControllerPreferencePanel();
        ASSERT_NE(panel, nullptr);
        // The first panel is still held while the second is made, so different pointers mean two
        // separate objects.
        EXPECT_NE(controller->getControllerPreferencePanel(), panel);
        EXPECT_EQ(panel->getIController(), controller.get());

        // Texts of the wizard: a type or group the R6 lacks leaves the text.
        const std::tuple<unsigned, unsigned, const char*> texts[] = {
            {0, 0, "Effect Knobs Calibration"},
            {1, 0, "Turn ALL 8 effect knobs"},
            {0, 1, "EQs & Filters Calibration"},
            {1, 1, "Turn ALL mixer knobs"},
            {3, 1, "to the RIGHT"},
            {0, 2, "Mixer Faders Calibration"},
            {1, 2, "Move ALL mixer faders"},
            {2, 2, "DOWN"},
            {3, 2, "UP"},
            {0, 3, "Crossfader Calibration"},
            {2, 3, "to the LEFT"},
            {4, 2, "unchanged"},
            {0, 4, "unchanged"},
        };
        // Type 0 is the wizard's title, and types 1 to 3 are pieces of its page sentences. The
        // groups are 0 effect knobs, 1 mixer knobs, 2 mixer faders and 3 crossfader; type 4 and
        // group 4 lie just past the end.
        for (const auto& [type, group, expected] : texts)
        {
            // Filled anew for each pair, so that a text from the pair before cannot pass for an
            // answer.
            std::string text = "unchanged";
            controller->getTextForPotiCalibration(type, group, text);
            EXPECT_EQ(text, expected) << type << "/" << group;
        }
    }
    EXPECT_EQ(VX::DeckoraTrelkinR6MasterModel::s_pMasterInstanceModel, nullptr);
    VX::ControllerManager::releaseInstance();
}

/// The calibration wizard of the R6 against the fake service; it runs headless and the test presses its
/// buttons.
class R6CalibrationTest : public UnitRig::RecordingServiceRig
{
protected:
    void TearDown() override
    {
        // The hook is removed before the rest is taken down, so a window opened from here on would
        // not run the test's code.
        m_aBackend->setModalHook(nullptr);
        VX::ControllerManager::releaseInstance();
        RecordingServiceRig::TearDown();
    }

    /// Runs the wizard of the group, pressing `presses`. Answers the pages shown: the first, then the one
    /// after every press (empty when none was shown).
    std::vector<std::string> run(unsigned group, const std::vector<std::string>& presses)
    {
        std::vector<std::string> pages;
        // The hook refers to locals of run(), pages and presses among them, so it must be taken
        // out again before run() returns.
        m_aBackend->setModalHook(
            [&](VX::UIA::Testing::HeadlessWindowImpl& window)
            {
                const CalibrationWizard::WizardView view(window);
                m_strTitle = window.getTitle();
                // The first page is read before any press, so n presses give n + 1 entries.
                pages.push_back(view.message());
                for (const std::string& press : presses)
                {
                    view.press(press);
                    pages.push_back(view.message());
                }
                // A wizard left open by a failed press would keep the test waiting.
                if (::testing::Test::HasFailure())
                    dynamic_cast<VX::UIA::Dialog&>(window.getWindow()).postEndDialog();
            });
        // Returns once the wizard is closed, and the hook runs inside this call, so pages is
        // complete afterwards. When no wizard opens, the hook is not called and pages stays empty.
        m_aController.recalibratePotiGroup(group);
        m_aBackend->setModalHook(nullptr);
        return pages;
    }

    /// The (potentiometer, mode) of every 'osO' up to the marker (mode 99 to the crossfader, potentiometer
    /// 4) that this sends through `client`; forgets every request.
    tPairs sentBefore(VX::HWL2::Deckora::TrelkinR6::Controller& client)
    {
        // None of the expected sequences contains mode 99, so it cannot be mistaken for one of the
        // wizard's. The client must be the one the wizard sends through, or the order of arrival
        // would prove nothing.
        client.calibratePotiGroup(3, 99);
        tPairs sent;
        for (std::size_t nth = 1;; ++nth)
        {
            const tWords words = waitFor(VX::HWL2::eMsgSetPotiCalibration, nth);
            // Code 0: the marker never came (a failure already).
            if (words.code == 0 || words.word20 == 99)
                break;
            sent.emplace_back(words.word16, words.word20);
        }
        std::lock_guard<std::mutex> lock(m_mtxWords);
        m_vecWords.clear();
        return sent;
    }

    // Declared before the controller, so it is built earlier and destroyed later: the controller
    // has a window backend for its whole life.
    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    VX::DeckoraTrelkinR6Controller m_aController{0};
    std::string m_strTitle;
};

// The modes form the outer loop, so a mode goes to the whole range before the next begins.
// toEach(0, 3, {41, 1, 2, 0}) gives (0, 41), (1, 41), (2, 41), (3, 41), (0, 1) and so on, 16 pairs
// in all. Both ends of the range are included.
tPairs toEach(std::uint32_t first, std::uint32_t last, std::initializer_list<std::uint32_t> modes)
{
    tPairs sent;
    for (std::uint32_t mode : modes)
        for (std::uint32_t poti = first; poti <= last; ++poti)
            sent.emplace_back(poti, mode);
    return sent;
}

const char* const kDone = "The calibration completed successfully.";

TEST_F(R6CalibrationTest, WizardRunsSendTheGroupsModes)
{
    // Without the unit in the editor nothing shows.
    auto& model = dynamic_cast<DeckoraTrelkinR6InstanceModel&>(*m_aController.getModel());
    connect(model, "R6");
    EXPECT_TRUE(run(0, {}).empty());
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetPotiCalibration), 0u);

    // The connection is unchanged from the run above, so this flag alone makes the wizard appear.
    model.setDeviceAvailable(true);
    // static_cast is not checked at run time, so this relies on getController2() giving the R6's
    // client. The dynamic_cast of the model above would throw on a mismatch.
    auto& client = static_cast<VX::HWL2::Deckora::TrelkinR6::Controller&>(*model.getController2());
    struct tCase
    {
        const char* name;
        unsigned group;
        std::vector<std::string> presses;
        const char* title;
        std::vector<std::string> pages;
        tPairs sent;
    };
    // The potentiometers are split into ranges: 0 to 3 the mixer faders, 4 the crossfader, 5 to 28
    // the mixer knobs, 29 to 36 the effect knobs. Each run begins with modes 41 and 1, and each
    // further position page adds the next number, 2 and then 3. A finished run ends with 0, a
    // cancelled one with 42.
    const tCase cases[] = {
        {"mixer faders: no centre page",
         2,
         {"NEXT", "NEXT", "FINISH"},
         "Mixer Faders Calibration",
         {"Move ALL mixer faders of your hardware controller fully DOWN.",
          "Move ALL mixer faders of your hardware controller fully UP.", kDone},
         toEach(0, 3, {41, 1, 2, 0})},
        {"mixer knobs to the end",
         1,
         {"NEXT", "NEXT", "NEXT", "FINISH"},
         "EQs & Filters Calibration",
         {"Turn ALL mixer knobs of your hardware controller fully to the LEFT.",
          "Turn ALL mixer knobs of your hardware controller fully to the RIGHT.",
          "Turn ALL mixer knobs of your hardware controller to the CENTER position.", kDone},
         toEach(5, 28, {41, 1, 2, 3, 0})},
        {"effect knobs cancelled on page one",
         0,
         {"CANCEL"},
         "Effect Knobs Calibration",
         {"Turn ALL 8 effect knobs of your hardware controller fully to the LEFT."},
         toEach(29, 36, {41, 1, 42})},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptied so that the title of the case before cannot satisfy the check when no window
        // opens.
        m_strTitle.clear();
        std::vector<std::string> pages = run(c.group, c.presses);
        // Fatal because removing the last entry of an empty vector is undefined behaviour.
        ASSERT_FALSE(pages.empty()) << "the wizard shows";
        EXPECT_EQ(m_strTitle, c.title);
        // The last entry is what is left after the wizard closed.
        pages.pop_back();
        // For the faders three presses give four entries; without the last there remain the DOWN
        // page, the UP page and the closing message.
        EXPECT_EQ(pages, c.pages);
        // The comparison is ordered, so a mode must have reached its whole range before the next
        // one starts. The call also clears the requests, which lets the next case count from 1.
        EXPECT_EQ(sentBefore(client), c.sent);
    }
}

} // namespace
} // namespace DeckoraTrelkinR6Tests
