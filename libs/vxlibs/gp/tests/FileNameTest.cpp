/*
 * Checks how a FileName splits colon-separated text into volume, path, body, extension and
 * subpath, how setters reassemble it, and how names convert to and from POSIX paths. The fixtures
 * start the FileTypeManager before a test and shut it down afterwards, because the type names
 * compared here come from its standard types. Table suites send a case struct through one test
 * body, while the plain tests cover single rules. Names on the "Data" volume are split as text
 * alone. The tests on existing items build real files in a FileTree, since there the disk decides
 * mode and type.
 */
#include "vx/gp/FileName.h"
#include "vx/gp/FileTypeManager.h"

#include "vx/gp/testing/FileTree.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace FileNameTests
{

namespace
{

using VX::GP::FileName;
using VX::GP::FileRef;
using VX::GP::FileTypeManager;
using VX::GP::Testing::FileTree;

class FileNameTest : public testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without the standard
    // types; TearDown is still called.
    void SetUp() override { ASSERT_TRUE(FileTypeManager::init()); }
    void TearDown() override { FileTypeManager::deInit(); }

    // Turns a missing type into "(null)", so a name without a type fails a comparison with
    // readable text instead of dereferencing null.
    static std::string typeName(const FileName& name)
    {
        return name.getType() != nullptr ? name.getType()->getName() : "(null)";
    }
};

// ---------------------------------------------------------------------------------------------------
// Parsing names that name nothing on disk ("Data" is no volume here, so they are split as text)

struct SplitCase
{
    // Becomes part of the gtest test name, so it must be unique within the table and hold only
    // characters gtest accepts there, such as letters and digits.
    const char* label;
    std::string text;
    FileName::eMode mode;
    // Expected parts. The full name leaves out the subpath, the path keeps its colons at both
    // ends, and the extension keeps its dot: "Data:Packs:library.mwfct<Sounds" gives ":Packs:",
    // "library", ".mwfct" and "<Sounds".
    std::string full, volume, path, body, extension, subpath;
    // True for a file name with neither volume nor path; an empty name is not bare.
    bool bare;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of SplitCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.label << " '" << c.text << "'";
}

// FileNameTest already brings in testing::Test, so only the parameter interface is added; a second
// Test base would make the class ambiguous.
class FileNameSplitTest : public FileNameTest, public testing::WithParamInterface<SplitCase>
{
};

TEST_P(FileNameSplitTest, PartsFollowTheText)
{
    const SplitCase& c = GetParam();
    const FileName name(c.text);
    EXPECT_EQ(name.getMode(), c.mode);
    EXPECT_EQ(name.getFull(), c.full);
    EXPECT_EQ(name.getVolume(), c.volume);
    EXPECT_EQ(name.getPath(), c.path);
    EXPECT_EQ(name.getNameBody(), c.body);
    EXPECT_EQ(name.getExtension(), c.extension);
    EXPECT_EQ(name.getSubpath(), c.subpath);
    EXPECT_EQ(name.isBareName(), c.bare);
    // Emptiness has no column of its own, because it must agree with the mode: only eModeNone is
    // empty.
    EXPECT_EQ(name.empty(), c.mode == FileName::eModeNone);
}

// A closing colon makes a folder, and the last dot starts the extension: "a.tar.gz" splits into
// "a.tar" and ".gz". A dot that opens the name does not count, so ".profile" is all body. A '<'
// starts a subpath only after the last colon; in "Data:Pa<cks:x.mws" it belongs to the folder.
// "rOOt" is recognised in any letter case but keeps its spelling, and reports ":" as its path.
// Bytes that are not UTF-8 must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, FileNameSplitTest,
    testing::Values(
        SplitCase{"Empty", "", FileName::eModeNone, "", "", "", "", "", "", false},
        SplitCase{"VolumeAnyCase", "rOOt", FileName::eModeVolume, "rOOt", "rOOt", ":", "", "", "", false},
        SplitCase{"VolumeRootFolder", "Root:", FileName::eModeDirectory, "Root:", "Root", ":", "", "", "",
                  false},
        SplitCase{"RootFolderOfOtherVolume", "Data:", FileName::eModeDirectory, "Data:", "Data", ":", "", "",
                  "", false},
        SplitCase{"RelativeFolder", ":Projects:Live:", FileName::eModeDirectory, ":Projects:Live:", "",
                  ":Projects:Live:", "", "", "", false},
        SplitCase{"BareFileName", "set.mws", FileName::eModeFile, "set.mws", "", "", "set", ".mws", "", true},
        SplitCase{"DotFileHasNoExtension", "Data:home:.profile", FileName::eModeFile, "Data:home:.profile",
                  "Data", ":home:", ".profile", "", "", false},
        SplitCase{"LastDotSplits", "Data:a.tar.gz", FileName::eModeFile, "Data:a.tar.gz", "Data", ":",
                  "a.tar", ".gz", "", false},
        SplitCase{"File", "Data:Projects:Live:set.mws", FileName::eModeFile, "Data:Projects:Live:set.mws",
                  "Data", ":Projects:Live:", "set", ".mws", "", false},
        SplitCase{"Folder", "Data:Projects:", FileName::eModeDirectory, "Data:Projects:", "Data",
                  ":Projects:", "", "", "", false},
        SplitCase{"ContainerSubpath", "Data:Packs:library.mwfct<Sounds", FileName::eModeFile,
                  "Data:Packs:library.mwfct", "Data", ":Packs:", "library", ".mwfct", "<Sounds", false},
        SplitCase{"LessThanBeforeColonIsNoSubpath", "Data:Pa<cks:x.mws", FileName::eModeFile,
                  "Data:Pa<cks:x.mws", "Data", ":Pa<cks:", "x", ".mws", "", false},
        SplitCase{"BareSubpath", "lib.mwfct<A<B", FileName::eModeFile, "lib.mwfct", "", "", "lib", ".mwfct",
                  "<A<B", true},
        SplitCase{"LeadingInvalidByte", "\xff\xfe", FileName::eModeFile, "\xff\xfe", "", "", "\xff\xfe", "",
                  "", true},
        SplitCase{"NonUtf8Bytes", "Data:\xff\xfe:n\xc3.x\x80", FileName::eModeFile,
                  "Data:\xff\xfe:n\xc3.x\x80", "Data", ":\xff\xfe:", "n\xc3", ".x\x80", "", false}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.label; });

