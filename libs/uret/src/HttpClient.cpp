#include "HttpClient.h"

#include <cpprest/http_client.h>
#include <cpprest/uri.h>

#include <mutex>
#include <thread>
#include <vector>

namespace vx::uret
{

/// Hands the outcome of a request to `completion`: (true, body) for a 2xx answer, (false, error text)
/// for any other answer or a failed transfer; a cancelled request calls nothing.
pplx::task<void> processResponse(pplx::task<web::http::http_response> response, Completion completion)
{
    return response
        .then(
            [](const web::http::http_response& answer)
            {
                const web::http::status_code status = answer.status_code();
                if (status < 200 || status > 299)
                    throw web::http::http_exception(HttpClient::s_strStatusError);
                return answer.extract_vector();
            })
        .then(
            [completion](const pplx::task<std::vector<unsigned char>>& body)
            {
                bool success = false;
                std::string message;
                try
                {
                    const std::vector<unsigned char> bytes = body.get();
                    success = true;
                    message.assign(bytes.begin(), bytes.end());
                }
                catch (const pplx::task_canceled&)
                {
                    return;
                }
                catch (const std::exception& error)
                {
                    // The library reports connection, name, TLS and transfer failures as HTTP errors.
                    message = error.what();
                }
                if (completion)
                    completion(success, message);
            });
}

class HttpClient::Impl
{
public:
    /// Issues a request under the current cancellation token and keeps its chain as the last task.
    void issue(const std::string& url, const web::http::method& method, const std::string* body,
               Completion completion)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        web::http::client::http_client_config config;
        config.set_validate_certificates(true);
        auto client = std::make_shared<web::http::client::http_client>(web::uri(url), config);
        const pplx::cancellation_token token = m_cancellationSource.get_token();
        pplx::task<web::http::http_response> response =
            body != nullptr ? client->request(method, std::string(), *body, s_strContentType, token)
                            : client->request(method, std::string(), token);
        // The client object lives until its answer has been handled.
        m_lastTask = processResponse(response, std::move(completion)).then([client] {});
        m_bHasLastTask = true;
    }

    void cancelAndReset(std::chrono::system_clock::time_point deadline)
    {
        while (std::chrono::system_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pplx::task<void> last;
        bool hasLast = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_cancellationSource.cancel();
            m_cancellationSource = pplx::cancellation_token_source();
            last = m_lastTask;
            hasLast = m_bHasLastTask;
        }
        if (!hasLast)
            return;
        try
        {
            last.wait();
        }
        catch (const std::exception&)
        {
            // The outcome was handed to the completion, or the request was cancelled.
        }
    }

private:
    std::mutex m_mutex;
    pplx::cancellation_token_source m_cancellationSource;
    pplx::task<void> m_lastTask;
    bool m_bHasLastTask = false;
};

namespace
{

void issueIfUsable(HttpClient::Impl& impl, const std::string& url, const web::http::method& method,
                   const std::string* body, Completion completion)
{
    if (!HttpClient::isUsableUrl(url))
        return;
    try
    {
        impl.issue(url, method, body, std::move(completion));
    }
    catch (const std::exception&)
    {
        // A request the library refuses to start is not issued, like one to an unusable URL.
    }
}

} // namespace

HttpClient::HttpClient() : m_pImpl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

bool HttpClient::isUsableUrl(const std::string& url)
{
    try
    {
        if (!web::uri::validate(url))
            return false;
        const web::uri parsed(url);
        return parsed.scheme() == "https" && !parsed.host().empty();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void HttpClient::get(const std::string& url, Completion completion)
{
    issueIfUsable(*m_pImpl, url, web::http::methods::GET, nullptr, std::move(completion));
}

void HttpClient::post(const std::string& url, const std::string& body, Completion completion)
{
    issueIfUsable(*m_pImpl, url, web::http::methods::POST, &body, std::move(completion));
}

void HttpClient::cancelAndReset(std::chrono::system_clock::time_point deadline)
{
    m_pImpl->cancelAndReset(deadline);
}

} // namespace vx::uret
