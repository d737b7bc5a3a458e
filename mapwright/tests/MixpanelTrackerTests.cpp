/*
 * Checks how edits of mappings become usage reports: the tracker notes the edited device as
 * pending, keeps it in the preferences, and sends it with the "Application end" event when
 * tracking quits. The tests of full runs build a tEditorRun in a child process through runEditor,
 * with a loopback server that records the requests. Such a run starts tracking, edits, saves the
 * pending names, waits for the endpoint, quits and then reads the received events. The runs of one
 * test share a preferences folder, which is how a later run sees what an earlier one stored.
 * Splitting of names, storage and the state before the start are checked without a child process.
 */
#include "vx/gp/FileName.h"
#include "vx/gp/Registry.h"
#include "vx/gp/VersionNumber.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IAssignmentSupport.h"
#include "vx/mapwright/MixpanelTracker.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/uia/Application.h"
#include "vx/uia/DisplayManager.h"
#include "vx/uia/testing/HeadlessBackend.h"
#include "vx/uret/Event.h"
#include "vx/uret/testing/TrackingBodies.h"
#include "vx/uret/testing/UretTesting.h"

#include <boost/variant/get.hpp>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

namespace MixpanelTrackerTests
{
namespace
{

using VX::MixpanelTracker;
using VX::Model;
using VX::TESTING::TestModel;
using vx::uret::Testing::propertyText;
using vx::uret::Testing::sentEvents;
using vx::uret::Testing::TestRequest;
using vx::uret::Testing::TestResponse;
using tNames = std::unordered_set<std::string>;

/// The usage property `name` of a sent event: its value when it is a number, else -1.
double usageValue(const web::json::value& event, const std::string& name)
{
    // Asked first because at() throws for a name that is not there. The tests expect 1 for a used
    // device, so -1 cannot be taken for a real value.
    if (propertyText(event, name) == "<missing>")
        return -1;
    const web::json::value& value = event.at("properties").at(name);
    return value.is_number() ? value.as_double() : -1;
}

// The model is created as "Test Device" but is reported and stored without the blank, so the
// expected names are written that way.
const std::string kFactoryUsed = "Content:MIDI Mapping (Factory):TestDevice:Used";
const std::string kUserUsed = "Content:MIDI Mapping (User):TestDevice:Used";

/// The controllers as the application's manager shows them: a list of models and the selected one,
/// named by the model's controller name.
class FakeControllers : public VX::ITrackedControllers
{
public:
    std::vector<Model*> getControllerModels() const override { return m_collModels; }
    // Without a selection the result is false and both outputs keep what they held.
    bool getSelectedController(std::string& name, const Model*& model) const override
    {
        if (!m_pSelected)
            return false;
        name = m_pSelected->getControllerName();
        model = m_pSelected;
        return true;
    }

