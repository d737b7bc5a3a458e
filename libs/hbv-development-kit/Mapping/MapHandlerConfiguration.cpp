#include "vx/hwl2/MapHandler.h"

#include "vx/hwl2/ConfigurationFile.h"
#include "vx/hwl2/ConfigurationLock.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/XMLUtil.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/FileManager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>

#if defined(__SANITIZE_THREAD__)
#define VX_HWL2_CONFIG_IO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VX_HWL2_CONFIG_IO_TSAN 1
#endif
#endif
#ifdef VX_HWL2_CONFIG_IO_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace VX::HWL2
{

namespace
{

/// The configuration I/O mutex taken with a time-out. libstdc++ takes it through pthread_mutex_clocklock,
/// which ThreadSanitizer does not intercept: under it the attempt is announced as a try-lock of the same
/// mutex, so that ThreadSanitizer knows who holds it, orders what it guards (the file stamps and the merge
/// base) between the threads that take it, and sees the intercepted unlock as the unlock of a held mutex.
class tTimedConfigIOLock
{
public:
    tTimedConfigIOLock(std::timed_mutex& mutex, std::chrono::milliseconds budget)
        : m_aLock(take(mutex, budget))
    {
    }
    tTimedConfigIOLock(const tTimedConfigIOLock&) = delete;
    tTimedConfigIOLock& operator=(const tTimedConfigIOLock&) = delete;

    bool owns_lock() const { return m_aLock.owns_lock(); }

private:
    static std::unique_lock<std::timed_mutex> take(std::timed_mutex& mutex, std::chrono::milliseconds budget)
    {
#ifdef VX_HWL2_CONFIG_IO_TSAN
        __tsan_mutex_pre_lock(mutex.native_handle(), __tsan_mutex_try_lock);
#endif
        std::unique_lock<std::timed_mutex> lock(mutex, budget);
#ifdef VX_HWL2_CONFIG_IO_TSAN
        __tsan_mutex_post_lock(mutex.native_handle(),
                               lock.owns_lock() ? __tsan_mutex_try_lock
                                                : __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed,
                               0);
#endif
        return lock;
    }

    std::unique_lock<std::timed_mutex> m_aLock;
};

constexpr const char* kRootElement = "vx-controller-midi-map";

void traceHandlerConfig(const std::string& text)
{
    GP::DebugTrace::printLine("+HWL.Config", text);
}

/// The checks of a configuration or template document: root element and a version below 2.
bool checkDocument(const pugi::xml_document& doc)
{
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), kRootElement) != 0)
        return false;
    const pugi::xml_attribute version = root.attribute("version");
    return version && version.as_int() < 2;
}

/// The element as compact text: what is kept of a template that cannot be read, and what is compared.
std::string elementText(const pugi::xml_node& element)
{
    std::ostringstream out;
    element.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

std::size_t digestOf(const std::string& text)
{
    return std::hash<std::string>()(text);
}

/// The digests of the template elements of a configuration root, in document order.
std::vector<std::size_t> templateDigests(const pugi::xml_node& root)
{
    std::vector<std::size_t> digests;
    for (pugi::xml_node element = root.child("midi-map"); element; element = element.next_sibling("midi-map"))
        digests.push_back(digestOf(elementText(element)));
    return digests;
}

std::int64_t timeOf(const ConfigurationFile::tStamp& stamp)
{
    return stamp.m_bValid ? stamp.m_nSeconds * 1000000000LL + stamp.m_nNanoseconds
                          : MapHandler::kNoConfigFileTime;
}

} // namespace

// --- names ---

bool MapHandler::getConfigurationFileName(const std::string& typeName, GP::FileName& file, bool) const
{
    return ConfigurationFile::makeFileName(typeName, getDeviceID(), file);
}

GP::FileName MapHandler::getConfigurationIOLockFileName(const GP::FileName& config) const
{
    return ConfigurationLock::getLockFileName(config);
}

