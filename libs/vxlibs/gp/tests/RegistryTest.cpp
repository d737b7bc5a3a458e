/*
 * Checks the static Registry facade and the RegistryOSImpl class behind it: typed values,
 * defaults, user and system scope, removal, rights and use by several processes. The fixtures open
 * the registry on temporary folders; a test then sets values or writes raw XML and reads them back
 * by scope. Reads come from a view held in the process, so data written from outside shows up
 * after flush or after deInit and a new init. Tests about missing rights or foreign writers run
 * their steps in a child process and judge them by its exit code.
 */
#include "../src/linux/RegistryOSImpl.h"
#include "vx/gp/testing/PreferenceTesting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace RegistryTests
{

namespace
{

using VX::GP::Registry;
using VX::GP::Testing::exists;
using VX::GP::Testing::PreferencesFixture;
using VX::GP::Testing::writeWholeFile;

const std::string s_strProduct = "Mapwright";
// The full name under which the files of a registry opened with s_strProduct are found; init puts
// the prefix in front of the product itself.
const std::string s_strDomain = std::string(Registry::s_strDomainPrefix) + s_strProduct;

class RegistryFixture : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // registry that is not open.
        ASSERT_TRUE(Registry::init(s_strProduct, s_strProduct));
    }

    // Replaces the whole system file with the given elements, which must already be valid XML
    // because nothing is escaped. The flush is needed since the registry does not notice a file
    // written behind its back.
    void writeSystem(const std::string& xml)
    {
        ::mkdir(systemFolder().c_str(), 0755);
        writeWholeFile(systemFile(s_strDomain), "<preferences>" + xml + "</preferences>");
        Registry::flush();
    }
};

using RegistryValues = RegistryFixture;