TEST_F(FileNameTest, WellFormedCheck)
{
    // The verdict comes from init(false) after setFull. Empty text counts as well formed too.
    const auto wellFormed = [](const std::string& text)
    {
        FileName name;
        name.setFull(text);
        return name.init(false);
    };
    EXPECT_TRUE(wellFormed(""));
    EXPECT_TRUE(wellFormed("Data:a:set.mws"));
    EXPECT_TRUE(wellFormed("set.mws"));
    EXPECT_TRUE(wellFormed("Data:a:"));
    EXPECT_TRUE(wellFormed("Root"));
    EXPECT_TRUE(wellFormed("Data"));
    // "Root" is a known volume, but "Data" is not, so without a colon it is read as a plain file
    // name.
    EXPECT_TRUE(FileName("Data").isBareName());
}

// The type follows from the mode. "root" alone is the volume, while the closing colon in "Root:"
// names its root folder, which is a directory.
TEST_F(FileNameTest, FoldersAndVolumesCarryTheirStandardTypes)
{
    EXPECT_EQ(typeName(FileName("Data:Projects:")), "Directory");
    EXPECT_EQ(typeName(FileName("root")), "Volume");
    EXPECT_EQ(typeName(FileName("Root:")), "Directory");
}

// ---------------------------------------------------------------------------------------------------
// Setters

struct SetterCase
{
    const char* label;
    std::string start;
    // A plain function pointer, so the lambdas in the table can't capture anything; each carries
    // its arguments as literals.
    void (*apply)(FileName&);
    std::string full;
    FileName::eMode mode;
};

