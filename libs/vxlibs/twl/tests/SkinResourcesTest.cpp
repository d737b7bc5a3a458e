/*
 * Checks how the toolkit finds, caches and reloads the pictures and style sheets of a skin folder.
 * The tests write small files into a temporary skin, ask the manager or a style sheet manager for
 * them, and read the error sink to see what was reported. Pictures named by a sheet are objects
 * that decode at their first use, and they share the cache with pictures asked for directly. The
 * last test compares sheets prepared ahead with plainly loaded ones, through a text made of their
 * rules. Many checks depend on the order in which files are written, first requested and reloaded.
 */
#include "SkinTestSupport.h"
#include "vx/twl/DeferredPicture.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

namespace SkinResourcesTests
{
namespace
{

using StyleTestSupport::tgaFile;
using VX::UIA::PictureProperties;

// Adds nothing to the base fixture; it gives these tests their own suite name.
class SkinResources : public StyleTestSupport::SkinFolder
{
};

TEST_F(SkinResources, LocationIsDecidedAtTheFirstRequest)
{
    EXPECT_EQ(manager().getResourcesLocation(), "(app bundle)");
    // The file does not exist, and the request still settles the location: asking is enough,
    // finding is not needed.
    manager().getResourceStream("nothing.css", VX::TWL::ManagerContainer::eResourceStyleSheet);
    // The last character, the separator after "skin", is cut off because the reported location has
    // none.
    EXPECT_EQ(manager().getResourcesLocation(), skinPath("").substr(0, skinPath("").size() - 1));
}

TEST_F(SkinResources, PicturesAreSharedByKey)
{
    writePicture("p.tga", tgaFile(4, 4, 0xFF102030));
    std::filesystem::create_directories(skinPath("pictures/sub"));
    writePicture("sub/q.tga", tgaFile(2, 2, 0xFF405060));
    PictureProperties plain;
    PictureProperties alpha;
    alpha.setAlphaChannel(true);
    PictureProperties fixed;
    fixed.setFixedLeft(1);
    const VX::UIA::Picture* first = manager().getImage("p.tga", plain);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getWidth(), 4);
    // The alpha flag does not make a separate picture, but the fixed border below does: it belongs
    // to the picture object itself, so sharing would give the plain picture a border too.
    EXPECT_EQ(manager().getImage("p.tga", alpha), first);
    const VX::UIA::Picture* bordered = manager().getImage("p.tga", fixed);
    ASSERT_NE(bordered, nullptr);
    EXPECT_NE(bordered, first);
    EXPECT_EQ(bordered->getFixedLeft(), 1);
    EXPECT_NE(manager().getImage("sub/q.tga", plain), nullptr) << "a '/' reaches into a sub-folder";
    EXPECT_TRUE(m_aSink.m_vecTexts.empty());

    EXPECT_EQ(manager().getImage("gone.png", plain), nullptr);
    EXPECT_EQ(manager().getImage("gone.png", plain), nullptr);
    // Two requests for the missing file leave a single message, so a repeated miss is silent. The
    // whole log is compared, which also shows that the requests before it reported nothing.
    EXPECT_EQ(m_aSink.m_vecTexts,
              std::vector<std::string>{"TWL::ManagerContainer::getResourceStream - can't find "
                                       "resource: " +
                                       skinPath("pictures/gone.png")});
    EXPECT_EQ(manager().getImage("../stylesheets/x", plain), nullptr)
        << "names stay inside the type's folder";

