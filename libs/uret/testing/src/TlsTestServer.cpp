#include "vx/uret/testing/TlsTestServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdlib>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vx::uret::Testing
{
namespace
{

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

/// The most a test request may carry.
constexpr std::size_t s_nMaxRequest = 4 * 1024 * 1024;

// The release function is a template argument, so the deleter holds no state. It has to return
// void, which is why the BIO pointer below uses BIO_free_all: BIO_free returns an int and would
// not fit.
template <class T, void (*tFree)(T*)>
struct tOpenSSLFree
{
    void operator()(T* p) const { tFree(p); }
};
using tKeyPtr = std::unique_ptr<EVP_PKEY, tOpenSSLFree<EVP_PKEY, EVP_PKEY_free>>;
using tCertPtr = std::unique_ptr<X509, tOpenSSLFree<X509, X509_free>>;
using tBioPtr = std::unique_ptr<BIO, tOpenSSLFree<BIO, BIO_free_all>>;

// Builds an extension from OpenSSL's configuration text and appends it. The public key must
// already be set, because the value "hash" is computed from it.
void addExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr)
        throw std::runtime_error("certificate extension");
    // X509_add_ext stores a copy, so the extension built here still has to be freed; -1 appends it
    // at the end.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

std::string bioText(BIO* bio)
{
    char* data = nullptr;
    // The pointer leads into the BIO's own memory and the text has no terminating zero, so it is
    // copied by length while the BIO still exists.
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

// Changes ASCII letters only and so does not depend on the locale.
std::string lowerCase(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace

// The order matters: key and names go in before the extensions, and the signature comes last
// because it covers everything else. Throws when the key, the certificate, an extension or the
// signature cannot be made.
TestCertificate TestCertificate::make()
{
    tKeyPtr key(EVP_EC_gen("P-256"));
    tCertPtr certificate(X509_new());
    if (!key || !certificate)
        throw std::runtime_error("certificate");
    // X.509 counts versions from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(certificate.get(), 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the serial below 2^63, so its DER form needs no leading zero
    // byte; a first byte of 0xff becomes 0x7f.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    // Validity starts an hour in the past, so a small clock difference does not make the
    // certificate "not yet valid", and ends after 24 hours.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject are equal, so a client that trusts this one certificate has the whole
    // chain.
    X509_set_issuer_name(certificate.get(), name);
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(certificate.get(), NID_ext_key_usage, "serverAuth");
    addExtension(certificate.get(), NID_subject_key_identifier, "hash");
    // Clients connect by address, and an address is matched against an IP entry here rather than a
    // DNS name.
    addExtension(certificate.get(), NID_subject_alt_name, "IP:127.0.0.1");
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0)
        throw std::runtime_error("certificate signature");

    TestCertificate result;
    tBioPtr certBio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(certBio.get(), certificate.get());
    result.m_strCertificatePem = bioText(certBio.get());
    tBioPtr keyBio(BIO_new(BIO_s_mem()));
    // Without a cipher or passphrase the key is written unencrypted, so the server can load it
    // without a password callback.
    PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    result.m_strKeyPem = bioText(keyBio.get());
    return result;
}

class TlsTestServer::Impl
{
public:
    // Port 0 lets the system pick a free port, so several servers can run side by side. The
    // acceptor listens from here on, so a client may connect as soon as the object exists.
    explicit Impl(const TestCertificate& certificate)
        : m_aSsl(asio::ssl::context::tls_server),
          m_aAcceptor(m_aIo, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0))
    {
        m_aSsl.use_certificate_chain(asio::buffer(certificate.m_strCertificatePem));
        m_aSsl.use_private_key(asio::buffer(certificate.m_strKeyPem), asio::ssl::context::pem);
        accept();
        // Started last: all members exist by then, and the pending accept gives run() work,
        // without which it would return at once.
        m_thread = std::thread([this] { m_aIo.run(); });
    }

    // stop() makes run() return without waiting for pending operations. The join must follow
    // before any member goes, since a handler that is still running uses them.
    ~Impl()
    {
        m_aIo.stop();
        m_thread.join();
    }

    std::uint16_t port() const { return m_aAcceptor.local_endpoint().port(); }

    // Holds what the asynchronous operations of one connection refer to, so it must live until the
    // last of them ends.
    struct tConnection
    {
        explicit tConnection(asio::io_context& io, asio::ssl::context& ssl) : m_aStream(tcp::socket(io), ssl)
        {
        }
        asio::ssl::stream<tcp::socket> m_aStream;
        // The limit also bounds the head: without a blank line within it, the read fails and the
        // connection is dropped.
        asio::streambuf m_aBuffer{s_nMaxRequest};
        TestRequest m_aRequest;
        // Kept here because asio::buffer does not copy; a local string in answer() would be gone
        // before the write ends.
        std::string m_strAnswer;
    };

    void accept()
    {
        auto connection = std::make_shared<tConnection>(m_aIo, m_aSsl);
        m_aAcceptor.async_accept(connection->m_aStream.lowest_layer(),
                                 [this, connection](const boost::system::error_code& error)
                                 {
                                     if (error)
                                         return;
                                     {
                                         // Counted before the handshake, so a client that rejects
                                         // the certificate still counts as a connection.
                                         std::lock_guard<std::mutex> lock(m_mutex);
                                         ++m_nConnections;
                                     }
                                     handshake(connection);
                                     // Waits for the next client at once; handshake() has only
                                     // started its operation, so connections can overlap on the
                                     // one thread.
                                     accept();
                                 });
    }

    void handshake(const std::shared_ptr<tConnection>& connection)
    {
        connection->m_aStream.async_handshake(asio::ssl::stream_base::server,
                                              [this, connection](const boost::system::error_code& error)
                                              {
                                                  if (!error)
                                                      readHead(connection);
                                              });
    }

    // Reads up to the blank line, parses the request line and two headers, then reads what is left
    // of the body.
    void readHead(const std::shared_ptr<tConnection>& connection)
    {
        asio::async_read_until(
            connection->m_aStream, connection->m_aBuffer, "\r\n\r\n",
            [this, connection](const boost::system::error_code& error, std::size_t)
            {
                if (error)
                    return;
                std::istream in(&connection->m_aBuffer);
                std::string line;
                std::getline(in, line);
                std::istringstream requestLine(line);
                // "POST /track HTTP/1.1" gives "POST" and "/track"; the protocol version stays
                // unread.
                requestLine >> connection->m_aRequest.m_strMethod >> connection->m_aRequest.m_strPath;
                std::size_t contentLength = 0;
                // getline removes the "\n" but leaves the "\r", so the blank line that ends the
                // head reads as "\r".
                while (std::getline(in, line) && line != "\r")
                {
                    const std::size_t colon = line.find(':');
                    if (colon == std::string::npos)
                        continue;
                    // Header names are case-insensitive in HTTP, so they are compared in lower
                    // case.
                    const std::string name = lowerCase(line.substr(0, colon));
                    std::string value = line.substr(colon + 1);
                    value.erase(0, value.find_first_not_of(' '));
                    if (!value.empty() && value.back() == '\r')
                        value.pop_back();
                    if (name == "content-length")
                        contentLength = std::strtoul(value.c_str(), nullptr, 10);
                    else if (name == "content-type")
                        connection->m_aRequest.m_strContentType = value;
                }
                // The read may have gone past the blank line, so what remains after parsing is the
                // start of the body.
                const std::size_t buffered = connection->m_aBuffer.size();
                if (contentLength > s_nMaxRequest)
                    return;
                // With a length of 10 and 4 bytes buffered, 6 are still to be read. When the whole
                // body is there the result is 0 and the read completes without waiting for data.
                const std::size_t missing = contentLength > buffered ? contentLength - buffered : 0;
                asio::async_read(
                    connection->m_aStream, connection->m_aBuffer, asio::transfer_exactly(missing),
                    [this, connection, contentLength](const boost::system::error_code& readError, std::size_t)
                    {
                        if (readError)
                            return;
                        std::string body(contentLength, '\0');
                        std::istream bodyIn(&connection->m_aBuffer);
                        bodyIn.read(body.data(), static_cast<std::streamsize>(contentLength));
                        connection->m_aRequest.m_strBody = body;
                        answer(connection);
                    });
            });
    }

    void answer(const std::shared_ptr<tConnection>& connection)
    {
        tHandler handler;
        {
            // The handler is copied under the lock but called outside it, so it may itself call
            // methods that lock, such as getRequests(). It runs on the server thread, so a slow
            // handler holds up every connection.
            std::lock_guard<std::mutex> lock(m_mutex);
            handler = m_handler;
        }
        const TestResponse response = handler ? handler(connection->m_aRequest) : TestResponse{200, "1"};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Recorded after the handler has run but before the answer is written, so
            // waitForRequests can return while the client is still waiting.
            m_vecRequests.push_back(connection->m_aRequest);
        }
        m_signal.notify_all();
        const char* reason = response.m_nStatus / 100 == 2 ? "OK" : "Error";
        connection->m_strAnswer = "HTTP/1.1 " + std::to_string(response.m_nStatus) + " " + reason + "\r\n";
        // A 204 response has no body in HTTP, so it gets neither a length nor content.
        if (response.m_nStatus != 204)
            connection->m_strAnswer +=
                "Content-Length: " + std::to_string(response.m_strBody.size()) + "\r\n";
        connection->m_strAnswer += "Connection: close\r\n\r\n";
        if (response.m_nStatus != 204)
            connection->m_strAnswer += response.m_strBody;
        asio::async_write(connection->m_aStream, asio::buffer(connection->m_strAnswer),
                          [connection](const boost::system::error_code& error, std::size_t)
                          {
                              if (!error)
                                  connection->m_aStream.async_shutdown(
                                      [connection](const boost::system::error_code&) {});
                          });
    }

    asio::io_context m_aIo;
    asio::ssl::context m_aSsl;
    tcp::acceptor m_aAcceptor;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_signal;
    tHandler m_handler;
    std::vector<TestRequest> m_vecRequests;
    std::size_t m_nConnections = 0;
};

