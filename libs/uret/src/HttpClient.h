#pragma once

#include "EventQueueManager.h"

#include <chrono>
#include <memory>
#include <string>

namespace vx::uret
{

/// The HTTPS requests of the tracking client, each issued under one cancellation source so that
/// shutdown can cancel whatever is in flight. Certificates and host names are verified. Completions run
/// on the HTTP library's threads: (true, body) for a 2xx answer, (false, error text) for any other answer
/// or a failed transfer, nothing for a cancelled request.
class HttpClient
{
public:
    static constexpr const char* s_strContentType = "text/plain; charset=utf-8";
    static constexpr const char* s_strStatusError = "HTTP status code not in 2xx range";

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Whether `url` may be requested: an absolute "https" URL with a host. Plain "http" is refused so
    /// that usage data never travels in clear.
    static bool isUsableUrl(const std::string& url);

    /// A GET of `url`; returns at once. An unusable URL issues nothing and calls nothing.
    void get(const std::string& url, Completion completion);
    /// A POST of `body` to `url` exactly; returns at once. An unusable URL issues nothing and calls
    /// nothing.
    void post(const std::string& url, const std::string& body, Completion completion);
    /// Lets requests run until `deadline` (in steps of 10 ms), then cancels the rest and waits until the
    /// last one issued has ended.
    void cancelAndReset(std::chrono::system_clock::time_point deadline);

    class Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
};

} // namespace vx::uret
