#include "Configuration.h"
#include "Json.h"
#include "SingletonWorker.h"
#include "TlsTestServer.h"
#include "UretTesting.h"
#include "vx/gp/testing/FreshProcess.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/uret/Uret.h"

#include <gtest/gtest.h>

#include <boost/beast/core/detail/base64.hpp>

namespace UretClientTests
{
namespace
{

using vx::uret::Event;
using vx::uret::DETAIL::SingletonWorker;
using vx::uret::Testing::TestCertificate;
using vx::uret::Testing::TestRequest;
using vx::uret::Testing::TestResponse;
using vx::uret::Testing::TlsTestServer;

web::json::value decodeBody(const std::string& body)
{
    const std::string prefix = "ip=1&data=";
    if (body.compare(0, prefix.size(), prefix) != 0)
        return web::json::value::null();
    const std::string encoded = body.substr(prefix.size());
    std::string decoded(boost::beast::detail::base64::decoded_size(encoded.size()), '\0');
    decoded.resize(
        boost::beast::detail::base64::decode(decoded.data(), encoded.data(), encoded.size()).first);
    return web::json::value::parse(decoded);
}

std::string property(const web::json::value& event, const std::string& name)
{
    web::json::value value;
    if (!vx::uret::json::getProperty(event, name, value))
        return "<missing>";
    return value.is_string() ? value.as_string() : value.serialize();
}

/// The events of every batch request, in the order they arrived.
std::vector<web::json::value> sentEvents(const std::vector<TestRequest>& requests)
{
    std::vector<web::json::value> events;
    for (const TestRequest& request : requests)
    {
        const web::json::value body = decodeBody(request.m_strBody);
        if (body.is_array())
            events.insert(events.end(), body.as_array().begin(), body.as_array().end());
    }
    return events;
}

std::vector<std::string> sentNames(const std::vector<TestRequest>& requests)
{
    std::vector<std::string> names;
    for (const web::json::value& event : sentEvents(requests))
        names.push_back(event.at("event").as_string());
    return names;
}

/// A loopback HTTPS configuration server and tracking endpoint, trusted unless a test says otherwise;
/// the client finds it through `VX_URET_CONFIG_HOST`. The client's process-wide state makes each test
/// run its body in a fresh process.
class UretClient : public vx::uret::Testing::UretPreferencesFixture
{
protected:
    void SetUp() override
    {
        UretPreferencesFixture::SetUp();
        m_aCertificate = TestCertificate::make();
        VX::GP::Testing::writeWholeFile(m_aTemp.file("trusted.pem"), m_aCertificate.m_strCertificatePem);
        setEnv("SSL_CERT_FILE", m_aTemp.file("trusted.pem").c_str());
        setEnv("https_proxy", nullptr);
        m_pServer = std::make_unique<TlsTestServer>(m_aCertificate);
        setEnv("VX_URET_CONFIG_HOST", m_pServer->getHost().c_str());
    }

    void TearDown() override
    {
        m_pServer.reset();
        UretPreferencesFixture::TearDown();
    }

    std::string trackUrl() const { return "https://" + m_pServer->getHost() + "/track"; }

    std::string configurationFile() const { return "TrackingServiceURL = " + trackUrl() + "\nVersion = 1\n"; }