TlsTestServer::TlsTestServer(const TestCertificate& certificate)
    : m_pImpl(std::make_unique<Impl>(certificate))
{
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
TlsTestServer::~TlsTestServer() = default;

std::uint16_t TlsTestServer::getPort() const
{
    return m_pImpl->port();
}

std::string TlsTestServer::getHost() const
{
    return "127.0.0.1:" + std::to_string(getPort());
}

// A request whose handler has already been copied keeps the old one.
void TlsTestServer::setHandler(tHandler handler)
{
    std::lock_guard<std::mutex> lock(m_pImpl->m_mutex);
    m_pImpl->m_handler = std::move(handler);
}

// Counts all requests since construction, not since the last call. Returns at once when enough are
// there, and false when the time runs out first.
bool TlsTestServer::waitForRequests(std::size_t count, int seconds)
{
    std::unique_lock<std::mutex> lock(m_pImpl->m_mutex);
    return m_pImpl->m_signal.wait_for(lock, std::chrono::seconds(seconds),
                                      [&] { return m_pImpl->m_vecRequests.size() >= count; });
}

// Returns a copy, so the caller can read it while further requests arrive.
std::vector<TestRequest> TlsTestServer::getRequests() const
{
    std::lock_guard<std::mutex> lock(m_pImpl->m_mutex);
    return m_pImpl->m_vecRequests;
}

std::size_t TlsTestServer::getConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_pImpl->m_mutex);
    return m_pImpl->m_nConnections;
}

} // namespace vx::uret::Testing
