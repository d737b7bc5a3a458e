#include "linux/SystemFontsOSImpl.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>

namespace VX::UIA::DETAIL
{
namespace
{

template <class T, void (*Release)(T*)>
struct tReleaser
{
    void operator()(T* object) const { Release(object); }
};

using tConfig = std::unique_ptr<FcConfig, tReleaser<FcConfig, FcConfigDestroy>>;
using tPattern = std::unique_ptr<FcPattern, tReleaser<FcPattern, FcPatternDestroy>>;
using tObjectSet = std::unique_ptr<FcObjectSet, tReleaser<FcObjectSet, FcObjectSetDestroy>>;
using tFontSet = std::unique_ptr<FcFontSet, tReleaser<FcFontSet, FcFontSetDestroy>>;

/// Every font file fontconfig lists, by file name; of several files of one name the first by path. A
/// configuration of its own, released once the list is read: fontconfig's current configuration would
/// stay loaded for the rest of the process, in the service too, which draws with its own font files.
std::map<std::string, std::string> listFontFiles()
{
    std::map<std::string, std::string> files;
    const tConfig config(FcInitLoadConfigAndFonts());
    const tPattern pattern(FcPatternCreate());
    const tObjectSet objects(FcObjectSetBuild(FC_FILE, nullptr));
    if (!config || !pattern || !objects)
        return files;
    const tFontSet fonts(FcFontList(config.get(), pattern.get(), objects.get()));
    if (!fonts)
        return files;
    for (int i = 0; i < fonts->nfont; ++i)
    {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
            continue;
        const std::string path = reinterpret_cast<const char*>(file);
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash + 1 == path.size())
            continue;
        const auto [entry, added] = files.emplace(path.substr(slash + 1), path);
        if (!added && path < entry->second)
            entry->second = path;
    }
    return files;
}

} // namespace

std::string SystemFontsOSImpl::findFile(const std::string& fileName)
{
    static const std::map<std::string, std::string> s_mapFiles = listFontFiles();
    const auto found = s_mapFiles.find(fileName);
    return found == s_mapFiles.end() ? std::string() : found->second;
}

} // namespace VX::UIA::DETAIL
