/*
 * Exercises the display code's scrolling lists, MIDI bar lengths, screenshot files and PNG
 * resources through GoogleTest. The list tests each build their own list and read its public
 * fields after every move, so they share nothing. The screenshot tests go through static DataDefs
 * settings and the process environment, so a fixture points both at a temporary folder and resets
 * the settings afterwards. Trace mode, file size limit and resource map are process-wide too, and
 * the tests that change them put them back or clear them before they end.
 */
#include "vx/hwl2/DisplayDataDefs.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/FileName.h"
#include "vx/gp/FileStream.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Registry.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <sys/resource.h>

namespace DisplayDataDefsTests
{

namespace
{

using namespace VX::HWL2::Display;
namespace fs = std::filesystem;

// --- lists ---

TEST(DisplayListTest, PushBackCutsLongRowsAndRefusesTheHundredth)
{
    // A row keeps at most 299 characters, so a 400-character text is accepted and cut rather than
    // refused. One long row plus the 98 from the loop make 99, and the next pushBack() returns
    // false without changing the count.
    auto list = std::make_unique<DataDefs::List>();
    EXPECT_TRUE(list->pushBack(std::string(400, 'x')));
    EXPECT_EQ(std::string(list->m_aRows[0]), std::string(299, 'x'));
    for (int i = 1; i < 99; ++i)
        ASSERT_TRUE(list->pushBack("row"));
    EXPECT_FALSE(list->pushBack("one too many"));
    EXPECT_EQ(list->m_nCount, 99u);

    // clearList() empties the count and the first row's text but leaves the highlight index alone.
    // A caller that refills the list therefore still has row 3 highlighted.
    list->m_nHighlighted = 3;
    list->clearList();
    EXPECT_EQ(list->m_nCount, 0u);
    EXPECT_EQ(list->m_aRows[0][0], '\0');
    EXPECT_EQ(list->m_nHighlighted, 3u);
}

TEST(DisplayListTest, InstanceListHoldsNinetyNineNamedValues)
{
    // Values and names are stored at the same index: the loop gives index 98 the value 100 + 98 =
    // 198. Clearing has to reach that last slot in both arrays, and the list must accept entries
    // again afterwards.
    auto list = std::make_unique<DataDefs::InstanceList>();
    EXPECT_TRUE(list->pushBack(7, std::string(400, 'n')));
    EXPECT_EQ(std::string(list->m_aRows[0]), std::string(299, 'n'));
    EXPECT_EQ(list->m_aValues[0], 7u);
    for (unsigned i = 1; i < 99; ++i)
        ASSERT_TRUE(list->pushBack(100 + i, "instance"));
    EXPECT_FALSE(list->pushBack(1, "the hundredth"));
    EXPECT_EQ(list->m_nCount, 99u);
    EXPECT_EQ(list->m_aValues[98], 198u);
    list->clearList();
    EXPECT_EQ(list->m_nCount, 0u);
    EXPECT_EQ(list->m_aValues[98], 0u);
    EXPECT_EQ(list->m_aRows[98][0], '\0');
    EXPECT_TRUE(list->pushBack(3, "again"));
}

TEST(DisplayListTest, OneRowDoesNotMove)
{
    auto list = std::make_unique<DataDefs::List>();
    list->pushBack("only");
    // The return value tells whether the highlight moved. With a single row there is nowhere to
    // go, so even a full turn gives false and the position stays at 0.
    EXPECT_FALSE(list->highlight(1.0f));
    EXPECT_FLOAT_EQ(list->m_fPosition, 0.0f);
}

TEST(DisplayListTest, WindowKeepsANeighbourVisibleWithoutWrap)
{
    auto list = std::make_unique<DataDefs::List>();
    for (int i = 0; i < 10; ++i)
        list->pushBack("row " + std::to_string(i));
    // Expected first visible row for each highlighted row, with five rows on show. Up to row 3 the
    // window stays at 0, since rows 0 to 4 include the next one. Row 4 needs row 5 in view, so the
    // window starts at 1. From row 8 on it stops at 10 - 5 = 5, the last full window.
    const std::uint32_t firstVisibleAt[10] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 5};
    for (std::uint32_t row = 1; row < 10; ++row)
    {
        EXPECT_TRUE(list->highlightInt(1));
        EXPECT_EQ(list->m_nHighlighted, row);
        EXPECT_EQ(list->m_nFirstVisible, firstVisibleAt[row]) << "row " << row;
    }
    // At the end the highlight stays, and so does the position.
    EXPECT_FALSE(list->highlightInt(1));
    EXPECT_EQ(list->m_nHighlighted, 9u);
    EXPECT_FLOAT_EQ(list->m_fPosition, 9.0f);
    // Moving up keeps the row above visible.
    for (int i = 0; i < 5; ++i)
        list->highlightInt(-1);
    // Five steps up from row 9 reach row 4. The window only follows once the row above would be
    // hidden, so it now starts at 3, whereas on the way down the same row had it at 1.
    EXPECT_EQ(list->m_nHighlighted, 4u);
    EXPECT_EQ(list->m_nFirstVisible, 3u);
}

TEST(DisplayListTest, WrapContinuesAtTheOtherEnd)
{
    auto list = std::make_unique<DataDefs::List>();
    for (int i = 0; i < 10; ++i)
        list->pushBack("row");
    // With wrapping on, a step up from row 0 lands on row 9 and the window jumps to 10 - 5 = 5.
    // The step down from there brings both back to 0.
    list->m_bWrap = true;
    EXPECT_TRUE(list->highlightInt(-1));
    EXPECT_EQ(list->m_nHighlighted, 9u);
    EXPECT_EQ(list->m_nFirstVisible, 5u);
    EXPECT_TRUE(list->highlightInt(1));
    EXPECT_EQ(list->m_nHighlighted, 0u);
    EXPECT_EQ(list->m_nFirstVisible, 0u);
    // A knob turn of 1/5.2 is one row.
    EXPECT_TRUE(list->highlight(1.0f / 5.2f));
    EXPECT_EQ(list->m_nHighlighted, 1u);
}

// --- bars ---

struct BarCase
{
    int value;
    bool bipolar;
    // Expected length, negative for bipolar values below the middle. The unipolar cases agree with
    // value / 3 in whole numbers, so 127 gives 42 and 2 gives 0. The bipolar ones agree with value
    // / 3 - 22, so 62 gives 20 - 22 = -2 and 127 gives 20, except that 63 to 65 all count as the
    // middle and give 0.
    int bar;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BarCase.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const BarCase& c, std::ostream* os)
{
    *os << c.value << (c.bipolar ? " bipolar" : " unipolar");
}

class BarValueTest : public testing::TestWithParam<BarCase>
{
};

TEST_P(BarValueTest, MidiValueToBarLength)
{
    EXPECT_EQ(DataDefs::getBarValueForMidi(GetParam().value, GetParam().bipolar), GetParam().bar);
}

INSTANTIATE_TEST_SUITE_P(Values, BarValueTest,
                         testing::Values(BarCase{127, false, 42}, BarCase{0, false, 0}, BarCase{2, false, 0},
                                         BarCase{64, false, 21}, BarCase{0, true, -22}, BarCase{62, true, -2},
                                         BarCase{63, true, 0}, BarCase{64, true, 0}, BarCase{65, true, 0},
                                         BarCase{127, true, 20}));

// --- screenshots ---

/// A fresh home folder with the environment pointing at it; the screenshot settings reset.
class ScreenshotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here makes GoogleTest skip the test body, so no test runs without its
        // temporary folder or the registered file types.
        ASSERT_FALSE(m_aTemp.path().empty());
        // The file types, as the library's start-up registers them.
        ASSERT_TRUE(VX::GP::FileTypeManager::init());
        m_aPicture.setSize(4, 2);
        m_aPicture.clear(0xFF102030);
    }

    // The screenshot settings are static and outlive the fixture object, so a folder set by one
    // test would otherwise carry over into the next.
    void TearDown() override { DataDefs::applyScreenshotOptions(false, ""); }

    // The stream is a temporary that closes at the end of the statement, so the file is on disk
    // when the call returns.
    static void touch(const fs::path& path) { std::ofstream(path) << "x"; }

    // Must stay the first member: the initialisers below read its path. Members are destroyed in
    // reverse order, so the folder also outlives both environment objects.
    VX::GP::Testing::TempFolder m_aTemp;
    const fs::path m_aRoot{m_aTemp.path()};
    VX::GP::Testing::ScopedEnv m_aHome{"HOME", m_aTemp.path().c_str()};
    VX::GP::Testing::ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", m_aTemp.file("config").c_str()};
    VX::UIA::Picture m_aPicture;
};