    // A reload reads into the same object; a file that became unreadable keeps the old pixels.
    writePicture("p.tga", tgaFile(6, 6, 0xFF102030));
    // The pointer taken before the reload must stay valid, since users hold on to it; only the
    // width behind it changes, from 4 to 6.
    manager().reloadImages();
    EXPECT_EQ(first->getWidth(), 6);
    writePicture("p.tga", "not a picture");
    manager().reloadImages();
    EXPECT_EQ(first->getWidth(), 6);
}

TEST_F(SkinResources, SheetPicturesAreDecodedAtTheirFirstUse)
{
    using VX::TWL::DeferredPicture;
    writePicture("p.tga", tgaFile(4, 4, 0xFF102030));
    writePicture("bad.tga", "not a picture");
    writeSheet("main.css", "A { image: url('p.tga'); }\nB { image: url('bad.tga'); }\n");
    auto& sheets = *manager().getStyleSheetManager();
    sheets.loadDefault("main.css");
    std::vector<const VX::UIA::Picture*> held;
    // The sheet writes "image: url(...)", but the picture pointers are found under the property
    // name "picture".
    for (const auto& rule : StyleTestSupport::rulesOf(sheets.getDefault(), "picture"))
        held.push_back(std::get<const VX::UIA::Picture*>(rule.second.getValue()));
    ASSERT_EQ(held.size(), 2u);
    for (const VX::UIA::Picture* picture : held)
    {
        // The assertion below ends the test if a picture is of another type, which is what allows
        // the static_cast in the lookup further down.
        const auto* deferred = dynamic_cast<const DeferredPicture*>(picture);
        ASSERT_NE(deferred, nullptr) << "a sheet holds pictures that decode later";
        EXPECT_FALSE(deferred->isSettled()) << deferred->getName() << " was not read with the sheet";
        EXPECT_EQ(picture->getWidth(), 0);
    }
    // Looks the pictures up by name, so the test does not depend on the order of the two rules.
    const auto named = [&held](const std::string& name) -> const VX::UIA::Picture*
    {
        for (const VX::UIA::Picture* picture : held)
            if (static_cast<const DeferredPicture*>(picture)->getName() == name)
                return picture;
        return nullptr;
    };
    const VX::UIA::Picture* good = named("p.tga");
    const VX::UIA::Picture* bad = named("bad.tga");
    ASSERT_TRUE(good != nullptr && bad != nullptr);

    // The first use reads the file as it is then, once, whichever thread comes first.
    writePicture("p.tga", tgaFile(6, 6, 0xFF102030));
    // The file was 4 wide when the sheet was loaded and is 6 wide now, so a width of 6 afterwards
    // proves that the decoding waited for the first use. Each thread writes only its own slot, so
    // the vector needs no lock.
    std::vector<const VX::UIA::Picture*> seen(8, nullptr);
    {
        std::vector<std::thread> users;
        for (std::size_t i = 0; i < seen.size(); ++i)
            users.emplace_back([&seen, good, i] { seen[i] = DeferredPicture::resolve(good); });
        // The threads must be joined before the results are read, and before the vector of threads
        // ends: destroying a thread that is still joinable terminates the program.
        for (std::thread& user : users)
            user.join();
    }
    for (const VX::UIA::Picture* picture : seen)
        EXPECT_EQ(picture, good);
    EXPECT_EQ(good->getWidth(), 6);
    EXPECT_EQ(manager().getImage("p.tga", PictureProperties()), good) << "the cache holds the same object";
    EXPECT_EQ(DeferredPicture::resolve(bad), nullptr) << "a file that does not decode is no picture";
    EXPECT_EQ(DeferredPicture::resolve(nullptr), nullptr);
    // The picture that failed to decode left no message either; the caller learns of it only
    // through the null result.
    EXPECT_TRUE(m_aSink.m_vecTexts.empty());
}

TEST_F(SkinResources, APictureIsThereExactlyWhenItsStreamOpens)
{
    using VX::TWL::ManagerContainer;
    writePicture("p.tga", tgaFile(2, 2, 0xFF102030));
    // A folder with a picture's name must not pass for a picture, neither directly nor through the
    // link made below.
    std::filesystem::create_directories(skinPath("pictures/folder.tga"));
    std::filesystem::create_directories(skinPath("pictures/sub/deeper"));
    writePicture("sub/deeper/q.tga", tgaFile(2, 2, 0xFF102030));
    // A relative link target is resolved from the link's own folder, so "p.tga" means the file
    // beside it. Creating the link to "nowhere.tga" succeeds although nothing is there.
    std::filesystem::create_symlink("p.tga", skinPath("pictures/link.tga"));
    std::filesystem::create_symlink("folder.tga", skinPath("pictures/folderlink.tga"));
    std::filesystem::create_symlink("nowhere.tga", skinPath("pictures/dangling.tga"));
    writeSheet("s.css", "A { }\n");
    struct tCase
    {
        const char* name;
        ManagerContainer::eResourceType type;
        bool there;
    };
    // The paths cover a folder, a way out of the pictures folder, doubled and "." path parts, and
    // links to a file, to a folder and to nothing. The last two entries show that the type picks
    // the folder: "p.tga" is no style sheet.
    const tCase cases[] = {
        {"p.tga", ManagerContainer::eResourcePicture, true},
        {"gone.tga", ManagerContainer::eResourcePicture, false},
        {"folder.tga", ManagerContainer::eResourcePicture, false},
        {"../stylesheets/s.css", ManagerContainer::eResourcePicture, false},
        {"sub/deeper/q.tga", ManagerContainer::eResourcePicture, true},
        {"sub//deeper/q.tga", ManagerContainer::eResourcePicture, true},
        {"./p.tga", ManagerContainer::eResourcePicture, true},
        {"sub/deeper", ManagerContainer::eResourcePicture, false},
        {"link.tga", ManagerContainer::eResourcePicture, true},
        {"folderlink.tga", ManagerContainer::eResourcePicture, false},
        {"dangling.tga", ManagerContainer::eResourcePicture, false},
        {"s.css", ManagerContainer::eResourceStyleSheet, true},
        {"p.tga", ManagerContainer::eResourceStyleSheet, false},
    };
    // Runs the check and the opening for one name and compares both answers and both logs. The
    // sink is cleared before each call so that each log holds the messages of one call; a message
    // must appear exactly when the resource is missing.
    const auto checkAgainstOpening =
        [this](const std::string& name, ManagerContainer::eResourceType type, bool there)
    {
        SCOPED_TRACE(name);
        m_aSink.m_vecTexts.clear();
        EXPECT_EQ(manager().hasResource(name, type), there);
        const std::vector<std::string> checkLog = m_aSink.m_vecTexts;
        m_aSink.m_vecTexts.clear();
        EXPECT_EQ(manager().getResourceStream(name, type) != nullptr, there);
        // The check says what opening says, in the same words.
        EXPECT_EQ(checkLog, m_aSink.m_vecTexts);
        EXPECT_EQ(checkLog.empty(), there);
    };
    for (const tCase& c : cases)
        checkAgainstOpening(c.name, c.type, c.there);
    // Pictures are first looked for in a listing of their folder made at the first look: one that came
    // after it is still found, and one that went is no longer there once the pictures are reloaded.
    writePicture("later.tga", tgaFile(2, 2, 0xFF102030));
    checkAgainstOpening("later.tga", ManagerContainer::eResourcePicture, true);
    std::filesystem::remove(skinPath("pictures/sub/deeper/q.tga"));
    // Without this reload the listing made at the first look could still name the removed file.
    manager().reloadImages();
    checkAgainstOpening("sub/deeper/q.tga", ManagerContainer::eResourcePicture, false);
    // What a sheet names is looked for the same way.
    PictureProperties plain;
    EXPECT_NE(manager().getDeferredImage("p.tga", plain), nullptr);
    EXPECT_EQ(manager().getDeferredImage("folder.tga", plain), nullptr);
}

TEST_F(SkinResources, ResourceListNamesEachSheetOnce)
{
    // None of the pictures named in these sheets is written to disk; the list below names them all
    // the same, as it is made from what the sheets mention.
    writeSheet("common.css", "A { image: url('a.png'); }\n");
    writeSheet("one.css", "@import url('common.css');\nB { image: url('b.png'); dye-mask: url('a.png'); }\n");
    writeSheet("two.css", "@import url('common.css');\nC { image: no; }\n");
    writeSheet("main.css", "@import url('one.css');\n@import url('two.css');\n");
    writeSheet("other.css", "@import url('common.css');\n");
    auto& sheets = *manager().getStyleSheetManager();
    // The default sheet takes in common.css by two ways, through one.css and two.css. With the
    // rules of A, B and C, that makes the three "image" rules counted at the end.
    sheets.loadDefault("main.css");
    sheets.getOrLoad("other.css");
    std::ostringstream list;
    std::ostringstream script;
    manager().getResourceDAV(list, script);
    // The loaded sheet comes first, then its imports, with common.css ahead of one.css because
    // one.css imports it. It is not repeated for two.css or other.css, and a.png appears once
    // although both "image" and "dye-mask" name it.
    EXPECT_EQ(list.str(), "main.css STYLESHEET \"stylesheets/main.css\"\n"
                          "common.css STYLESHEET \"stylesheets/common.css\"\n"
                          "one.css STYLESHEET \"stylesheets/one.css\"\n"
                          "two.css STYLESHEET \"stylesheets/two.css\"\n"
                          "other.css STYLESHEET \"stylesheets/other.css\"\n"
                          "\n"
                          "a.png PICTURE \"pictures/a.png\"\n"
                          "b.png PICTURE \"pictures/b.png\"\n"
                          "\n");
    EXPECT_EQ(script.str().substr(0, script.str().find('\n')),
              "copy \"stylesheets\\main.css\" \"skin_copy\\stylesheets\\main.css\"");
    // common.css was read once in the default sheet's load: its rule is there once.
    EXPECT_EQ(StyleTestSupport::rulesOf(sheets.getDefault(), "image").size(), 3u);
}

/// A sheet's rules as text: per property, each rule's selector and source line, in precedence order, then
/// the imported sheets.
std::string describeRules(const VX::TWL::StyleSheet& sheet)
{
    std::ostringstream out;
    for (const auto& [name, rules] : sheet.getRules())
    {
        out << name << ":";
        // Only the selector and the unit are written, not the value: two sheets that differ in
        // nothing but values give the same text.
        for (const auto& rule : rules)
            out << " " << rule.first.getDebugString() << "/" << rule.second.getUnit();
        out << "\n";
    }
    for (const std::string& imported : sheet.getImportedNames())
        out << "@" << imported << "\n";
    return out.str();
}

TEST_F(SkinResources, APreparedDefaultSheetLoadsAsAPlainLoad)
{
    writePicture("a.tga", tgaFile(2, 2, 0xFF102030));
    writePicture("b.tga", tgaFile(3, 3, 0xFF405060));
    writeSheet("common.css", "@define $x 4;\nA { image: url('a.tga'); margin: $x; }\n");
    writeSheet("one.css",
               "@import url('common.css');\nB C { image: url('b.tga'); dye-mask: url('a.tga'); }\n");
    writeSheet("main.css", "@import url('one.css');\nD:down { background-color: rgb(1, 2, 3); }\n");
    writeSheet("two.css", "E { margin: 2; }\n");
    // The plainly loaded sheets are the reference for the cases below, so they are loaded without
    // any preparation.
    VX::TWL::StyleSheet plainMain(&manager());
    ASSERT_TRUE(plainMain.load("main.css"));
    VX::TWL::StyleSheet plainTwo(&manager());
    ASSERT_TRUE(plainTwo.load("two.css"));

    struct tCase
    {
        const char* prepared;
        const char* loaded;
        const VX::TWL::StyleSheet* expected;
    };
    const tCase cases[] = {
        {"main.css", "main.css", &plainMain},
        // A preparation under another name is dropped: the load reads its own sheet.
        {"main.css", "two.css", &plainTwo},
        {"two.css", "main.css", &plainMain},
    };
    for (const tCase& c : cases)
    {
        // Each case has its own manager, so a preparation dropped in one case cannot serve the
        // next.
        VX::TWL::StyleSheetManager sheets(&manager());
        sheets.prepareDefault(c.prepared);
        sheets.loadDefault(c.loaded);
        EXPECT_EQ(describeRules(sheets.getDefault()), describeRules(*c.expected))
            << c.prepared << " prepared, " << c.loaded << " loaded";
    }
    // Guards the cases above: if both sheets gave the same text, loading the wrong one would go
    // unnoticed.
    EXPECT_NE(describeRules(plainMain), describeRules(plainTwo));
    // The sink must be empty here, because the check for the missing sheet below only asks whether
    // it holds anything.
    EXPECT_TRUE(m_aSink.m_vecTexts.empty());

    // A missing sheet is not prepared; its load keeps the built-in rules and says what is missing.
    {
        VX::TWL::StyleSheetManager sheets(&manager());
        // Taken before the failed load, as the state that the load has to leave in place.
        const std::string builtIn = describeRules(sheets.getDefault());
        sheets.prepareDefault("gone.css");
        sheets.loadDefault("gone.css");
        EXPECT_EQ(describeRules(sheets.getDefault()), builtIn);
        EXPECT_FALSE(m_aSink.m_vecTexts.empty());
    }
    // A preparation nobody loads ends with its manager.
    {
        VX::TWL::StyleSheetManager sheets(&manager());
        // There is no load on purpose: the scope ends with the preparation still pending, and the
        // manager's destructor has to cope with that.
        sheets.prepareDefault("main.css");
    }
}

} // namespace
} // namespace SkinResourcesTests
