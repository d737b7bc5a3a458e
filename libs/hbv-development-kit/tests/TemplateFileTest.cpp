/*
 * Checks how a controller template is written to its XML file and read back, with TestDeviceMap as
 * the template. The tests work on real files in a temporary folder: writeText or write() creates
 * one, read() loads it, and the outcome is compared through getters, file bytes or a snapshot of
 * the whole template. Two parameterised suites feed in documents that must be refused without
 * changing the template and version values that must be accepted. The remaining tests cover what
 * is left alone when a document lacks something, and files that are missing, special or already
 * there.
 */
#include "vx/gp/FileName.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/testing/TestDeviceMap.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace TemplateFileTests
{

namespace
{

using namespace VX::HWL2;
using VX::GP::Testing::readWholeFile;
using VX::HWL2::TESTING::TestDeviceMap;

// The template's element as text, to compare whole templates.
std::string snapshot(const ControllerMap& map)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    // Writes into a document in memory, so two states can be compared without going through a
    // file.
    map.writeMap(root, true);
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

// A template away from every default: three pages with hints, labels, MIDI settings and properties.
void customise(TestDeviceMap& map)
{
    // The ampersand and angle brackets must be escaped in the XML and come back unchanged.
    map.setMapName("Live & <Loud>");
    map.setTemplateIntegerProperty(kMapPropVelocityCurve, 5, 0);
    map.setTemplateIntegerProperty(kMapPropMidiPort, 2, 0);
    // Assignments fetched from the map itself belong to the global page; those fetched from a page
    // further down belong to that page alone.
    map.getAssignmentByName("ButtonShift")->setLabel("Shift");
    map.getAssignmentByName("Jogwheel")->setTicksMode(true);
    map.getPageSet().add("Drums", false, 1);
    map.getPageSet().add("Keys", true, 2);
    // The new template already has one page at index 0, so Drums is at 1 and Keys at 2.
    AssignmentMap* keys = map.getPageSet().getPageAtIndex(2);
    keys->getAssignmentByName("Knob2")->setMidiType(IMidiAssignment::ePitchBend);
    keys->getAssignmentByName("Pad5")->setMidiID(60);
    keys->getAssignmentByName("Button3")->setEnabled(false);
}

class TemplateFileTest : public ::testing::Test
{
protected:
    // An empty path means there is no folder to work in. A fatal failure in SetUp keeps the test
    // body from running.
    void SetUp() override { ASSERT_FALSE(m_aTemp.path().empty()); }

    std::string path(const std::string& name) const { return m_aTemp.file(name); }
    // FileName is given an HFS path here, so the POSIX path is converted first.
    static VX::GP::FileName fileName(const std::string& posix)
    {
        return VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(posix));
    }
    // Binary mode and the string's own length keep each byte as given, zero bytes included. The
    // stream is a temporary that closes at the end of its statement, so the file is complete
    // before the name is returned.
    VX::GP::FileName writeText(const std::string& name, const std::string& text)
    {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary) << text;
        return fileName(p);
    }

    // Must stay the first member: the ones below use its path while they are being constructed,
    // and they are destroyed before the folder is.
    VX::GP::Testing::TempFolder m_aTemp;
    // Points the home and configuration folders at the temporary folder for the length of a test,
    // so code that looks them up in the environment does not reach the user's own.
    VX::GP::Testing::ScopedEnv m_aHome{"HOME", m_aTemp.path().c_str()};
    VX::GP::Testing::ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", m_aTemp.path().c_str()};
    const std::string m_strDir = m_aTemp.path();
};

TEST_F(TemplateFileTest, WriteReadWriteIsByteIdentical)
{
    TestDeviceMap original;
    customise(original);
    const std::string first = path("first.tmpl");
    ASSERT_TRUE(original.write(fileName(first), true));

    TestDeviceMap copy;
    std::string error;
    ASSERT_TRUE(copy.read(fileName(first), &error)) << error;
    // These getters are needed besides the byte comparison: a value that write() left out would be
    // missing from both files, and they would still match.
    EXPECT_EQ(copy.getMapName(), "Live & <Loud>");
    EXPECT_EQ(copy.getPageSet().getPageCount(), 3u);
    EXPECT_EQ(copy.getCurrentPageIndex(0, 0), 2u);
    EXPECT_EQ(copy.getTemplateIntegerProperty(kMapPropMidiPort, 0), 2u);

    const std::string second = path("second.tmpl");
    ASSERT_TRUE(copy.write(fileName(second), true));
    // Equal bytes show that reading lost nothing that writing puts out, and that the order of
    // elements is stable.
    EXPECT_EQ(readWholeFile(second), readWholeFile(first));
}