TEST_F(ScreenshotTest, NextFreeNameOfTheSequence)
{
    const fs::path folder = m_aRoot / "shots";
    fs::create_directory(folder);
    // With the plain name and number 1 taken, the next screenshot has to become number 2 and leave
    // both files in place.
    touch(folder / "screenshot.tga");
    touch(folder / "screenshot-1.tga");
    DataDefs::applyScreenshotOptions(true, folder.string());
    EXPECT_TRUE(DataDefs::areScreenshotsEnabled());

    ASSERT_TRUE(DataDefs::saveScreenshotPicture(m_aPicture, false));
    const fs::path written = folder / "screenshot-2.tga";
    ASSERT_TRUE(fs::exists(written));
    // An 18-byte TGA header plus 4 x 2 pixels of 4 bytes each, 50 bytes in all.
    EXPECT_EQ(fs::file_size(written), 18u + 4u * 2u * 4u);

    VX::GP::FileStream stream(VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(written.string())),
                              VX::GP::IStorage::eAccessRead);
    VX::UIA::Picture back;
    // Reading the file back proves more than its size does: the last pixel, at (3, 1), must still
    // hold the colour the fixture filled in.
    ASSERT_TRUE(back.readTGA(stream, VX::UIA::PictureProperties::eOrientation(0), false));
    EXPECT_EQ(back.getWidth(), 4);
    EXPECT_EQ(back.getPixelUC(3, 1), 0xFF102030u);

    // The previous frame has a name of its own.
    ASSERT_TRUE(DataDefs::saveScreenshotPicture(m_aPicture, true));
    EXPECT_TRUE(fs::exists(folder / "screenshotold.tga"));
}

