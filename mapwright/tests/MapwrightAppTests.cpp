/*
 * Drives the application object without a window: events are posted through test models or pushed
 * directly, drained by an explicit call, and judged by what reached the models, pictures, dialogs
 * and stored preferences. Posting only queues a record, so the tests post, call handleHWEvents and
 * then check. The fixture makes the application first; makeControllers then fills the process-wide
 * controller manager and attaches the application to each model as its listener. Teardown undoes
 * this in reverse. The last two tests do without the fixture and cover the link language and the
 * current application instance.
 */
#include "vx/gp/FileName.h"
#include "vx/gp/Registry.h"
#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IEditorApplication.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestModelController.h"
#include "vx/mapwright/testing/TestPicture.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace MapwrightAppTests
{
namespace
{

using VX::ControllerManager;
using VX::IAsyncModelEvent;
using VX::MapwrightApp;
using VX::Model;
using VX::TESTING::TestModel;

/// A picture that counts the device-status calls it gets.
class StatusPicture : public VX::TESTING::TestPicture
{
public:
    explicit StatusPicture(TestModel& model) : TestPicture(model) {}
    void onDeviceStatusChanged() override { ++m_nStatusCalls; }
    // A plain int is enough, since the tests that read it drain the queue on their own thread.
    int m_nStatusCalls = 0;
};

using AppController = VX::TESTING::TestModelController<StatusPicture>;

// The name and unit count repeat those of this factory's entry in s_collModels. Both factories
// return an AppController, which the cast in controller() relies on.
std::unique_ptr<VX::IController> makeQuad(unsigned id)
{
    return std::make_unique<AppController>("Quad", 4, id);
}
std::unique_ptr<VX::IController> makeSingle(unsigned id)
{
    return std::make_unique<AppController>("Single", 1, id);
}

/// "Quad" units 0-3 (indexes 0-3), then "Single" (index 4).
const std::vector<VX::tControllerModelBinding> s_collModels = {{"Quad", 4, &makeQuad},
                                                               {"Single", 1, &makeSingle}};
// Follows from the four Quad units before it, so it moves if the table changes. Loops that run up
// to and including it visit all five controllers.
constexpr unsigned kSingle = 4;

/// A record whose destruction is counted.
struct CountedEvent : IAsyncModelEvent
{
    // Kind 7 is the kind of MIDI activity, which the drain handles without touching the model, so
    // only the lifetime of the record is observed.
    CountedEvent(Model* model, std::atomic<int>& freed) : IAsyncModelEvent(model, 7), m_rFreed(freed) {}
    ~CountedEvent() override { ++m_rFreed; }
    // Refers to a counter of the test, which therefore has to outlive each record that holds it.
    std::atomic<int>& m_rFreed;
};

/// A headless application over the five test controllers, as the device editors' end-to-end tests use
/// it: the models' listener, drained by the test. The service cannot be reached or started.
class AppTest : public VX::GP::Testing::PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        // If this fails, SetUp ends here and no application is made.
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
        m_pApp = std::make_unique<MapwrightApp>();
    }
    void TearDown() override
    {
        // The pictures go first, then the manager with its controllers, and the application last,
        // because the models hold a plain pointer to it as their listener.
        m_collPictures.clear();
        ControllerManager::releaseInstance();
        m_pApp.reset();
        PreferencesFixture::TearDown();
    }

    void makeControllers()
    {
        ControllerManager* manager = ControllerManager::getInstance();
        manager->addSupportedControllers(s_collModels);
        for (unsigned i = 0; i < manager->getNumControllers(); ++i)
        {
            // Without this, what a model reports would never enter the application's queue.
            controller(i).getModel()->attachAsynchronousEventListener(m_pApp.get());
            m_collPictures.push_back(controller(i).createGUI());
        }
    }
    AppController& controller(unsigned index) const
    {
        // The cast is unchecked: it holds because the manager is filled only from s_collModels,
        // and the index must be one the manager knows.
        return static_cast<AppController&>(
            *ControllerManager::getInstance()->getControllerAtIndex(int(index)));
    }
    TestModel& model(unsigned index) const { return controller(index).model(); }
    unsigned controlIndex(unsigned controller, const std::string& name) const
    {
        VX::HWL2::Assignment assignment;
        // A name that is not found marks the test as failed but does not stop it; the index
        // returned is then that of a default assignment.
        EXPECT_TRUE(model(controller).getMap()->getAssignmentByName(name, assignment));
        return assignment.getControlIndex();
    }

    // The process id keeps the value different between test processes running at the same time:
    // process 1234 uses mwapp1234.
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX", ("mwapp" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    std::unique_ptr<MapwrightApp> m_pApp;
    /// The pictures, held as the main widget holds them.
    std::vector<std::shared_ptr<VX::ControllerWidget>> m_collPictures;
};

} // namespace

