/*
 * Opens addresses and documents with the desktop's default programs. Both end in launch(), which
 * asks the current backend if there is one and otherwise goes straight to GIO, as the base
 * launchURI() does too. openURL() first lets the application rewrite the address, while
 * openPreprocessedURL() leaves that step out.
 */
#include "vx/uia/External.h"
#include "vx/gp/FileName.h"
#include "vx/uia/Application.h"
#include "vx/uia/backend/Backend.h"

#include <gio/gio.h>

#include <string>

namespace VX::UIA
{

namespace
{

bool launch(const char* uri)
{
    if (DETAIL::Backend* backend = DETAIL::Backend::getCurrent())
        return backend->launchURI(uri);
    return DETAIL::Backend::launchURIOnDesktop(uri);
}

} // namespace

bool DETAIL::Backend::launchURI(const char* uri)
{
    return launchURIOnDesktop(uri);
}

bool DETAIL::Backend::launchURIOnDesktop(const char* uri)
{
    GError* error = nullptr;
    const bool launched = g_app_info_launch_default_for_uri(uri, nullptr, &error) != FALSE;
    // GIO hands over the error object on failure, so it has to be freed here; callers learn only
    // that the launch failed.
    if (error)
        g_error_free(error);
    return launched;
}

bool External::openURL(const char* url)
{
    if (!url)
        return false;
    // A copy, because the application may change the text and the caller's string is const.
    std::string text(url);
    if (Application* application = Application::getApplication())
        application->preprocessURL(text);
    return openPreprocessedURL(text.c_str());
}

bool External::openPreprocessedURL(const char* url)
{
    return url && launch(url);
}

bool External::openDoc(const GP::FileName& file)
{
    if (file.empty())
        return false;
    const std::string path = file.getPosixPath();
    if (path.empty())
        return false;
    // A URI, never a command line: the path cannot be read as anything but a file.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri)
        return false;
    const bool launched = launch(uri);
    g_free(uri);
    return launched;
}

} // namespace VX::UIA