bool MapHandler::waitForFileIOIfConfigurationFileLocked(const GP::FileName& config) const
{
    // A reader that gives up goes on: the file is always whole, since saves replace it in one step.
    ConfigurationLock::waitWhileLocked(config, ConfigurationLock::getWaitBudgetMs());
    return true;
}

long long MapHandler::getSizeOfConfigurationFile() const
{
    GP::FileName name;
    if (!getConfigurationFileName(m_strTypeName, name, false) || !GP::FileManager::existsFile(name))
        return 0;
    return GP::FileManager::getFileSize(name);
}

// --- modification state ---

bool MapHandler::needsMapSaving() const
{
    const std::uint32_t state = m_nModificationState.load();
    return state >= 1 && state <= 5;
}

bool MapHandler::checkAndResetMapModificationState() const
{
    const std::uint32_t state = m_nModificationState.exchange(0);
    return state >= 1 && state <= 5;
}

void MapHandler::restoreModificationState(std::uint32_t state) const
{
    // A change recorded while the save ran is kept as it is.
    std::uint32_t expected = 0;
    m_nModificationState.compare_exchange_strong(expected, state);
}

// --- documents ---

bool MapHandler::readDocHeader(const GP::FileName& file, pugi::xml_document& doc)
{
    const std::string path = file.getPosixPath();
    if (path.empty() || !GP::FileManager::existsFile(file))
        return false;
    doc.load_file(path.c_str(), ControllerMap::kParseFlags, pugi::encoding_auto);
    return checkDocument(doc);
}

void MapHandler::readControllerSpecific(const pugi::xml_node&) {}

void MapHandler::writeControllerSpecific(pugi::xml_node&) const {}

bool MapHandler::read(const pugi::xml_node& root, bool append)
{
    bool partial = false;
    return readCollection(root, append, partial);
}

bool MapHandler::readCollection(const pugi::xml_node& root, bool append, bool& partial)
{
    partial = false;
    const unsigned wrapMode = root.child("wrapmode").text().as_uint(0);
    const unsigned currentIndex = root.child("current_index").text().as_uint(0);
    readControllerSpecific(root);

    // A template that cannot be read (another model's, a newer program's, a damaged one) does not stop
    // the reading of the others, and its text is kept to be written back.
    std::vector<std::unique_ptr<ControllerMap>> maps;
    std::vector<tKeptTemplate> kept;
    for (pugi::xml_node element = root.child("midi-map"); element; element = element.next_sibling("midi-map"))
    {
        std::unique_ptr<ControllerMap> map(createNewItem());
        if (!map || !map->readMap(element, true))
        {
            partial = true;
            // It keeps its place behind the template read before it.
            kept.push_back({maps.empty() ? nullptr : maps.back().get(), elementText(element)});
            continue;
        }
        maps.push_back(std::move(map));
    }

    tAutoLock lock(*this, eLockWrite);
    if (!append)
        m_vecKeptTemplates.clear();
    // Appended, the file's leading kept templates follow the templates already in the list.
    const ControllerMap* last = append && !m_vecMaps.empty() ? m_vecMaps.back().get() : nullptr;
    for (auto& entry : kept)
    {
        if (entry.pAfter == nullptr)
            entry.pAfter = last;
        m_vecKeptTemplates.push_back(std::move(entry));
    }
    if (maps.empty())
        return false;
    if (!append)
    {
        m_pCurrentMap = nullptr;
        m_vecMaps.clear();
    }
    for (auto& map : maps)
        m_vecMaps.push_back(std::move(map));
    m_pCurrentMap = currentIndex < m_vecMaps.size() ? m_vecMaps[currentIndex].get() : m_vecMaps.front().get();
    setTemplateIntegerProperty(kMapPropWrapMode, wrapMode, 0);
    resubscribeUnlocked();
    return true;
}

