/*
 * Connects a module to the process it runs in: the bundle it was started from, its locale and
 * version, its resources and the application object it hosts. The first module constructed becomes
 * the current one, and the startup functions act on that module. Their init step gives it a main
 * module, without which no application can be attached, and their deInit step takes that link away
 * after the module's own shutdown. Resource requests look in the static in-memory map before they
 * turn to the bundle.
 */
#include "vx/uia/AppModule.h"

#include "vx/gp/FileManager.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/Lib.h"
#include "vx/gp/MemoryStream.h"
#include "vx/gp/Registry.h"
#include "vx/gp/ResourceBundle.h"
#include "vx/gp/ResourceStorage.h"
#include "vx/gp/SafeFile.h"
#include "vx/gp/TLS.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace VX::UIA
{

AppModule* AppModule::s_pCurrent = nullptr;
// Keyed by packed type, then by id. An entry holds only a pointer and a size, so the registered
// bytes must stay valid for as long as the entry is in use.
std::map<GP::FileTypeMacMagic, std::map<std::uint32_t, ResourceMap::tEntry>> ResourceMap::s_mapResources;

namespace
{

// Packs up to four characters with the first in the highest byte, so "AB" becomes 0x41420000: two
// steps give 0x4142, the NUL step makes it 0x414200 and the last shift adds the remaining byte.
GP::FileTypeMacMagic packType(const char* type)
{
    GP::FileTypeMacMagic code = 0;
    for (int i = 0; i < 4; ++i)
    {
        const char c = type[i];
        code = (code << 8) | std::uint8_t(c);
        if (c == '\0')
        {
            // A short type is padded with zero bytes.
            code <<= 8 * (3 - i);
            break;
        }
    }
    return code;
}

/// Info.txt of a bundle is a few "key=value" lines; anything beyond this is no such file.
constexpr std::size_t s_nInfoFileLimit = 64 * 1024;

/// The bundle's Info.txt, the Linux stand-in for the bundle's version keys; empty when it cannot be read.
/// One plain read: the service prints its version at every start, and a file stream's set-up and buffer
/// cost more than the file.
std::string readInfoFile(const std::string& folder)
{
    std::string text;
    // The name is appended directly, so the folder must already end with a separator.
    if (GP::SafeFile::read(folder + "Info.txt", s_nInfoFileLimit, GP::SafeFile::eFollowLinks, text) !=
        GP::SafeFile::eRead)
        text.clear();
    return text;
}

/// The value of the first "key=value" line of `info` whose key is `key`.
bool findInfoValue(const std::string& info, const std::string& key, std::string& value)
{
    std::size_t start = 0;
    while (start < info.size())
    {
        // The last line may lack a line feed; taking the minimum turns npos into the end of the
        // text.
        const std::size_t end = std::min(info.find('\n', start), info.size());
        const std::size_t equals = info.find('=', start);
        // An equals sign at or beyond the line's end belongs to a later line, or does not exist,
        // so this line has no key. For "A=1\nB=2" and key B, the second pass has start 4, equals 5
        // and end 7, which yields "2".
        if (equals < end && equals - start == key.size() && info.compare(start, key.size(), key) == 0)
        {
            value = info.substr(equals + 1, end - equals - 1);
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

void OSModule::setOSInstance(void* bundle)
{
    m_hOSInstance = bundle;
    m_bOSInstanceSet = bundle != nullptr;
}

void OSModule::onCreateMainModule(void* bundle)
{
    // The bundle is stored first, so getBundle already answers with it during the registry and
    // locale steps.
    setOSInstance(bundle);
    const std::string locale = getLocale(initRegistry());
    GP::Lib::initLocale(bundle, locale.c_str());
}

std::string OSModule::getLocale(bool useRegistry) const
{
    return useRegistry ? getLocaleInRegistry() : std::string();
}

// The user's first preferred language, or an empty string when the registry is not initialised or
// holds no list.
std::string OSModule::getLocaleInRegistry()
{
    if (!GP::Registry::isInitialized())
        return {};
    std::vector<std::string> languages;
    if (!GP::Registry::get("AppleLanguages", languages, GP::Registry::eGetUserThenSystem) ||
        languages.empty())
        return {};
    return languages.front();
}

GP::ResourceBundle* OSModule::getBundle() const
{
    // The untyped handle is cast back without a check, so whatever is passed to setOSInstance must
    // be a GP::ResourceBundle pointer or null.
    return m_hOSInstance ? static_cast<GP::ResourceBundle*>(m_hOSInstance) : GP::ResourceBundle::getMain();
}

bool OSModule::getVersionInfo(std::string& out) const
{
    const GP::ResourceBundle* bundle = getBundle();
    std::string value;
    const std::string info =
        bundle && !bundle->getFolder().empty() ? readInfoFile(bundle->getFolder()) : std::string();
    // The short version is preferred and the bundle version is the fallback.
    if (findInfoValue(info, "CFBundleShortVersionString", value) ||
        findInfoValue(info, "CFBundleVersion", value))
    {
        // Only the part before a comma counts: "1.2.3, beta" gives "1.2.3". Without a comma, find
        // returns npos and the whole value is kept.
        out = value.substr(0, value.find(','));
        return true;
    }
    out += "?.??.???";
    return false;
}

unsigned int OSModule::getVersion() const
{
    unsigned int version = 0;
    GP::FileManager::getFileVersion(getBundle(), version);
    return version;
}

AppModule::AppModule()
{
    if (!s_pCurrent)
        s_pCurrent = this;
}

AppModule::~AppModule()
{
    // The application is stopped first, while the module still has its bundle.
    releaseApplication();
    setOSInstance(nullptr);
    // A module that goes away must not stay reachable as the current one.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

DETAIL::ModuleApplication* AppModule::getModuleApplication() const
{
    return m_pMainModule ? m_pMainModule->m_pMainApplication : nullptr;
}

// Takes ownership and allows one application per main module. A refused application is destroyed
// on return, because the parameter still owns it.
bool AppModule::attachApplication(std::unique_ptr<DETAIL::ModuleApplication> application)
{
    if (!application || !m_pMainModule || m_pMainModule->m_pMainApplication || m_pAttachedApplication)
        return false;
    m_pAttachedApplication = std::move(application);
    // Both links are set before init runs, so the application can reach its module, and
    // getModuleApplication can find it, during its own start.
    m_pMainModule->m_pMainApplication = m_pAttachedApplication.get();
    m_pAttachedApplication->m_pModule = this;
    if (m_pAttachedApplication->init())
        return true;
    m_pAttachedApplication->deInit(false);
    return false;
}

void AppModule::destroyApplication()
{
    releaseApplication();
}

void AppModule::releaseApplication()
{
    // Does nothing unless this module owns the application that the main module points to, which
    // makes a second call harmless, as when the destructor follows destroyApplication.
    if (!m_pAttachedApplication || !m_pMainModule ||
        m_pMainModule->m_pMainApplication != m_pAttachedApplication.get())
        return;
    try
    {
        m_pAttachedApplication->deInit(m_bInitResult);
    }
    catch (...)
    {
        // An application that cannot stop leaves the process in no state to go on.
        std::terminate();
    }
    // The links stay up during deInit and are cut before the object is deleted, so no pointer to a
    // dead application remains.
    m_pAttachedApplication->m_pModule = nullptr;
    m_pMainModule->m_pMainApplication = nullptr;
    m_pAttachedApplication.reset();
}

namespace DETAIL
{

void AppModuleStartup::setOSInst(void* bundle)
{
    AppModule* module = AppModule::getCurrentModule();
    if (!module)
        return;
    // Only a real bundle sets up the locale; null just clears the stored handle.
    if (bundle)
        module->onCreateMainModule(bundle);
    else
        module->setOSInstance(nullptr);
}

bool AppModuleStartup::init()
{
    AppModule* module = AppModule::getCurrentModule();
    if (!module)
        return false;
    // Must precede module->init, since attachApplication refuses to work without a main module.
    if (!module->m_pMainModule)
        module->m_pMainModule = module;
    GP::TLS::init();
    module->m_bInitResult = module->init();
    return module->m_bInitResult;
}

void AppModuleStartup::deInit()
{
    AppModule* module = AppModule::getCurrentModule();
    if (!module)
        return;
    // The module shuts down while its main module link still exists, because releaseApplication
    // needs that link to find and stop the application.
    module->deInit(module->m_bInitResult);
    if (!ResourceMap::isEmpty())
        ResourceMap::clear();
    if (module->m_pMainModule == module)
        module->m_pMainModule = nullptr;
}

} // namespace DETAIL

// The caller owns the returned stream. Null means that no type was given or that neither the map
// nor the bundle could supply the resource.
GP::Stream* AppModule::getResource(unsigned id, const char* type, GP::Endian::eByteOrder order) const
{
    if (!type)
        return nullptr;
    std::unique_ptr<GP::Stream> stream;
    if (const ResourceMap::tEntry* entry = ResourceMap::find(packType(type), id))
    {
        auto memory = std::make_unique<GP::MemoryStream>();
        memory->init(GP::IStorage::eAccessRead, const_cast<void*>(entry->data), entry->size);
        stream = std::move(memory);
    }
    else
    {
        // Resource ids are 16-bit in the bundle's store.
        auto resource = std::make_unique<GP::ResourceStream>();
        if (!resource->init(getBundle(), id, type))
            return nullptr;
        stream = std::move(resource);
    }
    stream->setByteOrder(order);
    return stream.release();
}

std::string AppModule::getResourceLocation(unsigned id, const char* type) const
{
    // Asks the bundle only; entries in ResourceMap are not considered.
    return getBundle()->getResourceLocation(type, id);
}

void ResourceMap::add(GP::FileTypeMacMagic type, std::uint32_t id, const void* data, std::size_t size)
{
    // Creates the type's inner map on demand and replaces an earlier entry with the same type and
    // id.
    s_mapResources[type][id] = tEntry{data, size};
}

// The result points into the map and is valid until that entry is removed or the map is cleared;
// adding other entries does not move it.
const ResourceMap::tEntry* ResourceMap::find(GP::FileTypeMacMagic type, std::uint32_t id)
{
    if (s_mapResources.empty())
        return nullptr;
    auto byType = s_mapResources.find(type);
    if (byType == s_mapResources.end())
        return nullptr;
    auto byId = byType->second.find(id);
    return byId == byType->second.end() ? nullptr : &byId->second;
}

void ResourceMap::remove(GP::FileTypeMacMagic type, std::uint32_t id)
{
    auto byType = s_mapResources.find(type);
    if (byType == s_mapResources.end())
        return;
    byType->second.erase(id);
    // An empty type goes too, so a map without entries reads as empty.
    if (byType->second.empty())
        s_mapResources.erase(byType);
}

bool ResourceMap::isEmpty()
{
    return s_mapResources.empty();
}

void ResourceMap::clear()
{
    s_mapResources.clear();
}

} // namespace VX::UIA