void PrintTo(const SetterCase& c, std::ostream* os)
{
    *os << c.label;
}

class FileNameSetterTest : public FileNameTest, public testing::WithParamInterface<SetterCase>
{
};

// A setter must leave the joined text and the mode in step, so both are compared after the one
// call.
TEST_P(FileNameSetterTest, RebuildsTheCompleteName)
{
    FileName name(GetParam().start);
    GetParam().apply(name);
    EXPECT_EQ(name.getFull(), GetParam().full);
    EXPECT_EQ(name.getMode(), GetParam().mode);
}

// Parts that a setter isn't given stay as they were: setNameBody("live") keeps ".mws", and
// setPath(":b:") without volume keeps "Data", giving "Data:b:set.mws". Missing separators are
// added, so "mws" gains its dot and "Data:c:d" its closing colon. The mode can change as well: a
// name set on the folder "Data:a:" makes a file, and a path set on an empty name makes a folder.
INSTANTIATE_TEST_SUITE_P(
    Setters, FileNameSetterTest,
    testing::Values(
        SetterCase{"SetExtension", "Data:a:set", [](FileName& n) { n.setExtension("mws"); }, "Data:a:set.mws",
                   FileName::eModeFile},
        SetterCase{"SetNameExtWithDot", "Data:a:set", [](FileName& n) { n.setNameExt(".mws", true); },
                   "Data:a:set.mws", FileName::eModeFile},
        SetterCase{"SetNameBodyKeepsExtension", "Data:a:set.mws", [](FileName& n) { n.setNameBody("live"); },
                   "Data:a:live.mws", FileName::eModeFile},
        SetterCase{"SetNameWithExtension", "Data:a:set.mws",
                   [](FileName& n) { n.setName("x.txt", FileName::eIncludesExtension); }, "Data:a:x.txt",
                   FileName::eModeFile},
        SetterCase{"SetNameOnFolderMakesFile",
                   "Data:a:", [](FileName& n) { n.setName("new.mws", FileName::eIncludesExtension); },
                   "Data:a:new.mws", FileName::eModeFile},
        SetterCase{"SetPathWithoutVolume", "Data:a:set.mws",
                   [](FileName& n) { n.setPath(":b:", FileName::eWithoutVolume); }, "Data:b:set.mws",
                   FileName::eModeFile},
        SetterCase{"SetPathAddsClosingColon", "Data:a:set.mws",
                   [](FileName& n) { n.setPath("Data:c:d", FileName::eIncludesVolume); }, "Data:c:d:set.mws",
                   FileName::eModeFile},
        SetterCase{"SetPathOnEmptyMakesFolder", "",
                   [](FileName& n) { n.setPath("Data:c", FileName::eIncludesVolume); },
                   "Data:c:", FileName::eModeDirectory},
        SetterCase{"SetFullReplaces", "Data:a:set.mws", [](FileName& n) { n.setFull("Data:z:"); },
                   "Data:z:", FileName::eModeDirectory},
        SetterCase{"Clear", "Data:a:set.mws", [](FileName& n) { n.clear(); }, "", FileName::eModeNone}),
    [](const testing::TestParamInfo<SetterCase>& info) { return info.param.label; });

TEST_F(FileNameTest, SetNameOnAFolderClearsTheFolderType)
{
    FileName name("Data:a:");
    name.setName("x.mws", FileName::eIncludesExtension);
    // The directory type no longer fits once the name is a file, and no new type is derived from
    // ".mws" here.
    EXPECT_EQ(name.getType(), nullptr);
    // setType reports whether it changed anything: true for the first call, false when the same
    // type is set again.
    EXPECT_TRUE(name.setType(FileTypeManager::getStdType(FileTypeManager::eXML)));
    EXPECT_FALSE(name.setType(FileTypeManager::getStdType(FileTypeManager::eXML)));
}