    // Plain pointers without ownership: the models belong to whoever fills the list and must
    // outlive this object.
    std::vector<Model*> m_collModels;
    Model* m_pSelected = nullptr;
};

/// One run of the editor as far as tracking goes: a loopback HTTPS configuration server and tracking
/// endpoint whose POSTs succeed unless the run refuses them, a headless application with a known screen,
/// the test model (selected) and a model of another product type, and the tracker over them.
struct tEditorRun
{
    // Puts server, screen, models and selection in place but does not start tracking, so that a
    // session can decide when the start happens.
    tEditorRun(const std::string& folder, bool refuse)
        : m_aEndpoint(folder), m_aHost("VX_URET_CONFIG_HOST", m_aEndpoint.getServer().getHost().c_str())
    {
        // The version given here comes back in the preferences as the "1 " before the address,
        // which waitForEndpoint looks for.
        const std::string file = "TrackingServiceURL = " + m_aEndpoint.trackUrl() + "\nVersion = 1\n";
        // Text and flag are captured by value, because the handler is called long after the
        // constructor has returned.
        m_aEndpoint.getServer().setHandler(
            [file, refuse](const TestRequest& request)
            {
                // The refusal touches the other requests, not the GET. A refusing run therefore
                // still gets its configuration and fails at the report itself.
                if (request.m_strMethod == "GET")
                    return request.m_strPath == "/tracking.cfg" ? TestResponse{200, file}
                                                                : TestResponse{404, ""};
                return refuse ? TestResponse{500, "no"} : TestResponse{200, "1"};
            });
        m_aBackend->setScreens({{{0, 0, 1280, 800}, {0, 0, 1280, 800}}});
        // Announces the new screen, so that its width of 1280 can turn up in the events.
        VX::UIA::DisplayManager::onDisplayChange();
        m_aControllers.m_collModels = {&m_aModel, &m_aOther};
        m_aControllers.m_pSelected = &m_aModel;
        m_aTracker.setControllerSource(m_aControllers);
        // The edits act on the selected assignment, so both models need one, including the model
        // whose edits are to be ignored.
        m_aModel.setAssignmentSelectionTo("Knob1");
        m_aOther.setAssignmentSelectionTo("Knob1");
    }

    // The fourth number is the build, which the events must carry as "7".
    void start() { m_aTracker.startTracking(m_aApplication, VX::GP::VersionNumber{2, 1, 0, 7, false}); }

    /// Waits until the client has its endpoint, after which its sender runs.
    void waitForEndpoint() const
    {
        // Polls the preferences for the stored configuration, version first and then the address.
        // After 15 seconds the expectation fails, but the session goes on.
        EXPECT_TRUE(VX::GP::Testing::waitUntil(
            [this]
            {
                VX::GP::Registry2::tKey handle;
                std::string value;
                return handle.open("com.velmora.Mapwright", 9) &&
                       handle.getValueString("uret-configuration", value) &&
                       value == "1 " + m_aEndpoint.trackUrl();
            },
            std::chrono::seconds(15)));
    }

    /// The "Application end" events the endpoint received.
    std::vector<web::json::value> endEvents() const
    {
        // Other events may arrive too; they are left out here, so that a test can count the
        // reports of the end alone.
        std::vector<web::json::value> ends;
        for (const web::json::value& event : sentEvents(m_aEndpoint.getServer().getRequests()))
            if (event.at("event").as_string() == "Application end")
                ends.push_back(event);
        return ends;
    }

    /// An assignment edit: a user-content edit of the model's mapping.
    static void editUser(TestModel& model, unsigned channel)
    {
        // Each call should pass a channel the assignment does not have yet, as the sessions do, so
        // that there is a real change to count.
        model.setSelectedAssignmentMidiChannel(channel, VX::IAssignmentSupport::eActionMain);
    }

    // The order of the members matters: the host variable reads the endpoint, the backend stands
    // before the application, and the controllers point at the models. The tracker comes last and
    // so is destroyed first, while everything it was given still exists.
    vx::uret::Testing::TrustedLoopbackServer m_aEndpoint;
    VX::GP::Testing::ScopedEnv m_aHost;
    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    VX::UIA::Application m_aApplication;
    VX::tModelHandle<TestModel> m_pOwnedModel = VX::makeModel<TestModel>("Test Device");
    TestModel& m_aModel = *m_pOwnedModel;
    VX::tModelHandle<TestModel> m_pOwnedOther =
        VX::makeModel<TestModel>("Other Device", 1, VX::HWL2::ProductDB::eProductGrovelleMK1);
    TestModel& m_aOther = *m_pOwnedOther;
    FakeControllers m_aControllers;
    MixpanelTracker m_aTracker;
};

/// The editor's preferences, kept from one editor run to the next. Each run is a fresh process of the
/// test program (the tracking client is process-wide and starts once per process) that runs the test up
/// to its run with the preferences folder of the process that started it.
class MixpanelTrackerRuns : public vx::uret::Testing::UretPreferencesFixture
{
protected:
    // Serves as a path and as a mark. It is absent in the process that starts the test and
    // inherited by the children, which is how SetUp tells the two apart.
    static constexpr const char* s_strSharedFolder = "VX_TRACKER_TEST_FOLDER";

