#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/ConfigurationFile.h"
#include "vx/hwl2/ConfigurationLock.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/MidiListenedField.h"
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
#include <string_view>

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

/// A digest of an element's content (names, attribute values, text and every other node, in document
/// order): equal for the same template however its text was laid out, and taken from the tree without
/// printing it again.
std::size_t treeDigest(const pugi::xml_node& element)
{
    std::size_t digest = 0;
    const auto mix = [&digest](std::size_t part)
    { digest = (digest ^ part) * 0x9E3779B97F4A7C15ull + 0x7F4A7C15u; };
    const auto mixText = [&mix](const char* text) { mix(std::hash<std::string_view>()(text)); };
    // Walked without recursion: a file may nest elements deeper than the stack allows.
    pugi::xml_node node = element;
    while (node)
    {
        mix(std::size_t(node.type()));
        mixText(node.name());
        mixText(node.value());
        for (const pugi::xml_attribute attribute : node.attributes())
        {
            mixText(attribute.name());
            mixText(attribute.value());
        }
        if (node.first_child())
        {
            node = node.first_child();
            continue;
        }
        // The end of an element counts, so that the same nodes nested otherwise differ.
        while (node != element && !node.next_sibling())
        {
            mix(0);
            node = node.parent();
        }
        if (node == element)
            break;
        node = node.next_sibling();
    }
    return digest;
}

/// The digests of the template elements of a configuration root, in document order.
std::vector<std::size_t> templateDigests(const pugi::xml_node& root)
{
    std::vector<std::size_t> digests;
    for (pugi::xml_node element = root.child("midi-map"); element; element = element.next_sibling("midi-map"))
        digests.push_back(treeDigest(element));
    return digests;
}

std::int64_t timeOf(const ConfigurationFile::tStamp& stamp)
{
    return stamp.m_bValid ? stamp.m_nSeconds * 1000000000LL + stamp.m_nNanoseconds
                          : MapHandler::kNoConfigFileTime;
}

} // namespace

/// The version of the file last read, parsed in place in its own bytes.
struct MapHandler::tParsedBase
{
    std::string m_strBytes;
    pugi::xml_document m_aDocument;
};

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

void MapHandler::writeControllerSpecific(XMLStreamWriter&) const {}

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
    {
        // The templates read are this function's own until they replace the handler's below.
        DETAIL::MidiListenerChangeBatch batch;
        for (pugi::xml_node element = root.child("midi-map"); element;
             element = element.next_sibling("midi-map"))
        {
            std::unique_ptr<ControllerMap> map(createNewItem());
            if (!map || !map->readNewMap(element, true))
            {
                partial = true;
                // It keeps its place behind the template read before it.
                kept.push_back({maps.empty() ? nullptr : maps.back().get(), elementText(element)});
                continue;
            }
            maps.push_back(std::move(map));
        }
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
    XMLStreamWriter::appendTo(root, [this](XMLStreamWriter& out) { writeCollection(out); });
}