TEST_F(FileNameTest, DerivedNames)
{
    // The subpath and the type set by hand are the two extras that a derived name either carries
    // along or drops.
    FileName file("Data:Packs:library.mwfct<Sounds");
    file.setType(FileTypeManager::getStdType(FileTypeManager::eXML));

    // Deriving with the source's own mode keeps both the subpath and the type.
    const FileName same(file, FileName::eModeFile);
    EXPECT_EQ(same.getFull(), "Data:Packs:library.mwfct");
    EXPECT_EQ(same.getSubpath(), "<Sounds");
    EXPECT_EQ(typeName(same), "XML File");

    // Going up to the folder drops file name and subpath, and the type becomes that of a directory
    // instead of the file's XML type.
    const FileName folder(file, FileName::eModeDirectory);
    EXPECT_EQ(folder.getFull(), "Data:Packs:");
    EXPECT_EQ(typeName(folder), "Directory");

    // A volume derived this way has an empty path, whereas a volume parsed from text, such as
    // "rOOt", reports ":".
    const FileName volume(file, FileName::eModeVolume);
    EXPECT_EQ(volume.getFull(), "Data");
    EXPECT_EQ(volume.getVolume(), "Data");
    EXPECT_EQ(volume.getPath(), "");
    EXPECT_EQ(volume.getMode(), FileName::eModeVolume);
    EXPECT_EQ(typeName(volume), "Volume");

    EXPECT_TRUE(FileName(file, FileName::eModeNone).empty());
}

// ---------------------------------------------------------------------------------------------------
// Parents and components

struct ParentCase
{
    const char* label;
    std::string name;
    // The return value of getParent. False does not imply an empty result: a volume returns false
    // and still hands back a copy of itself.
    bool result;
    std::string parent;
    FileName::eMode parentMode;
};

void PrintTo(const ParentCase& c, std::ostream* os)
{
    *os << c.label;
}

class FileNameParentTest : public FileNameTest, public testing::WithParamInterface<ParentCase>
{
};

TEST_P(FileNameParentTest, EnclosingLocation)
{
    // Starts with an unrelated folder, so a getParent that left its output untouched on failure
    // would show up as "Data:junk:".
    FileName parent("Data:junk:");
    EXPECT_EQ(FileName(GetParam().name).getParent(parent), GetParam().result);
    EXPECT_EQ(parent.getFull(), GetParam().parent);
    EXPECT_EQ(parent.getMode(), GetParam().parentMode);
}

// Each step removes one level: "Data:a:b:" gives "Data:a:", which gives the volume "Data" without
// a colon. A root folder such as "Data:" has no parent and empties the output. Code that climbs in
// a loop must stop on the return value, because a volume yields itself and the name would never
// become empty.
INSTANTIATE_TEST_SUITE_P(
    Parents, FileNameParentTest,
    testing::Values(ParentCase{"Folder", "Data:a:b:", true, "Data:a:", FileName::eModeDirectory},
                    ParentCase{"TopFolderGivesVolume", "Data:a:", true, "Data", FileName::eModeVolume},
                    ParentCase{"RootFolderHasNone", "Data:", false, "", FileName::eModeNone},
                    ParentCase{"VolumeGivesCopy", "Root", false, "Root", FileName::eModeVolume},
                    ParentCase{"FileGivesFolder", "Data:a:set.mws", true,
                               "Data:a:", FileName::eModeDirectory},
                    ParentCase{"EmptyHasNone", "", false, "", FileName::eModeNone},
                    ParentCase{"ExistingFolderUpToVolume", "Root:tmp:", true, "Root", FileName::eModeVolume}),
    [](const testing::TestParamInfo<ParentCase>& info) { return info.param.label; });

TEST_F(FileNameTest, ParentOfTopFolderIsTheVolumeWithoutFolderPart)
{
    // The table compares only full name and mode; this adds that the volume found as a parent has
    // an empty path, not ":".
    FileName parent;
    ASSERT_TRUE(FileName("Data:a:").getParent(parent));
    EXPECT_EQ(parent.getVolume(), "Data");
    EXPECT_EQ(parent.getPath(), "");
}