TEST_F(ScreenshotTest, SettingsComeFromTheEditorsPreferences)
{
    const fs::path folder = m_aRoot / "shots";
    fs::create_directory(folder);
    // The editor writes them through its registry.
    ASSERT_TRUE(VX::GP::Registry::init(VX::GP::Registry::s_strDomainPrefix, "Mapwright"));
    ASSERT_TRUE(VX::GP::Registry::set("ScreenshotActive", true, VX::GP::Registry::eSetUser));
    ASSERT_TRUE(VX::GP::Registry::set("ScreenshotSaveLocation", folder.string(), VX::GP::Registry::eSetUser));
    // Ends the test's own registry session first, so readRegistryOptions() has to find the values
    // that were stored for the user.
    VX::GP::Registry::deInit();
    DataDefs::readRegistryOptions();
    EXPECT_TRUE(DataDefs::areScreenshotsEnabled());
    ASSERT_TRUE(DataDefs::saveScreenshotPicture(m_aPicture, false));
    EXPECT_TRUE(fs::exists(folder / "screenshot.tga"));

    // A folder that went away falls back to the desktop, which does not exist here either.
    fs::remove_all(folder);
    EXPECT_FALSE(DataDefs::saveScreenshotPicture(m_aPicture, false));
}

TEST_F(ScreenshotTest, WithoutAConfiguredFolderTheDesktopIsUsed)
{
    fs::create_directory(m_aRoot / "Desktop");
    // This folder is never created, so the save has to fall back to Desktop under the HOME that
    // the fixture set.
    DataDefs::applyScreenshotOptions(true, (m_aRoot / "missing").string());
    ASSERT_TRUE(DataDefs::saveScreenshotPicture(m_aPicture, false));
    EXPECT_TRUE(fs::exists(m_aRoot / "Desktop" / "screenshot.tga"));
}

