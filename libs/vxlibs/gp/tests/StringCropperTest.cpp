/*
 * Checks that a text is shortened to a requested width in the way its crop mode asks. Most
 * expectations are table rows naming a mode, crop string, text and width; one parameterised test
 * feeds them to a cropper together with two callbacks that measure in code points. Folder aliases
 * are tested apart, because they are added on the class and not on one cropper: their fixture
 * builds a temporary folder tree and points environment variables into it before cropping. The
 * remaining tests cover setters, broken UTF-8, empty callbacks, positions beyond the text and one
 * cropper shared by threads.
 */
#include "vx/gp/StringCropper.h"

#include "vx/gp/FileName.h"

#include "vx/gp/testing/FreshProcess.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace StringCropperTests
{

namespace
{

using VX::GP::StringCropper;
using Mode = StringCropper::eCropMode;

// True for bytes of the form 10xxxxxx, which continue a UTF-8 character: 0xB6 & 0xC0 is 0x80,
// while the lead byte 0xC3 gives 0xC0.
bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// A fixed-width measure: every code point is one unit wide.
int charWidth(const char* text)
{
    // Counts the bytes that start a character, so a two-byte letter adds 1 and not 2. A lead byte
    // without its continuation counts as well, which lets invalid text get as far as the cropping
    // step.
    int width = 0;
    for (; *text != '\0'; ++text)
        width += isContinuation(*text) ? 0 : 1;
    return width;
}

// Gives the byte offset just behind the first width characters, the counterpart of charWidth. A
// width of zero or less gives 0.
int charPos(const char* text, int width)
{
    int pos = 0;
    const int length = static_cast<int>(std::strlen(text));
    // Each round steps over one lead byte and then over its continuation bytes, so a valid
    // character is not cut in two. For G, r and a two-byte letter, width 3 gives offset 4. A width
    // beyond the text stops at its length.
    for (int chars = 0; chars < width && pos < length; ++chars)
        for (++pos; pos < length && isContinuation(text[pos]);)
            ++pos;
    return width <= 0 ? 0 : pos;
}

// One table row: the arguments of a crop and the exact text it has to give.
struct CropCase
{
    Mode mode;
    std::string cropString;
    std::string text;
    // Counted in characters, as charWidth does; the rows also use 0 and a negative value.
    int width;
    std::string expected;
};

// GoogleTest finds this function through the namespace of CropCase, so the two have to stay
// together. Without it a failing row would be printed as raw bytes.
void PrintTo(const CropCase& c, std::ostream* os)
{
    *os << "mode " << int(c.mode) << " '" << c.text << "' crop '" << c.cropString << "' width " << c.width;
}

class StringCropperTest : public testing::TestWithParam<CropCase>
{
};

TEST_P(StringCropperTest, CropsAsTheModeSays)
{
    const CropCase& c = GetParam();
    const StringCropper cropper(c.mode, c.cropString);
    // The callbacks give the width its meaning: one tells how wide a text is, the other where to
    // cut it.
    const std::string result = cropper.cropString(c.text, c.width, &charWidth, &charPos);
    EXPECT_EQ(result, c.expected);
    // Whatever the mode, the result fits; only mode 0 and unknown modes leave a text wider than asked.
    if (c.mode >= StringCropper::eCropAppend && c.mode <= StringCropper::eCropMiddle2)
    {
        // A negative width counts as 0 here, so its result must be empty. The condition around
        // this check relies on the order of the enum constants between eCropAppend and
        // eCropMiddle2.
        EXPECT_LE(charWidth(result.c_str()), std::max(0, c.width));
    }
}

// 19 characters long, so a width of 19 or more leaves it whole.
const std::string kFox = "The quick brown fox";
// 32 characters long: width 40 leaves it whole, while 30 already forces a crop.
const std::string kPath = "Data:Projects:Live:Sets:song.mws";

// The crop string takes its share of the width first: at 12 the three dots leave 9 characters,
// "The quick". At 3 only the dots remain, and at 1 they no longer fit, so the text itself is cut
// to "T". The last row shows that characters count and not bytes: three letters and a
// one-character ellipsis have width 4 but take 7 bytes.
INSTANTIATE_TEST_SUITE_P(Append, StringCropperTest,
                         testing::Values(CropCase{StringCropper::eCropAppend, "...", kFox, 19, kFox},
                                         CropCase{StringCropper::eCropAppend, "...", kFox, 12,
                                                  "The quick..."},
                                         CropCase{StringCropper::eCropAppend, "...", kFox, 5, "Th..."},
                                         CropCase{StringCropper::eCropAppend, "...", kFox, 3, "..."},
                                         CropCase{StringCropper::eCropAppend, "...", kFox, 1, "T"},
                                         CropCase{StringCropper::eCropAppend, "...", kFox, 0, ""},
                                         CropCase{StringCropper::eCropAppend, ".", kFox, 5, "The ."},
                                         CropCase{StringCropper::eCropAppend, "", kFox, 5, "The q"},
                                         CropCase{StringCropper::eCropAppend, "\xE2\x80\xA6",
                                                  "Gr\xC3\xB6\xC3\x9F"
                                                  "e",
                                                  4, "Gr\xC3\xB6\xE2\x80\xA6"}));

// The end of the text is kept: width 12 is three dots plus the last 9 characters, "brown fox". At
// 1 the dots are dropped and the last character remains.
INSTANTIATE_TEST_SUITE_P(Prepend, StringCropperTest,
                         testing::Values(CropCase{StringCropper::eCropPrepend, "...", kFox, 12,
                                                  "...brown fox"},
                                         CropCase{StringCropper::eCropPrepend, "...", kFox, 3, "..."},
                                         CropCase{StringCropper::eCropPrepend, "...", kFox, 1, "x"},
                                         CropCase{StringCropper::eCropPrepend, "...", kFox, 25, kFox}));

// Both ends are kept. Width 12 leaves 9 characters beside the dots, and the odd one goes to the
// back: 4 from the front and 5 from the end. Width 9 splits evenly into 3 and 3. At 2 the dots do
// not fit, so the front of the text is returned.
INSTANTIATE_TEST_SUITE_P(Middle, StringCropperTest,
                         testing::Values(CropCase{StringCropper::eCropMiddle, "...", kFox, 12,
                                                  "The ...n fox"},
                                         CropCase{StringCropper::eCropMiddle, "...", kFox, 9, "The...fox"},
                                         CropCase{StringCropper::eCropMiddle, "...", kFox, 2, "Th"},
                                         CropCase{StringCropper::eCropMiddle, "...", kFox, 3, "..."}));

// Unlike in eCropMiddle, the crop string itself may be cut: at width 4 one of two dots stays
// before "fox", and at 6 two of three dots stay before "GHIJ". The two ends need not be equal
// either: "Pad 16 Velocity" at 8 gives 2 characters, 2 dots and 4 characters. A negative width
// acts like 0.
INSTANTIATE_TEST_SUITE_P(
    Middle2, StringCropperTest,
    testing::Values(CropCase{StringCropper::eCropMiddle2, "..", kFox, 18, "The quic..rown fox"},
                    CropCase{StringCropper::eCropMiddle2, "..", kFox, 12, "The q..n fox"},
                    CropCase{StringCropper::eCropMiddle2, "..", kFox, 4, ".fox"},
                    CropCase{StringCropper::eCropMiddle2, "..", kFox, 0, ""},
                    CropCase{StringCropper::eCropMiddle2, "..", "Pad 16 Velocity", 8, "Pa..city"},
                    CropCase{StringCropper::eCropMiddle2, "...", "ABCDEFGHIJ", 6, "..GHIJ"},
                    CropCase{StringCropper::eCropMiddle2, "..", "Pad 16 Velocity", -3, ""}));

// Characters are left out and no crop string is put in. "Master Volume Fader" has 17 letters; at
// 16 each e goes, which leaves 14, so a result may be shorter than the width allows. At 9 the
// other vowels and the final r go too. The eCropShrink2 rows also begin each word with a capital
// and keep the digit at the end.
INSTANTIATE_TEST_SUITE_P(
    Shrink, StringCropperTest,
    testing::Values(CropCase{StringCropper::eCropShrink, "", "Master Volume Fader", 16, "MastrVolumFadr"},
                    CropCase{StringCropper::eCropShrink, "", "Master Volume Fader", 9, "MstrVlmFd"},
                    CropCase{StringCropper::eCropShrink, "", "Master Volume Fader", 0, ""},
                    CropCase{StringCropper::eCropShrink, "", "Receive Queue", 9, "RecveQ"},
                    CropCase{StringCropper::eCropShrink, "", "Hello, World!", 8, "HloWorld"},
                    CropCase{StringCropper::eCropShrink2, "", "master volume fader 2", 18,
                             "MasterVolumeFader2"},
                    CropCase{StringCropper::eCropShrink2, "", "master volume fader 2", 12, "MstrVlmFdr2"},
                    CropCase{StringCropper::eCropShrink2, "", "master volume fader 2", 10, "MstVlmFdr2"},
                    CropCase{StringCropper::eCropShrink2, "", "master volume fader 2", 8, "MsVlFd2"},
                    CropCase{StringCropper::eCropShrink2, "", "Receive Queue", 9, "RcvQ"},
                    // Without abbreviations mode 9 is mode 8.
                    CropCase{StringCropper::eCropShrink3, "", "Receive Queue", 9, "RcvQ"},
                    // Bytes of multi-byte characters are removed too, so invalid UTF-8 does not matter.
                    CropCase{StringCropper::eCropShrink, "",
                             "Gr\xC3\xB6\xC3\x9F"
                             "e \xFF Pegel",
                             7, "GrPgl"}));

// At 30 the path keeps its volume, the dots and the last two parts, 22 characters; at 25 the
// folder Sets goes too, which leaves 17. At 15 the volume is lost and the last 12 characters
// follow the dots. In the last row the six dots are wider than the width of 4, so they are left
// out and the last 4 characters remain. eCropFolderName drops the closing colon.
INSTANTIATE_TEST_SUITE_P(
    FileName, StringCropperTest,
    testing::Values(CropCase{StringCropper::eCropFileName, "...", kPath, 30, "Data:...:Sets:song.mws"},
                    CropCase{StringCropper::eCropFileName, "...", kPath, 25, "Data:...:song.mws"},
                    CropCase{StringCropper::eCropFileName, "...", kPath, 15, "...ets:song.mws"},
                    CropCase{StringCropper::eCropFileName, "...", kPath, 40, kPath},
                    CropCase{StringCropper::eCropFileName, "...", "Data:song-with-long-name.mws", 12,
                             "...-name.mws"},
                    CropCase{StringCropper::eCropFileName, "...", "Data:a:b:", 7, "...a:b:"},
                    CropCase{StringCropper::eCropFolderName, "", "Data:Projects:Live:", 12, "Data::Live"},
                    CropCase{StringCropper::eCropFolderName, "", ":", 12, ""},
                    CropCase{StringCropper::eCropFileName, "......", "A:B:C", 4, ":B:C"}));

// Numbers without an enum constant can arrive through a cast. 12 and 99 act like eCropNone here,
// and the text comes back whole even for width 0.
INSTANTIATE_TEST_SUITE_P(Unchanged, StringCropperTest,
                         testing::Values(CropCase{StringCropper::eCropNone, "...", kFox, 3, kFox},
                                         CropCase{static_cast<Mode>(12), "...", kFox, 3, kFox},
                                         CropCase{static_cast<Mode>(99), "...", kFox, 0, kFox}));

/// Special folders below a fresh temporary folder: HOME, the XDG configuration with user-dirs.dirs and
/// the shared program-files folder all point into it.
class StringCropperAliasTest : public testing::Test
{
protected:
    // Runs after the members are built, so the environment variables already name the folders made
    // here. A failed ASSERT ends SetUp, and GoogleTest then does not run the test body.
    void SetUp() override
    {
        ASSERT_FALSE(m_aTemp.path().empty());
        // mkdir makes one level at a time, so each parent has to stand before its child in this
        // list.
        for (const char* folder : {"home", "home/Documents", "config", "shared", "media", "media/Tunes"})
            ASSERT_EQ(::mkdir(m_aTemp.file(folder).c_str(), 0700), 0) << folder;
        // Music points to a folder that exists and pictures to one that does not, which gives the
        // lookup one case of each kind.
        m_aTemp.write("config/user-dirs.dirs", "XDG_MUSIC_DIR=\"" + m_aTemp.file("media/Tunes") +
                                                   "\"\nXDG_PICTURES_DIR=\"" + m_aTemp.file("nopics") +
                                                   "\"\n");
        // The slash added at the end is what makes the colon form end with ':', so tests can
        // append folder names directly.
        m_strColon = VX::GP::FileName::POSIX2HFSPath(m_aTemp.path() + "/");
        ASSERT_FALSE(m_strColon.empty());
    }

    // The width of 1000 is meant to be beyond the paths used here, so a changed result comes from
    // an alias and not from lack of room. Each call makes a new cropper, which works because
    // aliases are not held in the cropper.
    std::string crop(StringCropper::eCropMode mode, const std::string& text) const
    {
        return StringCropper(mode, "...").cropString(text, 1000, &charWidth, &charPos);
    }

    // Has to be declared before the variables below: their initialisers call file() on it, and
    // members are built in order of declaration. Destruction runs the other way, so the
    // environment objects go before the folder.
    VX::GP::Testing::TempFolder m_aTemp;
    VX::GP::Testing::ScopedEnv m_aHome{"HOME", m_aTemp.file("home").c_str()};
    VX::GP::Testing::ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", m_aTemp.file("config").c_str()};
    VX::GP::Testing::ScopedEnv m_aSharedDir{"VX_SHARED_DIR", m_aTemp.file("shared").c_str()};
    std::string m_strColon; ///< the temporary folder in colon form, ending with ':'
};

TEST_F(StringCropperAliasTest, AddedFolderShownByItsAlias)
{
    StringCropper::addAlias(VX::GP::FileName("Data:Users:ann:Documents:"));
    // A volume's root folder gets no alias.
    StringCropper::addAlias(VX::GP::FileName("Data:"));
    // The folder path is replaced by its last name in brackets, and the rest, ":x.mws", follows
    // unchanged.
    EXPECT_EQ(crop(StringCropper::eCropFileNameAlias, "Data:Users:ann:Documents:x.mws"), "[Documents]:x.mws");
    // The folder matches with or without its closing colon.
    EXPECT_EQ(crop(StringCropper::eCropFileNameAlias, "Data:Users:ann:Documents"), "[Documents]");
    EXPECT_EQ(crop(StringCropper::eCropFolderNameAlias, "Data:Users:ann:Documents:"), "[Documents]");
    // Only whole folders: a sibling whose name starts the same keeps its path.
    EXPECT_EQ(crop(StringCropper::eCropFileNameAlias, "Data:Users:ann:DocumentsOld:x"),
              "Data:Users:ann:DocumentsOld:x");
    // Without alias mode the path stays as it is.
    EXPECT_EQ(crop(StringCropper::eCropFileName, "Data:Users:ann:Documents:x.mws"),
              "Data:Users:ann:Documents:x.mws");
}

// The special folders are looked up once per process, at the first crop with aliases: that is checked
// where no crop ran before.
TEST_F(StringCropperAliasTest, ExistingSpecialFoldersGetAliases)
{
    // Tunes is named in no environment variable, so its alias shows that user-dirs.dirs is read.
    // The folder nopics is made after the first crop; that its path stays plain shows that the
    // lookup is not repeated.
    VX_EXPECT_IN_FRESH_PROCESS({
        EXPECT_EQ(crop(StringCropper::eCropFileNameAlias, m_strColon + "media:Tunes:a.mws"), "[Tunes]:a.mws");
        EXPECT_EQ(crop(StringCropper::eCropFileNameAlias, m_strColon + "shared:x"), "[shared]:x");
        EXPECT_EQ(crop(StringCropper::eCropFolderNameAlias, m_strColon + "home:"), "[home]");
        // The pictures folder does not exist, so it has no alias, also once it has been made.
        ASSERT_EQ(::mkdir(m_aTemp.file("nopics").c_str(), 0700), 0);
        EXPECT_EQ(crop(StringCropper::eCropFileNameAlias, m_strColon + "nopics:y"), m_strColon + "nopics:y");
    });
}

// A plain TEST beside the TEST_P of the same suite name: it runs once and takes no table row.
TEST(StringCropperTest, SettersReportChange)
{
    StringCropper cropper;
    EXPECT_EQ(cropper.getCropMode(), StringCropper::eCropNone);
    // The setters return true when the new value differs from the old one and false when nothing
    // changed.
    EXPECT_FALSE(cropper.setCropMode(StringCropper::eCropNone));
    EXPECT_TRUE(cropper.setCropMode(StringCropper::eCropAppend));
    EXPECT_FALSE(cropper.setCropString(""));
    EXPECT_TRUE(cropper.setCropString(".."));
    EXPECT_FALSE(cropper.setCropString(".."));
    EXPECT_EQ(cropper.cropString(kFox, 5, &charWidth, &charPos), "The..");

    // Copies are independent.
    StringCropper copy = cropper;
    // Changing the copy must leave the two dots of the cropper it was made from.
    EXPECT_TRUE(copy.setCropString("!"));
    EXPECT_EQ(cropper.getCropString(), "..");
}

TEST(StringCropperTest, InvalidUtf8AndMissingCallbacks)
{
    // Every step through this text meets a lead byte without its continuation byte.
    const std::string invalid = "\xC3"
                                "A\xC3"
                                "A\xC3"
                                "A\xC3"
                                "A\xC3"
                                "A\xC3"
                                "A";
    // charWidth counts 12 characters in these 12 bytes, as neither the lead bytes nor the letters
    // are continuation bytes. That is more than 8, so the cropper has to look for a cut and meets
    // the broken sequences.
    for (Mode mode : {StringCropper::eCropAppend, StringCropper::eCropPrepend, StringCropper::eCropMiddle,
                      StringCropper::eCropMiddle2})
    {
        const StringCropper cropper(mode, "..");
        EXPECT_THROW(cropper.cropString(invalid, 8, &charWidth, &charPos), std::out_of_range) << int(mode);
    }
    const StringCropper cropper(StringCropper::eCropAppend, "..");
    // An empty std::function throws bad_function_call when it is called, so this also shows that
    // the callback is really needed here.
    EXPECT_THROW(cropper.cropString(kFox, 5, StringCropper::tWidthFunction(), &charPos),
                 std::bad_function_call);
    EXPECT_THROW(cropper.cropString(kFox, 5, &charWidth, StringCropper::tCharPosFunction()),
                 std::bad_function_call);
    // A text that fits needs no position callback.
    EXPECT_EQ(cropper.cropString("ab", 5, &charWidth, StringCropper::tCharPosFunction()), "ab");
}

// A position callback that answers beyond the text is kept inside it.
TEST(StringCropperTest, PositionBeyondTheTextIsClamped)
{
    // The callback answers 1000 for a text of 6 bytes. Held to 6, the cut keeps the whole text
    // although width 3 was asked.
    const StringCropper cropper(StringCropper::eCropAppend, "");
    auto tooFar = [](const char*, int) { return 1000; };
    EXPECT_EQ(cropper.cropString("abcdef", 3, &charWidth, tooFar), "abcdef");
}

// One cropper serves several threads at once (display drawers share a static one).
TEST(StringCropperTest, ConcurrentCropsAgree)
{
    const StringCropper cropper(StringCropper::eCropMiddle2, "..");
    // Atomic because four threads may add to it at once. They only count; the check is made after
    // they have ended.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(
            [&]
            {
                for (int n = 0; n < 200; ++n)
                    if (cropper.cropString("Pad 16 Velocity", 8, &charWidth, &charPos) != "Pa..city")
                        ++mismatches;
            });
    // The threads refer to cropper and mismatches, so they must end before those go out of scope.
    // Destroying a std::thread that is still joinable would end the program.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace

} // namespace StringCropperTests