void MapHandler::write(pugi::xml_node& root) const
{
    tAutoLock lock(*this, eLockRead);
    root.append_child("wrapmode").text().set(getTemplateIntegerProperty(kMapPropWrapMode, 0));
    root.append_child("current_index")
        .text()
        .set(static_cast<unsigned long long>(getCurrentTemplateIndexUnlocked()));
    writeControllerSpecific(root);
    for (const tFileSlot& slot : fileOrderUnlocked())
    {
        if (!slot.bKept)
        {
            if (m_vecMaps[slot.nIndex])
                m_vecMaps[slot.nIndex]->writeMap(root, true);
            continue;
        }
        const std::string& text = m_vecKeptTemplates[slot.nIndex].strText;
        pugi::xml_document kept;
        if (kept.load_buffer(text.data(), text.size(), ControllerMap::kParseFlags, pugi::encoding_utf8))
            root.append_copy(kept.document_element());
    }
}

std::vector<MapHandler::tFileSlot> MapHandler::fileOrderUnlocked() const
{
    std::vector<tFileSlot> order;
    order.reserve(m_vecMaps.size() + m_vecKeptTemplates.size());
    std::vector<bool> placed(m_vecKeptTemplates.size(), false);
    auto placeKeptAfter = [&](const ControllerMap* anchor, bool any)
    {
        for (std::size_t k = 0; k < m_vecKeptTemplates.size(); ++k)
        {
            if (!placed[k] && (any || m_vecKeptTemplates[k].pAfter == anchor))
            {
                placed[k] = true;
                order.push_back({true, k});
            }
        }
    };
    placeKeptAfter(nullptr, false);
    for (std::size_t i = 0; i < m_vecMaps.size(); ++i)
    {
        order.push_back({false, i});
        placeKeptAfter(m_vecMaps[i].get(), false);
    }
    // One whose neighbour is no longer known goes last rather than being lost.
    placeKeptAfter(nullptr, true);
    return order;
}

void MapHandler::reanchorKeptUnlocked(const ControllerMap* from, const ControllerMap* to) const
{
    for (tKeptTemplate& kept : m_vecKeptTemplates)
        if (kept.pAfter == from)
            kept.pAfter = to;
}
namespace
{

/// Appends what pugixml prints to a string (that the caller has reserved).
class tAppendWriter : public pugi::xml_writer
{
public:
    explicit tAppendWriter(std::string& text) : m_rText(text) {}
    void write(const void* data, std::size_t size) override
    {
        m_rText.append(static_cast<const char*>(data), size);
    }

private:
    std::string& m_rText;
};

/// Prints the children of `root` as pugixml prints them inside the document, notes the digests of the
/// templates among them when asked, and removes them.
void flushChildren(pugi::xml_node& root, tAppendWriter& writer, std::vector<std::size_t>* digests)
{
    pugi::xml_node child = root.first_child();
    while (child)
    {
        child.print(writer, "  ", pugi::format_default, pugi::encoding_utf8, 1);
        if (digests != nullptr && std::strcmp(child.name(), "midi-map") == 0)
            digests->push_back(digestOf(elementText(child)));
        const pugi::xml_node next = child.next_sibling();
        root.remove_child(child);
        child = next;
    }
}

} // namespace

