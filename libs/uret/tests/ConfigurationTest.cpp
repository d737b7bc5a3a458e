/*
 * Checks how the tracking endpoint, the opt-in flag and the user ids are stored in the preferences
 * and read back. cfg::setUp selects "Mapwright" as the application's domain, and the tests write
 * and read that domain directly to compare the stored text with what the configuration functions
 * return. The opt-in tests also use the domain "Shared", and the identity tests take the account
 * name from "Keyhall".
 */
#include "Configuration.h"
#include "Identity.h"
#include "vx/uret/Uret.h"
#include "vx/uret/testing/UretTesting.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ConfigurationTests
{
namespace
{

namespace cfg = vx::uret::cfg;
using cfg::TrackingServiceEndpointConfiguration;

class UretConfiguration : public vx::uret::Testing::UretPreferencesFixture
{
protected:
    void SetUp() override
    {
        // The base prepares the test's preferences first, and TearDown runs in the reverse order,
        // so the configuration is in use only while they exist.
        UretPreferencesFixture::SetUp();
        cfg::setUp("Mapwright");
    }

    void TearDown() override
    {
        cfg::deInit();
        UretPreferencesFixture::TearDown();
    }

    /// What a download of `file` leaves in force.
    static TrackingServiceEndpointConfiguration download(const std::string& file)
    {
        // Empty url and version 0 mark a candidate into which nothing was read.
        TrackingServiceEndpointConfiguration candidate{"", "", 0};
        std::istringstream stream(file);
        cfg::net::operator>>(stream, candidate);
        // The file carries no token, so the built-in one is filled in.
        candidate.token = cfg::defaultConfiguration.token;
        cfg::updateIfNewer(candidate);
        // Loaded again rather than returned from the candidate, so a refused update shows the
        // older values.
        return cfg::loadTrackingServiceEndpointConfiguration();
    }
};

} // namespace

TEST_F(UretConfiguration, NothingStoredGivesTheDefault)
{
    const TrackingServiceEndpointConfiguration loaded = cfg::loadTrackingServiceEndpointConfiguration();
    // The word "nothing" stands in the url when no endpoint is known.
    EXPECT_EQ(loaded.url, "nothing");
    EXPECT_EQ(loaded.token, "e9c05a31d7b86f42a0c3e8d15b97f6a4");
    EXPECT_EQ(loaded.version, 0u);
}

TEST_F(UretConfiguration, ANewerOrEqualVersionReplacesTheStoredOne)
{
    // The stored form is the version, one space and the url. Version 4 is below the stored 5, so
    // the first download changes nothing.
    writeString("Mapwright", "uret-configuration", "5 https://old.example/track");
    TrackingServiceEndpointConfiguration loaded =
        download("TrackingServiceURL = https://lower.example/track\nVersion = 4\n");
    EXPECT_EQ(loaded.url, "https://old.example/track");
    EXPECT_EQ(loaded.version, 5u);

    // 5 against 5 is enough to replace the url; the line starting with # is skipped.
    loaded =
        download("# same version, new place\nTrackingServiceURL = https://new.example/track\nVersion = 5\n");
    EXPECT_EQ(loaded.url, "https://new.example/track");
    EXPECT_EQ(readString("Mapwright", "uret-configuration"), "5 https://new.example/track");
}

TEST_F(UretConfiguration, AVersionWithoutUrlLoadsAsNothing)
{
    const TrackingServiceEndpointConfiguration loaded = download("Version = 7\n");
    // The separating space is stored even though no url follows it. The version therefore still
    // counts: the later file with version 6 is below 7, and its url is not taken.
    EXPECT_EQ(readString("Mapwright", "uret-configuration"), "7 ");
    EXPECT_EQ(loaded.url, "nothing");
    EXPECT_EQ(loaded.version, 7u);
    EXPECT_EQ(download("TrackingServiceURL = https://a.example/t\nVersion = 6\n").url, "nothing")
        << "a lower version stays blocked";
}

TEST_F(UretConfiguration, AFileWithAnyOtherOptionIsRejectedAsAWhole)
{
    // An unknown option, a section and a version that is not a number. Each file also has a valid
    // url, which must not reach the candidate either.
    for (const char* file : {"TrackingServiceURL = https://a.example/t\nVersion = 3\nProxy = x\n",
                             "[section]\nTrackingServiceURL = https://a.example/t\n",
                             "TrackingServiceURL = https://a.example/t\nVersion = many\n"})
    {
        TrackingServiceEndpointConfiguration candidate{"", "", 0};
        std::istringstream stream(file);
        cfg::net::operator>>(stream, candidate);
        EXPECT_EQ(candidate.url, "") << file;
        EXPECT_EQ(candidate.version, 0u) << file;
    }
}

TEST_F(UretConfiguration, TheTokenIsNeverStoredNorReadFromOutside)
{
    // The token "foreign" must neither appear in the stored text nor come back on loading.
    TrackingServiceEndpointConfiguration candidate{"https://a.example/t", "foreign", 2};
    cfg::updateIfNewer(candidate);
    EXPECT_EQ(readString("Mapwright", "uret-configuration"), "2 https://a.example/t");
    EXPECT_EQ(cfg::loadTrackingServiceEndpointConfiguration().token, cfg::defaultConfiguration.token);
}

struct tOptInCase
{
    const char* m_pName;
    /// -1: absent.
    std::int32_t m_nApplication;
    // Uses -1 for an absent value as well.
    std::int32_t m_nShared;
    // The expected status: 1 when no flag is found, 2 for opted out, 3 for opted in.
    std::int32_t m_nStatus;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const tOptInCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

class UretOptInStatus : public UretConfiguration, public ::testing::WithParamInterface<tOptInCase>
{
};

TEST_P(UretOptInStatus, ReadsTheApplicationThenTheSharedDomain)
{
    // A negative value is not written at all, which leaves the key absent instead of storing -1.
    if (GetParam().m_nApplication >= 0)
        writeInt("Mapwright", "uret-allow-transfer", GetParam().m_nApplication);
    if (GetParam().m_nShared >= 0)
        writeInt("Shared", "uret-allow-transfer", GetParam().m_nShared);
    EXPECT_EQ(cfg::getOptInStatus(), GetParam().m_nStatus);
    // Only status 2 counts as opted out, so a user without any flag is treated as opted in.
    EXPECT_EQ(vx::uret::isApplicationOptedIn(), GetParam().m_nStatus != 2);
}

// In SharedOptedOut the application has no flag, so the shared 0 decides and gives 2. In
// ApplicationWins the application's 1 gives 3 although the shared value is 0. The last argument
// turns the case names into test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UretOptInStatus,
                         ::testing::Values(tOptInCase{"AbsentInBoth", -1, -1, 1},
                                           tOptInCase{"SharedOptedOut", -1, 0, 2},
                                           tOptInCase{"ApplicationWins", 1, 0, 3},
                                           tOptInCase{"TwoReadsAsOptedOut", 2, -1, 2}),
                         [](const auto& info) { return std::string(info.param.m_pName); });

TEST_F(UretConfiguration, AStoredStringCountsAsNoFlag)
{
    // If the string "1" were accepted as a flag the status would be 3; it is passed over, and the
    // shared 0 gives 2.
    writeString("Mapwright", "uret-allow-transfer", "1");
    writeInt("Shared", "uret-allow-transfer", 0);
    EXPECT_EQ(cfg::getOptInStatus(), 2);
}

TEST_F(UretConfiguration, AcquireUUIDKeepsOneValue)
{
    const std::string first = cfg::acquireUUID("uret-machine-id");
    // A UUID as text has 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(cfg::acquireUUID("uret-machine-id"), first);
    EXPECT_EQ(readString("Mapwright", "uret-machine-id"), first);
}

TEST_F(UretConfiguration, AcquireUUIDWithoutWritablePreferencesGivesNothing)
{
    // A file where the preferences folder should be: no domain can be created.
    VX::GP::Testing::writeWholeFile(m_aTemp.file("config"), "not a folder");
    // An id that cannot be stored is not handed out, since the next call could not return the same
    // one.
    EXPECT_EQ(cfg::acquireUUID("uret-distinct-id"), "");
    const std::pair<std::string, std::string> first = vx::uret::ident::generateTrackingUserId();
    const std::pair<std::string, std::string> second = vx::uret::ident::generateTrackingUserId();
    EXPECT_EQ(first.second, "random");
    // "UID" and 64 hexadecimal digits, 3 + 64 = 67; the length is the same for user, machine and
    // random identities.
    EXPECT_EQ(first.first.size(), 67u);
    EXPECT_NE(first.first, second.first) << "a random identity is new on every call";
}

TEST_F(UretConfiguration, TheAccountNameDecidesTheIdWhateverItsCase)
{
    const std::string expected = "UID9de7d3a45c67672668879d3635db75cdc929e92804d778abc73b05b3af60bf84";
    // Both spellings must lead to the same fixed id, so the case is removed before the id is
    // derived.
    for (const char* name : {"Alice", "alice"})
    {
        writeString("Keyhall", "Username", name);
        const std::pair<std::string, std::string> id = vx::uret::ident::generateTrackingUserId();
        EXPECT_EQ(id.first, expected) << name;
        EXPECT_EQ(id.second, "user");
    }
    EXPECT_EQ(readString("Mapwright", "uret-distinct-id"), "") << "an account name stores no machine id";
}

TEST_F(UretConfiguration, WithoutAnAccountTheStoredMachineIdStays)
{
    const std::pair<std::string, std::string> first = vx::uret::ident::generateTrackingUserId();
    EXPECT_EQ(first.second, "machine");
    EXPECT_EQ(first.first.size(), 67u);
    EXPECT_EQ(first.first.compare(0, 3, "UID"), 0);
    EXPECT_EQ(vx::uret::ident::generateTrackingUserId(), first);

    // Another run reads the same stored id.
    cfg::deInit();
    // Setting up again within the same process shows that the id comes from the preferences and
    // not from memory kept since the first call.
    cfg::setUp("Mapwright");
    EXPECT_EQ(vx::uret::ident::generateTrackingUserId(), first);
}

TEST_F(UretConfiguration, AliasesAreFreshEachTime)
{
    const std::string alias = vx::uret::ident::generateUserIdAlias();
    // "ALIAS" and a UUID: 5 + 36 = 41.
    EXPECT_EQ(alias.size(), 41u);
    EXPECT_EQ(alias.compare(0, 5, "ALIAS"), 0);
    EXPECT_NE(vx::uret::ident::generateUserIdAlias(), alias);
}

} // namespace ConfigurationTests