    TestCertificate m_aCertificate;
    std::unique_ptr<TlsTestServer> m_pServer;
};

} // namespace

TEST_F(UretClient, SendsOverHttpsEndToEnd)
{
    std::atomic<int> failures{1};
    const std::string file = configurationFile();
    m_pServer->setHandler(
        [&](const TestRequest& request)
        {
            if (request.m_strMethod == "GET")
                return request.m_strPath == "/tracking.cfg" ? TestResponse{200, file} : TestResponse{404, ""};
            std::vector<std::string> names = sentNames({request});
            if (std::find(names.begin(), names.end(), "Fail") != names.end() && failures-- > 0)
                return TestResponse{500, "no"};
            if (std::find(names.begin(), names.end(), "Empty") != names.end())
                return TestResponse{204, ""};
            return TestResponse{200, "1"};
        });

    const auto body = [&]
    {
        vx::uret::setAutomaticEndEvent(false);
        vx::uret::init("Mapwright", VX::GP::VersionNumber{4, 3, 2, 1, false},
                       vx::uret::ApplicationFlavour::Beta, true);
        EXPECT_TRUE(vx::uret::enqueueAndWait(Event("Ok"), nullptr, 15000));
        EXPECT_EQ(readString("Mapwright", "uret-configuration"), "1 " + trackUrl());
        EXPECT_TRUE(vx::uret::enqueueAndWait(Event("Empty"), nullptr, 15000)) << "an empty 204 is a success";
        EXPECT_FALSE(vx::uret::enqueueAndWait(Event("Fail"), nullptr, 15000));
        EXPECT_TRUE(vx::uret::enqueueAndWait(Event("Next"), nullptr, 15000));
        vx::uret::deInit();
        EXPECT_FALSE(SingletonWorker::getInstance().getWorker().isRunning());

        const std::vector<TestRequest> requests = m_pServer->getRequests();
        ASSERT_GE(requests.size(), 3u);
        EXPECT_EQ(requests[0].m_strMethod, "GET");
        EXPECT_EQ(requests[0].m_strPath, "/tracking.cfg");
        const web::json::value alias = decodeBody(requests[1].m_strBody);
        ASSERT_TRUE(alias.is_object());
        EXPECT_EQ(alias.at("event").as_string(), "$create_alias");
        EXPECT_EQ(alias.at("properties").size(), 3u);
        EXPECT_NE(property(alias, "alias"), "<missing>");
        EXPECT_NE(property(alias, "distinct_id"), "<missing>");
        EXPECT_EQ(property(alias, "token"), vx::uret::cfg::defaultConfiguration.token);
        for (std::size_t i = 1; i < requests.size(); ++i)
        {
            EXPECT_EQ(requests[i].m_strMethod, "POST");
            EXPECT_EQ(requests[i].m_strPath, "/track");
            EXPECT_EQ(requests[i].m_strContentType, "text/plain; charset=utf-8");
        }

        const std::vector<std::string> expected = {
            "Application start", "Ok", "Empty", "Fail", "Fail", "Next"};
        EXPECT_EQ(sentNames(requests), expected) << "the failed event goes again with the next one";
        for (const web::json::value& event : sentEvents(requests))
        {
            EXPECT_EQ(property(event, "token"), vx::uret::cfg::defaultConfiguration.token);
            EXPECT_EQ(property(event, "URET version"), "1.3.1");
            EXPECT_EQ(property(event, "OS name"), "linux");
            EXPECT_EQ(property(event, "App flavour"), "Beta");
            EXPECT_EQ(property(event, "App version major"), "4");
            EXPECT_EQ(property(event, "App version build"), "1");
            EXPECT_EQ(property(event, "distinct_id"), property(alias, "alias"));
            EXPECT_EQ(property(event, "Hashing"), "machine");
            EXPECT_EQ(property(event, "OpenGL version major"), "0");
            EXPECT_EQ(property(event, "GPU names"), "[]");
            EXPECT_NE(property(event, "time"), "<missing>");
            EXPECT_NE(property(event, "Session ID"), "<missing>");
            EXPECT_NE(property(event, "Time since app start (seconds)"), "<missing>");
        }
    };
    VX_EXPECT_IN_FRESH_PROCESS(body());
}

TEST_F(UretClient, AnUntrustedServerGetsNothing)
{
    // The endpoint stored by an earlier run is there, but neither server is trusted.
    TlsTestServer stranger(TestCertificate::make());
    setEnv("VX_URET_CONFIG_HOST", stranger.getHost().c_str());
    writeString("Mapwright", "uret-configuration", "1 https://" + stranger.getHost() + "/track");
    stranger.setHandler(
        [](const TestRequest&) {
            return TestResponse{200, "TrackingServiceURL = x\nVersion = 9\n"};
        });

    const auto body = [&]
    {
        vx::uret::init("Mapwright", VX::GP::VersionNumber{1, 0, 0, 0, false},
                       vx::uret::ApplicationFlavour::Productive, true);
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

TEST_F(UretClient, WithoutAHostNothingHappens)
{
    setEnv("VX_URET_CONFIG_HOST", nullptr);
    const auto body = [&]
    {
        vx::uret::init("Mapwright", VX::GP::VersionNumber{1, 0, 0, 0, false},
                       vx::uret::ApplicationFlavour::Productive, true);
        EXPECT_FALSE(vx::uret::enqueueAndWait(Event("Ok"), nullptr, 15000));
        EXPECT_FALSE(SingletonWorker::getInstance().getWorker().isRunning());
        EXPECT_TRUE(SingletonWorker::getInstance().getQueue().isEmpty());
        vx::uret::setApplicationOptIn(false);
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
        vx::uret::cfg::setUp("Mapwright");
        EXPECT_TRUE(vx::uret::isApplicationOptedIn());
        const vx::uret::EventQueueManager& queue = SingletonWorker::getInstance().getQueue();
        EXPECT_FALSE(vx::uret::enqueueAndWait(Event("Queued"), nullptr, 0))
            << "a time-out of 0 does not wait";
        EXPECT_EQ(queue.size(), 1u) << "but the event is queued";

        vx::uret::setApplicationOptIn(false);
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
        EXPECT_EQ(queue.payloads().back().at("event").as_string(), "Application end");
    };
    VX_EXPECT_IN_FRESH_PROCESS(body());
}

} // namespace UretClientTests
