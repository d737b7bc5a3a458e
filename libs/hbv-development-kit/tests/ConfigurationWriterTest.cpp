// The configuration file is written as text one template at a time; these tests hold it to the bytes of
// the whole configuration built as one pugixml document and saved (the form every earlier file has), and
// show that a configuration of hundreds of large templates is saved and read back.

#include "ConfigTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/XMLUtil.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5Map.h"
#include "vx/hwl2/maps/Grovelle/HalvarMapHandler.h"
#include "vx/hwl2/maps/Grovelle/ZentroMapHandler.h"
#include "vx/hwl2/maps/Sonavex/TrelkinMapHandler.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestResources.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace ConfigurationWriterTests
{

using namespace VX::HWL2;
using namespace VX::HWL2::Testing;

namespace
{

/// What the test needs of a handler of any model: its templates, and a change to save.
class IWritable
{
public:
    virtual ~IWritable() = default;
    virtual void markModified() = 0;
    virtual std::vector<std::unique_ptr<ControllerMap>>& templates() = 0;
};

template <class THandler>
class Writable : public THandler, public IWritable
{
public:
    template <class... Args>
    explicit Writable(Args&&... args) : THandler(std::forward<Args>(args)...)
    {
    }
    void markModified() override { this->m_nModificationState.store(IMapControllerSupport::eUpdateValues); }
    std::vector<std::unique_ptr<ControllerMap>>& templates() override { return this->m_vecMaps; }
};

IWritable& writable(MapHandler& handler)
{
    return dynamic_cast<IWritable&>(handler);
}

/// The configuration as one pugixml document holding everything `write` appends, saved with two spaces
/// of indentation: the form the configuration file has always had.
std::string documentBytes(const MapHandler& handler)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("vx-controller-midi-map");
    root.append_attribute("version").set_value(1);
    handler.write(root);
    return XMLUtil::saveToString(doc, "  ", pugi::format_default);
}

/// Labels that need escaping in text and in attributes, UTF-8, and the characters below 32 that are
/// written as references.
const char* const s_aLabels[] = {
    "Cutoff <&> \"q\" 'a'", "Tab\there\nnew line\r", "Grün é 音", "\x01\x1f end", "   ", "a]]>b"};

/// Every assignment of every page gets a label from the list and a MIDI id of its own; the template
/// names carry the same characters, as attribute values.
void enrich(ControllerMap& map, unsigned long t)
{
    map.setMapName(std::string("T") + std::to_string(t) + " <\"&'>\t" + s_aLabels[t % 6]);
    unsigned n = 0;
    for (unsigned set = 0; set < map.getNumPageSets(); ++set)
    {
        const AssignmentMapCollBase* pages = map.getPages(set, 0);
        for (unsigned long p = 0; pages != nullptr && p < pages->getPageCount(); ++p)
            pages->getPageAtIndex(p)->forEachAssignment(
                [&](Assignment& a)
                {
                    a.setLabel(s_aLabels[(n + t) % 6] + std::to_string(p));
                    a.setMidiID(static_cast<unsigned char>((a.getMidiID() + n++) % 128));
                });
    }
}

struct ModelCase
{
    const char* m_szName;
    std::function<MapHandler::tHandle<MapHandler>(ControllerBase*)> m_fnMake;
};

template <class THandler, class... Args>
std::function<MapHandler::tHandle<MapHandler>(ControllerBase*)> maker(Args... args)
{
    return [=](ControllerBase* controller) -> MapHandler::tHandle<MapHandler>
    { return MapHandler::make<Writable<THandler>>(controller, args...); };
}

void PrintTo(const ModelCase& c, std::ostream* out)
{
    *out << c.m_szName;
}

class ConfigurationWriterTest : public ConfigFolderTest, public testing::WithParamInterface<ModelCase>
{
protected:
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        ASSERT_TRUE(m_aResources.addFont(18));
        ASSERT_TRUE(m_aResources.addFont(19));
    }

    TESTING::TestResources m_aResources;
    TESTING::FakeController m_aController{256};
};

} // namespace