TEST_F(RegistryValues, TypedValuesRoundTripThroughTheFile)
{
    ASSERT_TRUE(Registry::set("SelectedController", "Deckora Trelkin R6 \xe2\x80\x93 2", Registry::eSetUser));
    ASSERT_TRUE(Registry::set("WindowX", -120, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("ShowAllLabels", true, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("StartupSplashScreen", false, Registry::eSetUser));
    // The empty middle element checks that a list keeps its length and order and does not drop
    // empty entries.
    ASSERT_TRUE(Registry::set("TraceGroupsList", std::vector<std::string>{"IPC", "", "HWL.USBDevice"},
                              Registry::eSetUser));
    // A new process view: everything comes from the file.
    Registry::deInit();
    ASSERT_TRUE(Registry::init(s_strProduct, s_strProduct));

    std::string text;
    EXPECT_TRUE(Registry::get("SelectedController", "", text, Registry::eGetUser));
    EXPECT_EQ(text, "Deckora Trelkin R6 \xe2\x80\x93 2");
    int number = 0;
    EXPECT_TRUE(Registry::get("WindowX", 0, number, Registry::eGetUser));
    EXPECT_EQ(number, -120);
    bool flag = false;
    // The defaults here and below are the opposite of the stored values, so a read that missed the
    // file and gave the default would be caught.
    EXPECT_TRUE(Registry::get("ShowAllLabels", false, flag, Registry::eGetUser));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(Registry::get("StartupSplashScreen", true, flag, Registry::eGetUser));
    EXPECT_FALSE(flag);
    std::vector<std::string> list;
    EXPECT_TRUE(Registry::get("TraceGroupsList", list, Registry::eGetUser));
    EXPECT_EQ(list, (std::vector<std::string>{"IPC", "", "HWL.USBDevice"}));
}

TEST_F(RegistryValues, MissesGiveTheDefault)
{
    // The results start with values that differ from the defaults, which shows that a miss
    // overwrites them. This is unlike a Registry2 handle, which leaves the result alone on a miss.
    std::string text = "old";
    EXPECT_FALSE(Registry::get("Missing", "fallback", text, Registry::eGetUserThenSystem));
    EXPECT_EQ(text, "fallback");
    int number = 0;
    EXPECT_FALSE(Registry::get("Missing", 17, number, Registry::eGetUserThenSystem));
    EXPECT_EQ(number, 17);
    bool flag = false;
    EXPECT_FALSE(Registry::get("Missing", true, flag, Registry::eGetUserThenSystem));
    EXPECT_TRUE(flag);
    // Lists have no default argument; a miss empties the vector, so "stale" must be gone.
    std::vector<std::string> list = {"stale"};
    EXPECT_FALSE(Registry::get("Missing", list, Registry::eGetUser));
    EXPECT_TRUE(list.empty());
}

TEST_F(RegistryValues, UserThenSystemPrefersTheUsersValue)
{
    writeSystem("<key>EnableTrace</key><integer>2</integer><key>TraceGroups</key><string>IPC;HWL</string>");
    int mode = 0;
    EXPECT_TRUE(Registry::get("EnableTrace", 0, mode, Registry::eGetUserThenSystem));
    EXPECT_EQ(mode, 2);
    // The user scope alone does not fall through to the system's 2.
    EXPECT_FALSE(Registry::get("EnableTrace", 0, mode, Registry::eGetUser));

    ASSERT_TRUE(Registry::set("EnableTrace", 1, Registry::eSetUser));
    EXPECT_TRUE(Registry::get("EnableTrace", 0, mode, Registry::eGetUserThenSystem));
    EXPECT_EQ(mode, 1);
    // The user's 1 hides the system's 2 but does not replace it, so a read of the system scope
    // still finds 2.
    EXPECT_TRUE(Registry::get("EnableTrace", 0, mode, Registry::eGetSystem));
    EXPECT_EQ(mode, 2);
}

TEST_F(RegistryValues, IntegerReadingOfTextsOnlyInTheUsersDomain)
{
    writeSystem("<key>Level</key><string>5</string><key>Wide</key><integer>4294967297</integer>");
    ASSERT_TRUE(Registry::set("Level", "7", Registry::eSetUser));
    ASSERT_TRUE(Registry::set("Word", "7a", Registry::eSetUser));
    int number = 0;
    EXPECT_TRUE(Registry::get("Level", 0, number, Registry::eGetUser));
    EXPECT_EQ(number, 7);
    // The system's text "5" is not converted, although the user's "7" was; the caller gets the
    // default -1.
    EXPECT_FALSE(Registry::get("Level", -1, number, Registry::eGetSystem));
    EXPECT_EQ(number, -1);
    // The whole text must be a number: "7a" is a miss and does not read as 7.
    EXPECT_FALSE(Registry::get("Word", -1, number, Registry::eGetUser));
    // A 64-bit system value reads as its low 32 bits.
    EXPECT_TRUE(Registry::get("Wide", 0, number, Registry::eGetSystem));
    // 4294967297 is 2^32 + 1, so 1 is left in the low 32 bits.
    EXPECT_EQ(number, 1);
}

TEST_F(RegistryValues, EmptyListRemovesTheKey)
{
    ASSERT_TRUE(Registry::set("Recent", std::vector<std::string>{"a.ncm"}, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("Recent", std::vector<std::string>{}, Registry::eSetUser));
    std::vector<std::string> list;
    EXPECT_FALSE(Registry::get("Recent", list, Registry::eGetUser));
    // The raw text is searched because a miss from get could also mean a key that is still there
    // with an empty list.
    EXPECT_EQ(VX::GP::Testing::TempFolder::read(userFile(s_strDomain)).find("Recent"), std::string::npos);
}

TEST_F(RegistryValues, RemoveDeletesFromTheModesDomain)
{
    writeSystem("<key>Key</key><string>system</string>");
    ASSERT_TRUE(Registry::set("Key", "user", Registry::eSetUser));
    // Removing the user's value uncovers the system's value under the same key, which the next
    // read then finds.
    EXPECT_TRUE(Registry::remove("Key", Registry::eSetUser));
    std::string text;
    EXPECT_TRUE(Registry::get("Key", "", text, Registry::eGetUserThenSystem));
    EXPECT_EQ(text, "system");
    EXPECT_TRUE(Registry::remove("Key", Registry::eSetSystem));
    EXPECT_FALSE(Registry::get("Key", "", text, Registry::eGetUserThenSystem));
}

TEST_F(RegistryValues, RemovingFromAMissingDomainCreatesNothing)
{
    // Removing something that is not there counts as success, and it must not create folders on
    // the way.
    EXPECT_TRUE(Registry::remove("Key", Registry::eSetUser));
    EXPECT_TRUE(Registry::remove("Key", Registry::eSetSystem));
    EXPECT_FALSE(exists(userFolder()));
    EXPECT_FALSE(exists(systemFolder()));
}

TEST_F(RegistryValues, KeysThatAreNotUtf8AreRefused)
{
    // The byte 0xFF cannot occur in UTF-8. A refused key acts like a miss on reading, so the
    // default 3 is still handed out below.
    EXPECT_FALSE(Registry::set("bad\xff", 1, Registry::eSetUser));
    int number = 0;
    EXPECT_FALSE(Registry::get("bad\xff", 3, number, Registry::eGetUser));
    EXPECT_EQ(number, 3);
    EXPECT_FALSE(Registry::set(static_cast<const char*>(nullptr), 1, Registry::eSetUser));
}

TEST_F(RegistryValues, SystemWideWriteFailsWithoutAWritableFolder)
{
    // The registry is closed before the folder setting changes and opened again after it, so that
    // it works with the new path.
    Registry::deInit();
    // The system folder lies below a plain file: nobody, not even the superuser, can write it.
    m_aTemp.write("blocker", "");
    saveAndSet("VX_SYSTEM_CONFIG_DIR", m_aTemp.file("blocker") + "/Velmora");
    ASSERT_TRUE(Registry::init(s_strProduct, s_strProduct));
    // Both ways of writing system-wide have to report the failure, and the read below makes sure
    // that no value stayed behind in memory.
    for (Registry::eSetMode mode : {Registry::eSetSystem, Registry::eSetSystemAsAdmin})
        EXPECT_FALSE(Registry::set("Shared", "x", mode)) << mode;
    std::string text;
    EXPECT_FALSE(Registry::get("Shared", "", text, Registry::eGetSystem));
}

TEST_F(RegistryValues, AdministratorWriteOfTheStoredValueNeedsNoRights)
{
    // The values must be stored while the folder can still be written; the child later sets them
    // again under mode 0555.
    ASSERT_TRUE(Registry::set("Shared", "same", Registry::eSetSystem));
    ASSERT_TRUE(Registry::set("Count", 4, Registry::eSetSystem));
    shareWithNobody();
    ::chmod(systemFolder().c_str(), 0555);
    const int status = runInChild(
        []
        {
            if (!Registry::init(s_strProduct, s_strProduct))
                return 1;
            // Equal values succeed without a write, for texts as for numbers. The third set brings
            // a different value and has to fail, so there success is the error, with code 4.
            if (!Registry::set("Shared", "same", Registry::eSetSystemAsAdmin))
                return 2;
            if (!Registry::set("Count", 4, Registry::eSetSystemAsAdmin))
                return 3;
            if (Registry::set("Shared", "other", Registry::eSetSystemAsAdmin))
                return 4;
            std::string text;
            // The return value is not needed: a miss would give the default, which differs from
            // "same" and ends in code 5.
            Registry::get("Shared", "", text, Registry::eGetSystem);
            return text == "same" ? 0 : 5;
        },
        true);
    ::chmod(systemFolder().c_str(), 0755);
    EXPECT_EQ(status, 0);
}

TEST_F(RegistryValues, UnsignedAndFloatSettingsOfTheService)
{
    ASSERT_TRUE(Registry::set("VendorID", 0xFFFEu, Registry::eSetUser));
    // 0.25 is a power of two and so has an exact binary form; the equality test for administrator
    // writes below does not depend on rounding.
    ASSERT_TRUE(Registry::set("PedalMin", 0.25f, Registry::eSetSystem));
    unsigned vendor = 0;
    EXPECT_TRUE(Registry::get("VendorID", 7u, vendor, Registry::eGetUserThenSystem));
    EXPECT_EQ(vendor, 0xFFFEu);
    float level = 0;
    EXPECT_TRUE(Registry::get("PedalMin", 1.0f, level, Registry::eGetUserThenSystem));
    EXPECT_FLOAT_EQ(level, 0.25f);
    // The value lies in the system scope, so a read of the user scope alone gives the default 1.0
    // and overwrites the 0.25 from before.
    EXPECT_FALSE(Registry::get("PedalMin", 1.0f, level, Registry::eGetUser));
    EXPECT_FLOAT_EQ(level, 1.0f);
    EXPECT_FALSE(Registry::get("Missing", 9u, vendor, Registry::eGetUserThenSystem));
    EXPECT_EQ(vendor, 9u);

    shareWithNobody();
    ::chmod(systemFolder().c_str(), 0555);
    const int status = runInChild(
        []
        {
            if (!Registry::init(s_strProduct, s_strProduct))
                return 1;
            if (!Registry::set("PedalMin", 0.25f, Registry::eSetSystemAsAdmin))
                return 2;
            if (Registry::set("PedalMin", 0.5f, Registry::eSetSystemAsAdmin))
                return 3;
            // A key that does not exist yet cannot equal the stored value, so this set needs a
            // real write and is refused.
            if (Registry::set("Level", 3u, Registry::eSetSystemAsAdmin))
                return 4;
            return 0;
        },
        true);
    ::chmod(systemFolder().c_str(), 0755);
    EXPECT_EQ(status, 0);
}

TEST_F(RegistryValues, FlushShowsValuesWrittenByAnotherProcess)
{
    std::string text;
    // Makes the parent take its view before the child writes; the miss after the child's end then
    // shows that this view is still in use.
    EXPECT_FALSE(Registry::get("SelectedController", "", text, Registry::eGetUser));
    ASSERT_EQ(runInChild(
                  []
                  {
                      Registry::set("SelectedController", "R9", Registry::eSetUser);
                      // The exit code covers the flush alone. A failed set would show up later,
                      // when the parent does not find "R9".
                      return Registry::flush() ? 0 : 1;
                  }),
              0);
    EXPECT_FALSE(Registry::get("SelectedController", "", text, Registry::eGetUser))
        << "seen before the flush";
    EXPECT_TRUE(Registry::flush());
    EXPECT_TRUE(Registry::get("SelectedController", "", text, Registry::eGetUser));
    EXPECT_EQ(text, "R9");
}

// Both processes change the same user file. A writer that saved from an outdated copy would wipe
// out keys of the other, so all 2 * 25 = 50 keys are checked at the end.
TEST_F(RegistryValues, ConcurrentWritersOfTwoProcessesLoseNothing)
{
    constexpr int s_nKeys = 25;
    // Returns the function that a child runs. The prefix is captured by value because the inner
    // lambda outlives the call that made it; A0 to A24 and B0 to B24 never collide.
    const auto writer = [](const char* prefix)
    {
        return [prefix]
        {
            for (int i = 0; i < s_nKeys; ++i)
            {
                if (!Registry::set((std::string(prefix) + std::to_string(i)).c_str(), i, Registry::eSetUser))
                    return 1;
            }
            return 0;
        };
    };
    const pid_t childA = startChild(writer("A"));
    // Started before the first child is waited for, so that the two can overlap.
    const pid_t childB = startChild(writer("B"));
    ASSERT_EQ(waitChild(childA), 0);
    ASSERT_EQ(waitChild(childB), 0);
    Registry::flush();
    for (const char* prefix : {"A", "B"})
    {
        for (int i = 0; i < s_nKeys; ++i)
        {
            // -1 is never written, so it cannot be mistaken for a stored number.
            int number = -1;
            EXPECT_TRUE(Registry::get((std::string(prefix) + std::to_string(i)).c_str(), -1, number,
                                      Registry::eGetUser))
                << prefix << i;
            EXPECT_EQ(number, i);
        }
    }
}

using RegistryDomains = PreferencesFixture;

TEST_F(RegistryDomains, NameAndSuffixFormTheDomains)
{
    ASSERT_TRUE(Registry::init("Controller Settings", "Controller Settings"));
    ASSERT_TRUE(Registry::set("EnableTrace", 1, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("EnableTrace", 2, Registry::eSetSystem));
    EXPECT_TRUE(exists(userFile("com.velmora.Controller Settings")));
    EXPECT_TRUE(exists(systemFile("com.velmora.Controller Settings")));

    // Opens again without a deInit in between. The user domain comes from the prefix and
    // "Mapwright", with "ignored" left out, while the system domain takes its given name without
    // the prefix.
    ASSERT_TRUE(Registry::initSystemAndUser("org.example.system", "ignored", "", "Mapwright"));
    ASSERT_TRUE(Registry::set("K", 1, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("K", 1, Registry::eSetSystem));
    EXPECT_TRUE(exists(userFile("com.velmora.Mapwright")));
    EXPECT_TRUE(exists(systemFile("org.example.system")));
}

TEST_F(RegistryDomains, UsingTheRegistryWhileClosedIsAnAssertion)
{
    // This fixture does not open the registry. The statement runs in a child process, which must
    // end with code 1 and print "not open" to its error output.
    EXPECT_EXIT(
        {
            int number = 0;
            Registry::get("Key", 0, number, Registry::eGetUser);
        },
        ::testing::ExitedWithCode(1), ::testing::HasSubstr("not open"));
}

/// The implementation's own getters and setters, beyond what the facade offers.
class RegistryImplementation : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        m_aRegistry.initSystemAndUser(s_strDomain, s_strDomain);
    }

    // An instance of its own for each test, opened in SetUp with the full domain name for both
    // scopes; the static Registry is not opened here.
    VX::GP::DETAIL::RegistryOSImpl m_aRegistry;
};

TEST_F(RegistryImplementation, FloatsAndUnsignedKeepTheirBits)
{
    // The values sit at the edges: -0.0 has a sign that == cannot see, 1e-38 is below the smallest
    // normal float and 3.4e38 is close to the largest. That is why the bytes are compared.
    for (float value : {0.5f, -0.0f, 1e-38f, 3.4e38f})
    {
        ASSERT_TRUE(m_aRegistry.set("Gain", value, Registry::eSetUser));
        float read = 0;
        EXPECT_TRUE(m_aRegistry.get("Gain", 1.0f, read, Registry::eGetUser));
        EXPECT_EQ(std::memcmp(&read, &value, sizeof value), 0) << value;
    }
    ASSERT_TRUE(m_aRegistry.set("Mask", 0xFFFFFFF0u, Registry::eSetUser));
    unsigned mask = 0;
    EXPECT_TRUE(m_aRegistry.get("Mask", 0u, mask, Registry::eGetUser));
    EXPECT_EQ(mask, 0xFFFFFFF0u);
    int asInt = 0;
    EXPECT_TRUE(m_aRegistry.get("Mask", 0, asInt, Registry::eGetUser));
    // The same 32 bits read as signed: 0xFFFFFFF0 is 4294967280, and minus 2^32 that gives -16.
    EXPECT_EQ(asInt, -16);
}

TEST_F(RegistryImplementation, RemoveAllEmptiesOneDomain)
{
    // An empty domain gives false, unlike remove, which reports success for a missing key.
    EXPECT_FALSE(m_aRegistry.removeAll(Registry::eSetUser)) << "no keys";
    ASSERT_TRUE(m_aRegistry.set("A", 1, Registry::eSetUser));
    ASSERT_TRUE(m_aRegistry.set("B", std::string("b"), Registry::eSetUser));
    ASSERT_TRUE(m_aRegistry.set("C", 3, Registry::eSetSystem));
    EXPECT_TRUE(m_aRegistry.removeAll(Registry::eSetUser));
    int number = 0;
    EXPECT_FALSE(m_aRegistry.get("A", 0, number, Registry::eGetUser));
    // The system's key must survive, since the user's domain was the one emptied.
    EXPECT_TRUE(m_aRegistry.get("C", 0, number, Registry::eGetSystem));
}

TEST_F(RegistryImplementation, SystemListsAreWrittenDirectly)
{
    ASSERT_TRUE(m_aRegistry.set("Groups", std::vector<std::string>{"IPC"}, Registry::eSetSystemAsAdmin));
    std::vector<std::string> list;
    EXPECT_TRUE(m_aRegistry.get("Groups", list, Registry::eGetSystem));
    EXPECT_EQ(list, std::vector<std::string>{"IPC"});
    // The list went to the system scope alone; the user scope must not have received a copy.
    EXPECT_FALSE(m_aRegistry.get("Groups", list, Registry::eGetUser));
}

} // namespace

} // namespace RegistryTests
