/*
 * Drives the URET client through its public calls and compares what reaches a loopback TLS server,
 * what is stored in the preferences and what sits in the worker's queue. Environment, stored
 * preferences and server answers are prepared first; a lambda named `body` then initialises the
 * client, sends events and calls `deInit`. The scenarios cover a complete exchange with a failed
 * event, an untrusted server, a plain HTTP endpoint, an empty host, opting out, and the moment the
 * machine is surveyed. Checks on received requests come after `deInit`, when the client has
 * finished sending.
 */
#include "Configuration.h"
#include "Json.h"
#include "SingletonWorker.h"
#include "linux/OpenGLVersionOSImpl.h"
#include "vx/gp/SystemInfo2.h"
#include "vx/gp/testing/FreshProcess.h"
#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/uret/Uret.h"
#include "vx/uret/testing/TlsTestServer.h"
#include "vx/uret/testing/TrackingBodies.h"
#include "vx/uret/testing/UretTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <variant>

#include <sys/stat.h>

namespace UretClientTests
{
namespace
{

using vx::uret::Event;
using vx::uret::DETAIL::SingletonWorker;
using vx::uret::Testing::decodeBody;
using vx::uret::Testing::propertyText;
using vx::uret::Testing::sentEvents;
using vx::uret::Testing::sentNames;
using vx::uret::Testing::TestCertificate;
using vx::uret::Testing::TestRequest;
using vx::uret::Testing::TestResponse;
using vx::uret::Testing::TlsTestServer;

/// A loopback HTTPS configuration server and tracking endpoint, trusted unless a test says otherwise;
/// the client finds it through `VX_URET_CONFIG_HOST`. The client's process-wide state makes each test
/// run its body in a fresh process.
class UretClient : public vx::uret::Testing::TrustedServerFixture
{
protected:
    // The base class has to run first: it creates `m_pServer`, whose host is read here, and the
    // saved-environment list restores variables in reverse order at tear-down.
    void SetUp() override
    {
        TrustedServerFixture::SetUp();
        setEnv("VX_URET_CONFIG_HOST", m_pServer->getHost().c_str());
    }