TEST_F(TemplateFileTest, FileLayout)
{
    TestDeviceMap map;
    const std::string p = path("layout.tmpl");
    ASSERT_TRUE(map.write(fileName(p), true));
    const std::string text = readWholeFile(p);
    // rfind with start position 0 can match only at the very beginning, so this is a test for a
    // prefix. The values are those of a template nobody has changed, such as velocity curve 3.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n"
                         "<vx-controller-midi-map version=\"1\">\n"
                         "  <midi-map type=\"TestDevice\" name=\"Template 1\" port=\"internal\">\n"
                         "    <deckstate>0</deckstate>\n"
                         "    <velocitycurve>3</velocitycurve>\n"
                         "    <shiftmode>0</shiftmode>\n"
                         "    <handleTransport>0</handleTransport>\n"
                         "    <wrapmode>0</wrapmode>\n"
                         "    <controls>\n"
                         "      <button version=\"1\" id=\"ButtonNext\">\n"
                         "        <controller>1</controller>\n",
                         0),
              0u)
        << text.substr(0, 600);
    EXPECT_NE(
        text.find("    <pages>\n      <current_index>0</current_index>\n      <page name=\"Page 1\">\n"),
        std::string::npos);
    const std::string tail = "  </midi-map>\n</vx-controller-midi-map>\n";
    // Guards the subtraction below, which is unsigned and would wrap round if the text were
    // shorter than the tail.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // These three bytes are the UTF-8 byte order mark, which must not be in the file.
    EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos);
    EXPECT_EQ(text.find("<last>"), std::string::npos); // no live state in template files
}

TEST_F(TemplateFileTest, TemplateWithoutNameIsWrittenWithoutNameAndKeepsItsNameOnRead)
{
    TestDeviceMap unnamed;
    unnamed.setMapName("");
    const std::string p = path("unnamed.tmpl");
    ASSERT_TRUE(unnamed.write(fileName(p), true));
    EXPECT_NE(readWholeFile(p).find("<midi-map type=\"TestDevice\" port=\"internal\">"), std::string::npos);

    TestDeviceMap reader;
    // Given a name before reading, so that a reader which cleared or replaced it would be noticed.
    reader.setMapName("Mine");
    ASSERT_TRUE(reader.read(fileName(p)));
    EXPECT_EQ(reader.getMapName(), "Mine");

    // An empty name is no name either: it would not be written.
    const VX::GP::FileName empty = writeText(
        "empty.tmpl",
        "<vx-controller-midi-map version='1'><midi-map type='TestDevice' name=''/></vx-controller-midi-map>");
    ASSERT_TRUE(reader.read(empty));
    EXPECT_EQ(reader.getMapName(), "Mine");
}

// Documents that are refused; the template must stay exactly as it was.
struct RefusedCase
{
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* strName;
    // A std::string rather than a plain pointer, because the binary case contains zero bytes.
    std::string strText;
    // Must occur somewhere in the error text; the rest of the wording is free.
    const char* strErrorPart;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.strName;
}

class TemplateRefusedFileTest : public TemplateFileTest, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(TemplateRefusedFileTest, RefusedAndUnchanged)
{
    const RefusedCase& c = GetParam();
    TestDeviceMap map;
    // Starts from a template away from its defaults, so a refused read that reset anything would
    // change the snapshot.
    customise(map);
    const std::string before = snapshot(map);
    std::string error;
    EXPECT_FALSE(map.read(writeText("refused.tmpl", c.strText), &error));
    EXPECT_NE(error.find(c.strErrorPart), std::string::npos) << error;
    EXPECT_EQ(snapshot(map), before);
}

