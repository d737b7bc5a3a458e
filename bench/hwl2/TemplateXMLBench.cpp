// Saving and loading a configuration file of 35 templates of 8 pages each (the size of a full one) through
// a map handler's own path: save under the lock file into a temporary file renamed over the file, load
// into new templates that replace the handler's. Timed in alternation with pugixml saving and parsing the
// same document with the same file handling (lock file, temporary file, rename, read) on a file of its
// own, so the ratio of the two is the cost of the template model on top of the XML library. The goal is
// at most 3, and at most 2 for the Halvar's collection of 35 of the largest templates; "goal_met" says
// whether it was met.
#include "PairedBench.h"

#include "vx/gp/FileName.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ConfigurationFile.h"
#include "vx/hwl2/ConfigurationLock.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/XMLUtil.h"
#include "vx/hwl2/maps/Grovelle/HalvarMap.h"
#include "vx/hwl2/maps/Grovelle/HalvarMapHandler.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestDeviceMap.h"
#include "vx/hwl2/testing/TestResources.h"
#include "vx/hwl2/testing/TestScreenMapHandler.h"

#include <pugixml.hpp>

#include <malloc.h>

#include <filesystem>
#include <memory>

#include <string>

using namespace VX::HWL2;
using VX::BENCH::runPaired;

namespace
{

constexpr int s_nTemplates = 35;
constexpr int s_nPages = 8;
constexpr double s_fGoalRatio = 3.0;
/// The Halvar's collection, the largest templates, against pugixml on the same file.
constexpr double s_fHalvarGoalRatio = 2.0;

/// The test handler with the configuration's in-memory read and write paths open to the benchmark.
class BenchMapHandler : public TESTING::TestScreenMapHandler
{
public:
    using MapHandler::loadConfigurationBytes;
    using MapHandler::writeConfigurationDocument;
    using TestScreenMapHandler::TestScreenMapHandler;

protected:
    ~BenchMapHandler() override = default;
};

// glibc gives the freed memory of a document back to the system after each iteration unless a large
// block was freed before (which raises its trim threshold), so the first benchmarks would pay page faults
// that the later ones do not. Fixed thresholds give every measurement the same allocator behaviour.
const int s_nMallocTuned = []
{
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    return 0;
}();

/// A fresh folder that HOME and the XDG folders point at, for the configuration files of one benchmark.
struct ConfigurationFolder
{
    ConfigurationFolder()
    {
        VX::GP::FileTypeManager::init();
        ConfigurationFile::forgetConfigurationDir();
    }
    ~ConfigurationFolder()
    {
        ConfigurationFile::forgetConfigurationDir();
        VX::GP::FileTypeManager::deInit();
    }
    ConfigurationFolder(const ConfigurationFolder&) = delete;
    ConfigurationFolder& operator=(const ConfigurationFolder&) = delete;

    VX::GP::Testing::TempFolder m_aTemp;
    VX::GP::Testing::ScopedEnv m_aHome{"HOME", (m_aTemp.path() + "/home").c_str()};
    VX::GP::Testing::ScopedEnv m_aDataHome{"XDG_DATA_HOME", (m_aTemp.path() + "/data").c_str()};
    VX::GP::Testing::ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", (m_aTemp.path() + "/config").c_str()};
};

/// pugixml alone with the configuration file's handling, on a file of its own: the handler would take a
/// save over its file by anyone else for a change by another program and merge it.
class PugixmlFileBaseline
{
public:
    explicit PugixmlFileBaseline(const std::string& folder)
    {
        const std::string own = folder + "/baseline";
        std::filesystem::create_directories(own);
        m_fnFile = VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(own + "/Configuration.xml"));
    }
    bool isReady() const { return !m_fnFile.empty(); }

    /// Starts from the document the handler wrote.
    bool start(const std::string& bytes)
    {
        return m_aDocuments[m_nDocument].load_buffer(bytes.data(), bytes.size(), ControllerMap::kParseFlags,
                                                     pugi::encoding_auto);
    }

    /// The same file handling around pugixml alone: the document saved under the lock file into a
    /// temporary file renamed over the file, then the file read and parsed into a new document.
    bool saveAndLoad()
    {
        pugi::xml_document& document = m_aDocuments[m_nDocument];
        pugi::xml_document& loaded = m_aDocuments[1 - m_nDocument];
        {
            const unsigned budget = ConfigurationLock::getWaitBudgetMs();
            ConfigurationLock lock;
            if (!lock.acquire(m_fnFile, budget))
                return false;
            std::string error;
            ConfigurationFile::tStamp stamp;
            if (!ConfigurationFile::writeAtomically(
                    m_fnFile, XMLUtil::saveToString(document, "  ", pugi::format_default), error, &stamp))
                return false;
            lock.release();
        }
        ConfigurationLock::waitWhileLocked(m_fnFile, ConfigurationLock::getWaitBudgetMs());
        std::string bytes;
        ConfigurationFile::tStamp stamp;
        if (!ConfigurationFile::read(m_fnFile, bytes, stamp))
            return false;
        if (!loaded.load_buffer(bytes.data(), bytes.size(), ControllerMap::kParseFlags, pugi::encoding_auto))
            return false;
        m_nDocument = 1 - m_nDocument;
        return true;
    }

private:
    VX::GP::FileName m_fnFile;
    pugi::xml_document m_aDocuments[2];
    int m_nDocument = 0;
};

