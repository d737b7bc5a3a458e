#pragma once

#include "vx/gp/CharSequence.h"
#include "vx/gp/FileName.h"

#include <string>

namespace VX::GP
{

/// A URL, as file dialogs, drag and drop and open requests hand them over, and its conversion to and
/// from file names. Only "file" URLs on this computer lead to file names.
class URI
{
public:
    URI() = default;
    /// Wraps URL text; text that is no URL leaves the object without one.
    explicit URI(const std::string& url);
    explicit URI(const FileName& name);
    URI(const URI&) = delete;
    URI& operator=(const URI&) = delete;

    /// A file URL for the name (a folder URL, ending with '/', for a folder); false when the name has no
    /// POSIX path.
    bool createFileLocation(const FileName& name);
    /// A URL from UTF-8 text; false when the text is no URL (control or space characters, characters
    /// that URLs never hold unescaped, or a broken %-escape).
    bool createCanonicalLocation(const CharSequence<char>& text);

    bool empty() const { return m_strURL.empty(); }
    /// The URL's text; empty without a URL.
    std::string get() const { return m_strURL; }
    /// The colon form of a file URL's path (a folder URL gives a closing ':'); false without a URL, for
    /// another scheme or host, or when the decoded path holds a NUL byte.
    bool getFileNameString(std::string& out) const;
    /// `getFileNameString` set into the name (mode none, then parsed); the name stays as it was on failure.
    bool getFileName(FileName& name) const;

private:
    std::string m_strURL;
};

} // namespace VX::GP