// Version 10 starts with the accepted digit 1, so comparing only the first character would let it
// through. The binary case passes its length of 16, since a plain literal would end at the zero
// byte after eight. The bad element on the second page follows a valid name, curve, label and
// first page; a reader that applied values as it went would have changed the template by then.
INSTANTIATE_TEST_SUITE_P(
    Documents, TemplateRefusedFileTest,
    ::testing::Values(
        RefusedCase{
            "version_2",
            "<vx-controller-midi-map version='2'><midi-map type='TestDevice'/></vx-controller-midi-map>",
            "version"},
        RefusedCase{
            "version_10",
            "<vx-controller-midi-map version='10'><midi-map type='TestDevice'/></vx-controller-midi-map>",
            "version"},
        RefusedCase{"no_version",
                    "<vx-controller-midi-map><midi-map type='TestDevice'/></vx-controller-midi-map>",
                    "version"},
        RefusedCase{"other_root",
                    "<controller-map version='1'><midi-map type='TestDevice'/></controller-map>", "root"},
        RefusedCase{"cut_short_in_a_tag", "<vx-controller-midi-map version='1'><midi-map", "cut short"},
        RefusedCase{"cut_short_between_elements",
                    "<vx-controller-midi-map version='1'><midi-map type='TestDevice'><controls>"
                    "<button id='ButtonShift'><name>S</name></button>",
                    "cut short"},
        RefusedCase{"malformed", "<vx-controller-midi-map version='1'><midi-map></controls></midi-map>",
                    "well-formed"},
        RefusedCase{"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "binary"},
        RefusedCase{"not_xml_text", "just some words", "well-formed"},
        RefusedCase{"controller_above_127",
                    "<vx-controller-midi-map version='1'><midi-map type='TestDevice'><controls>"
                    "<pedal version='1' id='Pedal'><controller>300</controller></pedal></controls></midi-map>"
                    "</vx-controller-midi-map>",
                    "<controller> at byte"},
        RefusedCase{"channel_as_text",
                    "<vx-controller-midi-map version='1'><midi-map type='TestDevice'><controls>"
                    "<pedal version='1' id='Pedal'><channel>abc</channel></pedal></controls></midi-map>"
                    "</vx-controller-midi-map>",
                    "\"abc\" is not a channel"},
        RefusedCase{"empty_root", "<vx-controller-midi-map version='1'/>", "empty"},
        RefusedCase{"comment_first",
                    "<vx-controller-midi-map version='1'><!-- x --><midi-map type='TestDevice'/>"
                    "</vx-controller-midi-map>",
                    "first"},
        RefusedCase{"other_type",
                    "<vx-controller-midi-map version='1'><midi-map type='OtherDevice' name='N'/>"
                    "</vx-controller-midi-map>",
                    "OtherDevice"},
        RefusedCase{"no_type", "<vx-controller-midi-map version='1'><midi-map/></vx-controller-midi-map>",
                    "first"},
        // One bad element late in the document fails the whole read and is named.
        RefusedCase{"bad_assignment_in_second_page",
                    "<vx-controller-midi-map version='1'><midi-map type='TestDevice' name='New'>"
                    "<velocitycurve>1</velocitycurve><controls><button "
                    "id='ButtonShift'><name>S</name></button></controls>"
                    "<pages><current_index>0</current_index><page name='A'/><page name='B'>"
                    "<button version='1' id='Pad2'/></page></pages></midi-map></vx-controller-midi-map>",
                    "<button id=\"Pad2\">"},
        RefusedCase{
            "hint_out_of_range",
            "<vx-controller-midi-map version='1'><midi-map type='TestDevice'><pages><hint>7</hint><page/>"
            "</pages></midi-map></vx-controller-midi-map>",
            "<hint>"},
        RefusedCase{"bad_global_assignment",
                    "<vx-controller-midi-map version='1'><midi-map type='TestDevice'><controls>"
                    "<knob id='Pedal'/></controls></midi-map></vx-controller-midi-map>",
                    "<knob id=\"Pedal\">"}),
    [](const auto& info) { return std::string(info.param.strName); });

struct AcceptedVersionCase
{
    // Kept as text because values that are not numbers are tried too.
    const char* strVersion;
};

void PrintTo(const AcceptedVersionCase& c, std::ostream* os)
{
    *os << c.strVersion;
}

class TemplateVersionTest : public TemplateFileTest, public ::testing::WithParamInterface<AcceptedVersionCase>
{
};

TEST_P(TemplateVersionTest, Accepted)
{
    TestDeviceMap map;
    EXPECT_TRUE(map.read(
        writeText("v.tmpl", std::string("<vx-controller-midi-map version='") + GetParam().strVersion +
                                "'><midi-map type='TestDevice' name='V'/></vx-controller-midi-map>")));
    // The new name shows that the document was applied and not merely let through.
    EXPECT_EQ(map.getMapName(), "V");
}

// Taken with the refused cases this gives the rule: the attribute must be there, 2 and 10 are too
// high, while 0, a negative value and even plain text pass.
INSTANTIATE_TEST_SUITE_P(Versions, TemplateVersionTest,
                         ::testing::Values(AcceptedVersionCase{"1"}, AcceptedVersionCase{"0"},
                                           AcceptedVersionCase{"-3"}, AcceptedVersionCase{"abc"}));

TEST_F(TemplateFileTest, MissingPropertiesTakeDefaultsWhileTheMissingPortStays)
{
    TestDeviceMap map;
    customise(map);
    // The unknown element and the button for a control the device does not have are passed over;
    // neither makes the read fail.
    ASSERT_TRUE(
        map.read(writeText("p.tmpl", "<vx-controller-midi-map version='1'><midi-map type='TestDevice'>"
                                     "<shiftmode>1</shiftmode><unknown-thing/><controls>"
                                     "<button id='NotAControl'/></controls></midi-map>"
                                     "</vx-controller-midi-map>")));
    // customise() had set 5; with no element in the file the curve goes back to its default 3. The
    // port, equally absent, keeps the 2 set there.
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropVelocityCurve, 0), 3u);
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropShiftMode, 0), 1u);
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropMidiPort, 0), 2u);
    EXPECT_EQ(map.getMapName(), "Live & <Loud>");
    // The page set was cleared; the model gives the template its one page back.
    EXPECT_EQ(map.getPageSet().getPageCount(), 1u);
    // The global page is not cleared: assignments the file does not carry keep their values.
    std::string label;
    EXPECT_TRUE(map.getAssignmentByName("ButtonShift")->getLabel(label));
    EXPECT_EQ(label, "Shift");
}

