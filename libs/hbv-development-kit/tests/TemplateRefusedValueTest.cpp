// A number of a template file that no MIDI message can carry refuses the whole file wherever it stands in
// a real device's template: in "controls" or inside a page of a page set. A page set that only ends early
// still loads with the pages read before its end.
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/maps/Deckora/TrelkinM4Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR9Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinV3Map.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2Map.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMap.h"
#include "vx/hwl2/maps/Grovelle/HalvarMap.h"
#include "vx/hwl2/maps/Grovelle/ZentroMap.h"
#include "vx/hwl2/maps/Sonavex/TrelkinMap.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace TemplateRefusedValueTests
{
namespace
{

using namespace VX::HWL2;

struct tMapCase
{
    const char* m_szName;
    std::function<std::unique_ptr<ControllerMap>()> m_fnMake;
};

template <class TMap, class... TArgs>
tMapCase mapCase(const char* name, TArgs... arguments)
{
    return {name, [arguments...] { return std::make_unique<TMap>(arguments...); }};
}

/// The whole template as text, to see that a refused file changed nothing.
std::string snapshot(const ControllerMap& map)
{
    pugi::xml_document doc;
    map.writeMap(doc, false);
    std::ostringstream out;
    doc.save(out, " ");
    return out.str();
}

/// A template file of the map's own factory content.
void writeTemplateDocument(const ControllerMap& map, pugi::xml_document& doc)
{
    pugi::xml_node root = doc.append_child("vx-controller-midi-map");
    root.append_attribute("version") = "1";
    map.writeMap(root, false);
}

/// The first element holding a MIDI number ("controller" or "note") under `node`, depth first.
pugi::xml_node firstNumber(const pugi::xml_node& node)
{
    for (pugi::xml_node child : node.children())
    {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.name();
        if (name == "controller" || name == "note")
            return child;
        if (const pugi::xml_node found = firstNumber(child))
            return found;
    }
    return {};
}

/// The first child of "midi-map" other than "controls" that holds a MIDI number: a page set.
pugi::xml_node firstPageSetWithANumber(const pugi::xml_document& doc)
{
    for (pugi::xml_node child : doc.document_element().first_child().children())
        if (child.type() == pugi::node_element && std::string(child.name()) != "controls" &&
            firstNumber(child))
            return child;
    return {};
}

class TemplateRefusedValueTest : public ::testing::TestWithParam<tMapCase>
{
};

} // namespace

TEST_P(TemplateRefusedValueTest, ANumberOutOfRangeOrTextInAPageSetOrInControlsRefusesTheWholeFile)
{
    const std::unique_ptr<ControllerMap> factory = GetParam().m_fnMake();
    struct tPlace
    {
        const char* m_szWhere;
        bool m_bInPageSet;
    };
    struct tValue
    {
        const char* m_szText;
        const char* m_szSaid;
    };
    for (const tPlace place : {tPlace{"a page set", true}, tPlace{"controls", false}})
        for (const tValue value : {tValue{"300", "\"300\""}, tValue{"abc", "\"abc\" is not a MIDI number"}})
        {
            SCOPED_TRACE(std::string(place.m_szWhere) + ": " + value.m_szText);
            pugi::xml_document doc;
            writeTemplateDocument(*factory, doc);
            const pugi::xml_node container = place.m_bInPageSet
                                                 ? firstPageSetWithANumber(doc)
                                                 : doc.document_element().first_child().child("controls");
            pugi::xml_node number = firstNumber(container);
            if (!number)
            {
                // Not every model has a number in "controls"; every one has pages with numbers.
                EXPECT_FALSE(place.m_bInPageSet) << "no page set with a MIDI number";
                continue;
            }
            const std::string element = std::string("<") + number.name() + ">";
            number.text().set(value.m_szText);

            const std::unique_ptr<ControllerMap> map = GetParam().m_fnMake();
            map->setMapName("Before");
            const std::string before = snapshot(*map);
            std::string error;
            EXPECT_FALSE(map->readDocument(doc, &error));
            EXPECT_NE(error.find(element), std::string::npos) << error;
            EXPECT_NE(error.find(value.m_szSaid), std::string::npos) << error;
            EXPECT_EQ(snapshot(*map), before) << "nothing was loaded";

            // The same file with a number a message carries is read.
            number.text().set("21");
            EXPECT_TRUE(map->readDocument(doc, &error)) << error;
        }
}

TEST_P(TemplateRefusedValueTest, APageSetThatEndsEarlyKeepsThePagesReadBeforeItsEnd)
{
    const std::unique_ptr<ControllerMap> factory = GetParam().m_fnMake();
    pugi::xml_document doc;
    writeTemplateDocument(*factory, doc);
    pugi::xml_node pages = firstPageSetWithANumber(doc);
    ASSERT_TRUE(pages);
    // A hint with no page after it: the end of an older, shorter writer.
    pages.append_child("hint").text().set("1");
    const std::unique_ptr<ControllerMap> map = GetParam().m_fnMake();
    std::string error;
    EXPECT_TRUE(map->readDocument(doc, &error)) << error;
    EXPECT_EQ(snapshot(*map), snapshot(*factory));
}

INSTANTIATE_TEST_SUITE_P(
    RealDevices, TemplateRefusedValueTest,
    ::testing::Values(mapCase<Deckora::TrelkinR5MK2::Map>("DeckoraTrelkinR5MK2"),
                      mapCase<Deckora::TrelkinR5::Map>("DeckoraTrelkinR5"),
                      mapCase<Deckora::TrelkinR9::Map>("DeckoraTrelkinR9"),
                      mapCase<Deckora::TrelkinM4::Map>("DeckoraTrelkinM4"),
                      mapCase<Deckora::TrelkinV3::Map>("DeckoraTrelkinV3"),
                      mapCase<Grovelle::Map>("Grovelle"), mapCase<GrovelleMK2::Map>("GrovelleMK2"),
                      mapCase<GrovelleHalvar::Map>("GrovelleHalvar"),
                      mapCase<GrovelleZentro::Map>("GrovelleZentro", static_cast<unsigned char>(0)),
                      mapCase<Sonavex::Trelkin::Map>("SonavexTrelkin", static_cast<unsigned char>(0))),
    [](const auto& info) { return std::string(info.param.m_szName); });

} // namespace TemplateRefusedValueTests
