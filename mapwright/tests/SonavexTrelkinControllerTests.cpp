// The keyboard's editor controllers (four slots, pedal calibration, submit state) and its preference panel
// (which pedal options a keyboard offers, what the panel reads and writes), on a fake service.
#include "UnitRig.h"

#include "vx/gp/FourCC.h"
#include "vx/gp/Message.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/testing/ScopedDataHome.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/SonavexTrelkinController.h"
#include "vx/mapwright/SonavexTrelkinControllerPreferencePanel.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Slider.h"
#include "vx/twl/Switcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace SonavexTrelkinControllerTests
{
namespace
{

using VX::GP::makeFourCC;
using VX::GP::Message;
namespace HWL2 = VX::HWL2;

constexpr char kSerial[] = "KBC001";

/// The four-character code of a text of four characters.
std::uint32_t code(const char* text)
{
    // The first character lands in the highest byte: "LED1" gives 0x4C454431. The step through
    // uint8_t keeps a negative char from spreading its sign into the other bytes. The result has
    // to equal makeFourCC's, because m_mapProperties is filled and searched with both.
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

/// The sections of the panel in the order it builds them (children of the panel).
enum eSection : std::size_t
{
    // The values are positions that section() looks up, so a row added to or taken from the panel
    // shifts the ones after it. Positions 1 and 2 have no name because no test asks for them by
    // position.
    eLEDsHeader = 0,
    eExpressionHeader = 3,
    eExpressionCalibration = 4,
    eExpressionInvert = 5,
    eExpressionSwap = 6,
    eSustainHeader = 7,
    eSustainMode = 8,
    eSustainCalibration = 9,
    eSustainInvert = 10,
    eSustainSwap = 11,
    eStatusHeader = 12,
};

/// The fake service as a keyboard: it answers versions and the properties it holds, keeps what is set,
/// and records every request's code with its words at offsets 16 and 20.
class KeyboardServiceTest : public UnitRig::ServiceRig
{
protected:
    struct tWords
    {
        // For a property write word16 is the property's code and word20 its value; for a
        // calibration step they are the pedal input and the step.
        std::uint32_t code, word16, word20;
    };

    void SetUp() override
    {
        ServiceRig::SetUp();
        m_optDataHome.emplace(m_aFolder.path());
        // Requests may come in on another thread than the test's, which is why answer() and the
        // helpers that touch its data take m_mtx.
        m_pService->m_fnClientRequest = [this](HWL2::Message& message) { return answer(message); };
    }
    void TearDown() override
    {
        // The message functor can hold references to a finished test's locals, so it goes first.
        // The controllers go while the service is still there, and the data home is given up last.
        Message::s_showMessageFunctor = nullptr;
        m_vecControllers.clear();
        VX::ControllerManager::releaseInstance();
        ServiceRig::TearDown();
        m_optDataHome.reset();
    }

    void set(const char* name, std::uint32_t value)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        // Until a property is set here, by a default or by a client's write, reading it fails,
        // which some tests rely on.
        m_mapProperties[code(name)] = value;
    }
    void setVersions(std::uint32_t firmware, std::uint32_t revision, std::uint32_t keys)
    {
        // All three change under one lock, so no request is answered with only part of them
        // replaced. A model that is already attached sees them after replug().
        std::lock_guard<std::mutex> lock(m_mtx);
        m_nFirmware = firmware;
        m_nRevision = revision;
        m_mapProperties[makeFourCC("Keys")] = keys;
    }
    std::vector<tWords> requestsOf(std::uint32_t code)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        std::vector<tWords> found;
        for (const tWords& words : m_vecWords)
            if (words.code == code)
                found.push_back(words);
        return found;
    }

    /// The four keyboard controllers of the program's bindings row.
    void makeControllers()
    {
        // The loop has no break, so the last row of that name would win.
        for (const VX::tControllerModelBinding& row : VX::getControllerModelBindings())
            if (std::strcmp(row.m_szName, "Sonavex Trelkin L") == 0)
                m_pRow = &row;
        ASSERT_NE(m_pRow, nullptr);
        ASSERT_NE(m_pRow->m_fnCreate, nullptr);
        for (unsigned id = 0; id < m_pRow->m_nUnits; ++id)
            m_vecControllers.push_back(m_pRow->m_fnCreate(id));
    }
    VX::SonavexTrelkinController& controller(unsigned id = 0)
    {
        return dynamic_cast<VX::SonavexTrelkinController&>(*m_vecControllers.at(id));
    }
    VX::SonavexTrelkinInstanceModel& model(unsigned id = 0) { return controller(id).getInstanceModel(); }

    /// The keyboard connected to the fake service, given to the set-up model of slot 0, available and
    /// focused.
    void attach()
    {
        ASSERT_TRUE(model().init());
        auto unit = VX::HWL2::Controller::make<HWL2::SonavexTrelkin::Controller>();
        ASSERT_TRUE(unit->connect(kSerial, HWL2::s_nApplicationCode, HWL2::eClientRoleMidi, nullptr));
        // The connection is made first, as the model takes over the controller here and unit is
        // empty afterwards.
        model().setController(std::move(unit));
        model().setDeviceAvailable(true);
        model().setFocus(true);
    }
    /// The keyboard leaves and comes back: the model reads its versions again.
    void replug()
    {
        model().setDeviceAvailable(false);
        model().setDeviceAvailable(true);
    }

    std::vector<std::unique_ptr<VX::IController>> m_vecControllers;
    const VX::tControllerModelBinding* m_pRow = nullptr;

private:
    bool answer(HWL2::Message& message)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        const std::uint32_t size = message.getPayloadSize();
        // Each request is logged, also those left unanswered below. The size is checked before a
        // word is read, so a message too short for it is logged with 0; a 0 can therefore mean an
        // absent word.
        m_vecWords.push_back(
            {message.getCode(), size >= 8 ? message.readU32(16) : 0u, size >= 12 ? message.readU32(20) : 0u});
        switch (message.getCode())
        {
        case HWL2::eMsgGetFirmwareVersion:
            message.writeU32(16, m_nFirmware);
            message.setReply(16, 4);
            return true;
        case HWL2::eMsgGetDeviceRevision:
            message.writeU32(16, m_nRevision);
            message.setReply(16, 4);
            return true;
        case HWL2::eMsgGetUIntProperty:
        {
            const auto found = m_mapProperties.find(message.readU32(16));
            if (found == m_mapProperties.end())
                return false;
            // The value goes to 20 because 16 holds the code that was asked for, whereas the
            // version replies above start at 16.
            message.writeU32(20, found->second);
            message.setReply(20, 4);
            return true;
        }
        case HWL2::eMsgSetUIntProperty:
            // Stored so that a later read returns it. The result is false because no reply was
            // written, not because the write was refused.
            m_mapProperties[message.readU32(16)] = message.readU32(20);
            return false;
        default:
            return false;
        }
    }

    VX::GP::Testing::TempFolder m_aFolder;
    std::optional<VX::HWL2::TESTING::ScopedDataHome> m_optDataHome;
    std::mutex m_mtx;
    // With firmware 72, revision 3 and 49 keys the panel offers the swap options, as
    // OnlyAnAttachedFocusedKeyboardUsesThePanel expects without setting versions itself.
    std::uint32_t m_nFirmware = 72;
    std::uint32_t m_nRevision = 3;
    std::map<std::uint32_t, std::uint32_t> m_mapProperties{{makeFourCC("Keys"), 49},
                                                           {makeFourCC("RKey"), 36}};
    std::vector<tWords> m_vecWords;
};

