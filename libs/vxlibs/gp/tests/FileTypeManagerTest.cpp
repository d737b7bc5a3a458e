/*
 * Tests the static file type registry through its whole life: initialising, registering in
 * batches, looking up, unregistering and shutting down. The registry is shared by the whole
 * process, so the fixture initialises it before a test and shuts it down afterwards. A batch runs
 * from beginRegister through registerGroup and registerType to endRegister, and the token from the
 * first call is what unregister later takes. Lookups by extension or Mac code give the type called
 * "Unknown" when nothing matches, but null when the match is ambiguous or the registry is shut
 * down.
 */
#include "vx/gp/FileTypeManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace FileTypeManagerTests
{

namespace
{

using VX::GP::FileTypeGroupHandle;
using VX::GP::FileTypeHandle;
using VX::GP::FileTypeManager;
using VX::GP::makeFourCC;

class FileTypeManagerTest : public testing::Test
{
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs against a
    // registry that did not start.
    void SetUp() override { ASSERT_TRUE(FileTypeManager::init()); }
    void TearDown() override { FileTypeManager::deInit(); }

    // Turns null into visible text, so one string comparison tells a null result from the real
    // type named "Unknown".
    static std::string nameOf(FileTypeHandle type) { return type != nullptr ? type->getName() : "(null)"; }
};

TEST_F(FileTypeManagerTest, RegistrationOutsideABatchIsRefused)
{
    // A refused type comes back as a null handle and a refused group as a handle that tests false.
    // The lookup afterwards shows that the refused call left no trace under "foo".
    EXPECT_EQ(FileTypeManager::registerType("Foo", "Foos", "foo", makeFourCC("FOO ")), nullptr);
    EXPECT_FALSE(FileTypeManager::registerGroup("Foo", "Foos"));
    EXPECT_EQ(nameOf(FileTypeManager::getUniqueTypeForExtension("foo")), "Unknown");
}

TEST_F(FileTypeManagerTest, RegistrationBeforeInitIsRefused)
{
    // Undoes the fixture's init. The batch calls after it must cope with a registry that is down,
    // and TearDown then calls deInit a second time.
    FileTypeManager::deInit();
    const auto batch = FileTypeManager::beginRegister();
    EXPECT_EQ(FileTypeManager::registerType("Foo", "Foos", "foo", makeFourCC("FOO ")), nullptr);
    FileTypeManager::endRegister(batch);
    FileTypeManager::unregister(batch);
}

TEST_F(FileTypeManagerTest, ASecondOpenBatchIsRefused)
{
    const auto a = FileTypeManager::beginRegister();
    ASSERT_TRUE(a.isValid());
    // The refused attempt must not disturb the open batch: a can still be ended afterwards, though
    // only once, and ending it does not prevent unregistering it.
    EXPECT_FALSE(FileTypeManager::beginRegister().isValid());
    EXPECT_TRUE(FileTypeManager::endRegister(a));
    EXPECT_FALSE(FileTypeManager::endRegister(a));
    EXPECT_TRUE(FileTypeManager::unregister(a));
}

TEST_F(FileTypeManagerTest, BatchesAreUnregisteredLastFirst)
{
    const auto a = FileTypeManager::beginRegister();
    FileTypeHandle typeA = FileTypeManager::registerType("A File", "A Files", "aaa", makeFourCC("AAAA"));
    ASSERT_NE(typeA, nullptr);
    FileTypeManager::endRegister(a);
    const auto b = FileTypeManager::beginRegister();
    FileTypeHandle typeB = FileTypeManager::registerType("B File", "B Files", "bbb", makeFourCC("BBBB"));
    ASSERT_NE(typeB, nullptr);
    FileTypeManager::endRegister(b);

    // Batches behave like a stack: a lies below b, so it cannot be removed yet, and the refused
    // call must leave its type registered.
    EXPECT_FALSE(FileTypeManager::unregister(a));
    EXPECT_EQ(FileTypeManager::getUniqueTypeForExtension("aaa"), typeA);

    // With b gone a is on top, so the same call that failed before now succeeds. The type of a has
    // to stay reachable until then.
    EXPECT_TRUE(FileTypeManager::unregister(b));
    EXPECT_EQ(nameOf(FileTypeManager::getUniqueTypeForExtension("bbb")), "Unknown");
    EXPECT_EQ(FileTypeManager::getUniqueTypeForExtension("aaa"), typeA);
    EXPECT_TRUE(FileTypeManager::unregister(a));
    EXPECT_EQ(nameOf(FileTypeManager::getUniqueTypeForExtension("aaa")), "Unknown");
    // The Mac code must disappear together with the extension, or this lookup would still lead to
    // the removed type.
    EXPECT_EQ(nameOf(FileTypeManager::getUniqueTypeForMacMagic(makeFourCC("AAAA"))), "Unknown");
}

TEST_F(FileTypeManagerTest, ATypeJoinsItsOwnGroupAndTheGivenOne)
{
    const auto batch = FileTypeManager::beginRegister();
    // The group has to be registered before the type, because its handle is passed to registerType
    // below.
    FileTypeGroupHandle templates = FileTypeManager::registerGroup("Template", "Templates");
    ASSERT_TRUE(templates);
    FileTypeHandle type = FileTypeManager::registerType("Template File", "Template Files", "mwt",
                                                        makeFourCC("MWtp"), templates);
    ASSERT_NE(type, nullptr);
    FileTypeManager::endRegister(batch);

    // A handle built from a type refers to the group that registration made for that type alone.
    // It takes its name from the type's name and its description from the plural text.
    const FileTypeGroupHandle own(type);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->getName(), "Template File");
    EXPECT_EQ(own->getDescr(), "Template Files");
    ASSERT_EQ(own->getTypes().size(), 1u);
    EXPECT_EQ(own->getTypes()[0], type);
    ASSERT_EQ(templates->getTypes().size(), 1u);
    EXPECT_EQ(templates->getTypes()[0], type);
    EXPECT_EQ(type->getExtensions(), std::vector<std::string>{"mwt"});
    EXPECT_EQ(type->getMacMagics(), std::vector<VX::GP::FileTypeMacMagic>{makeFourCC("MWtp")});
    EXPECT_TRUE(FileTypeManager::unregister(batch));
}

TEST_F(FileTypeManagerTest, UnregisteringTakesTypesOutOfEarlierGroups)
{
    // This group exists before the batch is opened, so the batch adds a member to it without
    // owning it. The count goes from three to four and back to three, and the group itself
    // survives.
    const FileTypeGroupHandle audio = FileTypeManager::getStdGroup(FileTypeManager::eAudioFiles);
    const auto batch = FileTypeManager::beginRegister();
    FileTypeManager::registerType("FLAC File", "FLAC Files", "flac", makeFourCC("FLAC"), audio);
    FileTypeManager::endRegister(batch);
    EXPECT_EQ(audio->getTypes().size(), 4u);
    EXPECT_TRUE(FileTypeManager::unregister(batch));
    EXPECT_EQ(audio->getTypes().size(), 3u);
}

TEST_F(FileTypeManagerTest, StandardGroups)
{
    // Joins the member names in list order, so the comparisons below check the order of
    // registration as well as the membership. An empty group gives an empty string.
    const auto members = [](FileTypeManager::eStdGroupType group)
    {
        std::string names;
        for (FileTypeHandle type : FileTypeManager::getStdGroup(group)->getTypes())
            names += (names.empty() ? "" : ",") + type->getName();
        return names;
    };
    EXPECT_EQ(members(FileTypeManager::eAllFiles), "Unknown");
    EXPECT_EQ(FileTypeManager::getStdGroup(FileTypeManager::eAllFiles)->getDescr(), "All Files");
    EXPECT_EQ(members(FileTypeManager::eAudioFiles), "WAV File,AIFF File,SD2 File");
    EXPECT_EQ(members(FileTypeManager::eSampleFiles), "");
    EXPECT_EQ(members(FileTypeManager::eBitmapFiles), "");
    EXPECT_EQ(members(FileTypeManager::eMidiSequences), "MIDI File");
    // The standard bitmap group and the bitmap type's own group are two different groups, which is
    // why the standard one can be empty although the type exists.
    EXPECT_NE(FileTypeManager::getStdGroup(FileTypeManager::eBitmapFiles),
              FileTypeGroupHandle(FileTypeManager::getStdType(FileTypeManager::eBitmap)));
    // Without a type the description falls back to the group for all files instead of null.
    EXPECT_EQ(FileTypeManager::getGroupDescrFor(nullptr),
              FileTypeManager::getStdGroup(FileTypeManager::eAllFiles).get());
}

TEST_F(FileTypeManagerTest, InitTwiceKeepsOneSetAndReInitWorks)
{
    // The handle is kept to show that a second init leaves the existing types in place: the lookup
    // must return this same pointer, not an equal new type.
    FileTypeHandle jpeg = FileTypeManager::getStdType(FileTypeManager::eJPEG);
    EXPECT_TRUE(FileTypeManager::init());
    EXPECT_EQ(FileTypeManager::getUniqueTypeForExtension("jpg"), jpeg);
    // One deInit is enough after two inits, so the calls are not counted. Afterwards lookups
    // return null, since the "Unknown" type is gone as well.
    FileTypeManager::deInit();
    EXPECT_EQ(FileTypeManager::getStdType(FileTypeManager::eJPEG), nullptr);
    EXPECT_EQ(FileTypeManager::getUniqueTypeForExtension("jpg"), nullptr);
    ASSERT_TRUE(FileTypeManager::init());
    EXPECT_EQ(nameOf(FileTypeManager::getUniqueTypeForExtension("jpg")), "JPEG File");
}

// One extension lookup. The label serves both as the test's name suffix and as its printed form.
struct LookupCase
{
    const char* label;
    std::string key;
    const char* expected; ///< type name, or nullptr for no unique type
};

// The test framework finds this overload by argument-dependent lookup and prints the label instead
// of the raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.label;
}