std::string MapHandler::writeConfigurationDocument(std::vector<std::size_t>* digests) const
{
    // The same bytes as `write` into one document saved with two spaces of indentation, but the text is
    // made one root child at a time: a whole configuration as a tree cost more than its text (hundreds of
    // templates would not fit at all), and the text grows into a buffer reserved for all templates.
    if (digests != nullptr)
        digests->clear();
    std::string text;
    tAppendWriter writer(text);
    pugi::xml_document scratch;
    pugi::xml_node root = scratch.append_child(kRootElement);

    text.append("<?xml version=\"1.0\"?>\n<");
    text.append(kRootElement);
    text.append(" version=\"1\">\n");

    tAutoLock lock(*this, eLockRead);
    root.append_child("wrapmode").text().set(getTemplateIntegerProperty(kMapPropWrapMode, 0));
    root.append_child("current_index")
        .text()
        .set(static_cast<unsigned long long>(getCurrentTemplateIndexUnlocked()));
    writeControllerSpecific(root);
    flushChildren(root, writer, digests);

    const std::size_t templates = m_vecMaps.size() + m_vecKeptTemplates.size();
    std::size_t written = 0;
    for (const tFileSlot& slot : fileOrderUnlocked())
    {
        if (slot.bKept)
        {
            const std::string& kept = m_vecKeptTemplates[slot.nIndex].strText;
            pugi::xml_document keptDoc;
            if (keptDoc.load_buffer(kept.data(), kept.size(), ControllerMap::kParseFlags,
                                    pugi::encoding_utf8))
            {
                root.append_copy(keptDoc.document_element());
                flushChildren(root, writer, digests);
            }
            continue;
        }
        const auto& map = m_vecMaps[slot.nIndex];
        if (!map)
            continue;
        const std::size_t before = text.size();
        map->writeMap(root, true);
        flushChildren(root, writer, digests);
        // Templates of one model are about the same size: the first one gives the size of the whole.
        if (written++ == 0)
            text.reserve(before + (text.size() - before) * templates + (templates + 1) * 1024);
    }
    text.append("</");
    text.append(kRootElement);
    text.append(">\n");
    return text;
}

// --- loading ---

bool MapHandler::loadDefaultTemplate()
{
    std::unique_ptr<ControllerMap> map(createNewItem());
    if (!map)
        return false;
    tAutoLock lock(*this, eLockWrite);
    m_pCurrentMap = nullptr;
    m_vecMaps.clear();
    // Kept templates stay where the file had them: at its start, before the fresh template.
    for (tKeptTemplate& kept : m_vecKeptTemplates)
        kept.pAfter = nullptr;
    m_pCurrentMap = map.get();
    m_vecMaps.push_back(std::move(map));
    resubscribeUnlocked();
    return true;
}

bool MapHandler::loadConfiguration(const GP::FileName& file)
{
    pugi::xml_document doc;
    return readDocHeader(file, doc) && read(doc.document_element(), false);
}

bool MapHandler::loadConfigurationBytes(const std::string& bytes, bool& partial)
{
    partial = false;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size(), ControllerMap::kParseFlags, pugi::encoding_auto) ||
        !checkDocument(doc))
    {
        // Nothing of this file can be kept in it; the copy aside keeps it.
        tAutoLock lock(*this, eLockWrite);
        m_vecKeptTemplates.clear();
        m_strBaseDocument.clear();
        return false;
    }
    m_strBaseDocument = bytes;
    return readCollection(doc.document_element(), false, partial);
}

bool MapHandler::loadDefaultConfiguration()
{
    GP::FileName name;
    if (!getConfigurationFileName(m_strTypeName, name, true))
    {
        loadDefaultTemplate();
        forgetConfigFileStamp();
        return false;
    }
    waitForFileIOIfConfigurationFileLocked(name);

    tTimedConfigIOLock io(m_mtxConfigIO, std::chrono::milliseconds(ConfigurationLock::getWaitBudgetMs()));
    if (!io.owns_lock())
    {
        traceHandlerConfig("configuration file busy in this program; not loaded: " + name.getPosixPath());
        return false;
    }
    std::string bytes;
    ConfigurationFile::tStamp stamp;
    if (!ConfigurationFile::read(name, bytes, stamp))
    {
        loadDefaultTemplate();
        {
            tAutoLock lock(*this, eLockWrite);
            m_vecKeptTemplates.clear();
        }
        setConfigFileStampUnlocked(ConfigurationFile::tStamp());
        setMergeBaseUnlocked(std::string(), ConfigurationFile::tStamp());
        return false;
    }
    bool partial = false;
    const bool loaded = loadConfigurationBytes(bytes, partial);
    m_aBaseStamp = stamp;
    // A file that could not be read at all is kept beside it before a save can replace it; templates
    // that could not be read stay in the file itself.
    if (!loaded)
        ConfigurationFile::copyAside(name, bytes);
    if (!loaded)
    {
        loadDefaultTemplate();
        setConfigFileStampUnlocked(ConfigurationFile::tStamp());
        return false;
    }
    setConfigFileStampUnlocked(stamp);
    return true;
}

