/*
 * Holds a URL as checked text and converts between file names and "file:" URLs. Going in, a name
 * becomes an absolute POSIX path whose bytes are escaped where needed. Coming back, the URL loses
 * its scheme, query, fragment and host, is unescaped and is turned into the colon form that
 * FileName takes. The create methods clear the stored URL first, so a failed call leaves it empty
 * instead of keeping the old one.
 */
#include "vx/gp/URI.h"

#include "FileText.h"
#include "linux/PathOSImpl.h"

#include <cstring>

namespace VX::GP
{
namespace
{

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Only right for 'A' to 'F' at this point, so callers test the character with isHexDigit
    // first.
    return c - 'A' + 10;
}

/// Whether the text can stand as a URL: printable ASCII without space and the characters URLs never hold
/// unescaped, every '%' starting a two-digit escape.
bool isUrlText(const std::string& text)
{
    if (text.empty())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", int(c)) != nullptr)
            return false;
        if (c == '%' && (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])))
            return false;
    }
    return true;
}

/// Escapes every byte of a POSIX path that may not stand in a URL path as it is.
std::string escapePath(const std::string& path)
{
    static const char* const s_strKeep = "-._~!$&'()*+,;=:@/";
    static const char* const s_strHex = "0123456789ABCDEF";
    std::string out;
    for (char ch : path)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // The test for zero is needed because strchr also finds the terminator of s_strKeep, which
        // would let a zero byte through unescaped.
        if (alnum || (c != 0 && std::strchr(s_strKeep, int(c)) != nullptr))
            out += ch;
        else
        {
            out += '%';
            // The high half comes first: a space, 0x20, becomes "%20".
            out += s_strHex[c >> 4];
            out += s_strHex[c & 0x0F];
        }
    }
    return out;
}

} // namespace

URI::URI(const std::string& url)
{
    createCanonicalLocation(url);
}

URI::URI(const FileName& name)
{
    createFileLocation(name);
}

bool URI::createFileLocation(const FileName& name)
{
    m_strURL.clear();
    std::string posix = name.getPosixPath(true);
    if (posix.empty())
        return false;
    if (posix.front() != '/')
    {
        std::string cwd;
        if (!DETAIL::PathOSImpl::currentFolder(cwd))
            return false;
        posix = cwd + (cwd.back() == '/' ? "" : "/") + posix;
    }
    // A closing '/' marks everything that is not a plain file as a folder.
    if (name.getMode() != FileName::eModeFile && posix.back() != '/')
        posix += '/';
    m_strURL = "file://" + escapePath(posix);
    return true;
}

bool URI::createCanonicalLocation(const CharSequence<char>& text)
{
    m_strURL.clear();
    const std::string url = text.toString();
    if (!isUrlText(url))
        return false;
    m_strURL = url;
    return true;
}

bool URI::getFileNameString(std::string& out) const
{
    if (m_strURL.size() < 5 || !DETAIL::equalsNoCase(m_strURL.substr(0, 5), "file:"))
        return false;
    std::string rest = m_strURL.substr(5);
    // Cut before unescaping, so that a '?' or '#' escaped inside a file name survives as part of
    // the name.
    const std::size_t end = rest.find_first_of("?#");
    if (end != std::string::npos)
        rest.erase(end);
    if (rest.compare(0, 2, "//") == 0)
    {
        const std::size_t slash = rest.find('/', 2);
        // For "//localhost/tmp/a" the slash is at 11, so 9 characters from position 2 give
        // "localhost". An empty host also means this machine; other hosts have no local path.
        const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && host != "localhost")
            return false;
        rest = slash == std::string::npos ? std::string("/") : rest.substr(slash);
    }
    if (rest.empty() || rest.front() != '/')
        return false;

    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i)
    {
        if (rest[i] == '%' && i + 2 < rest.size() && isHexDigit(rest[i + 1]) && isHexDigit(rest[i + 2]))
        {
            // Each escape is decoded once and its result is not looked at again: "%2541" gives
            // "%41", not "A".
            path += char(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
            i += 2;
        }
        else
            path += rest[i];
    }
    // "%00" passes the URL check but cannot be part of a POSIX path.
    if (path.find('\0') != std::string::npos)
        return false;
    const std::string colon = FileName::POSIX2HFSPath(path);
    if (colon.empty())
        return false;
    out = colon;
    return true;
}

bool URI::getFileName(FileName& name) const
{
    std::string colon;
    if (!getFileNameString(colon))
        return false;
    name.setFull(colon);
    return true;
}

} // namespace VX::GP