TEST_F(FileNameTest, ComponentsFromStartAndEnd)
{
    // Puts a '|' after each component, so an empty component would be visible as a doubled bar.
    const auto walk = [](const std::string& text, bool fromEnd)
    {
        std::string parts;
        // The iterator stands on the first component from the start, and atEnd must be asked
        // before getPart, since text such as ":::" has no component at all.
        for (FileName::DirPartIterator it(text, fromEnd); !it.atEnd(); it.next())
            parts += it.getPart() + "|";
        return parts;
    };
    EXPECT_EQ(walk("Data:Projects:Live:", false), "Data|Projects|Live|");
    EXPECT_EQ(walk("Data:Projects:Live:", true), "Live|Projects|Data|");
    EXPECT_EQ(walk("Data:a:set.mws", true), "set.mws|a|Data|");
    // The empty component between two colons is skipped, and a missing closing colon does not lose
    // the last part.
    EXPECT_EQ(walk(":Projects::Live", false), "Projects|Live|");
    EXPECT_EQ(walk("", false), "");
    EXPECT_EQ(walk(":::", true), "");
}

// ---------------------------------------------------------------------------------------------------
// Colon form and POSIX paths

struct PosixCase
{
    const char* label;
    std::string posix;
    std::string colon;
};

void PrintTo(const PosixCase& c, std::ostream* os)
{
    *os << c.label;
}

class PosixRoundTripTest : public FileNameTest, public testing::WithParamInterface<PosixCase>
{
};

// Converts the POSIX text to colon form, then goes back through a FileName, which must give the
// same path apart from a closing slash.
TEST_P(PosixRoundTripTest, ConvertsBothWays)
{
    EXPECT_EQ(FileName::POSIX2HFSPath(GetParam().posix), GetParam().colon);
    std::string posix = GetParam().posix;
    // getPosixPath returns folders without a closing slash, so "/vx-missing/u/" comes back as
    // "/vx-missing/u". The size check keeps "/" itself, which would otherwise shrink to an empty
    // string.
    if (posix.size() > 1 && posix.back() == '/')
        posix.pop_back();
    FileName name;
    name.setFull(GetParam().colon);
    EXPECT_EQ(name.getPosixPath(), posix);
}

// Slash and colon trade places, because each is the separator in one form and an ordinary
// character in the other: "/vx-missing/a:b/c" becomes "Root:vx-missing:a/b:c". Other bytes are
// kept as they are, with no Unicode composition.
INSTANTIATE_TEST_SUITE_P(
    Paths, PosixRoundTripTest,
    testing::Values(PosixCase{"Root", "/", "Root:"}, PosixCase{"File", "/home/u/a.mws", "Root:home:u:a.mws"},
                    PosixCase{"Folder", "/vx-missing/u/", "Root:vx-missing:u:"},
                    PosixCase{"ColonAndSlashSwap", "/vx-missing/a:b/c", "Root:vx-missing:a/b:c"},
                    PosixCase{"NonUtf8", "/vx-missing/\xff\xfe.bin", "Root:vx-missing:\xff\xfe.bin"},
                    PosixCase{"Decomposed", "/vx-missing/Caf\x65\xcc\x81",
                              "Root:vx-missing:Caf\x65\xcc\x81"}),
    [](const testing::TestParamInfo<PosixCase>& info) { return info.param.label; });

TEST_F(FileNameTest, PosixPathsAreNormalisedIntoTheColonForm)
{
    // Repeated slashes count as one and "." is dropped, while ".." removes the component before
    // it: "/a/./b/../c" becomes "Root:a:c". At the root there is nothing to remove, so "/../.."
    // stays at "Root:".
    EXPECT_EQ(FileName::POSIX2HFSPath("//a///b"), "Root:a:b");
    EXPECT_EQ(FileName::POSIX2HFSPath("/a/./b/../c"), "Root:a:c");
    EXPECT_EQ(FileName::POSIX2HFSPath("/a/.."), "Root:");
    EXPECT_EQ(FileName::POSIX2HFSPath("/../.."), "Root:");
    EXPECT_EQ(FileName::POSIX2HFSPath(""), "");
    // The cast picks the pointer overload, which takes null as empty input.
    EXPECT_EQ(FileName::POSIX2HFSPath(static_cast<const unsigned char*>(nullptr)), "");
}