/// A handler of the test device with 35 templates of 8 pages, with labels and notes changed, saving into
/// a fresh folder that HOME and the XDG folders point at.
class ConfigurationBench
{
public:
    ConfigurationBench()
    {
        m_aHandler.setActive(true, true);
        for (int t = 1; t < s_nTemplates; ++t)
            m_aHandler.addTemplate("Template " + std::to_string(t + 1), false);
        for (unsigned t = 0; t < s_nTemplates; ++t)
        {
            TESTING::TestDeviceMap& map = m_aHandler.getTemplate(t);
            for (int p = 1; p < s_nPages; ++p)
                map.getPageSet().add("Page " + std::to_string(p + 1), false, unsigned(p % 3));
            for (int p = 0; p < s_nPages; ++p)
            {
                AssignmentMap* page = map.getPageSet().getPageAtIndex(unsigned(p));
                page->getAssignmentByName("Knob1")->setLabel("Cutoff " + std::to_string(p));
                page->getAssignmentByName("Pad1")->setMidiID(static_cast<unsigned char>(36 + p));
            }
        }
        m_aKnob.addEntry({1, 0.0f});
        m_bReady = m_aHandler.getConfigurationFileName(TESTING::TestDeviceMap::kTypeName, m_fnFile, false) &&
                   m_aBaseline.isReady();
    }
    bool isReady() const { return m_bReady; }

    /// A knob moves (so the templates count as changed), then the handler saves and loads its file.
    bool saveAndLoad()
    {
        ++m_nStep;
        m_aKnob.setEntry(0, {1, float(m_nStep % 128) / 127.0f});
        m_aHandler.onPotiEvents(m_aKnob);
        m_aHandler.m_vecUpdates.clear();
        m_aHandler.saveDefaultConfiguration();
        std::string name;
        return m_aHandler.loadDefaultConfiguration() && m_aHandler.getTemplateName(s_nTemplates - 1, name) &&
               !m_aHandler.getTemplateName(s_nTemplates, name);
    }

    /// The baseline starts from the document the handler wrote.
    bool startBaseline() { return m_aBaseline.start(fileBytes()); }
    bool pugixmlSaveAndLoad() { return m_aBaseline.saveAndLoad(); }

    /// The document part alone, without files. The configuration's own paths in memory: the bytes read as a
    /// loaded file is (parsed in place in a copy, as the file's buffer is), then the configuration written as
    /// a save writes it.
    bool readAndWrite(const std::string& text, std::string& out)
    {
        std::string bytes = text;
        bool partial = false;
        if (!m_aHandler.loadConfigurationBytes(bytes, partial) || partial)
            return false;
        m_aHandler.m_vecUpdates.clear();
        out = m_aHandler.writeConfigurationDocument();
        return !out.empty();
    }

    std::size_t fileSize() const { return VX::GP::Testing::readWholeFile(m_fnFile.getPosixPath()).size(); }
    std::string fileBytes() const { return VX::GP::Testing::readWholeFile(m_fnFile.getPosixPath()); }

private:
    ConfigurationFolder m_aFolder;
    TESTING::FakeController m_aController{16};
    MapHandler::tHandle<BenchMapHandler> m_pHandler =
        MapHandler::make<BenchMapHandler>(&m_aController, VX_HWL2_BENCH_FONT_FILE);
    BenchMapHandler& m_aHandler = *m_pHandler;
    ControlEventsRecord<MsgPotisChanged> m_aKnob{Timestamp()};
    VX::GP::FileName m_fnFile;
    PugixmlFileBaseline m_aBaseline{m_aFolder.m_aTemp.path()};
    std::uint32_t m_nStep = 0;
    bool m_bReady = false;
};

/// A handler's configuration file saved and loaded, timed against pugixml with the same file handling.
template <class tBench>
void runSaveAndLoad(benchmark::State& state, const char* label, double goalRatio = s_fGoalRatio)
{
    tBench bench;
    if (!bench.isReady() || !bench.saveAndLoad() || !bench.startBaseline())
    {
        state.SkipWithError("the configuration file could not be saved and loaded");
        return;
    }
    runPaired(
        state, 1, goalRatio, 0.0, [&] { return bench.saveAndLoad(); },
        [&] { return bench.pugixmlSaveAndLoad(); });
    state.counters["bytes"] = double(bench.fileSize());
    state.SetLabel(label);
}

void BM_ConfigurationSaveAndLoad(benchmark::State& state)
{
    runSaveAndLoad<ConfigurationBench>(state,
                                       "35 templates; base: pugixml save and parse, same file handling");
}
BENCHMARK(BM_ConfigurationSaveAndLoad)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);

