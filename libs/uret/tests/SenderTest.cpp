/*
 * Sends events through the real HTTP client and worker thread to a loopback HTTPS server, then
 * checks the requests, the callbacks and what stays in the queue. The fixture points the
 * environment at the server's certificate, and the worker tests store the server's url as the
 * configured endpoint before they start the worker. Callbacks and requests arrive on other
 * threads, so the tests wait for them and stop the worker before they compare results. The last
 * test uses the queue alone.
 */
#include "AsyncHttpResult.h"
#include "Configuration.h"
#include "EventQueueManager.h"
#include "HttpClient.h"
#include "Json.h"
#include "WorkerThread.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/uret/testing/TlsTestServer.h"
#include "vx/uret/testing/TrackingBodies.h"
#include "vx/uret/testing/UretTesting.h"

#include <gtest/gtest.h>

namespace SenderTests
{
namespace
{

namespace cfg = vx::uret::cfg;
using vx::uret::AsyncHttpResult;
using vx::uret::Event;
using vx::uret::EventQueueManager;
using vx::uret::HttpClient;
using vx::uret::WorkerThread;
using vx::uret::Testing::decodeBody;
using vx::uret::Testing::propertyText;
using vx::uret::Testing::TestCertificate;
using vx::uret::Testing::TestRequest;
using vx::uret::Testing::TestResponse;
using vx::uret::Testing::TlsTestServer;

// Throws when the event has no name or the name is not a string.
std::string eventName(const web::json::value& event)
{
    return event.at("event").as_string();
}

/// The trusted server, with the client's configuration key set.
class UretSender : public vx::uret::Testing::TrustedServerFixture
{
protected:
    void SetUp() override
    {
        // The preferences must be in place before the configuration is set up on them; TearDown
        // goes the other way round.
        TrustedServerFixture::SetUp();
        cfg::setUp("Mapwright");
    }

    void TearDown() override
    {
        cfg::deInit();
        TrustedServerFixture::TearDown();
    }