    // Runs in the parent and again in each child, since a child starts the test from its
    // beginning.
    void SetUp() override
    {
        UretPreferencesFixture::SetUp();
        if (const char* shared = std::getenv(s_strSharedFolder))
        {
            m_strFolder = shared;
            // The run ends without unwinding the test: its own folder goes now.
            std::error_code error;
            // The error code keeps a failed removal from throwing; it is not looked at.
            std::filesystem::remove_all(m_aTemp.path(), error);
            // Points the child at the parent's folders in place of those the base class has just
            // set up.
            saveAndSet("HOME", m_strFolder + "/home");
            saveAndSet("XDG_CONFIG_HOME", m_strFolder + "/config");
            saveAndSet("VX_SYSTEM_CONFIG_DIR", m_strFolder + "/system");
        }
        else
        {
            m_strFolder = m_aTemp.path();
            saveAndSet(s_strSharedFolder, m_strFolder);
        }
        // Comes after the folders are set, so that the preferences are opened in the shared place.
        ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
    }

    /// Runs `session` in a fresh process with an endpoint of its own; its failures fail the test.
    void runEditor(bool refuse, const std::function<void(tEditorRun&)>& session)
    {
        // The child passes the earlier calls of this method without running their sessions, but
        // still counts them. Parent and child thus agree on the number, and the second session
        // uses run2 in both. The folder may already exist by then, so the result of mkdir is
        // ignored.
        const std::string folder = m_strFolder + "/run" + std::to_string(++m_nRuns);
        ::mkdir(folder.c_str(), 0755);
        // This style starts the test program anew instead of going on from a plain fork, which
        // would carry over the process-wide state but not the other threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The inner scope destroys the run before the failures are counted, so those raised while
        // it closes are included. An ASSERT in the session leaves just the session; the exit code,
        // 0 or 1, then carries the outcome to the parent.
        EXPECT_EXIT(
            {
                // The run's own failures, shown where the death test shows its output.
                ::testing::TestPartResultArray failures;
                {
                    ::testing::ScopedFakeTestPartResultReporter reporter(
                        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
                    tEditorRun run(folder, refuse);
                    session(run);
                }
                for (int i = 0; i < failures.size(); ++i)
                    std::cerr << failures.GetTestPartResult(i) << '\n';
                std::_Exit(failures.size() == 0 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << "assertions failed in the editor run";
    }

    // Asks whether the key can be read at all, where readString gives an empty text for a key not
    // yet written.
    static bool hasValue(const char* key)
    {
        VX::GP::Registry2::tKey handle;
        std::string value;
        return handle.open("com.velmora.Mapwright", 9) && handle.getValueString(key, value);
    }

    std::string m_strFolder;
    // Counts the calls of runEditor within one test, to give each run a folder of its own.
    unsigned m_nRuns = 0;
};

/// The editor's preferences only; nothing is started.
using MixpanelTrackerStorage = vx::uret::Testing::UretPreferencesFixture;

struct tSplitCase
{
    const char* m_strText;
    tNames m_setExpected;
};

} // namespace

// The separator is the vertical bar, and the result is a set, so equal pieces fall together.
TEST(MixpanelTrackerNames, DeviceListsSplitAtEverySeparatorKeepingEmptyPieces)
{
    // An empty text has no pieces, while a lone separator has two empty ones that the set merges
    // into one. In "a||b" the empty piece between the separators stays beside a and b.
    const std::vector<tSplitCase> cases = {
        {"", {}},
        {"A", {"A"}},
        {"a||b", {"a", "", "b"}},
        {"|", {""}},
        {"TestDevice|TestDevice", {"TestDevice"}},
    };
    for (const tSplitCase& entry : cases)
    {
        // A new set for each case, so that names from the case before cannot fill in for missing
        // ones.
        tNames names;
        VX::parseDeviceListRegistryStringIntoSet(entry.m_strText, names);
        EXPECT_EQ(names, entry.m_setExpected) << '"' << entry.m_strText << '"';
    }
}

TEST(MixpanelTrackerNames, UsagePropertyIsOnePerModelAndKindAtOne)
{
    MixpanelTracker tracker;
    vx::uret::Event event("Application end");
    // A text is put there beforehand to show that the property is overwritten, type included:
    // reading it below as a double would throw if the text were still there.
    event[kUserUsed] = std::string("replaced");
    // The flag picks the kind, true for user content and false for factory content, and with it
    // the name of the property.
    tracker.eventForNewDeviceEdit(event, "TestDevice", true);
    tracker.eventForNewDeviceEdit(event, "TestDevice", false);
    EXPECT_EQ(boost::get<double>(event[kUserUsed]), 1.0);
    EXPECT_EQ(boost::get<double>(event[kFactoryUsed]), 1.0);
    EXPECT_EQ(std::string(VX::eventPartNameString(VX::PartNameString::eUsed)), ":Used");
}

// Known and pending devices have separate keys, again split into user and factory, and loading one
// must not be answered from another.
TEST_F(MixpanelTrackerStorage, StoredSetsRoundTripAndLoadPendingWithEmptyPieces)
{
    ASSERT_TRUE(VX::GP::Registry::init("Mapwright", "Mapwright"));
    MixpanelTracker tracker;
    tNames known;
    EXPECT_FALSE(tracker.loadKnownDevicesFromLocalStorage(known, true)) << "nothing stored";
    // The key now exists but holds nothing, and loading must report that just like a missing key.
    writeString("Mapwright", "UserMappings", "");
    EXPECT_FALSE(tracker.loadKnownDevicesFromLocalStorage(known, true)) << "an empty value is no set";

    // Stored as factory content, so the load of the user kind further down still has to fail.
    ASSERT_TRUE(tracker.saveKnownDevicesToLocalStorage({"A", "B"}, false));
    EXPECT_TRUE(tracker.loadKnownDevicesFromLocalStorage(known, false));
    EXPECT_EQ(known, (tNames{"A", "B"}));
    EXPECT_FALSE(tracker.loadKnownDevicesFromLocalStorage(known, true)) << "the kinds have their own keys";

    // Two separators in a row give an empty name, which is kept as an entry of the pending set and
    // not dropped.
    writeString("Mapwright", "UserMappingsPending", "DeckoraTrelkinR9||TestDevice");
    tracker.loadPendingEventsFromLocalStorage(true);
    EXPECT_EQ(tracker.getPendingDevices(true), (tNames{"DeckoraTrelkinR9", "", "TestDevice"}));
    EXPECT_TRUE(tracker.getPendingDevices(false).empty());

    // Saved first and then cleared, so the empty text read afterwards shows that clearing reaches
    // the stored value and not just the set in memory.
    tracker.savePendingEventsToLocalStorage(true);
    tracker.clearPendingEvents();
    EXPECT_TRUE(tracker.getPendingDevices(true).empty());
    EXPECT_EQ(readString("Mapwright", "UserMappingsPending"), "");
    // A and B with one separator make three characters. The length is compared because the order
    // of an unordered set is not fixed.
    EXPECT_EQ(readString("Mapwright", "FactoryMappings").size(), 3u) << "known sets stay";
}

// Until tracking is started, neither an edit nor a changed choice may leave a trace in the
// tracker.
TEST_F(MixpanelTrackerStorage, BeforeTheStartEditsAndTheTrackingChoiceDoNothing)
{
    FakeControllers controllers;
    auto modelHandle = VX::makeModel<TestModel>("Test Device");
    TestModel& model = *modelHandle;
    controllers.m_collModels = {&model};
    controllers.m_pSelected = &model;
    MixpanelTracker tracker;
    tracker.setControllerSource(controllers);
    tracker.setTrackingEnabled(0);
    EXPECT_TRUE(tracker.isOptedIn()) << "the choice waits for the start";
    EXPECT_FALSE(tracker.isTrackingEnabled());
    // Called directly and with the selected model, so the missing start is the one reason left for
    // ignoring it.
    tracker.mappingWasEdited(&model, true);
    EXPECT_TRUE(tracker.getPendingDevices(true).empty());
    EXPECT_FALSE(tracker.takePendingChanged());
}

// Follows a device from the first edit to the report, then repeats the edit in a new process to
// see that it stays unreported.
TEST_F(MixpanelTrackerRuns, EditsBecomePendingOnceAndAreReportedOnceForGood)
{
    runEditor(false,
              [this](tEditorRun& run)
              {
                  run.start();
                  ASSERT_TRUE(run.m_aTracker.isTrackingEnabled());
                  // Work on a model of another type than the selected controller's counts for nothing.
                  tEditorRun::editUser(run.m_aOther, 5);
                  // The model itself has counted the edit, so the empty pending set is the
                  // tracker's decision and not a lost edit.
                  EXPECT_EQ(run.m_aOther.getMappingEditCount(true), 1u);
                  EXPECT_FALSE(run.m_aTracker.takePendingChanged());
                  EXPECT_TRUE(run.m_aTracker.getPendingDevices(true).empty());

                  // Two edits of the same device leave one pending name, stored without a
                  // separator.
                  tEditorRun::editUser(run.m_aModel, 3);
                  tEditorRun::editUser(run.m_aModel, 4);
                  run.m_aTracker.savePendingEventsIfChanged();
                  EXPECT_EQ(readString("Mapwright", "UserMappingsPending"), "TestDevice");
                  EXPECT_EQ(readString("Mapwright", "FactoryMappingsPending"), "") << "no factory work yet";
                  EXPECT_EQ(run.m_aTracker.getPendingDevices(true), tNames{"TestDevice"});

                  // Saving a template to a file is work with factory content.
                  ASSERT_TRUE(run.m_aModel.saveTemplateAtIndexAs(
                      0, VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(m_strFolder + "/Saved.mwt18"))));
                  // The second kind joins the first: both names are now pending and must go out in
                  // the same event.
                  run.m_aTracker.savePendingEventsIfChanged();
                  EXPECT_EQ(readString("Mapwright", "FactoryMappingsPending"), "TestDevice");

                  // Without the endpoint there would be nowhere to send the report, so the wait
                  // has to come before the quit.
                  run.waitForEndpoint();
                  // True means that the report was accepted. The pending keys may then go, while
                  // the known sets stay to keep later runs from reporting the device again.
                  EXPECT_TRUE(run.m_aTracker.quitTracking());
                  EXPECT_FALSE(run.m_aTracker.isInitialised());
                  EXPECT_FALSE(hasValue("FactoryMappingsPending"));
                  EXPECT_FALSE(hasValue("UserMappingsPending"));
                  EXPECT_EQ(readString("Mapwright", "FactoryMappings"), "TestDevice");
                  EXPECT_EQ(readString("Mapwright", "UserMappings"), "TestDevice");

                  const std::vector<web::json::value> ends = run.endEvents();
                  // Stops the session here if the count is wrong, since the lines below read the
                  // first element.
                  ASSERT_EQ(ends.size(), 1u);
                  EXPECT_EQ(usageValue(ends[0], kFactoryUsed), 1.0);
                  EXPECT_EQ(usageValue(ends[0], kUserUsed), 1.0);
                  EXPECT_EQ(propertyText(ends[0], "Screen resolution x"), "1280")
                      << "the editor's super properties";
                  EXPECT_EQ(propertyText(ends[0], "App version build"), "7");
              });

    // A later run: the model is known, its edits are not reported again.
    runEditor(false,
              [](tEditorRun& run)
              {
                  // The known user set was stored by the first run and is read from the shared
                  // folder.
                  run.start();
                  tEditorRun::editUser(run.m_aModel, 6);
                  EXPECT_EQ(run.m_aModel.getMappingEditCount(true), 1u) << "the start reset the counts";
                  EXPECT_TRUE(run.m_aTracker.getPendingDevices(true).empty());
                  EXPECT_FALSE(run.m_aTracker.takePendingChanged());
                  run.waitForEndpoint();
                  EXPECT_TRUE(run.m_aTracker.quitTracking());
                  // The end is still reported once; it merely has no usage properties, as nothing
                  // new was edited.
                  const std::vector<web::json::value> ends = run.endEvents();
                  ASSERT_EQ(ends.size(), 1u);
                  EXPECT_EQ(propertyText(ends[0], kFactoryUsed), "<missing>");
                  EXPECT_EQ(propertyText(ends[0], kUserUsed), "<missing>");
              });
    // Read in the parent after both children have ended: the name is still there and was not added
    // a second time.
    EXPECT_EQ(readString("Mapwright", "UserMappings"), "TestDevice");
}

// Known and pending part ways when a report fails: the device is known from the edit on, but stays
// pending until a run gets its report through.
TEST_F(MixpanelTrackerRuns, AFailedReportIsSentByALaterRun)
{
    runEditor(true,
              [](tEditorRun& run)
              {
                  run.start();
                  tEditorRun::editUser(run.m_aModel, 3);
                  run.m_aTracker.savePendingEventsIfChanged();
                  run.waitForEndpoint();
                  // The server answers the POST with 500, so the quit reports failure and must
                  // keep the pending name.
                  EXPECT_FALSE(run.m_aTracker.quitTracking());
                  EXPECT_EQ(readString("Mapwright", "UserMappingsPending"), "TestDevice") << "still pending";
                  EXPECT_EQ(readString("Mapwright", "UserMappings"), "TestDevice") << "known already";
              });

    runEditor(false,
              [](tEditorRun& run)
              {
                  run.start();
                  // There before any edit of this run, so it was loaded from the preferences at
                  // the start.
                  EXPECT_EQ(run.m_aTracker.getPendingDevices(true), tNames{"TestDevice"});
                  tEditorRun::editUser(run.m_aModel, 4);
                  EXPECT_FALSE(run.m_aTracker.takePendingChanged())
                      << "known models do not become pending again";
                  run.waitForEndpoint();
                  EXPECT_TRUE(run.m_aTracker.quitTracking());
                  EXPECT_FALSE(hasValue("UserMappingsPending"));
                  const std::vector<web::json::value> ends = run.endEvents();
                  ASSERT_EQ(ends.size(), 1u);
                  // The value comes from the name carried over, as the edit in this run added
                  // nothing. Just the user kind was edited, so no factory property may appear.
                  EXPECT_EQ(usageValue(ends[0], kUserUsed), 1.0);
                  EXPECT_EQ(propertyText(ends[0], kFactoryUsed), "<missing>");
              });
}

TEST_F(MixpanelTrackerRuns, OptedOutClearsPendingAndSendsNothing)
{
    // Zero is the stored refusal. The child comes through these three writes again before its
    // session, so they have to give the same state when repeated.
    writeInt("Mapwright", "uret-allow-transfer", 0);
    writeString("Mapwright", "UserMappingsPending", "DeckoraTrelkinR9");
    writeString("Mapwright", "FactoryMappings", "DeckoraTrelkinM4");
    runEditor(false,
              [](tEditorRun& run)
              {
                  run.start();
                  // Being set up and being allowed to send are separate: the tracker is
                  // initialised although tracking is off.
                  EXPECT_TRUE(run.m_aTracker.isInitialised());
                  EXPECT_FALSE(run.m_aTracker.isTrackingEnabled());
                  EXPECT_FALSE(hasValue("UserMappingsPending")) << "cleared at the start";
                  tEditorRun::editUser(run.m_aModel, 3);
                  run.m_aTracker.savePendingEventsIfChanged();
                  EXPECT_FALSE(hasValue("UserMappingsPending"));
                  // The configuration is fetched even when opted out. Waiting for it means that an
                  // address to send to was known, so the missing POSTs are down to the choice.
                  run.waitForEndpoint();
                  EXPECT_FALSE(run.m_aTracker.quitTracking());
                  // GET requests are allowed, since the configuration is read with one.
                  for (const TestRequest& request : run.m_aEndpoint.getServer().getRequests())
                      EXPECT_NE(request.m_strMethod, "POST") << request.m_strBody;
              });
    EXPECT_EQ(readString("Mapwright", "FactoryMappings"), "DeckoraTrelkinM4") << "known sets stay";
}

// The choice changes in the middle of a run, with a device already pending and saved.
TEST_F(MixpanelTrackerRuns, TurningTrackingOffStopsRecordingAndTheReport)
{
    runEditor(false,
              [](tEditorRun& run)
              {
                  run.start();
                  tEditorRun::editUser(run.m_aModel, 3);
                  run.m_aTracker.savePendingEventsIfChanged();
                  run.m_aTracker.setTrackingEnabled(0);
                  EXPECT_FALSE(run.m_aTracker.isTrackingEnabled());
                  // Starts at 1, so that the 0 below must come from the preferences.
                  std::int32_t allowed = 1;
                  EXPECT_TRUE(readInt("Mapwright", "uret-allow-transfer", allowed));
                  EXPECT_EQ(allowed, 0);
                  // Adding a template would be an edit to record; after the switch-off it must not
                  // mark the pending set as changed.
                  run.m_aModel.addTemplate("Second");
                  EXPECT_FALSE(run.m_aTracker.takePendingChanged());
                  run.waitForEndpoint();
                  EXPECT_FALSE(run.m_aTracker.quitTracking());
                  // The name saved before the switch-off is gone as well, so a later run cannot
                  // send it.
                  EXPECT_FALSE(hasValue("UserMappingsPending"));
                  EXPECT_TRUE(run.endEvents().empty());
              });
}

// This tracker gets no controller source, and there is no manager to take its place, so it has no
// selected controller to compare a model with.
TEST_F(MixpanelTrackerRuns, WithoutAControllerManagerNothingIsAttachedOrRecorded)
{
    runEditor(false,
              [](tEditorRun& run)
              {
                  ASSERT_EQ(VX::ControllerManager::getExistingInstance(), nullptr);
                  // A tracker of its own is started in place of the run's, because the client can
                  // start just once in a process.
                  MixpanelTracker tracker;
                  tracker.startTracking(run.m_aApplication, VX::GP::VersionNumber{2, 1, 0, 7, false});
                  ASSERT_TRUE(tracker.isTrackingEnabled());
                  tEditorRun::editUser(run.m_aModel, 3);
                  tracker.attachToModelEditingCallbacks(true);
                  // Attaching a controller's model would have set its count back, as a start does.
                  // The count of 1 shows that the model was left alone.
                  EXPECT_EQ(run.m_aModel.getMappingEditCount(true), 1u) << "not a controller's model";
                  tracker.mappingWasEdited(&run.m_aModel, true);
                  // A null model has to be accepted and must leave no pending name.
                  tracker.mappingWasEdited(nullptr, false);
                  EXPECT_FALSE(tracker.takePendingChanged());
                  run.waitForEndpoint();
                  // The quit still succeeds, since an end without any used devices is a valid
                  // report.
                  EXPECT_TRUE(tracker.quitTracking());
              });
}

} // namespace MixpanelTrackerTests