void MapHandler::syncDefaultConfiguration()
{
    m_bConfigSyncBusy.exchange(true);
    GP::FileName name;
    if (getConfigurationFileName(m_strTypeName, name, false))
    {
        waitForFileIOIfConfigurationFileLocked(name);
        bool unchanged = false;
        {
            tTimedConfigIOLock io(m_mtxConfigIO,
                                  std::chrono::milliseconds(ConfigurationLock::getWaitBudgetMs()));
            unchanged = io.owns_lock() && m_aConfigFileStamp.sameVersionAs(ConfigurationFile::getStamp(name));
        }
        if (unchanged)
        {
            tAutoLock lock(*this, eLockWrite);
            resubscribeUnlocked();
        }
        else
        {
            loadDefaultConfiguration();
        }
    }
    m_bConfigSyncBusy.exchange(false);
}

// --- saving ---

bool MapHandler::saveConfiguration(const GP::FileName& file) const
{
    std::string error;
    if (!ConfigurationFile::writeAtomically(file, writeConfigurationDocument(), error))
    {
        traceHandlerConfig("cannot save the configuration " + file.getPosixPath() + ": " + error);
        return false;
    }
    return true;
}

void MapHandler::saveDefaultConfiguration() const
{
    const std::uint32_t state = m_nModificationState.load();
    if (!checkAndResetMapModificationState())
        return;
    // Until the file holds the changes, the handler stays modified, so that a later save retries.
    const std::uint32_t pending =
        state >= 1 && state <= 5 ? state : static_cast<std::uint32_t>(eUpdateValues);

    GP::FileName name;
    if (!getConfigurationFileName(m_strTypeName, name, false))
    {
        traceHandlerConfig("no configuration file name for " + m_strTypeName);
        restoreModificationState(pending);
        return;
    }
    const unsigned budget = ConfigurationLock::getWaitBudgetMs();
    tTimedConfigIOLock io(m_mtxConfigIO, std::chrono::milliseconds(budget));
    ConfigurationLock lock;
    if (!io.owns_lock() || !lock.acquire(name, budget))
    {
        const std::string cause =
            io.owns_lock() ? lock.getFailure() : "another save of this program did not end in time";
        traceHandlerConfig("configuration not saved: " + name.getPosixPath() + ": " + cause);
        restoreModificationState(pending);
        return;
    }
    if (!mergeChangedFile(name))
    {
        restoreModificationState(pending);
        return;
    }
    std::string error;
    ConfigurationFile::tStamp stamp;
    std::string document = writeConfigurationDocument();
    // The folder is synced after the lock is released, so that the other program waits less.
    if (!ConfigurationFile::writeAtomically(name, document, error, &stamp, true))
    {
        traceHandlerConfig("cannot save the configuration " + name.getPosixPath() + ": " + error);
        restoreModificationState(pending);
        return;
    }
    setConfigFileStampUnlocked(stamp);
    setMergeBaseUnlocked(std::move(document), stamp);
    lock.release();
    ConfigurationFile::syncFolder(name);
}