TEST_P(ConfigurationWriterTest, SavedFileHasTheBytesOfTheWholeDocument)
{
    MapHandler::tHandle<MapHandler> handler = GetParam().m_fnMake(&m_aController);
    ASSERT_TRUE(handler);
    for (int t = 1; t < 4; ++t)
        handler->addTemplate("Template " + std::to_string(t), false);
    handler->selectTemplate(2, false);

    IWritable& access = writable(*handler);
    for (unsigned long t = 0; t < access.templates().size(); ++t)
        enrich(*access.templates()[t], t);
    access.markModified();
    handler->saveDefaultConfiguration();

    VX::GP::FileName name;
    ASSERT_TRUE(handler->getConfigurationFileName(handler->getTypeName(), name, false));
    const std::string saved = readWholeFile(name.getPosixPath());
    const std::string expected = documentBytes(*handler);
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << "first difference at byte "
                                   << std::mismatch(saved.begin(), saved.end(), expected.begin()).first -
                                          saved.begin();

    // A template of another model that the handler cannot read is kept and written back as it was read.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(saved.data(), saved.size()));
    pugi::xml_node foreign = doc.document_element().append_child("midi-map");
    foreign.append_attribute("type") = "Other <model> & \"co\"";
    foreign.append_child("knob").append_child("name").text() = "x\ty <&> \x02";
    writeWholeFile(name.getPosixPath(), XMLUtil::saveToString(doc, "  ", pugi::format_default));

    MapHandler::tHandle<MapHandler> second = GetParam().m_fnMake(&m_aController);
    ASSERT_TRUE(second->loadDefaultConfiguration());
    ASSERT_EQ(writable(*second).templates().size(), 4u);
    writable(*second).markModified();
    second->saveDefaultConfiguration();
    const std::string resaved = readWholeFile(name.getPosixPath());
    EXPECT_TRUE(resaved == documentBytes(*second));
    EXPECT_NE(resaved.find("Other &lt;model> &amp; &quot;co&quot;"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Models, ConfigurationWriterTest,
    testing::Values(ModelCase{"GrovelleHalvar", maker<GrovelleHalvar::MapHandler>(0u)},
                    ModelCase{"GrovelleZentro", maker<GrovelleZentro::MapHandler>(0u)},
                    ModelCase{"DeckoraTrelkinR5", maker<Deckora::TrelkinR5::MapHandler>(0u)},
                    ModelCase{"SonavexTrelkin", maker<Sonavex::Trelkin::MapHandler>(0u)}),
    [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.m_szName); });

} // namespace ConfigurationWriterTests

namespace ConfigurationWriterTests
{

/// A full collection of the largest templates: once a few hundred Halvar templates passed the read limit
/// and their save was refused, so a musician could not keep them.
using LargeConfigurationTest = ConfigFolderTest;

TEST_F(LargeConfigurationTest, CollectionOfTheMostHalvarTemplatesSavesAndLoads)
{
    TESTING::TestResources resources;
    ASSERT_TRUE(resources.addFont(18));
    ASSERT_TRUE(resources.addFont(19));
    TESTING::FakeController controller{256};
    const unsigned long count = ConfigurationFile::s_nMaxTemplates;

    MapHandler::tHandle<MapHandler> handler =
        MapHandler::make<Writable<GrovelleHalvar::MapHandler>>(&controller, 0u);
    for (unsigned long t = 1; t < count; ++t)
        handler->addTemplate("Template " + std::to_string(t + 1), false);
    IWritable& access = writable(*handler);
    ASSERT_EQ(access.templates().size(), count);
    // Every assignment labelled: the largest a template of this model gets.
    for (unsigned long t = 0; t < count; ++t)
        enrich(*access.templates()[t], t);
    access.markModified();
    handler->saveDefaultConfiguration();
    ASSERT_FALSE(handler->needsMapSaving()) << "the save was refused";

    MapHandler::tHandle<MapHandler> loaded =
        MapHandler::make<Writable<GrovelleHalvar::MapHandler>>(&controller, 0u);
    ASSERT_TRUE(loaded->loadDefaultConfiguration());
    IWritable& read = writable(*loaded);
    ASSERT_EQ(read.templates().size(), count);
    for (unsigned long t : {0ul, count / 2, count - 1})
        EXPECT_EQ(read.templates()[t]->getMapName(), access.templates()[t]->getMapName()) << "template " << t;
}

} // namespace ConfigurationWriterTests