TEST_F(TemplateFileTest, MissingFileAndUnwritableFolder)
{
    TestDeviceMap map;
    std::string error;
    EXPECT_FALSE(map.read(fileName(m_strDir + "/absent.tmpl"), &error));
    EXPECT_FALSE(error.empty());
    // Missing parent folders are not created; the write fails instead.
    EXPECT_FALSE(map.write(fileName(m_strDir + "/no/such/folder/t.tmpl"), true));
    pugi::xml_document doc;
    EXPECT_FALSE(ControllerMap::readDocHeader(fileName(m_strDir + "/absent.tmpl"), doc));
}

TEST_F(TemplateFileTest, SpecialFilesAreRefusedWithoutWaiting)
{
    // Opening a FIFO for reading normally blocks until somebody writes to it, and /dev/zero never
    // comes to an end, so a plain read of either would hang the test.
    ASSERT_EQ(::mkfifo(path("fifo.tmpl").c_str(), 0600), 0);
    // The name is a link, so the reader has to judge the file it leads to and not the link itself.
    ASSERT_EQ(::symlink("/dev/zero", path("zero.tmpl").c_str()), 0);
    for (const char* name : {"fifo.tmpl", "zero.tmpl"})
    {
        TestDeviceMap map;
        std::string error;
        EXPECT_FALSE(map.read(fileName(path(name)), &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST_F(TemplateFileTest, ExportNeverWritesThroughAPreparedTemporaryName)
{
    // The export once wrote to "<name>.tmp<pid>", following whatever link another user put there.
    const std::string p = path("export.tmpl");
    std::ofstream(path("victim")) << "untouched";
    // Uses the test's own process id, because the export runs in this same process and would form
    // the same name.
    ASSERT_EQ(::symlink(path("victim").c_str(), (p + ".tmp" + std::to_string(::getpid())).c_str()), 0);
    TestDeviceMap map;
    ASSERT_TRUE(map.write(fileName(p), true));
    EXPECT_EQ(VX::GP::Testing::readWholeFile(path("victim")), "untouched");
    struct stat info
    {
    };
    // lstat does not follow links, so this shows that the exported file is itself a regular file
    // and not a link to one.
    ASSERT_EQ(::lstat(p.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    TestDeviceMap reader;
    EXPECT_TRUE(reader.read(fileName(p)));
}

TEST_F(TemplateFileTest, WriteReplacesAnExistingFile)
{
    TestDeviceMap map;
    const std::string p = path("replace.tmpl");
    std::ofstream(p) << "old content that is much longer than nothing at all, and more";
    ASSERT_TRUE(map.write(fileName(p), true));
    TestDeviceMap reader;
    // The old text is not XML, so the read succeeds only if the new document took its place
    // instead of being added after it.
    EXPECT_TRUE(reader.read(fileName(p)));
}

} // namespace

} // namespace TemplateFileTests