bool MapHandler::mergeChangedFile(const GP::FileName& name) const
{
    const ConfigurationFile::tStamp onDisk = ConfigurationFile::getStamp(name);
    if (!onDisk.m_bValid || onDisk.sameVersionAs(m_aBaseStamp))
        return true;
    std::string bytes;
    ConfigurationFile::tStamp stamp;
    if (!ConfigurationFile::read(name, bytes, stamp))
    {
        traceHandlerConfig("the configuration " + name.getPosixPath() +
                           " changed and cannot be read; not saved over it");
        return false;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size(), ControllerMap::kParseFlags, pugi::encoding_auto) ||
        !checkDocument(doc))
    {
        // Nothing in it can be taken over: it is kept aside before it is replaced.
        return ConfigurationFile::copyAside(name, bytes);
    }

    std::vector<std::size_t> ours;
    writeConfigurationDocument(&ours);
    const std::vector<std::size_t> base = baseTemplateDigests();
    std::vector<pugi::xml_node> theirs;
    for (pugi::xml_node element = doc.document_element().child("midi-map"); element;
         element = element.next_sibling("midi-map"))
        theirs.push_back(element);
    // Their templates at the positions the base had are the same templates, unless they removed some.
    const bool samePlaces = theirs.size() >= base.size();

    // The save is const to its callers, but the handler (never a const object) takes over the templates
    // it would otherwise drop.
    MapHandler& self = const_cast<MapHandler&>(*this);
    tAutoLock lock(self, eLockWrite);
    // Positions count every element, the kept ones as well.
    const std::vector<tFileSlot> order = fileOrderUnlocked();
    bool currentReplaced = false;
    for (std::size_t i = 0; i < theirs.size(); ++i)
    {
        const std::string text = elementText(theirs[i]);
        const std::size_t digest = digestOf(text);
        if (std::find(base.begin(), base.end(), digest) != base.end() ||
            std::find(ours.begin(), ours.end(), digest) != ours.end())
            continue; // unchanged by the other program, or the same as one of ours
        std::unique_ptr<ControllerMap> map(self.createNewItem());
        const bool readable = map && map->readMap(theirs[i], true);
        // A template the other program changed where this one left it as read takes the other's place;
        // anything else is added, so that no edit of either program is dropped.
        if (readable && samePlaces && i < base.size() && i < order.size() && !order[i].bKept &&
            i < ours.size() && ours[i] == base[i])
        {
            std::unique_ptr<ControllerMap>& place = self.m_vecMaps[order[i].nIndex];
            currentReplaced = currentReplaced || self.m_pCurrentMap == place.get();
            if (self.m_pCurrentMap == place.get())
                self.m_pCurrentMap = map.get();
            reanchorKeptUnlocked(place.get(), map.get());
            place = std::move(map);
            traceHandlerConfig("took over template " + std::to_string(i) +
                               " as another program saved it in " + name.getPosixPath());
        }
        else if (readable)
        {
            self.m_vecMaps.push_back(std::move(map));
            traceHandlerConfig("kept a template that another program added to " + name.getPosixPath());
        }
        else
        {
            m_vecKeptTemplates.push_back(
                {self.m_vecMaps.empty() ? nullptr : self.m_vecMaps.back().get(), text});
            traceHandlerConfig("kept a template that another program added to " + name.getPosixPath() +
                               " and this one cannot read");
        }
    }
    if (currentReplaced)
        self.resubscribeUnlocked();
    return true;
}

void MapHandler::setMergeBaseUnlocked(std::string document, const ConfigurationFile::tStamp& stamp) const
{
    m_strBaseDocument = std::move(document);
    m_aBaseStamp = stamp;
}

std::vector<std::size_t> MapHandler::baseTemplateDigests() const
{
    pugi::xml_document doc;
    if (m_strBaseDocument.empty() ||
        !doc.load_buffer(m_strBaseDocument.data(), m_strBaseDocument.size(), ControllerMap::kParseFlags,
                         pugi::encoding_auto) ||
        !checkDocument(doc))
        return {};
    return templateDigests(doc.document_element());
}

// --- file stamp (guarded by m_mtxConfigIO) ---

void MapHandler::setConfigFileStampUnlocked(const ConfigurationFile::tStamp& stamp) const
{
    m_aConfigFileStamp = stamp;
    m_nConfigFileTime.store(timeOf(stamp));
}

void MapHandler::forgetConfigFileStamp() const
{
    std::lock_guard<std::timed_mutex> io(m_mtxConfigIO);
    setConfigFileStampUnlocked(ConfigurationFile::tStamp());
}

} // namespace VX::HWL2
