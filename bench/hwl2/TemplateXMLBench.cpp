// Reading and writing a template collection of 35 templates of 8 pages each (the size of a full
// configuration file), next to a bare pugixml parse and save of the same document in the same run, so
// the ratio of the two is the cost of the template model on top of the XML library.
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/testing/TestDeviceMap.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace VX::HWL2;

namespace
{

constexpr int s_nTemplates = 35;
constexpr int s_nPages = 8;

using Collection = std::vector<std::unique_ptr<TESTING::TestDeviceMap>>;

// glibc gives the freed memory of a document back to the system after each iteration unless a large
// block was freed before (which raises its trim threshold), so the first benchmarks would pay page faults
// that the later ones do not. Fixed thresholds give every measurement the same allocator behaviour.
const int s_nMallocTuned = []
{
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    return 0;
}();

Collection makeCollection()
{
    Collection maps;
    for (int t = 0; t < s_nTemplates; ++t)
    {
        auto map = std::make_unique<TESTING::TestDeviceMap>();
        map->setMapName("Template " + std::to_string(t + 1));
        for (int p = 1; p < s_nPages; ++p)
            map->getPageSet().add("Page " + std::to_string(p + 1), false, unsigned(p % 3));
        for (int p = 0; p < s_nPages; ++p)
        {
            AssignmentMap* page = map->getPageSet().getPageAtIndex(unsigned(p));
            page->getAssignmentByName("Knob1")->setLabel("Cutoff " + std::to_string(p));
            page->getAssignmentByName("Pad1")->setMidiID(static_cast<unsigned char>(36 + p));
        }
        maps.push_back(std::move(map));
    }
    return maps;
}

// The collection as a configuration file holds it: one root with a template element per template,
// with live state.
std::string writeCollection(const Collection& maps)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("vx-controller-midi-map");
    root.append_attribute("version") = 1;
    for (const auto& map : maps)
        map->writeMap(root, true);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

bool readCollection(const std::string& text, Collection& maps)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), ControllerMap::kParseFlags, pugi::encoding_auto))
        return false;
    std::size_t i = 0;
    for (const pugi::xml_node node : doc.document_element().children("midi-map"))
    {
        if (i >= maps.size() || !maps[i++]->readMap(node, true))
            return false;
    }
    return i == maps.size();
}

void BM_TemplateCollectionWrite(benchmark::State& state)
{
    const Collection maps = makeCollection();
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        const std::string text = writeCollection(maps);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_TemplateCollectionWrite)->Unit(benchmark::kMillisecond);

void BM_TemplateCollectionRead(benchmark::State& state)
{
    const std::string text = writeCollection(makeCollection());
    Collection maps = makeCollection();
    for (auto _ : state)
    {
        if (!readCollection(text, maps))
            state.SkipWithError("the collection did not read");
    }
}
BENCHMARK(BM_TemplateCollectionRead)->Unit(benchmark::kMillisecond);

void BM_TemplateCollectionReadWrite(benchmark::State& state)
{
    const std::string text = writeCollection(makeCollection());
    Collection maps = makeCollection();
    for (auto _ : state)
    {
        if (!readCollection(text, maps))
            state.SkipWithError("the collection did not read");
        const std::string again = writeCollection(maps);
        benchmark::DoNotOptimize(again.data());
    }
}
BENCHMARK(BM_TemplateCollectionReadWrite)->Unit(benchmark::kMillisecond);

// The same document parsed and saved by pugixml alone.
void BM_BarePugixmlParseSave(benchmark::State& state)
{
    const std::string text = writeCollection(makeCollection());
    for (auto _ : state)
    {
        pugi::xml_document doc;
        doc.load_buffer(text.data(), text.size(), ControllerMap::kParseFlags, pugi::encoding_auto);
        std::ostringstream out;
        doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
        benchmark::DoNotOptimize(out.tellp());
    }
}
BENCHMARK(BM_BarePugixmlParseSave)->Unit(benchmark::kMillisecond);

void BM_BarePugixmlParse(benchmark::State& state)
{
    const std::string text = writeCollection(makeCollection());
    for (auto _ : state)
    {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(
            doc.load_buffer(text.data(), text.size(), ControllerMap::kParseFlags, pugi::encoding_auto)
                .status);
    }
}
BENCHMARK(BM_BarePugixmlParse)->Unit(benchmark::kMillisecond);

} // namespace