TEST_F(FileNameTest, RelativePosixPathsStartAtTheCurrentFolder)
{
    FileTree temp;
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof(old)), nullptr);
    ASSERT_EQ(::chdir(temp.path().c_str()), 0);
    // The conversion has to run while the temporary folder is current, because a relative path is
    // completed from the working directory at that moment.
    const std::string colon = FileName::POSIX2HFSPath("sub/x.mws");
    // The working directory belongs to the whole process, so it is put back before the comparison
    // and later tests start where they expect to.
    ASSERT_EQ(::chdir(old), 0);
    EXPECT_EQ(colon, FileName::POSIX2HFSPath(temp.path()) + ":sub:x.mws");
}

TEST_F(FileNameTest, NamesWithoutPosixPath)
{
    // An empty result means that the name has no POSIX path: the volume is unknown, a component is
    // empty, or a component is "." or "..". Written out as text, "Root:..:etc:passwd" would be
    // "/../etc/passwd", which the system resolves to a different place than the name spells.
    for (const char* text :
         {"Data:x.mws", "Root:a::b", "Root:..:etc:passwd", "Root:a:.:b", "Root::", "::", "Root:a::"})
        EXPECT_EQ(FileName(text).getPosixPath(), "") << text;
    EXPECT_EQ(FileName().getPosixPath(), "");
    EXPECT_EQ(FileName("root").getPosixPath(), "/");
    // A name without volume gives a relative path, so the leading colon must not turn into a
    // leading slash.
    EXPECT_EQ(FileName(":Projects:Live:").getPosixPath(), "Projects/Live");
    EXPECT_EQ(FileName("set.mws").getPosixPath(), "set.mws");
}

// ---------------------------------------------------------------------------------------------------
// Names of existing items

class ExistingItemTest : public FileNameTest
{
protected:
    // Colon name of an item in the temporary tree, without a closing colon; tests append ":" to
    // name the item as a folder.
    std::string colon(const std::string& relative) const
    {
        return FileName::POSIX2HFSPath(m_aTemp.path(relative));
    }
    // gtest builds a new fixture object for each test, so tests do not share a tree.
    FileTree m_aTemp;
};

TEST_F(ExistingItemTest, FolderNamedWithoutClosingColonBecomesFolder)
{
    m_aTemp.makeFolder("Projects");
    // As text this would be a file name. Since a folder exists there, the name becomes a
    // directory, gains the closing colon and loses its body.
    const FileName name(colon("Projects"));
    EXPECT_EQ(name.getMode(), FileName::eModeDirectory);
    EXPECT_EQ(name.getFull(), colon("Projects") + ":");
    EXPECT_EQ(name.getNameBody(), "");
    EXPECT_EQ(typeName(name), "Directory");
}

TEST_F(ExistingItemTest, ApplicationBundleIsAPackageFile)
{
    m_aTemp.makeFolder("Tool.app");
    // The bundle is a folder on disk, yet without a closing colon it is read as one file with the
    // executable type.
    const FileName name(colon("Tool.app"));
    EXPECT_EQ(name.getMode(), FileName::eModeFile);
    EXPECT_TRUE(name.isPackage());
    EXPECT_EQ(typeName(name), "Executable File");
    // Named as a folder, the same bundle is a folder.
    EXPECT_EQ(FileName(colon("Tool.app") + ":").getMode(), FileName::eModeDirectory);
}

TEST_F(ExistingItemTest, ExistingFilesTakeTheirTypeFromTheDisk)
{
    m_aTemp.makeFile("x.WAV");
    m_aTemp.makeFile("noext");
    m_aTemp.makeFile("data.star");
    // The extension matches in any letter case. A missing or unlisted extension gives the
    // "Unknown" type, which is a real type and not null.
    EXPECT_EQ(typeName(FileName(colon("x.WAV"))), "WAV File");
    EXPECT_EQ(typeName(FileName(colon("noext"))), "Unknown");
    EXPECT_EQ(typeName(FileName(colon("data.star"))), "Unknown");
    // A file named as a folder is not one.
    EXPECT_EQ(FileName(colon("noext") + ":").getMode(), FileName::eModeDirectory);
}