    /// The outcome of one request of `http`.
    static std::pair<bool, std::string> await(const std::function<void(vx::uret::Completion)>& issue)
    {
        const auto result = std::make_shared<AsyncHttpResult>();
        issue(vx::uret::asyncCompletionCallback(result));
        // Blocks until the callback has run or the wait expires, which turns the asynchronous
        // request into a plain return value.
        result->waitForResult(15000);
        return {result->getSuccess(), result->getMessage()};
    }
};

} // namespace

TEST_F(UretSender, AnswersBecomeOutcomes)
{
    HttpClient http;
    // The path selects the answer, so one server covers all three outcomes.
    m_pServer->setHandler(
        [](const TestRequest& request)
        {
            if (request.m_strPath == "/empty")
                return TestResponse{204, ""};
            if (request.m_strPath == "/fail")
                return TestResponse{500, "went wrong"};
            return TestResponse{200, "1"};
        });
    const std::string base = "https://" + m_pServer->getHost();
    EXPECT_EQ(await([&](auto done) { http.post(base + "/ok", "x", done); }),
              std::make_pair(true, std::string("1")));
    // A 204 is a success with an empty message.
    EXPECT_EQ(await([&](auto done) { http.post(base + "/empty", "x", done); }),
              std::make_pair(true, std::string()));
    // The message is the client's own text; the body "went wrong" is not passed on.
    EXPECT_EQ(await([&](auto done) { http.post(base + "/fail", "x", done); }),
              std::make_pair(false, std::string("HTTP status code not in 2xx range")));
    // The server records a request before it answers, so all three are already there. The first is
    // the one to /ok.
    ASSERT_TRUE(m_pServer->waitForRequests(3));
    const TestRequest first = m_pServer->getRequests().front();
    EXPECT_EQ(first.m_strMethod, "POST");
    EXPECT_EQ(first.m_strContentType, "text/plain; charset=utf-8");
    EXPECT_EQ(first.m_strBody, "x");
}

TEST_F(UretSender, UnusableUrlsIssueNothing)
{
    // In turn: no scheme, plain http, an empty host, a foreign scheme and an empty string. Only
    // the https url of the running server is accepted below.
    for (const char* url : {"nothing", "http://127.0.0.1:1/track", "https:///track", "ftp://127.0.0.1/x", ""})
        EXPECT_FALSE(HttpClient::isUsableUrl(url)) << url;
    EXPECT_TRUE(HttpClient::isUsableUrl(trackUrl()));

    HttpClient http;
    bool called = false;
    http.post("http://" + m_pServer->getHost() + "/track", "x",
              [&](bool, const std::string&) { called = true; });
    // A request that does go out afterwards: the refused one would have connected first.
    EXPECT_TRUE(await([&](auto done) { http.post(trackUrl(), "y", done); }).first);
    // A refused url is dropped silently: the callback does not run, not even to report a failure.
    EXPECT_FALSE(called);
    // The single connection belongs to the second request.
    EXPECT_EQ(m_pServer->getConnectionCount(), 1u);
}

TEST_F(UretSender, AnUntrustedCertificateFails)
{
    // Makes its own certificate, which is not in the file that SSL_CERT_FILE names.
    TlsTestServer stranger(TestCertificate::make());
    HttpClient http;
    const auto outcome =
        await([&](auto done) { http.post("https://" + stranger.getHost() + "/track", "x", done); });
    EXPECT_FALSE(outcome.first);
    // The failure must come from the refused certificate; a timeout would also give false and hide
    // a client that never checked.
    EXPECT_NE(outcome.second, "Timeout expired");
    // The handshake fails before any HTTP data is sent, so the server has a connection but no
    // request.
    EXPECT_TRUE(stranger.getRequests().empty());
}

TEST_F(UretSender, BatchesOfFiftyAfterTheAlias)
{
    // Version 1 is above the default 0, so the url takes effect. The empty token does not matter,
    // because the built-in one is used on loading.
    cfg::updateIfNewer({trackUrl(), "", 1});
    EventQueueManager queue;
    HttpClient http;
    // All events are queued before the worker starts; otherwise the batch sizes would depend on
    // timing.
    for (int i = 0; i < 120; ++i)
    {
        Event event("E" + std::to_string(i));
        event["n"] = std::int64_t(i);
        queue.enqueue(event, nullptr, false, nullptr);
    }
    // Declared after the queue and the client it refers to, so it is destroyed before them.
    WorkerThread worker(queue, http);
    worker.start();
    // One request for the alias and three batches, since 120 = 50 + 50 + 20.
    ASSERT_TRUE(m_pServer->waitForRequests(4));
    worker.stop();

    const std::vector<TestRequest> requests = m_pServer->getRequests();
    ASSERT_EQ(requests.size(), 4u);
    const web::json::value alias = decodeBody(requests[0].m_strBody);
    ASSERT_TRUE(alias.is_object()) << "the alias event is a single object";
    EXPECT_EQ(eventName(alias), "$create_alias");
    // Exactly alias, distinct_id and token, so no further property is sent with it.
    EXPECT_EQ(alias.at("properties").size(), 3u);
    // The lasting id is sent as the alias, and the newly made ALIAS value as the distinct id.
    EXPECT_EQ(propertyText(alias, "alias").substr(0, 3), "UID");
    EXPECT_EQ(propertyText(alias, "distinct_id").substr(0, 5), "ALIAS");
    EXPECT_EQ(propertyText(alias, "token"), cfg::defaultConfiguration.token);

    const std::size_t sizes[] = {50, 50, 20};
    // Runs on across the batches, so it checks the order of all 120 events and that none is lost
    // or sent twice.
    int next = 0;
    for (std::size_t r = 1; r < 4; ++r)
    {
        EXPECT_EQ(requests[r].m_strPath, "/track");
        EXPECT_EQ(requests[r].m_strContentType, "text/plain; charset=utf-8");
        const web::json::value batch = decodeBody(requests[r].m_strBody);
        ASSERT_TRUE(batch.is_array());
        // Request 0 is the alias, so request r carries batch r - 1.
        ASSERT_EQ(batch.size(), sizes[r - 1]);
        for (const web::json::value& event : batch.as_array())
        {
            EXPECT_EQ(eventName(event), "E" + std::to_string(next++));
            EXPECT_EQ(propertyText(event, "token"), cfg::defaultConfiguration.token);
        }
    }
    EXPECT_TRUE(queue.isEmpty());
}

TEST_F(UretSender, AFailedBatchReturnsItsPersistentEvents)
{
    cfg::updateIfNewer({trackUrl(), "", 1});
    m_pServer->setHandler(
        [](const TestRequest& request) {
            // Only batches are arrays, so the alias event gets the default answer and just the
            // batch is refused with 500.
            return decodeBody(request.m_strBody).is_array() ? TestResponse{500, ""} : TestResponse{};
        });
    EventQueueManager queue;
    HttpClient http;
    std::mutex mutex;
    std::vector<std::pair<std::string, bool>> calls;
    for (const char* name : {"A", "B", "Dropped", "C"})
    {
        // The second argument of Event makes it persistent, which holds here for all but
        // "Dropped". The callback keeps its own copy of the name, because it runs after the loop
        // has ended.
        queue.enqueue(Event(name, std::string(name) != "Dropped"), nullptr, false,
                      [&, name = std::string(name)](bool success, const std::string&)
                      {
                          // The callbacks run while the test thread polls the same vector.
                          std::lock_guard<std::mutex> lock(mutex);
                          calls.emplace_back(name, success);
                      });
    }
    WorkerThread worker(queue, http);
    worker.start();
    // Waits for the callbacks rather than the requests, since a request is recorded before the
    // client knows its outcome.
    ASSERT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            std::lock_guard<std::mutex> lock(mutex);
            return calls.size() == 4;
        },
        std::chrono::seconds(15)));
    worker.stop();

    // Every event of the failed batch is reported as failed, in queue order, including those that
    // go back into the queue.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"A", false}, {"B", false}, {"Dropped", false}, {"C", false}};
    EXPECT_EQ(calls, expected);
    const std::vector<web::json::value> left = queue.payloads();
    // A, B and C return in their old order, and only the event that is not persistent is gone.
    ASSERT_EQ(left.size(), 3u);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        EXPECT_EQ(eventName(left[i]), std::string(1, "ABC"[i]));
        // The token is added for sending only; events that come back must not carry it.
        EXPECT_EQ(propertyText(left[i], "token"), "<missing>");
    }
}

TEST(UretQueue, AFullQueueDropsTheOldest)
{
    EventQueueManager queue;
    std::vector<std::string> outcomes;
    for (int i = 0; i < 1001; ++i)
        queue.enqueue(Event("E" + std::to_string(i)), nullptr, false,
                      [&outcomes, i](bool success, const std::string& message)
                      { outcomes.push_back(std::to_string(i) + (success ? " ok " : " failed ") + message); });
    // The queue holds 1000 events, so the 1001st pushes out E0. Its callback runs inside enqueue,
    // which is why the test can compare without waiting.
    EXPECT_EQ(outcomes, std::vector<std::string>{"0 failed Queue full"});
    EXPECT_EQ(queue.size(), 1000u);
    EXPECT_EQ(eventName(queue.payloads().front()), "E1");
    // A batch takes at most 50 events and removes them from the queue: 1000 - 50 = 950.
    EXPECT_EQ(queue.takeBatch().size(), 50u);
    EXPECT_EQ(queue.size(), 950u);
}

} // namespace SenderTests
