#pragma once

namespace VX::GP
{
class FileName;
} // namespace VX::GP

namespace VX::UIA
{

/// Opens URLs and documents with the desktop's default programs, never through a shell.
class External
{
public:
    /// The application's `preprocessURL` first; false for null or when no program could be launched.
    static bool openURL(const char* url);
    static bool openPreprocessedURL(const char* url);
    /// The file's URI goes to the desktop's launcher; false for an empty name or a failed launch.
    static bool openDoc(const GP::FileName& file);
};

} // namespace VX::UIA
