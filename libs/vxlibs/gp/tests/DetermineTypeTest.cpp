/*
 * Checks which standard type FileTypeManager::determineType finds from a name's extension, with
 * one parameterised test run over a table of cases. A case may first create its file or folder
 * below a temporary tree. The test then builds the colon-separated name, presets a type if the
 * case has one, and compares both the return value and the type left in the name. The type manager
 * is started before each case and shut down after it.
 */
#include "vx/gp/FileName.h"
#include "vx/gp/FileTypeManager.h"

#include "vx/gp/testing/FileTree.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace DetermineTypeTests
{

namespace
{

using VX::GP::FileName;
using VX::GP::FileTypeHandle;
using VX::GP::FileTypeManager;
using VX::GP::Testing::FileTree;

struct DetectCase
{
    const char* label;
    std::string relative; ///< below the temporary folder; a closing '/' names a folder
    bool existing;
    FileTypeManager::eStdFileType
        presetType; ///< set before detection (eNumStdFileTypes: keep the parsed one)
    // True when detection gives the name a new type, not when a type is known: y.aiff ends as
    // "AIFF File" yet expects false, while x.wav preset to XML expects true.
    bool result;
    const char* typeAfter;
};

void PrintTo(const DetectCase& c, std::ostream* os)
{
    *os << c.label;
}

class DetermineTypeTest : public testing::TestWithParam<DetectCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(FileTypeManager::init()); }
    void TearDown() override { FileTypeManager::deInit(); }

    FileTree m_aTree;
};

TEST_P(DetermineTypeTest, FindsTheStandardTypeByExtension)
{
    const DetectCase& c = GetParam();
    std::string relative = c.relative;
    // Reads the last character, so a case must not have an empty path.
    const bool folder = relative.back() == '/';
    if (folder)
        relative.pop_back();
    if (c.existing)
        folder ? m_aTree.makeFolder(relative) : m_aTree.makeFile(relative);
    // The closing '/' was cut off above, so the ':' that marks a folder in this notation is added
    // here.
    FileName name(FileName::POSIX2HFSPath(m_aTree.path(relative)) + (folder ? ":" : ""));
    if (c.presetType != FileTypeManager::eNumStdFileTypes)
        name.setType(FileTypeManager::getStdType(c.presetType));

    EXPECT_EQ(FileTypeManager::determineType(name), c.result);
    // A name may end up without a type; the null handle is mapped to the text "(null)" that the
    // table uses.
    const FileTypeHandle type = name.getType();
    EXPECT_EQ(type != nullptr ? type->getName() : "(null)", c.typeAfter);
}

constexpr auto kKeep = FileTypeManager::eNumStdFileTypes;

INSTANTIATE_TEST_SUITE_P(
    Names, DetermineTypeTest,
    testing::Values(DetectCase{"FolderName", "dir/", true, kKeep, false, "Directory"},
                    DetectCase{"NewWav", "x.wav", false, kKeep, true, "WAV File"},
                    DetectCase{"NewUpperCaseJpeg", "photo.JPEG", false, kKeep, true, "JPEG File"},
                    DetectCase{"NewMidi", "song.mid", false, kKeep, true, "MIDI File"},
                    DetectCase{"NewPng", "a.b.png", false, kKeep, true, "PNG File"},
                    DetectCase{"NewTtf", "font.ttf", false, kKeep, true, "True Type Font"},
                    DetectCase{"NewDylib", "lib.dylib", false, kKeep, true, "Dynamic Link Library"},
                    DetectCase{"NewUnregistered", "x.xyz", false, kKeep, false, "(null)"},
                    DetectCase{"NewWithoutExtension", "plain", false, kKeep, false, "(null)"},
                    DetectCase{"ExistingUnregisteredKeepsType", "data.xyz", true, FileTypeManager::eXML,
                               false, "XML File"},
                    DetectCase{"ExistingWavRetyped", "x.wav", true, FileTypeManager::eXML, true, "WAV File"},
                    DetectCase{"ExistingWavUnchanged", "y.aiff", true, kKeep, false, "AIFF File"}),
    [](const testing::TestParamInfo<DetectCase>& info) { return info.param.label; });

} // namespace

} // namespace DetermineTypeTests