// ---- controllers ----

TEST_F(KeyboardServiceTest, FourControllersShareTheMasterAndNameTheirSlots)
{
    makeControllers();
    ASSERT_EQ(m_pRow->m_nUnits, 4u);
    for (unsigned id = 0; id < 4; ++id)
    {
        SCOPED_TRACE(id);
        VX::SonavexTrelkinController& each = controller(id);
        EXPECT_EQ(each.getName(), "Sonavex Trelkin L");
        EXPECT_EQ(each.getName(), each.getModel()->getControllerName());
        EXPECT_EQ(each.getDisplayName(), "Sonavex Trelkin L - " + std::to_string(id + 1));
        EXPECT_EQ(each.getModel()->getModelInstanceID(), id);
        EXPECT_LT(id, each.getModel()->getSupportedControllerDevices());
        EXPECT_EQ(each.getMasterModel(), controller(0).getMasterModel());
        EXPECT_FALSE(each.hasSubmitButton());
        EXPECT_FALSE(each.isSubmitButtonEnabled()) << "no keyboard";
    }
    // A new panel on every request, on the slot's model and controller.
    const auto first = controller(2).getControllerPreferencePanel();
    // The first panel is still held here, so the second cannot get its address by reuse, and
    // unequal pointers do mean two panels.
    const auto second = controller(2).getControllerPreferencePanel();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getIModel(), &model(2));
    EXPECT_EQ(first->getIController(), &controller(2));
    // The static master pointer must be null once the last controller is gone, although both
    // panels are still held here.
    m_vecControllers.clear();
    EXPECT_EQ(VX::SonavexTrelkinMasterModel::s_pMasterInstanceModel, nullptr);
}

