// A configuration file whose middle template holds a number no MIDI message can carry, as the service
// meets it: the unit plays the templates it can read, and its next save writes the refused template back
// where it stood, byte for byte.
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/M3Report.h"
#include "vx/hbv1/testing/VirtualServiceFixture.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2Map.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace RefusedTemplateTests
{

namespace
{

using namespace HubvaneTest;
using VX::GP::Testing::waitUntil;
using namespace std::chrono_literals;

constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");
constexpr std::uint32_t kControllerMK2 = 0x1140;
/// The Controller MK2's switch report: id byte and 24 bytes, one bit per switch from the first byte.
constexpr std::size_t kReportSize = 25;
constexpr unsigned kShift = 39;
constexpr unsigned kControl = 8;
constexpr unsigned kRight = 13;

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

struct tSaved
{
    std::vector<std::string> vecNames;
    std::string strCurrentIndex;
    std::string strRefusedNumber;
};

tSaved readSaved(const std::string& path)
{
    tSaved saved;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str()))
        return saved;
    const pugi::xml_node root = doc.document_element();
    saved.strCurrentIndex = root.child("current_index").text().get();
    for (pugi::xml_node map : root.children("midi-map"))
    {
        saved.vecNames.push_back(map.attribute("name").value());
        if (saved.vecNames.back() == "two")
            saved.strRefusedNumber = firstNumber(map).text().get();
    }
    return saved;
}

using RefusedTemplateTest = VirtualServiceFixture;

TEST_F(RefusedTemplateTest, ARefusedTemplateInTheMiddleOfTheFileKeepsItsPlaceAfterASave)
{
    // Three factory templates of the Controller MK2; the second one's first MIDI number is 300.
    const std::string folder = m_strFolder + "/data/Velmora/Mapwright";
    for (const std::string& level : {m_strFolder + "/data", m_strFolder + "/data/Velmora", folder})
        ::mkdir(level.c_str(), 0755);
    const std::string path = folder + "/" + VX::HWL2::GrovelleMK2::kTypeName + ".mws";
    {
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("vx-controller-midi-map");
        root.append_attribute("version") = "1";
        root.append_child("wrapmode").text().set(0);
        root.append_child("current_index").text().set(0);
        for (const char* name : {"one", "two", "three"})
        {
            VX::HWL2::GrovelleMK2::Map map;
            map.setMapName(name);
            map.writeMap(root, true);
        }
        pugi::xml_node refused = firstNumber(root.find_child_by_attribute("midi-map", "name", "two"));
        ASSERT_TRUE(refused);
        refused.text().set("300");
        ASSERT_TRUE(doc.save_file(path.c_str()));
    }
    ASSERT_EQ(readSaved(path).vecNames, (std::vector<std::string>{"one", "two", "three"}));

    ASSERT_TRUE(start());
    ConnectRequest subscribe(eMsgDeviceSubscribe, kControllerMK2, u"Monitor", eClientRolePrimary);
    ASSERT_TRUE(send("VXHWMainHandler", subscribe));
    ASSERT_EQ(subscribe.getResult(), kTrue);
    NotificationPort notifications(subscribe.getOutPortName());
    ASSERT_TRUE(notifications.open());
    ASSERT_TRUE(confirm(subscribe.getInPortName(), subscribe.getOutPortName()));
    const std::string handle = plugHID(kControllerMK2, "KEEP1");
    ASSERT_FALSE(handle.empty());
    ASSERT_EQ(notifications.waitFor(1).size(), 1u) << service().errorOutput();

    auto feed = [&](std::initializer_list<unsigned> switches)
    {
        std::vector<std::uint8_t> report(kReportSize, 0);
        report[0] = 1;
        for (unsigned s : switches)
            report[1 + s / 8] |= std::uint8_t(1u << (s % 8));
        return channel().request("input " + handle + " " + hex(report)) == "ok";
    };
    ASSERT_TRUE(waitUntil([&] { return feed({}); }, 10s)) << service().errorOutput();
    // Shift + Control: MIDI mode, where the service's own mapping runs the file's templates.
    ASSERT_TRUE(feed({kShift}));
    ASSERT_TRUE(feed({kShift, kControl}));
    ASSERT_TRUE(feed({}));
    // Shift + right arrow: the next template it can play ("three"), a change the service saves when
    // the unit goes.
    ASSERT_TRUE(feed({kShift}));
    ASSERT_TRUE(feed({kShift, kRight}));
    ASSERT_TRUE(feed({}));
    ASSERT_EQ(channel().request("unplug " + handle), "ok");

    // The save is seen by the current template it records.
    ASSERT_TRUE(waitUntil([&] { return readSaved(path).strCurrentIndex == "1"; }, 20s))
        << service().errorOutput();
    const tSaved saved = readSaved(path);
    EXPECT_EQ(saved.vecNames, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(saved.strRefusedNumber, "300");
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace

} // namespace RefusedTemplateTests