TEST_F(ExistingItemTest, UnusualNamesRoundTripByteForByte)
{
    // These names hold a colon, a space, a backslash or bytes that are not UTF-8; each must find
    // its file and survive the way to POSIX and back unchanged.
    for (const std::string leaf :
         {"with:colon.mws", "bad\xff\xfe", "ext.\xff", "lat\xe9n1.txt", "sp ace", "back\\slash"})
    {
        m_aTemp.makeFile(leaf);
        const FileName name(colon(leaf));
        EXPECT_EQ(name.getMode(), FileName::eModeFile) << leaf;
        EXPECT_EQ(name.getPosixPath(), m_aTemp.path(leaf)) << leaf;
        EXPECT_EQ(FileName::POSIX2HFSPath(name.getPosixPath()), name.getFull()) << leaf;
    }
    // A colon in a disk name would act as a separator in the colon form, so it appears as a slash
    // in the body.
    EXPECT_EQ(FileName(colon("with:colon.mws")).getNameBody(), "with/colon");
}

TEST_F(ExistingItemTest, FileRefResolvesSymbolicLinksAndKeepsTheNameAsGiven)
{
    m_aTemp.makeFile("target.xml");
    m_aTemp.makeLink("target.xml", "link.xml");
    FileRef ref;
    // The reference is made to the link itself; whether it is followed is decided later, when a
    // name is taken from it.
    ASSERT_TRUE(FileRef::make(m_aTemp.path("link.xml"), ref));

    FileName resolved;
    // With true as the last argument the name becomes the link's target, and the link's own name
    // is kept as the alias name.
    ASSERT_TRUE(resolved.setFullFromFileRef(ref, nullptr, true));
    EXPECT_EQ(resolved.getFull(), colon("target.xml"));
    ASSERT_NE(resolved.getAliasName(), nullptr);
    EXPECT_EQ(resolved.getAliasName()->getFull(), colon("link.xml"));
    EXPECT_EQ(typeName(resolved), "XML File");

    // A copy has to carry the alias name along with the full name.
    const FileName copy(resolved);
    ASSERT_NE(copy.getAliasName(), nullptr);
    EXPECT_EQ(copy.getAliasName()->getFull(), colon("link.xml"));

    FileName unresolved;
    ASSERT_TRUE(unresolved.setFullFromFileRef(ref, nullptr, false));
    EXPECT_EQ(unresolved.getFull(), colon("link.xml"));
    EXPECT_EQ(unresolved.getAliasName(), nullptr);

    // Assigning a name without an alias must also remove the alias held before; otherwise the old
    // link name would stay attached to the new one.
    resolved = unresolved;
    EXPECT_EQ(resolved.getAliasName(), nullptr);
    EXPECT_EQ(resolved.getFull(), colon("link.xml"));

    // The first argument chooses between the target's path and the path of the link.
    EXPECT_EQ(FileName(colon("link.xml")).getSystemPath(true, true), m_aTemp.path("target.xml"));
    EXPECT_EQ(FileName(colon("link.xml")).getSystemPath(false, true), m_aTemp.path("link.xml"));
}

TEST_F(ExistingItemTest, ReferenceOfAMissingItemFails)
{
    FileRef ref;
    EXPECT_FALSE(FileName(colon("missing")).getFileRef(ref, true));
    EXPECT_FALSE(FileRef::make(m_aTemp.path("missing"), ref));
    // The name starts out filled, so the last check shows that a failed setFullFromFileRef empties
    // it instead of leaving the old text.
    FileName name(colon("x"));
    EXPECT_FALSE(name.setFullFromFileRef(FileRef(), nullptr, false));
    EXPECT_TRUE(name.empty());
}

} // namespace

} // namespace FileNameTests