TEST_F(KeyboardServiceTest, SubmitStateFollowsTheWorker)
{
    makeControllers();
    attach();
    // A first edit goes out at the worker's next pass; a second one waits 2 s after that submission.
    model().appendKeyZone();
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return !controller().isSubmitButtonEnabled(); }));
    const std::size_t submitted = requestsOf(HWL2::eMsgReloadMapping).size();
    model().appendKeyZone();
    // This check does not race the worker, because the second edit has to wait out the 2 s first.
    EXPECT_TRUE(controller().isSubmitButtonEnabled());
    EXPECT_TRUE(VX::GP::Testing::waitUntil([&] { return !controller().isSubmitButtonEnabled(); }))
        << "the update thread submits the edit";
    // The flag is cleared before the request goes out.
    EXPECT_TRUE(
        VX::GP::Testing::waitUntil([&] { return requestsOf(HWL2::eMsgReloadMapping).size() > submitted; }));

    model().appendKeyZone();
    // The third edit is still waiting when the keyboard goes, so the button turns off for want of
    // a keyboard and not because of a submission.
    model().setDeviceAvailable(false);
    EXPECT_FALSE(controller().isSubmitButtonEnabled()) << "nothing to submit to";
}

TEST_F(KeyboardServiceTest, PedalCalibrationStepsFollowTheAnswers)
{
    const std::string down = "Please move the pedal all the way down, then click \"OK\".";
    const std::string up = "Please move the pedal all the way up, then click \"OK\".";
    struct tCase
    {
        std::vector<Message::eButton> answers;
        std::vector<std::string> texts;
        std::vector<std::uint32_t> modes;
    };
    // Step 0 opens each sequence, 1 follows the first OK and 2 the second. Cancel sends 3 in place
    // of the next step, so a Cancel at the first prompt gives 0, 3 and the second prompt is not
    // shown.
    const tCase cases[] = {
        {{Message::eButtonOK, Message::eButtonOK}, {down, up}, {0, 1, 2}},
        {{Message::eButtonOK, Message::eButtonCancel}, {down, up}, {0, 1, 3}},
        {{Message::eButtonCancel}, {down}, {0, 3}},
    };
    makeControllers();
    attach();
    // The request log is not emptied between cases, so each case looks only past the steps of
    // earlier ones: before is 0, then 3, then 6.
    std::size_t before = 0;
    for (const tCase& c : cases)
    {
        std::vector<std::string> texts;
        // Answers in place of the dialog. The text is stored before the answer is picked, so the
        // first prompt takes answers[0], and a prompt beyond the list makes at() throw.
        Message::s_showMessageFunctor = [&](const VX::GP::CharSequence<char>& text, Message::eType type,
                                            Message::eButton, Message::eIcon, const char*)
        {
            EXPECT_EQ(type, Message::eTypeOKCancel);
            texts.push_back(text.toString());
            return c.answers.at(texts.size() - 1);
        };
        controller().recalibratePedal(1);
        EXPECT_EQ(texts, c.texts);
        // The requests arrive later than the prompts. Waiting for at least the expected number and
        // then asserting the exact number also catches a surplus step that has arrived by then.
        ASSERT_TRUE(VX::GP::Testing::waitUntil(
            [&] { return requestsOf(HWL2::eMsgSetPedalCalibrationStep).size() >= before + c.modes.size(); }));
        const auto steps = requestsOf(HWL2::eMsgSetPedalCalibrationStep);
        ASSERT_EQ(steps.size(), before + c.modes.size());
        for (std::size_t i = 0; i < c.modes.size(); ++i)
        {
            EXPECT_EQ(steps[before + i].word16, 1u) << "the sustain input";
            EXPECT_EQ(steps[before + i].word20, c.modes[i]);
        }
        before = steps.size();
    }
}

// ---- preference panel ----

class KeyboardPanelTest : public KeyboardServiceTest
{
protected:
    void SetUp() override
    {
        KeyboardServiceTest::SetUp();
        // A fatal failure in the base's set-up returns only from that function, so it has to be
        // asked for here before the controllers are made.
        if (HasFatalFailure())
            return;
        makeControllers();
    }
    void TearDown() override
    {
        // The panel works on slot 0's model and controller, so it goes before the base destroys
        // them.
        m_pPanel.reset();
        KeyboardServiceTest::TearDown();
    }