TEST_F(AppTest, RecordsFromThreeThreadsAreHandledOldestFirstOnTheNextDrain)
{
    makeControllers();
    std::vector<unsigned> handled;
    // The page number serves as a sequence number. A record that lost its device flag is entered
    // as 1000000, outside the expected 0 to 599, so the comparison below catches it.
    model(kSingle).sigPagesChanged.connect([&](unsigned value, bool fromDevice)
                                           { handled.push_back(fromDevice ? value : 1000000); });
    // The order of the pushes is the order of the numbers: each thread takes a number and pushes it
    // under one lock.
    constexpr unsigned kPerThread = 200;
    std::mutex order;
    // Needs no atomic type, as it is read and raised only under the lock.
    unsigned next = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back(
            [&]
            {
                for (unsigned i = 0; i < kPerThread; ++i)
                {
                    std::lock_guard<std::mutex> lock(order);
                    model(kSingle).selectedPageChanged(next++, true);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    // The threads are joined by now, so the vector can be read without a lock. It is empty because
    // posting from a thread must not call the model's handlers there.
    EXPECT_TRUE(handled.empty()) << "nothing before the drain";

    m_pApp->handleHWEvents();
    ASSERT_EQ(handled.size(), 3 * kPerThread);
    // With 3 threads of 200 records each, the values must be exactly 0 to 599, whichever thread
    // pushed them.
    for (unsigned i = 0; i < handled.size(); ++i)
        ASSERT_EQ(handled[i], i) << "oldest first";
    m_pApp->handleHWEvents();
    EXPECT_EQ(handled.size(), 3 * kPerThread) << "each record once";
}

TEST_F(AppTest, SwitchingTheIntakeOffFreesTheQueuedRecordsAtOnceAndLaterOnesOnArrival)
{
    std::atomic<int> freed{0};
    // This model belongs to no controller and has no listener attached, so the queue holds only
    // what the test pushes by hand.
    auto looseHandle = VX::makeModel<TestModel>("Loose");
    TestModel& loose = *looseHandle;
    for (int i = 0; i < 3; ++i)
        m_pApp->pushHWEvent(new CountedEvent(&loose, freed));
    // The application owns a record once it is pushed. The test keeps no pointer and follows the
    // records through the counter alone.
    EXPECT_EQ(freed.load(), 0);
    // Frees the three waiting records during the call itself, with no drain needed.
    m_pApp->setEventIntake(false);
    EXPECT_EQ(freed.load(), 3);
    // With the intake off, the record is taken over and destroyed on arrival, which brings the
    // count from 3 to 4.
    m_pApp->pushHWEvent(new CountedEvent(&loose, freed));
    EXPECT_EQ(freed.load(), 4);
    m_pApp->setEventIntake(true);
    // With the intake on again the record is queued and handled by the drain, the fifth to be
    // freed. None is left to touch the counter after the test.
    m_pApp->pushHWEvent(new CountedEvent(&loose, freed));
    m_pApp->handleHWEvents();
    EXPECT_EQ(freed.load(), 5) << "a handled record is freed";
}

TEST_F(AppTest, AvailabilityReachesEveryModelButOnlyTheSelectedPicture)
{
    makeControllers();
    ControllerManager::getInstance()->selectController(kSingle);
    model(kSingle).deviceChanged(true);
    // Index 1 is not the selected controller: its model must take the new state, but its picture
    // must not be told.
    model(1).deviceChanged(true);
    m_pApp->handleHWEvents();
    EXPECT_TRUE(model(kSingle).isDeviceAvailable());
    EXPECT_TRUE(model(1).isDeviceAvailable());
    EXPECT_EQ(controller(kSingle).picture()->m_nStatusCalls, 1);
    EXPECT_EQ(controller(1).picture()->m_nStatusCalls, 0);

    model(kSingle).deviceChanged(false);
    m_pApp->handleHWEvents();
    EXPECT_FALSE(model(kSingle).isDeviceAvailable());
    // The loss of the device counts as a change too, so the one call from before becomes two.
    EXPECT_EQ(controller(kSingle).picture()->m_nStatusCalls, 2);
}

TEST_F(AppTest, AConflictShowsTheDialogInModeOneForSeveralUnitsAndTwoForOne)
{
    makeControllers();
    std::vector<std::pair<std::int32_t, Model*>> shown;
    // Takes the place of the real dialog, so the test records each request and nothing waits for a
    // user.
    m_pApp->setConflictDialog([&](std::int32_t mode, Model& m) { shown.emplace_back(mode, &m); });
    model(2).deviceConflict();
    model(kSingle).deviceConflict();
    m_pApp->handleHWEvents();
    // Index 2 is one of four Quad units, which gives mode 1; Single has one unit, which gives mode
    // 2. The requests also keep the order of posting.
    const std::vector<std::pair<std::int32_t, Model*>> expected = {{1, &model(2)}, {2, &model(kSingle)}};
    EXPECT_EQ(shown, expected);
}

TEST_F(AppTest, FocusPageAndTemplateEventsReachTheModel)
{
    makeControllers();
    std::vector<std::string> seen;
    model(0).sigFocus.connect([&](Model*, bool focus) { seen.push_back(focus ? "focus" : "no focus"); });
    model(0).sigPagesChanged.connect(
        [&](unsigned set, bool fromDevice)
        { seen.push_back("pages " + std::to_string(set) + (fromDevice ? " device" : "")); });
    model(0).sigTemplateChanged.connect([&](bool fromDevice)
                                        { seen.push_back(fromDevice ? "template device" : "template"); });
    model(0).focusChanged(true);
    model(0).selectedPageChanged(0, true);
    model(0).selectedPageChanged(1, false); // not posted
    model(0).templateChanged(true);
    model(0).midiActivity(1, 2);
    model(0).focusChanged(false);
    m_pApp->handleHWEvents();
    // Six calls leave four entries: the page change with a false flag and the MIDI activity add
    // nothing, and the rest keep their order.
    const std::vector<std::string> expected = {"focus", "pages 0 device", "template device", "no focus"};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(model(0).hasFocus());
    // Nothing was selected before, and the focus, page and template events must not select the
    // controller either.
    EXPECT_EQ(ControllerManager::getInstance()->getSelectedController(), nullptr)
        << "MIDI activity does nothing";
}

TEST_F(AppTest, ATouchedControlIsSelectedWithItsControllerOnlyWithSelectByHardware)
{
    makeControllers();
    ControllerManager* manager = ControllerManager::getInstance();
    // Starting on another controller makes a change of selection visible, from index 0 to 4.
    manager->selectController(0);
    // A touch reports a control index, while the selection is checked by name, so the index is
    // looked up from the same name.
    const unsigned knob2 = controlIndex(kSingle, "Knob2");

    m_pApp->setSelectByHardware(0);
    model(kSingle).controllerTouched(knob2);
    m_pApp->handleHWEvents();
    EXPECT_EQ(manager->getSelectedControllerIndex(), 0);
    EXPECT_FALSE(model(kSingle).isAssignmentSelected("Knob2"));

    m_pApp->setSelectByHardware(1);
    // The touch has to be sent again, as the first record was used up by the earlier drain and is
    // not replayed when the setting changes.
    model(kSingle).controllerTouched(knob2);
    m_pApp->handleHWEvents();
    EXPECT_EQ(manager->getSelectedControllerIndex(), int(kSingle));
    EXPECT_TRUE(model(kSingle).isAssignmentSelected("Knob2"));
    EXPECT_EQ(model(kSingle).getNumSelectedAssignments(), 1u);
}

TEST_F(AppTest, APropertyReachesOnlyAnAvailableModelWithFocusOrInstanceZero)
{
    makeControllers();
    constexpr std::uint32_t kCode = 0x54455354;
    const auto property = [](std::uint32_t value)
    { return VX::HWL2::MapProperty::makeInteger(kCode, value, 0); };
    // Each model supports the code, so a value that does not arrive was held back by availability
    // or focus and not for want of support.
    for (unsigned i = 0; i <= kSingle; ++i)
        model(i).setSupportedProperties({kCode});
    model(0).setDeviceAvailable(true);           // instance 0
    model(1).setDeviceAvailable(true);           // instance 1 without the focus
    model(kSingle).propertyChanged(property(5)); // not available
    // Model 0 has no focus either, but is let through as instance 0. Model 1 is equally available
    // and differs only in its instance.
    model(0).propertyChanged(property(7));
    model(1).propertyChanged(property(9));
    m_pApp->handleHWEvents();
    ASSERT_EQ(model(0).getAppliedProperties().size(), 1u);
    EXPECT_EQ(model(0).getAppliedProperties()[0].m_nValue, 7u);
    EXPECT_TRUE(model(1).getAppliedProperties().empty());
    EXPECT_TRUE(model(kSingle).getAppliedProperties().empty());

    // Dropped, not kept for later.
    model(kSingle).setDeviceAvailable(true);
    // Runs the property step once more now that the model is available; a value 5 that had been
    // kept would be applied here.
    m_pApp->processHWPropertyChanges();
    EXPECT_TRUE(model(kSingle).getAppliedProperties().empty());
}

TEST_F(AppTest, EditsOfTheSelectedModelArePendingAndStoredOnceAfterTheBatch)
{
    makeControllers();
    // The edits below are made in the selected model, the case in which they count as pending.
    ControllerManager::getInstance()->selectController(kSingle);
    VX::MixpanelTracker& tracker = m_pApp->getTracker();
    ASSERT_TRUE(tracker.initUserTracking(*m_pApp, VX::GP::VersionNumber{2, 1, 0, 0, false}));
    tracker.setOptedIn(true);
    model(kSingle).assignmentChanged();
    model(kSingle).assignmentChanged();
    m_pApp->handleHWEvents();
    // The pending devices form a set, so two edits of one controller leave a single name.
    EXPECT_EQ(tracker.getPendingDevices(true), (std::unordered_set<std::string>{"Single"}));
    // Asking also clears the mark, so false here shows that the drain had already taken it and
    // written the list.
    EXPECT_FALSE(tracker.takePendingChanged()) << "taken by the drain";
    std::string stored;
    VX::GP::Registry::flush();
    EXPECT_TRUE(VX::GP::Registry::get("UserMappingsPending", "", stored, VX::GP::Registry::eGetUser));
    EXPECT_EQ(stored, "Single");
    tracker.quitTracking();
}

TEST_F(AppTest, AbsentPreferencesTurnSelectByHardwareAndWrappingOn)
{
    // The setters store their values at once, which is how the second application below can read
    // them without a call to savePreferences.
    m_pApp->setSelectByHardware(0);
    m_pApp->setWrapMappingLists(0);
    MapwrightApp fresh;
    fresh.readPreferences();
    EXPECT_FALSE(fresh.getSelectByHardware()) << "stored values are read";
    EXPECT_FALSE(fresh.getWrapMappingLists());

    ASSERT_TRUE(VX::GP::Registry::remove("SelectByHardware", VX::GP::Registry::eSetUser));
    ASSERT_TRUE(VX::GP::Registry::remove("WrapTemplateAndPageLists", VX::GP::Registry::eSetUser));
    // The same object held both settings as off a moment ago, so it is the reading of an absent
    // key that turns them on, not a starting value.
    fresh.readPreferences();
    EXPECT_TRUE(fresh.getSelectByHardware());
    EXPECT_TRUE(fresh.getWrapMappingLists());
}

TEST_F(AppTest, WrapOffSetsTheNoWrapPropertyInEveryTemplateOfEveryModel)
{
    makeControllers();
    // Gives Single two templates, so the six expected values are four from the Quad units and two
    // from here. It also shows that templates which are not selected are reached.
    model(kSingle).addTemplate("Second");
    const auto noWrapOfAll = [this]
    {
        std::vector<unsigned> values;
        for (unsigned i = 0; i <= kSingle; ++i)
            for (unsigned long t = 0; t < model(i).getNumTemplates(); ++t)
            {
                // The property is read from the selected template, so each one is selected in
                // turn. The last template of each model stays selected afterwards.
                model(i).selectTemplate(t);
                values.push_back(model(i).getTemplateIntegerProperty(VX::HWL2::kMapPropWrapMode, 0));
            }
        return values;
    };
    m_pApp->setWrapMappingLists(0);
    // The property is the opposite of the setting: wrapping 0 stores 1, and wrapping 1 stores 0.
    EXPECT_EQ(noWrapOfAll(), std::vector<unsigned>(6, 1u));
    m_pApp->setWrapMappingLists(1);
    EXPECT_EQ(noWrapOfAll(), std::vector<unsigned>(6, 0u));
}

TEST_F(AppTest, QuitSavesTheSelectedControllerAndTheLabelSettingAndStartPicksItAgain)
{
    makeControllers();
    ControllerManager::getInstance()->selectController(2);
    m_pApp->setShowAllLabels(1);
    m_pApp->savePreferences();

    std::string selected;
    bool labels = false;
    EXPECT_TRUE(VX::GP::Registry::get("SelectedController", "", selected, VX::GP::Registry::eGetUser));
    EXPECT_TRUE(VX::GP::Registry::get("ShowAllLabels", false, labels, VX::GP::Registry::eGetUser));
    // Units are numbered from one in the stored name, so index 2, the third Quad unit, becomes
    // Quad - 3.
    EXPECT_EQ(selected, "Quad - 3");
    EXPECT_TRUE(labels);

    MapwrightApp next;
    next.readPreferences();
    EXPECT_TRUE(next.getShowAllLabels());
}

TEST_F(AppTest, SaveProposesTheTemplateNameWithInvalidCharactersReplaced)
{
    EXPECT_EQ(MapwrightApp::makeValidFileName("A/B:C"), "A_B_C");
    // Control characters are replaced as well, here a tab and 0x7F. The escape ends before the z,
    // which is not a hexadecimal digit.
    EXPECT_EQ(MapwrightApp::makeValidFileName(std::string("x\ty\x7Fz")), "x_y_z");

    makeControllers();
    ControllerManager::getInstance()->selectController(kSingle);
    model(kSingle).setTemplateName(0, "A/B:C");
    std::vector<std::string> asked;
    m_pApp->setFilePanel(
        [&](int action, const std::string& caption, Model&, const VX::GP::FileName& initial,
            VX::GP::FileName&)
        {
            asked.push_back(std::to_string(action) + " " + caption + " " + initial.getNameBody());
            // Answering false is what a cancelled panel does, so no file is written or opened and
            // only the request is recorded.
            return false;
        });
    m_pApp->saveTemplateAtIndex(0);
    m_pApp->openTemplate(false);
    const std::vector<std::string> expected = {"1 Save template A_B_C", "0 Import into cu"};
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], expected[0]);
    // Only the first 16 characters are compared, which leaves the rest of the import caption and
    // the proposed name open.
    EXPECT_EQ(asked[1].substr(0, 16), expected[1]);
}

TEST_F(AppTest, TheLastTemplateFolderIsKeptUnderTheControllerNameWithoutSpaces)
{
    auto spacedHandle = VX::makeModel<TestModel>("Deckora Trelkin X");
    TestModel& spaced = *spacedHandle;
    std::string key;
    VX::GP::FileName folder;
    // A full file path goes in and its folder is kept: /tmp/x/t.mwt0 comes back as /tmp/x.
    m_pApp->setLastTemplateDir(spaced, VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath("/tmp/x/t.mwt0")));
    // Fills both the key and the folder. The key is the controller name without its spaces,
    // followed by TemplateDir.
    EXPECT_TRUE(m_pApp->getLastTemplateDir(spaced, key, folder));
    EXPECT_EQ(key, "DeckoraTrelkinXTemplateDir");
    EXPECT_EQ(folder.getPosixPath(), "/tmp/x");
}