TEST_F(ScreenshotTest, AFolderThatCannotTakeTheFileIsReportedAsFalse)
{
    // No desktop folder: reported, not fatal.
    EXPECT_FALSE(DataDefs::saveScreenshotPicture(m_aPicture, false));
    EXPECT_FALSE(DataDefs::saveScreenshotPictureToFolder(VX::GP::FileName(), m_aPicture, false));

    const fs::path folder = m_aRoot / "readonly";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    VX::GP::FileName name(VX::GP::FileName::POSIX2HFSPath(folder.string() + "/"));
    // Root may write to a folder whatever its permission bits say, so the refusal can only be
    // expected for other users.
    if (::geteuid() != 0)
    {
        EXPECT_FALSE(DataDefs::saveScreenshotPictureToFolder(name, m_aPicture, false));
    }
    fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(ScreenshotTest, FailuresAreTracedAndAShortWriteIsNoSuccess)
{
    // The mode is static, so the last line of the test sets it again. HOME has no Desktop folder
    // here, which makes the save below fail and produce the trace text.
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeAllGroups);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DataDefs::saveScreenshotPicture(m_aPicture, false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("HWL.Display: Couldn't create image file!!"),
              std::string::npos);

    // A file size limit below the picture's size: the write stops short.
    const fs::path folder = m_aRoot / "shots";
    fs::create_directory(folder);
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error that the saving code can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Of the 50 bytes needed, 20 fit: the header and two bytes of pixel data. Only the soft limit
    // is lowered, so the process may raise it again without privileges.
    small.rlim_cur = 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // (The limit applies to the trace output as well, so only the result is checked here.)
    const bool saved = DataDefs::saveScreenshotPictureToFolder(
        VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(folder.string() + "/")), m_aPicture, false);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The old limit is already back at this point, so a failure message from these checks is not
    // cut off by it.
    EXPECT_FALSE(saved);
    EXPECT_FALSE(fs::exists(folder / "screenshot.tga")); // no torn picture left
    // With room again the screenshot is written.
    EXPECT_TRUE(DataDefs::saveScreenshotPictureToFolder(
        VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(folder.string() + "/")), m_aPicture, false));
    EXPECT_EQ(fs::file_size(folder / "screenshot.tga"), 18u + 4u * 2u * 4u);
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeUnconditional);
}

// --- resources ---

const unsigned char s_aRedPNG[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0xB9,
    0xEA, 0xDE, 0x81, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8,
    0xCF, 0xC0, 0xF0, 0x1F, 0x84, 0x19, 0x30, 0x18, 0x00, 0xA1, 0x79, 0x0B, 0xF5, 0x4D, 0xC4,
    0x9A, 0x07, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The smallest module the PNG test can create: init() reports success and deInit() does nothing.
class TestModule : public VX::UIA::AppModule
{
public:
    bool init() override { return true; }
    void deInit(bool) override {}
};

TEST(LoadPNGTest, ResourceOfTheModuleIsDecoded)
{
    TestModule module;
    VX::UIA::ResourceMap::add(VX::GP::makeFourCC("PNG "), 4711, s_aRedPNG, sizeof s_aRedPNG);
    // The same picture cut to its first 20 bytes, so the resource is found but cannot be decoded.
    // Number 4713 below is not registered at all, which covers the other way to fail.
    VX::UIA::ResourceMap::add(VX::GP::makeFourCC("PNG "), 4712, s_aRedPNG, 20);

    VX::UIA::Picture picture;
    ASSERT_TRUE(DataDefs::loadPNG(picture, 4711));
    EXPECT_EQ(picture.getWidth(), 2);
    EXPECT_EQ(picture.getHeight(), 3);
    EXPECT_EQ(picture.getPixelUC(1, 2), 0xFFFF0000u);

    VX::UIA::Picture broken;
    EXPECT_FALSE(DataDefs::loadPNG(broken, 4712));
    EXPECT_FALSE(DataDefs::loadPNG(broken, 4713));
    // The lock is free again after every path.
    EXPECT_TRUE(s_resourceAccess.try_lock());
    // A successful try_lock() takes the lock, so it has to be given back here.
    s_resourceAccess.unlock();
    // The map is static, so its entries would otherwise still be there for later tests.
    VX::UIA::ResourceMap::clear();
}

} // namespace

} // namespace DisplayDataDefsTests