    /// A new panel of slot 0 that has read the keyboard.
    VX::SonavexTrelkinControllerPreferencePanel& openPanel()
    {
        // The helpers section(), control() and modeText() read m_pPanel, so they need this call
        // first. A second call replaces the panel, so a reference returned earlier must not be
        // used again.
        m_pPanel = std::dynamic_pointer_cast<VX::SonavexTrelkinControllerPreferencePanel>(
            controller().getControllerPreferencePanel());
        m_pPanel->onDeviceChange();
        return *m_pPanel;
    }
    VX::TWL::Widget& section(eSection which) { return *m_pPanel->getChildren().at(which); }
    template <class T>
    std::shared_ptr<T> control(const char* name)
    {
        // The panel lists its controls by property code and only weakly. An unlisted code throws
        // from at(), while a control that is gone or of another type gives null.
        return std::dynamic_pointer_cast<T>(m_pPanel->propertyWidgets().at(code(name)).lock());
    }
    std::string modeText() { return control<VX::TWL::ButtonMenu>("FS0C")->getText(); }
    /// "Continuous" chosen in the "Pedal Mode" menu.
    void chooseContinuous() { control<VX::TWL::ButtonMenu>("FS0C")->getMenuBar()->getItems().at(1).action(); }
    bool allSectionsEnabled(bool enabled)
    {
        for (const auto& widget : m_pPanel->sectionWidgets())
            if (widget->isEnabled() != enabled)
                return false;
        // With no sections the answer is false for either argument, so an empty panel cannot pass
        // as enabled or as disabled.
        return !m_pPanel->sectionWidgets().empty();
    }

    std::shared_ptr<VX::SonavexTrelkinControllerPreferencePanel> m_pPanel;
};

TEST_F(KeyboardPanelTest, PedalOptionsFollowFirmwareRevisionAndKeys)
{
    struct tCase
    {
        std::uint32_t firmware, revision, keys;
        bool expressionInvert, swap, sustain;
        /// The three continuous-mode rows after "Continuous" was chosen.
        bool rowsWhenContinuous;
    };
    // The rows sit on both sides of each limit: expression invert appears from 67 to 68 and swap
    // from 70 to 71, though not at revision 2. At revision 4 the sustain sections are there with
    // 88 keys but not with 61. Firmware 73 at revision 3 has the sustain header and mode, yet the
    // three rows stay inactive in continuous mode.
    const tCase cases[] = {
        {67, 3, 49, false, false, false, false}, {68, 3, 49, true, false, false, false},
        {70, 3, 88, true, false, false, false},  {71, 3, 49, true, true, true, true},
        {71, 4, 61, true, true, false, false},   {71, 4, 88, true, true, true, true},
        {73, 3, 49, true, true, true, false},    {71, 2, 88, true, false, false, false},
    };
    attach();
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.firmware) + " rev " + std::to_string(c.revision) + " keys " +
                     std::to_string(c.keys));
        // Versions and mode are set before replug(), because the model reads the versions as the
        // keyboard comes back, and the panel is opened after that. The mode returns to 0 since the
        // case before left its "Continuous" choice in the fake keyboard.
        setVersions(c.firmware, c.revision, c.keys);
        set("FS0C", 0);
        replug();
        openPanel();
        EXPECT_TRUE(allSectionsEnabled(true));
        EXPECT_TRUE(section(eLEDsHeader).isActive());
        EXPECT_TRUE(section(eExpressionHeader).isActive());
        EXPECT_TRUE(section(eExpressionCalibration).isActive());
        EXPECT_TRUE(section(eStatusHeader).isActive());
        EXPECT_EQ(section(eExpressionInvert).isActive(), c.expressionInvert);
        EXPECT_EQ(section(eExpressionSwap).isActive(), c.swap);
        EXPECT_EQ(section(eSustainHeader).isActive(), c.sustain);
        EXPECT_EQ(section(eSustainMode).isActive(), c.sustain);
        EXPECT_EQ(modeText(), "Switch");
        for (eSection row : {eSustainCalibration, eSustainInvert, eSustainSwap})
            EXPECT_FALSE(section(row).isActive()) << "row " << row << " in switch mode";

        // The choice is written one way: it reaches the keyboard before the next case sets its mode.
        const std::size_t writes = requestsOf(HWL2::eMsgSetUIntProperty).size();
        chooseContinuous();
        EXPECT_TRUE(VX::GP::Testing::waitUntil(
            [&] { return requestsOf(HWL2::eMsgSetUIntProperty).size() > writes; }));
        for (eSection row : {eSustainCalibration, eSustainInvert, eSustainSwap})
            EXPECT_EQ(section(row).isActive(), c.rowsWhenContinuous) << "row " << row << " when continuous";
    }
}