// Takes the registry set-up from the fixture and the parameter from the interface, so each case
// starts with a freshly initialised registry.
class ExtensionLookupTest : public FileTypeManagerTest, public testing::WithParamInterface<LookupCase>
{
};

TEST_P(ExtensionLookupTest, FindsTheOneTypeListingIt)
{
    FileTypeHandle type = FileTypeManager::getUniqueTypeForExtension(GetParam().key);
    // A null expectation is translated into the same text nameOf uses for a null handle, so both
    // sides compare as strings.
    EXPECT_EQ(nameOf(type), GetParam().expected != nullptr ? GetParam().expected : "(null)");
}

// Case is ignored, so "JPG" and "Xml" match. An empty or invalid key counts as not found, while
// "*" is listed by more than one type and so has no unique answer.
INSTANTIATE_TEST_SUITE_P(
    Extensions, ExtensionLookupTest,
    testing::Values(LookupCase{"UpperCaseJpg", "JPG", "JPEG File"}, LookupCase{"Jfif", "jfif", "JPEG File"},
                    LookupCase{"SecondAiff", "aiff", "AIFF File"}, LookupCase{"Wav", "wav", "WAV File"},
                    LookupCase{"Xml", "Xml", "XML File"}, LookupCase{"App", "app", "Executable File"},
                    LookupCase{"Unregistered", "xyz", "Unknown"}, LookupCase{"Empty", "", "Unknown"},
                    LookupCase{"StarIsAmbiguous", "*", nullptr},
                    LookupCase{"InvalidUtf8", "\xff\xfe", "Unknown"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.label; });

// Unlike in LookupCase, expected must not be null here, because it goes straight into a comparison
// with a std::string.
struct MagicCase
{
    const char* label;
    VX::GP::FileTypeMacMagic code;
    const char* expected;
};

void PrintTo(const MagicCase& c, std::ostream* os)
{
    *os << c.label;
}

class MacMagicLookupTest : public FileTypeManagerTest, public testing::WithParamInterface<MagicCase>
{
};

TEST_P(MacMagicLookupTest, FindsTheOneTypeListingIt)
{
    EXPECT_EQ(nameOf(FileTypeManager::getUniqueTypeForMacMagic(GetParam().code)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, MacMagicLookupTest,
                         testing::Values(MagicCase{"SecondWavCode", makeFourCC("WAV "), "WAV File"},
                                         MagicCase{"ThirdWavCode", makeFourCC(".WAV"), "WAV File"},
                                         MagicCase{"DylibSecond", makeFourCC("aPcs"), "Dynamic Link Library"},
                                         MagicCase{"Questions", makeFourCC("????"), "Unknown"},
                                         MagicCase{"NoCode", 0, "Unknown"},
                                         MagicCase{"Unlisted", makeFourCC("ZZZZ"), "Unknown"}),
                         [](const testing::TestParamInfo<MagicCase>& info) { return info.param.label; });

} // namespace

} // namespace FileTypeManagerTests
