#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vx::uret::Testing
{

/// A self-signed certificate for 127.0.0.1 made at run time, with its key, both in PEM.
struct TestCertificate
{
    std::string m_strCertificatePem;
    std::string m_strKeyPem;

    static TestCertificate make();
};

/// One request as the server read it.
struct TestRequest
{
    std::string m_strMethod;
    std::string m_strPath;
    std::string m_strContentType;
    std::string m_strBody;
};

struct TestResponse
{
    int m_nStatus = 200;
    std::string m_strBody;
};

/// An HTTPS server on 127.0.0.1 (a port of the system's choice) that records each request and answers
/// it through a handler the test sets; one connection at a time, each closed after its answer.
class TlsTestServer
{
public:
    using tHandler = std::function<TestResponse(const TestRequest&)>;

    explicit TlsTestServer(const TestCertificate& certificate);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    std::uint16_t getPort() const;
    /// "127.0.0.1:<port>".
    std::string getHost() const;
    void setHandler(tHandler handler);

    /// Waits until at least `count` requests were read; false after `seconds`.
    bool waitForRequests(std::size_t count, int seconds = 15);
    std::vector<TestRequest> getRequests() const;
    /// Connections accepted, whether or not a request came through.
    std::size_t getConnectionCount() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
};

} // namespace vx::uret::Testing