TEST_F(KeyboardPanelTest, ValuesReadAndWritten)
{
    // LED0 and PdlP stay unset, so the service leaves their reads unanswered and the panel has to
    // fall back to 0.
    setVersions(71, 3, 49);
    set("LED1", 90);
    set("Pdl2", 1);
    set("FS0C", 1);
    set("FS0P", 1);
    attach();
    openPanel();
    EXPECT_EQ(control<VX::TWL::Slider>("LED1")->getValue(), 90);
    EXPECT_EQ(control<VX::TWL::Slider>("LED0")->getValue(), 0) << "a failed read shows 0";
    EXPECT_EQ(control<VX::TWL::Switcher>("Pdl2")->getValue(), 1);
    EXPECT_EQ(control<VX::TWL::Switcher>("PdlP")->getValue(), 0) << "a failed read shows 0";
    EXPECT_EQ(control<VX::TWL::Switcher>("FS0P")->getValue(), 1);
    EXPECT_EQ(modeText(), "Continuous");
    EXPECT_TRUE(section(eSustainInvert).isActive());
    // A control that notified while being filled would write the value just read back to the
    // keyboard.
    EXPECT_TRUE(requestsOf(HWL2::eMsgSetUIntProperty).empty()) << "showing values writes nothing";

    // A reported mode changes the text only.
    m_pPanel->onDevicePropertyChange(HWL2::MapProperty::makeInteger(makeFourCC("FS0C"), 0, 0));
    EXPECT_EQ(modeText(), "Switch");
    EXPECT_TRUE(section(eSustainInvert).isActive());
    m_pPanel->onDevicePropertyChange(HWL2::MapProperty::makeInteger(makeFourCC("LED0"), 30, 0));
    EXPECT_EQ(control<VX::TWL::Slider>("LED0")->getValue(), 30);

    // The user's moves go to the keyboard.
    control<VX::TWL::Slider>("LED1")->setValue(40, true);
    control<VX::TWL::Switcher>("FS02")->setValue(1, true);
    ASSERT_TRUE(
        VX::GP::Testing::waitUntil([&] { return requestsOf(HWL2::eMsgSetUIntProperty).size() >= 2; }));
    // The writes are expected in the order the controls were moved, so index 0 is LED1 and index 1
    // is FS02.
    const auto sets = requestsOf(HWL2::eMsgSetUIntProperty);
    EXPECT_EQ(sets[0].word16, makeFourCC("LED1"));
    EXPECT_EQ(sets[0].word20, 40u);
    EXPECT_EQ(sets[1].word16, makeFourCC("FS02"));
    EXPECT_EQ(sets[1].word20, 1u);
}

TEST_F(KeyboardPanelTest, OnlyAnAttachedFocusedKeyboardUsesThePanel)
{
    // No controller has been given to the model yet, so opening and closing the panel must work
    // without one.
    openPanel();
    EXPECT_TRUE(allSectionsEnabled(false)) << "no keyboard";
    m_pPanel->onPreferenceDialogClosed();

    attach();
    model().setFocus(false);
    m_pPanel->onDeviceChange();
    EXPECT_TRUE(allSectionsEnabled(false)) << "no focus";
    m_pPanel->onDevicePropertyChange(HWL2::MapProperty::makeInteger(makeFourCC("LED1"), 70, 0));
    EXPECT_EQ(control<VX::TWL::Slider>("LED1")->getValue(), 0) << "not followed without the focus";

    model().setFocus(true);
    m_pPanel->onDeviceChange();
    EXPECT_TRUE(allSectionsEnabled(true));
    EXPECT_TRUE(m_pPanel->areSwapOptionsAvailable());
    m_pPanel->onPreferenceDialogClosed();
    // The write reaches the service later, and the final count needs it there before the keyboard
    // is taken away.
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return !requestsOf(HWL2::eMsgWriteUserData).empty(); }));

    model().setDeviceAvailable(false);
    m_pPanel->onDeviceChange();
    EXPECT_TRUE(allSectionsEnabled(false));
    EXPECT_FALSE(m_pPanel->areSwapOptionsAvailable());
    m_pPanel->onPreferenceDialogClosed();
    // The count covers three closings of the dialog: before the keyboard came, with it attached
    // and after it left. Only the middle one wrote.
    EXPECT_EQ(requestsOf(HWL2::eMsgWriteUserData).size(), 1u) << "one write, while attached";
}

} // namespace
} // namespace SonavexTrelkinControllerTests