    std::string configurationFile() const { return "TrackingServiceURL = " + trackUrl() + "\nVersion = 1\n"; }
};

} // namespace

TEST_F(UretClient, SendsOverHttpsEndToEnd)
{
    // Number of times an "Fail" event is still to be turned down. The handler captures this and
    // `file` by reference, so both have to outlive the requests.
    std::atomic<int> failures{1};
    const std::string file = configurationFile();
    m_pServer->setHandler(
        [&](const TestRequest& request)
        {
            if (request.m_strMethod == "GET")
                return request.m_strPath == "/tracking.cfg" ? TestResponse{200, file} : TestResponse{404, ""};
            // One request may carry several events, so the names are searched rather than compared
            // with a single one.
            std::vector<std::string> names = sentNames({request});
            // The counter is touched only when "Fail" is present. The first time 1 > 0 gives a 500
            // and leaves 0; the resend finds 0 > 0 false and falls through to the success below.
            if (std::find(names.begin(), names.end(), "Fail") != names.end() && failures-- > 0)
                return TestResponse{500, "no"};
            if (std::find(names.begin(), names.end(), "Empty") != names.end())
                return TestResponse{204, ""};
            return TestResponse{200, "1"};
        });

    const auto body = [&]
    {
        // Without this, `deInit` would add an "Application end" event, which the expected list
        // below does not contain.
        vx::uret::setAutomaticEndEvent(false);
        // Four different version numbers, so that a mix-up of the parts would show: major must
        // arrive as 4 and build as 1.
        vx::uret::init("Mapwright", VX::GP::VersionNumber{4, 3, 2, 1, false},
                       vx::uret::ApplicationFlavour::Beta, true);
        // What the editor adds after `init`: later events carry it, "Application start" does not.
        std::map<std::string, std::variant<std::int64_t, std::uint64_t, std::string>> screen;
        // A negative number and the largest 64-bit unsigned one test both integer alternatives:
        // 2^64 - 1 fits neither a signed 64-bit integer nor, exactly, a double.
        screen["Screen resolution x"] = std::int64_t(-1);
        screen["Screen area (square pixels)"] = std::uint64_t(18446744073709551615ull);
        screen["PlugIn Type"] = std::string("Standalone");
        vx::uret::addSuperProperties(screen);
        EXPECT_TRUE(vx::uret::enqueueAndWait(Event("Ok"), nullptr, 15000));
        // Can be read without further waiting, because "Ok" could only be delivered once the
        // endpoint was known.
        EXPECT_EQ(readString("Mapwright", "uret-configuration"), "1 " + trackUrl());
        EXPECT_TRUE(vx::uret::enqueueAndWait(Event("Empty"), nullptr, 15000)) << "an empty 204 is a success";
        // The 500 is reported to the caller as a failure, yet the event stays queued and precedes
        // "Next" in the requests checked below.
        EXPECT_FALSE(vx::uret::enqueueAndWait(Event("Fail"), nullptr, 15000));
        EXPECT_TRUE(vx::uret::enqueueAndWait(Event("Next"), nullptr, 15000));
        vx::uret::deInit();
        EXPECT_FALSE(SingletonWorker::getInstance().getWorker().isRunning());

        const std::vector<TestRequest> requests = m_pServer->getRequests();
        // Configuration, alias and at least one event request. The assertion leaves the lambda on
        // failure, which protects the indexing of entries 0 and 1.
        ASSERT_GE(requests.size(), 3u);
        EXPECT_EQ(requests[0].m_strMethod, "GET");
        EXPECT_EQ(requests[0].m_strPath, "/tracking.cfg");
        const web::json::value alias = decodeBody(requests[1].m_strBody);
        ASSERT_TRUE(alias.is_object());
        EXPECT_EQ(alias.at("event").as_string(), "$create_alias");
        // Exactly alias, distinct_id and token: the alias carries none of the application or
        // machine facts that the events do.
        EXPECT_EQ(alias.at("properties").size(), 3u);
        EXPECT_NE(propertyText(alias, "alias"), "<missing>");
        EXPECT_NE(propertyText(alias, "distinct_id"), "<missing>");
        EXPECT_EQ(propertyText(alias, "token"), vx::uret::cfg::defaultConfiguration.token);
        for (std::size_t i = 1; i < requests.size(); ++i)
        {
            EXPECT_EQ(requests[i].m_strMethod, "POST");
            EXPECT_EQ(requests[i].m_strPath, "/track");
            EXPECT_EQ(requests[i].m_strContentType, "text/plain; charset=utf-8");
        }

        // "Fail" is there twice because the server records the refused request as well as the
        // resend. The alias is not among these names, although it was posted too.
        const std::vector<std::string> expected = {
            "Application start", "Ok", "Empty", "Fail", "Fail", "Next"};
        EXPECT_EQ(sentNames(requests), expected) << "the failed event goes again with the next one";
        const std::vector<web::json::value> events = sentEvents(requests);
        ASSERT_FALSE(events.empty());
        // The first event was created inside `init`, before `addSuperProperties`; the last one,
        // "Next", came after it.
        EXPECT_EQ(propertyText(events.front(), "PlugIn Type"), "<missing>");
        EXPECT_EQ(propertyText(events.back(), "PlugIn Type"), "Standalone");
        EXPECT_EQ(propertyText(events.back(), "Screen resolution x"), "-1");
        EXPECT_EQ(propertyText(events.back(), "Screen area (square pixels)"), "18446744073709551615");
        std::vector<web::json::value> names;
        for (const std::string& name : VX::GP::SystemInfo2::getGPUNames())
            names.push_back(web::json::value::string(name));
        // With no GPU this becomes an empty array, so the property must still be present as "[]"
        // and not be missing.
        const web::json::value gpuNames = web::json::value::array(names);
        for (const web::json::value& event : events)
        {
            EXPECT_EQ(propertyText(event, "token"), vx::uret::cfg::defaultConfiguration.token);
            EXPECT_EQ(propertyText(event, "URET version"), "1.3.1");
            EXPECT_EQ(propertyText(event, "OS name"), "linux");
            EXPECT_EQ(propertyText(event, "App flavour"), "Beta");
            EXPECT_EQ(propertyText(event, "App version major"), "4");
            EXPECT_EQ(propertyText(event, "App version build"), "1");
            // The alias request introduces the identifier under "alias"; each event then has to
            // use that same value as its distinct_id.
            EXPECT_EQ(propertyText(event, "distinct_id"), propertyText(alias, "alias"));
            EXPECT_EQ(propertyText(event, "Hashing"), "machine");
            // The machine's own graphics facts, as the foundation library reads them (none on a machine
            // without a graphics device or an EGL driver).
            EXPECT_EQ(propertyText(event, "OpenGL version major"),
                      std::to_string(VX::GP::SystemInfo2::getOpenGLVersion().m_nMajor));
            EXPECT_EQ(propertyText(event, "GPU names"), gpuNames.serialize());
            EXPECT_NE(propertyText(event, "time"), "<missing>");
            EXPECT_NE(propertyText(event, "Session ID"), "<missing>");
            EXPECT_NE(propertyText(event, "Time since app start (seconds)"), "<missing>");
        }
    };
    VX_EXPECT_IN_FRESH_PROCESS(body());
}

TEST_F(UretClient, AnUntrustedServerGetsNothing)
{
    // The endpoint stored by an earlier run is there, but neither server is trusted.
    TlsTestServer stranger(TestCertificate::make());
    // Replaces the host set by `SetUp`. The stranger's certificate is newly made and is not the
    // one in the file `SSL_CERT_FILE` names.
    setEnv("VX_URET_CONFIG_HOST", stranger.getHost().c_str());
    writeString("Mapwright", "uret-configuration", "1 https://" + stranger.getHost() + "/track");
    stranger.setHandler(
        [](const TestRequest&) {
            // Version 9 is higher than the stored 1, so a client that accepted this answer would
            // be caught by the check of the stored endpoint at the end.
            return TestResponse{200, "TrackingServiceURL = x\nVersion = 9\n"};
        });

    const auto body = [&]
    {
        vx::uret::init("Mapwright", VX::GP::VersionNumber{1, 0, 0, 0, false},
                       vx::uret::ApplicationFlavour::Productive, true);
        // Connections are counted even though no request gets through: one for the download, one
        // for the alias sent to the stored endpoint.
        EXPECT_TRUE(VX::GP::Testing::waitUntil([&] { return stranger.getConnectionCount() >= 2; },
                                               std::chrono::seconds(15)))
            << "the download and the alias were tried";
        EXPECT_FALSE(vx::uret::enqueueAndWait(Event("Ok"), nullptr, 500));
        vx::uret::deInit();
        EXPECT_TRUE(stranger.getRequests().empty());
        EXPECT_EQ(readString("Mapwright", "uret-configuration"),
                  "1 https://" + stranger.getHost() + "/track");
    };
    VX_EXPECT_IN_FRESH_PROCESS(body());
}

TEST_F(UretClient, APlainHttpEndpointGetsNothing)
{
    // A plain HTTP listener on the same port number would see the request: the TLS server counts the
    // connections instead, and none may come after the download.
    const std::string file = "TrackingServiceURL = http://" + m_pServer->getHost() + "/track\nVersion = 1\n";
    m_pServer->setHandler([file](const TestRequest&) { return TestResponse{200, file}; });
    const auto body = [&]
    {
        vx::uret::init("Mapwright", VX::GP::VersionNumber{1, 0, 0, 0, false},
                       vx::uret::ApplicationFlavour::Productive, true);
        EXPECT_TRUE(VX::GP::Testing::waitUntil(
            [] { return SingletonWorker::getInstance().getWorker().isRunning(); }, std::chrono::seconds(15)));
        // The http address is stored like any other; the refusal shows only when something is to
        // be sent.
        EXPECT_EQ(readString("Mapwright", "uret-configuration"),
                  "1 http://" + m_pServer->getHost() + "/track");
        EXPECT_FALSE(vx::uret::enqueueAndWait(Event("Ok"), nullptr, 500));
        // Ends once the refused alias has waited out its time.
        vx::uret::deInit();
        EXPECT_EQ(m_pServer->getConnectionCount(), 1u);
        EXPECT_EQ(m_pServer->getRequests().size(), 1u);
    };
    VX_EXPECT_IN_FRESH_PROCESS(body());
}

TEST_F(UretClient, WithoutAHostNothingHappens)
{
    // Set but empty: no host, whatever the build names.
    setEnv("VX_URET_CONFIG_HOST", "");
    const auto body = [&]
    {
        vx::uret::init("Mapwright", VX::GP::VersionNumber{1, 0, 0, 0, false},
                       vx::uret::ApplicationFlavour::Productive, true);
        EXPECT_FALSE(vx::uret::enqueueAndWait(Event("Ok"), nullptr, 15000));
        EXPECT_FALSE(SingletonWorker::getInstance().getWorker().isRunning());
        // The event was dropped, not kept for later, unlike in the opt-out test, where it is
        // queued although nothing sends it.
        EXPECT_TRUE(SingletonWorker::getInstance().getQueue().isEmpty());
        vx::uret::setApplicationOptIn(false);
        // Starts at a value that is neither 0 nor 1, so a read that left it alone could not pass
        // for a stored flag.
        std::int32_t flag = -1;
        EXPECT_TRUE(readInt("Mapwright", "uret-allow-transfer", flag)) << "the opt-in still works";
        EXPECT_EQ(flag, 0);
        vx::uret::deInit();
        EXPECT_EQ(m_pServer->getConnectionCount(), 0u);
    };
    VX_EXPECT_IN_FRESH_PROCESS(body());
}

TEST_F(UretClient, OptingOutQueuesOneEventAndRefusesTheRest)
{
    const auto body = [&]
    {
        // Only the configuration is set up, without `init`, so events stay in the queue and can be
        // counted.
        vx::uret::cfg::setUp("Mapwright");
        EXPECT_TRUE(vx::uret::isApplicationOptedIn());
        const vx::uret::EventQueueManager& queue = SingletonWorker::getInstance().getQueue();
        EXPECT_FALSE(vx::uret::enqueueAndWait(Event("Queued"), nullptr, 0))
            << "a time-out of 0 does not wait";
        EXPECT_EQ(queue.size(), 1u) << "but the event is queued";

        vx::uret::setApplicationOptIn(false);
        // The repeat must not queue a second "Opt out": the queue holds "Queued" and "Opt out",
        // two payloads.
        vx::uret::setApplicationOptIn(false);
        EXPECT_FALSE(vx::uret::isApplicationOptedIn());
        std::vector<web::json::value> payloads = queue.payloads();
        ASSERT_EQ(payloads.size(), 2u);
        EXPECT_EQ(payloads[1].at("event").as_string(), "Opt out");
        std::int32_t flag = -1;
        EXPECT_TRUE(readInt("Mapwright", "uret-allow-transfer", flag));
        EXPECT_EQ(flag, 0);

        EXPECT_FALSE(vx::uret::enqueueAndWait(Event("Refused"), nullptr, 60000));
        EXPECT_EQ(queue.size(), 2u);

        vx::uret::setApplicationOptIn(true);
        EXPECT_TRUE(readInt("Mapwright", "uret-allow-transfer", flag));
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(queue.size(), 2u) << "opting in queues nothing";
        vx::uret::deInit();
        // The automatic end event was left on here, so `deInit` queues it last; the queue can
        // still be read afterwards.
        EXPECT_EQ(queue.payloads().back().at("event").as_string(), "Application end");
    };
    VX_EXPECT_IN_FRESH_PROCESS(body());
}

TEST_F(UretClient, TheMachineIsSurveyedOnlyWhenEventsCanBeSent)
{
    // The survey's OpenGL helper notes each of its runs: the survey ran when the note is there.
    const std::string runs = m_aTemp.file("helper-runs");
    const std::string helper = m_aTemp.file("opengl-version");
    // Each run appends a line, so two runs would leave "run\nrun\n". The doubled backslash leaves
    // the escape for the shell's printf, and the reported version is 4.6.
    VX::GP::Testing::writeWholeFile(helper, "#!/bin/sh\necho run >> '" + runs + "'\nprintf '4.6\\n'\n");
    ::chmod(helper.c_str(), 0755);
    const std::string file = configurationFile();
    m_pServer->setHandler(
        [&](const TestRequest& request) {
            return request.m_strMethod == "GET" ? TestResponse{200, file} : TestResponse{200, "1"};
        });

    struct tCase
    {
        const char* m_strName;
        bool m_bHost;
        /// The stored opt-in flag; -1: never asked.
        std::int32_t m_nStoredOptIn;
        bool m_bSurveyAtStart;
    };
    // The never-asked case has to come first: the cases share one preferences folder, and a flag
    // written for a later case would still be there.
    const tCase cases[] = {
        {"a host, never asked", true, -1, true},
        {"a host, opted in", true, 1, true},
        {"no host", false, 1, false},
        {"a host, opted out", true, 0, false},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.m_strName);
        // Drops the note of the previous case; a missing file is expected to read as empty text.
        std::remove(runs.c_str());
        setEnv("VX_URET_CONFIG_HOST", c.m_bHost ? m_pServer->getHost().c_str() : "");
        if (c.m_nStoredOptIn >= 0)
            writeInt("Mapwright", "uret-allow-transfer", c.m_nStoredOptIn);
        const auto body = [&]
        {
            // Has to precede `init`, which may already run the helper.
            VX::GP::DETAIL::OpenGLVersionOSImpl::setHelper(helper);
            vx::uret::setAutomaticEndEvent(false);
            vx::uret::init("Mapwright", VX::GP::VersionNumber{1, 0, 0, 0, false},
                           vx::uret::ApplicationFlavour::Productive, true);
            EXPECT_EQ(VX::GP::Testing::readWholeFile(runs), c.m_bSurveyAtStart ? "run\n" : "");
            // Opting in surveys the machine when the client can send, once; later events carry its facts.
            vx::uret::setApplicationOptIn(true);
            vx::uret::setApplicationOptIn(true);
            // Opted in from the start, the count stays at one run; opted out, the single run
            // happens at the first opt-in; without a host there is none.
            EXPECT_EQ(VX::GP::Testing::readWholeFile(runs), c.m_bHost ? "run\n" : "");
            if (c.m_bHost)
            {
                EXPECT_TRUE(vx::uret::enqueueAndWait(Event("After"), nullptr, 15000));
            }
            vx::uret::deInit();
            for (const web::json::value& event : sentEvents(m_pServer->getRequests()))
            {
                // The helper's "4.6" is split into major 4 and minor 6.
                EXPECT_EQ(propertyText(event, "OpenGL version major"), "4");
                EXPECT_EQ(propertyText(event, "OpenGL version minor"), "6");
                EXPECT_NE(propertyText(event, "CPU logical cores"), "<missing>");
            }
        };
        VX_EXPECT_IN_FRESH_PROCESS(body());
    }
}

} // namespace UretClientTests
