/*
 * Gives access to the application object as an editor application and derives a URL language
 * component from the environment's locale settings.
 */
#include "vx/mapwright/IEditorApplication.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace VX
{

IEditorApplication::~IEditorApplication() = default;

IEditorApplication* IEditorApplication::getInstance()
{
    // Null when no services exist or when they are not an editor application, so callers must
    // check.
    return dynamic_cast<IEditorApplication*>(IApplicationServices::getInstance());
}

std::string IEditorApplication::getSystemLanguageURLComponent()
{
    static const std::array<std::pair<const char*, const char*>, 5> s_languages = {
        {{"de", "de"}, {"es", "es"}, {"ja", "ja"}, {"fr", "fr"}, {"it", "it"}}};
    std::string locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
        {
            locale = value;
            break;
        }
    }
    // Only the first two letters count: "de_AT.UTF-8" gives "de", while "C", "pt_BR" or no setting
    // at all falls through to "en".
    const std::string language = locale.substr(0, 2);
    for (const auto& [code, component] : s_languages)
        if (language == code)
            return component;
    return "en";
}

} // namespace VX