void MapHandler::writeCollection(XMLStreamWriter& out) const
{
    tAutoLock lock(*this, eLockRead);
    out.textElement("wrapmode", getTemplateIntegerProperty(kMapPropWrapMode, 0));
    out.textElement("current_index", static_cast<unsigned long long>(getCurrentTemplateIndexUnlocked()));
    writeControllerSpecific(out);

    const std::size_t templates = m_vecMaps.size() + m_vecKeptTemplates.size();
    std::size_t written = 0;
    for (const tFileSlot& slot : fileOrderUnlocked())
    {
        if (slot.bKept)
        {
            const std::string& text = m_vecKeptTemplates[slot.nIndex].strText;
            pugi::xml_document kept;
            if (kept.load_buffer(text.data(), text.size(), ControllerMap::kParseFlags, pugi::encoding_utf8))
                out.copyElement(kept.document_element());
            continue;
        }
        const auto& map = m_vecMaps[slot.nIndex];
        if (!map)
            continue;
        const std::size_t before = out.size();
        map->writeMap(out, true);
        // Templates of one model are about the same size: the first one gives the size of the whole.
        if (written++ == 0)
            out.reserve(before + (out.size() - before) * templates + (templates + 1) * 1024);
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
std::string MapHandler::writeConfigurationDocument() const
{
    std::string text;
    writeConfigurationDocument(text);
    return text;
}

void MapHandler::writeConfigurationDocument(std::string& text) const
{
    // Written as text straight away: a whole configuration as a tree cost more than its text (hundreds
    // of templates would not fit at all), and the text grows into a buffer reserved for all templates.
    text.clear();
    XMLStreamWriter out(text);
    out.declaration();
    out.startElement(kRootElement);
    out.attribute("version", 1);
    writeCollection(out);
    out.endElement();
}

// --- loading ---

bool MapHandler::keepBuiltTemplateUnlocked()
{
    const ControllerMap* built = m_pBuiltTemplate;
    m_pBuiltTemplate = nullptr;
    // Every change of a template, of the templates' list and of the unit a template is made for takes
    // the write lock: when this is its first holder, the handler's own template is as it was made.
    if (built == nullptr || getWriteHoldCountUnlocked() != 1 || m_vecMaps.size() != 1 ||
        m_vecMaps.front().get() != built || m_pCurrentMap != built)
        return false;
    for (tKeptTemplate& kept : m_vecKeptTemplates)
        kept.pAfter = nullptr;
    resubscribeUnlocked();
    return true;
}

bool MapHandler::loadDefaultTemplate()
{
    {
        tAutoLock lock(*this, eLockWrite);
        if (keepBuiltTemplateUnlocked())
            return true;
    }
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

bool MapHandler::loadConfigurationBytes(std::string& bytes, bool& partial)
{
    partial = false;
    // Parsed where it was read: a second copy of a large file would cost as much as a part of the parse.
    // The parsed file stays as the base of a merge (the digests of its templates are taken only when a
    // merge needs them) until the next save replaces it.
    auto base = std::make_shared<tParsedBase>();
    base->m_strBytes = std::move(bytes);
    if (!base->m_aDocument.load_buffer_inplace(base->m_strBytes.data(), base->m_strBytes.size(),
                                               ControllerMap::kParseFlags, pugi::encoding_auto) ||
        !checkDocument(base->m_aDocument))
    {
        // Nothing of this file can be kept in it; the copy aside keeps it.
        tAutoLock lock(*this, eLockWrite);
        m_vecKeptTemplates.clear();
        m_strBaseDocument.clear();
        m_pParsedBase.reset();
        return false;
    }
    m_strBaseDocument.clear();
    m_pParsedBase = std::move(base);
    return readCollection(m_pParsedBase->m_aDocument.document_element(), false, partial);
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
    // The file is read into the bytes of the version read before: whatever this read finds replaces that
    // base, and the memory of those bytes is in place already, where a new string of the whole file would
    // be faulted in page by page.
    std::string bytes;
    if (m_pParsedBase)
    {
        bytes = std::move(m_pParsedBase->m_strBytes);
        m_pParsedBase.reset();
    }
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
    // that could not be read stay in the file itself. The parse changed the bytes read: the copy is
    // taken from the file, which saves only ever replace whole.
    std::string whole;
    ConfigurationFile::tStamp again;
    if (!loaded && ConfigurationFile::read(name, whole, again))
        ConfigurationFile::copyAside(name, whole);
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
    // Of a version read the parsed file is the base, and the text of the version written before it is
    // empty: its room, in place already, takes the new text.
    std::string document;
    if (m_pParsedBase)
        document.swap(m_strBaseDocument);
    writeConfigurationDocument(document);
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
    {
        std::string text = writeConfigurationDocument();
        pugi::xml_document written;
        if (written.load_buffer_inplace(text.data(), text.size(), ControllerMap::kParseFlags,
                                        pugi::encoding_utf8))
            ours = templateDigests(written.document_element());
    }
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
        const std::size_t digest = treeDigest(theirs[i]);
        if (std::find(base.begin(), base.end(), digest) != base.end() ||
            std::find(ours.begin(), ours.end(), digest) != ours.end())
            continue; // unchanged by the other program, or the same as one of ours
        std::unique_ptr<ControllerMap> map(self.createNewItem());
        const bool readable = map && map->readNewMap(theirs[i], true);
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
                {self.m_vecMaps.empty() ? nullptr : self.m_vecMaps.back().get(), elementText(theirs[i])});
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
    m_pParsedBase.reset();
    m_aBaseStamp = stamp;
}

std::vector<std::size_t> MapHandler::baseTemplateDigests() const
{
    if (m_pParsedBase)
        return templateDigests(m_pParsedBase->m_aDocument.document_element());
    pugi::xml_document doc;
    if (!doc.load_buffer(m_strBaseDocument.data(), m_strBaseDocument.size(), ControllerMap::kParseFlags,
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