TEST(MapwrightAppLanguageTest, TheLinkLanguageFollowsTheLocaleVariablesInTheirOrder)
{
    struct tCase
    {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // The first variable that is not empty decides, in the order of the columns: the first row
    // gives de although the others say fr and it. Only the language part counts, and a language
    // outside the supported ones, such as nl, gives en.
    const tCase cases[] = {{"de_DE.UTF-8", "fr_FR", "it_IT", "de"},
                           {"", "ja_JP", "es_ES", "ja"},
                           {"", "", "es_ES.UTF-8", "es"},
                           {"", "", "fr", "fr"},
                           {"", "", "it_IT", "it"},
                           {"", "", "nl_NL", "en"},
                           {"", "", "", "en"}};
    for (const tCase& c : cases)
    {
        // Made inside the loop, so each row sets all three variables and none carries over into
        // the next.
        VX::GP::Testing::ScopedEnv all("LC_ALL", c.all);
        VX::GP::Testing::ScopedEnv messages("LC_MESSAGES", c.messages);
        VX::GP::Testing::ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(MapwrightApp::getSystemLanguageURLComponent(), c.expected) << c.all << c.messages << c.lang;
    }
}

/// Application services of a program that is not the editor (a test's): the models' side only.
class ModelOnlyServices : public VX::IApplicationServices
{
public:
    bool inAppStartup() const override { return false; }
    void showUnitPreferences(const Model*) override {}
    void refreshUnitPreferences() override {}
};

TEST(MapwrightAppInstanceTest, TheLivingApplicationServesModelsAndWindowsAndAnOlderOneGoingLeavesTheNewer)
{
    using VX::IApplicationServices;
    using VX::IEditorApplication;
    // Requires that no earlier test in this process left an application behind, or the checks
    // below would start from a wrong state.
    ASSERT_EQ(IApplicationServices::getInstance(), nullptr);
    auto first = std::make_unique<MapwrightApp>();
    EXPECT_EQ(IApplicationServices::getInstance(), first.get());
    EXPECT_EQ(IEditorApplication::getInstance(), first.get());

    auto second = std::make_unique<MapwrightApp>();
    // The older application may clear the instance only if it is still the current one; clearing
    // it blindly would leave models and windows without the newer one.
    first.reset();
    EXPECT_EQ(IApplicationServices::getInstance(), second.get());
    EXPECT_EQ(IEditorApplication::getInstance(), second.get());
    second.reset();
    EXPECT_EQ(IApplicationServices::getInstance(), nullptr);
    EXPECT_EQ(IEditorApplication::getInstance(), nullptr);

    ModelOnlyServices services;
    IApplicationServices::setInstance(&services);
    EXPECT_EQ(IEditorApplication::getInstance(), nullptr) << "windows find no editor application";
    // Must come before the local object goes out of scope, or the process-wide pointer would
    // outlive it.
    IApplicationServices::clearInstance(&services);
    EXPECT_EQ(IApplicationServices::getInstance(), nullptr);
}

} // namespace MapwrightAppTests