/// A Grovelle Halvar handler (device present, screens not started) with 35 templates, each with a label
/// and a note changed on every page, saving into a folder of its own.
class HalvarConfigurationBench
{
public:
    HalvarConfigurationBench()
    {
        m_aResources.addFont(18);
        m_aResources.addFont(19);
        m_pHandler = VX::HWL2::MapHandler::make<Handler>(&m_aController);
        for (int t = 1; t < s_nTemplates; ++t)
            m_pHandler->addTemplate("Template " + std::to_string(t + 1), false);
        for (unsigned t = 0; t < s_nTemplates; ++t)
        {
            ControllerMap& map = m_pHandler->templateAt(t);
            for (unsigned set = 0; set < map.getNumPageSets(); ++set)
            {
                const AssignmentMapCollBase* pages = map.getPages(set, 0);
                for (unsigned long p = 0; pages != nullptr && p < pages->getPageCount(); ++p)
                    pages->getPageAtIndex(p)->forEachAssignment(
                        [p](Assignment& a)
                        {
                            a.setLabel("Part " + std::to_string(p + 1));
                            a.setMidiID(static_cast<unsigned char>((a.getMidiID() + p) % 128));
                        });
            }
        }
        m_aKnob.addEntry({0, 0.0f});
        m_bReady = m_pHandler->getConfigurationFileName(GrovelleHalvar::kTypeName, m_fnFile, false) &&
                   m_aBaseline.isReady();
    }
    bool isReady() const { return m_bReady; }

    /// A knob moves (so the templates count as changed), then the handler saves and loads its file.
    bool saveAndLoad()
    {
        ++m_nStep;
        m_aKnob.setEntry(0, {0, m_nStep % 2 == 0 ? 0.3f : -0.3f});
        m_pHandler->onPotiEvents(m_aKnob);
        m_pHandler->saveDefaultConfiguration();
        std::string name;
        return m_pHandler->loadDefaultConfiguration() &&
               m_pHandler->getTemplateName(s_nTemplates - 1, name) &&
               !m_pHandler->getTemplateName(s_nTemplates, name);
    }
    bool startBaseline()
    {
        return m_aBaseline.start(VX::GP::Testing::readWholeFile(m_fnFile.getPosixPath()));
    }
    bool pugixmlSaveAndLoad() { return m_aBaseline.saveAndLoad(); }
    std::size_t fileSize() const { return VX::GP::Testing::readWholeFile(m_fnFile.getPosixPath()).size(); }

private:
    class Handler : public GrovelleHalvar::MapHandler
    {
    public:
        explicit Handler(ControllerBase* controller) : MapHandler(controller, 0)
        {
            m_bDevicePresent = true;
            m_bHasFocus = true;
        }
        ControllerMap& templateAt(unsigned t) { return *m_vecMaps[t]; }
    };

    ConfigurationFolder m_aFolder;
    TESTING::TestResources m_aResources;
    TESTING::FakeController m_aController{213};
    VX::HWL2::MapHandler::tHandle<Handler> m_pHandler;
    ControlEventsRecord<MsgPotisChanged> m_aKnob{Timestamp()};
    VX::GP::FileName m_fnFile;
    PugixmlFileBaseline m_aBaseline{m_aFolder.m_aTemp.path()};
    std::uint32_t m_nStep = 0;
    bool m_bReady = false;
};

void BM_HalvarConfigurationSaveAndLoad(benchmark::State& state)
{
    runSaveAndLoad<HalvarConfigurationBench>(
        state, "35 Halvar templates; base: pugixml save and parse, same file handling", s_fHalvarGoalRatio);
}
// A save and load takes a few hundred milliseconds: left to its minimum time a repetition would time
// one or two, and the median ratio would follow the machine's load more than the code.
BENCHMARK(BM_HalvarConfigurationSaveAndLoad)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);

/// The same without the files: what the template model adds to pugixml's parse and save in memory (CPU
/// time of the thread).
void BM_DocumentReadAndWrite(benchmark::State& state)
{
    ConfigurationBench bench;
    if (!bench.isReady() || !bench.saveAndLoad())
    {
        state.SkipWithError("the configuration file could not be saved and loaded");
        return;
    }
    const std::string text = bench.fileBytes();
    std::string written;
    std::string saved;
    runPaired<VX::BENCH::ThreadCpuClock>(
        state, 1, s_fGoalRatio, 0.0, [&] { return bench.readAndWrite(text, written); },
        [&]
        {
            // pugixml's parse of its own copy of the bytes and its save of the tree: the same work for the
            // library alone.
            pugi::xml_document doc;
            if (!doc.load_buffer(text.data(), text.size(), ControllerMap::kParseFlags, pugi::encoding_auto))
                return false;
            saved = XMLUtil::saveToString(doc, "  ", pugi::format_default);
            return !saved.empty();
        });
    state.SetLabel("35 templates in memory; base: pugixml parse and save");
}
BENCHMARK(BM_DocumentReadAndWrite)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);

} // namespace
