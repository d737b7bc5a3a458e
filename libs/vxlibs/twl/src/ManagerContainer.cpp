/*
 * Finds skin files on disk and hands out the fonts and pictures made from them. The first lookup
 * settles whether files come from the program's resource folder or a separate skin folder, and
 * findResourceFile then turns a name and a type into a path. Fonts and pictures are cached by
 * their request, and callers get plain pointers that the caches own. Failures come back as null or
 * an empty path, with most of them reported to the StyleSheetErrorsLogSource sinks. reloadImages
 * refreshes the picture cache in place, and getResourceDAV lists the skin files in use.
 */
#include "vx/twl/ManagerContainer.h"

#include "ResourceFileIndex.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/FileName.h"
#include "vx/gp/FileStream.h"
#include "vx/gp/Format.h"
#include "vx/gp/ResourceBundle.h"
#include "vx/twl/DeferredPicture.h"
#include "vx/twl/Lib.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/uia/Picture.h"

#include <climits>
#include <ostream>
#include <set>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace VX::TWL
{

std::vector<StyleSheetErrorsLogSource::tSink> StyleSheetErrorsLogSource::m_logSinks;

void StyleSheetErrorsLogSource::log(const std::string& text)
{
    // Empty sinks are skipped, and each of the others gets its own copy of the text.
    for (const tSink& sink : m_logSinks)
        if (sink)
            sink(std::string(text));
}

const char* const ManagerContainer::s_pResTypePath[3] = {"pictures", "stylesheets", "fonts"};
const char* const ManagerContainer::s_pResTypes[3] = {"PICTURE", "STYLESHEET", "TTFd"};

namespace
{

bool isSkinFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty folder stays empty: a slash added to it would turn "no folder" into the root folder.
std::string withSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

/// A resource name stays inside its type's folder: no absolute names and no ".." steps.
bool isSafeResourceName(const std::string& name)
{
    if (name.empty() || name.front() == '/')
        return false;
    // Whole parts between slashes are compared, so "a/../b" is refused while "a..b" passes. A name
    // ending in a slash yields one last empty part and then leaves the loop.
    std::size_t start = 0;
    while (start <= name.size())
    {
        const std::size_t slash = name.find('/', start);
        const std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}

bool isRegularFile(const std::string& posixPath)
{
    // stat follows symbolic links, so a link to a regular file counts as one; a folder does not.
    struct stat st;
    return ::stat(posixPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::shared_ptr<GP::Stream> openForReading(const std::string& posixPath)
{
    auto stream = std::make_shared<GP::FileStream>();
    if (!stream->open(GP::FileName(GP::FileName::POSIX2HFSPath(posixPath)), GP::IStorage::eAccessRead,
                      GP::IStorage::eLockNone))
        return nullptr;
    return stream;
}

std::string executableFolder()
{
    std::string exe(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminator, so the returned length alone marks the end. "/opt/app/tool"
    // then gives "/opt/app/", with the slash kept for callers that append to it.
    exe.resize(static_cast<std::size_t>(length));
    return exe.substr(0, exe.rfind('/') + 1);
}

} // namespace

bool ManagerContainer::tCompareFontCreateData::operator()(const UIA::Font::CreateData& a,
                                                          const UIA::Font::CreateData& b) const
{
    // freeType takes no part in the order, so requests that differ in nothing else share one
    // cached font.
    return std::tie(a.resourceId, a.size, a.flags, a.name) < std::tie(b.resourceId, b.size, b.flags, b.name);
}

bool ManagerContainer::tPictureKey::operator<(const tPictureKey& other) const
{
    if (name != other.name)
        return name < other.name;
    // Just the two lowest resize flags count; requests that differ in higher bits share an entry,
    // which keeps the properties of whichever came first.
    auto values = [](const UIA::PictureProperties& p)
    {
        return std::make_tuple(static_cast<std::int32_t>(p.getNumAnimations()), p.getFixedTop(),
                               p.getFixedBottom(), p.getFixedLeft(), p.getFixedRight(),
                               static_cast<std::int32_t>(p.getAnimationOrientation()),
                               static_cast<std::int32_t>(p.getResizeFlags() & 3u));
    };
    return values(properties) < values(other.properties);
}

ManagerContainer::ManagerContainer() : m_pStyleSheetManager(std::make_unique<StyleSheetManager>(this)) {}

ManagerContainer::~ManagerContainer()
{
    // The sheets point into the caches: they go first.
    m_pStyleSheetManager.reset();
    m_mapPictures.clear();
    m_mapFonts.clear();
}

ManagerContainer* ManagerContainer::get()
{
    return Lib::s_pManagerContainer;
}

// Settles m_nResourceLocation: 1 is the program's resource folder, 2 the skin folder in
// m_strSkinFolder, and 0 means not yet asked. The lookups call this while it is 0, so
// s_bSearchSkinDirectory has to be set before the first of them. A skin folder beside the resource
// folder wins over one in the working directory.
void ManagerContainer::checkResourcesLocation()
{
    m_nResourceLocation = 1;
    if (!Lib::s_bSearchSkinDirectory)
        return;
    // The folder that holds the program's resource folder, as the folder beside the bundle.
    std::string bundle = getBundleResourcesFolder();
    if (!bundle.empty())
    {
        // Drops the closing slash so that rfind meets the one before the folder's own name:
        // "/opt/app/res/" becomes "/opt/app/res" and then "/opt/app/skin".
        bundle.pop_back();
        const std::string beside = bundle.substr(0, bundle.rfind('/') + 1) + "skin";
        if (isSkinFolder(beside))
        {
            m_nResourceLocation = 2;
            m_strSkinFolder = beside;
            return;
        }
    }
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof(cwd)) != nullptr)
    {
        const std::string here = withSlash(cwd) + "skin";
        if (isSkinFolder(here))
        {
            m_nResourceLocation = 2;
            m_strSkinFolder = here;
        }
    }
}

std::string ManagerContainer::getBundleResourcesFolder() const
{
    const std::string folder = GP::ResourceBundle::getMain()->getFolder();
    // Callers append names straight to the result or cut off its last character, so it has to end
    // in a slash; the bundle's folder is passed through as it is.
    return folder.empty() ? withSlash(executableFolder()) : folder;
}

std::string ManagerContainer::getResourcesLocation() const
{
    return m_nResourceLocation == 2 ? m_strSkinFolder : std::string("(app bundle)");
}

// Returns the path of an existing regular file, or an empty string. With the resource folder
// "/opt/app/res/", the picture "btn.png" becomes "/opt/app/res/skin/pictures/btn.png".
std::string ManagerContainer::findResourceFile(const std::string& name, eResourceType type)
{
    if (m_nResourceLocation == 0)
        checkResourcesLocation();
    // The type indexes s_pResTypePath below, so values outside its three entries must stop here.
    if (type < eResourcePicture || type > eResourceFont)
        return {};
    if (m_nResourceLocation == 1)
    {
        const std::string folder = getBundleResourcesFolder();
        if (folder.empty())
        {
            if (GP::DebugTrace::isGroupEnabled(""))
                GP::DebugTrace::printLine("",
                                          "TWL::ManagerContainer::getResourceStream - can't determin proper "
                                          "resource path");
            return {};
        }
        const std::string path = folder + "skin/" + s_pResTypePath[type] + "/" + name;
        if (isSafeResourceName(name) && isRegularFile(path))
            return path;
        StyleSheetErrorsLogSource::log(GP::format(
            "TWL::ManagerContainer::getResourceStream - can't load resource %1% from app bundle", name));
        return {};
    }
    if (m_nResourceLocation == 2)
    {
        // m_strSkinFolder is the skin folder itself, so no "skin/" is put in as it is for the
        // resource folder.
        const std::string path = withSlash(m_strSkinFolder) + s_pResTypePath[type] + "/" + name;
        if (isSafeResourceName(name) && isRegularFile(path))
            return path;
        StyleSheetErrorsLogSource::log(
            GP::format("TWL::ManagerContainer::getResourceStream - can't find resource: %1%", path));
        return {};
    }
    return {};
}

std::shared_ptr<GP::Stream> ManagerContainer::getResourceStream(const std::string& name, eResourceType type)
{
    const std::string path = findResourceFile(name, type);
    if (path.empty())
        return nullptr;
    std::shared_ptr<GP::Stream> stream = openForReading(path);
    // findResourceFile has already reported a missing file; this message is for one that exists
    // but does not open.
    if (!stream)
        StyleSheetErrorsLogSource::log(
            GP::format("TWL::ManagerContainer::getResourceStream - can't open resource: %1%", path));
    return stream;
}

// A listed picture is answered without touching the disk, so a file deleted after the listing
// still counts as present until reloadImages drops the listing.
bool ManagerContainer::hasResource(const std::string& name, eResourceType type)
{
    // A name the listing lacks is looked up on its own: it may have come since, and a missing one is
    // logged as opening it would log it.
    if (type == eResourcePicture && isListedPicture(name))
        return true;
    return !findResourceFile(name, type).empty();
}

bool ManagerContainer::isListedPicture(const std::string& name)
{
    if (m_nResourceLocation == 0)
        checkResourcesLocation();
    // Built at the first question and kept, so that asking for many pictures reads the folder
    // once.
    if (!m_pPictureIndex)
    {
        std::string folder;
        if (m_nResourceLocation == 1)
        {
            const std::string bundle = getBundleResourcesFolder();
            if (!bundle.empty())
                folder = bundle + "skin/" + s_pResTypePath[eResourcePicture] + "/";
        }
        else if (m_nResourceLocation == 2)
            folder = withSlash(m_strSkinFolder) + s_pResTypePath[eResourcePicture] + "/";
        // No index is stored in this case, so the next call tries again.
        if (folder.empty())
            return false;
        m_pPictureIndex = std::make_unique<DETAIL::ResourceFileIndex>();
        m_pPictureIndex->build(folder);
    }
    // The listing holds names of real entries only: no absolute name, no "." or ".." step.
    return m_pPictureIndex->contains(name);
}

const UIA::Font::CreateData& ManagerContainer::getDefaultFontData() const
{
    static const UIA::Font::CreateData s_aDefaultFontData{"", 1, 12, 0, nullptr};
    return s_aDefaultFontData;
}

// The cache owns the returned font. Failures are not cached, unlike missing pictures, so each
// later request tries, and may log, again.
const UIA::Font* ManagerContainer::getFont(const UIA::Font::CreateData& data)
{
    const auto found = m_mapFonts.find(data);
    if (found != m_mapFonts.end())
        return found->second.get();
    auto font = std::make_shared<UIA::Font>();
    bool created = false;
    // Either condition makes the font from the data alone; otherwise the name is a file in the
    // fonts folder. getResourceDAV repeats this test to list file fonts, so the two must change
    // together.
    if (data.resourceId != 0 || (data.flags & 8u) != 0)
        created = font->create(data);
    else if (std::shared_ptr<GP::Stream> stream = getResourceStream(data.name, eResourceFont))
        created = font->create(*stream, data);
    else
        return nullptr; // the missing file was logged; asked again next time
    if (!created)
    {
        StyleSheetErrorsLogSource::log(GP::format("TWL::ManagerContainer::getFont - can't create font %1% "
                                                  "(resource id %2%, size %3%, flags %4%)",
                                                  data.name, data.resourceId, data.size, data.flags));
        return nullptr;
    }
    // The key lives as long as the cache and must not hold on to the caller's freeType pointer.
    // Lookups still match, as the comparison ignores that field.
    UIA::Font::CreateData key = data;
    key.freeType = nullptr;
    return m_mapFonts.emplace(key, std::move(font)).first->second.get();
}

const UIA::Picture* ManagerContainer::getImage(const std::string& name,
                                               const UIA::PictureProperties& properties)
{
    // Uses the same entry as getDeferredImage, so asking for a picture both ways does not cache it
    // twice.
    return DeferredPicture::resolve(getDeferredImage(name, properties));
}

const UIA::Picture* ManagerContainer::getDeferredImage(const std::string& name,
                                                       const UIA::PictureProperties& properties)
{
    tPictureKey key{name, properties};
    const auto found = m_mapPictures.find(key);
    if (found != m_mapPictures.end())
        return found->second.get();
    // Inserted before the check, so a missing file leaves a null entry. The lookup above then
    // returns null without a second check or log line, until reloadImages asks again.
    std::shared_ptr<DeferredPicture>& entry = m_mapPictures[key];
    // Only whether the file is there is asked now (a missing one is logged once and cached as null); the
    // pixels are read at the first use.
    if (hasResource(name, eResourcePicture))
        entry = std::make_shared<DeferredPicture>(name, properties);
    return entry.get();
}

void ManagerContainer::reloadImages()
{
    // Pictures added or removed since the listing are seen by the next look.
    m_pPictureIndex.reset();
    // Existing entries are reloaded in place, because style sheets and callers may hold pointers
    // to them. Null entries get another chance, for which hasResource builds a new listing.
    for (auto& [key, entry] : m_mapPictures)
    {
        if (entry)
            entry->reload();
        else if (hasResource(key.name, eResourcePicture))
            entry = std::make_shared<DeferredPicture>(key.name, key.properties);
    }
}

// Writes one line per file to list and one copy command to script. The picture "btn.png" gives
// btn.png PICTURE "pictures/btn.png" in the first and copy "pictures\btn.png"
// "skin_copy\pictures\btn.png" in the second. Pictures come from the sheets' rules and fonts from
// the cache, so a font nobody has requested yet is absent.
void ManagerContainer::getResourceDAV(std::ostream& list, std::ostream& script) const
{
    std::set<std::string> written;
    std::set<std::string> pictures;
    std::set<std::string> fonts;
    auto write = [&](const std::string& name, eResourceType type, bool once)
    {
        const std::string line =
            GP::format("%1% %2% \"%3%/%1%\"", name, s_pResTypes[type], s_pResTypePath[type]);
        // A sheet can be loaded itself and also be imported by several others, so repeated lines
        // are dropped. Pictures and fonts pass false, as their sets already hold each name once.
        if (once && !written.insert(line).second)
            return;
        list << line << "\n";
        script << GP::format("copy \"%2%\\%1%\" \"skin_copy\\%2%\\%1%\"", name, s_pResTypePath[type]) << "\n";
    };
    for (const auto& [sheetName, sheet] : m_pStyleSheetManager->getSheets())
    {
        // The nameless built-in sheet is no skin file.
        if (!sheetName.empty())
            write(sheetName, eResourceStyleSheet, true);
        for (const std::string& imported : sheet->getImportedNames())
            write(imported, eResourceStyleSheet, true);
        for (const char* property : {"image", "dye-mask"})
        {
            const auto rules = sheet->getRules().find(property);
            if (rules == sheet->getRules().end())
                continue;
            for (const StyleSheet::tRule& rule : rules->second)
            {
                // Only a url names a file; the word no is not a picture.
                const std::string* text = std::get_if<std::string>(&rule.second.getValue());
                if (text && !text->empty() && rule.second.getUnit() == Property::eUnitURL)
                    pictures.insert(*text);
            }
        }
    }
    list << "\n";
    for (const std::string& picture : pictures)
        write(picture, eResourcePicture, false);
    list << "\n";
    for (const auto& entry : m_mapFonts)
        if (entry.first.resourceId == 0 && (entry.first.flags & 8u) == 0)
            fonts.insert(entry.first.name);
    for (const std::string& font : fonts)
        write(font, eResourceFont, false);
}

} // namespace VX::TWL
