/*
 * Computes MD5, SHA-1 or SHA-256 digests through OpenSSL's EVP interface, raw or as lowercase hex
 * text. The getHash overloads build on getHashBinary, and an empty result means an unsupported
 * type or a failed digest step.
 */
#include "vx/gp/Hash.h"

#include <openssl/evp.h>

#include <memory>

namespace VX::GP
{
namespace
{

const EVP_MD* digestFor(HASH::eHashType type)
{
    switch (type)
    {
    case HASH::eHashMD5:
        return EVP_md5();
    case HASH::eHashSHA1:
        return EVP_sha1();
    case HASH::eHashSHA256:
        return EVP_sha256();
    default:
        return nullptr;
    }
}

// Frees the context on every way out of getHashBinary, early returns included.
struct ContextDeleter
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

std::vector<unsigned char> HASH::getHashBinary(const void* data, std::size_t length, eHashType type)
{
    const EVP_MD* digest = digestFor(type);
    if (digest == nullptr)
        return {};
    // Null data is hashed as an empty range, which still gives a full-length digest rather than an
    // empty result.
    if (data == nullptr)
        length = 0;

    // One update over the whole range: EVP takes a size_t, so large ranges are not cut at 4 GiB.
    const std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    std::vector<unsigned char> result(static_cast<std::size_t>(EVP_MD_get_size(digest)));
    unsigned int written = 0;
    if (!context || EVP_DigestInit_ex(context.get(), digest, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), data, length) != 1 ||
        EVP_DigestFinal_ex(context.get(), result.data(), &written) != 1)
        return {};
    result.resize(written);
    return result;
}

std::string HASH::getHash(const void* data, std::size_t length, eHashType type)
{
    static const char s_hexDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : getHashBinary(data, length, type))
    {
        // The high half goes first: 0xA7 becomes "a7", so a 20-byte SHA-1 digest gives 40
        // characters.
        text += s_hexDigits[byte >> 4];
        text += s_hexDigits[byte & 0x0F];
    }
    return text;
}

std::string HASH::getHash(const std::string& text, eHashType type)
{
    return getHash(text.data(), text.size(), type);
}

} // namespace VX::GP
