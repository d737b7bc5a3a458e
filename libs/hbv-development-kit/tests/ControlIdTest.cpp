/*
 * Pins down the 32-bit layout of control ids and the contents of the control name tables. The id
 * cases compose ids from a type and an index and take them apart again. The name cases look at the
 * same data in three ways: as a list of models, as one flat table, and through the named
 * constants. Sizes and counts are exact, so adding, removing or renaming a control means updating
 * the numbers here as well.
 */
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace ControlIdTests
{

namespace
{

using namespace VX::HWL2;

// The type fills the top 4 bits and the index the 28 below: type 8 with index 3 gives 0x80000003.
// The largest index, 0x0FFFFFFF, must come back whole without spilling into the type.
TEST(ControlIdTest, TypeInTopFourBitsIndexBelow)
{
    EXPECT_EQ(makeControlId(ControlIdType::Switch, 5), 0x10000005u);
    EXPECT_EQ(makeControlId(ControlIdType::PadPressure, 15), 0x6000000Fu);
    EXPECT_EQ(makeControlId(ControlIdType::Touch, 3), 0x80000003u);
    EXPECT_EQ(getControlIdType(0x80000003u), 8u);
    EXPECT_EQ(getControlIdIndex(0x80000003u), 3u);
    EXPECT_EQ(getControlIdType(makeControlId(ControlIdType::Jogwheel, 0x0FFFFFFF)), 7u);
    EXPECT_EQ(getControlIdIndex(makeControlId(ControlIdType::Jogwheel, 0x0FFFFFFF)), 0x0FFFFFFFu);
}

// A touch control's twin is a switch id with 1000 added to the index: 3 becomes 1003, which is
// 0x3EB, under type 1.
TEST(ControlIdTest, TouchSwitchTwinIsSwitchIndexPlusThousand)
{
    EXPECT_EQ(makeTouchSwitchTwinId(3), 0x100003EBu);
    EXPECT_EQ(getControlIdType(makeTouchSwitchTwinId(3)), 1u);
    EXPECT_EQ(getControlIdIndex(makeTouchSwitchTwinId(3)), 1003u);
}

// Type 15 sets all four top bits, and the index stays as given: 42 is 0x2A.
TEST(ControlIdTest, ColorChildrenUseTypeFifteen)
{
    EXPECT_EQ(makeColorChildId(0), 0xF0000000u);
    EXPECT_EQ(makeColorChildId(42), 0xF000002Au);
}

// A set sorts upwards, so its last element is the largest id. Even the highest jogwheel id,
// 0x7FFFFFFF, lies below the first touch id, 0x80000000. This holds as long as ids compare as
// unsigned numbers.
TEST(ControlIdTest, TouchIdsOrderAfterAllOtherTypesOfEventRecords)
{
    const std::set<ControlId> ids = {makeControlId(ControlIdType::Touch, 0),
                                     makeControlId(ControlIdType::Jogwheel, 0x0FFFFFFF),
                                     makeControlId(ControlIdType::Switch, 1)};
    EXPECT_EQ(*ids.rbegin(), 0x80000000u);
}

// Looks a model up by its full name, so "Grovelle" does not match "GrovelleMK2". An unknown name
// gives 0, which fails the comparison because no expected count is 0.
std::size_t entryCount(const char* ns)
{
    std::size_t count = 0;
    const ControlNameModel* models = getControlNameModels(count);
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(models[i].strNamespace, ns) == 0)
            return models[i].nCount;
    return 0;
}

TEST(ControlNamesTest, TableHoldsEveryModelWithItsCount)
{
    const std::map<std::string, std::size_t> expected = {{"Sonavex::Trelkin", 34},
                                                         {"GrovelleHalvar", 105},
                                                         {"GrovelleZentro", 137},
                                                         {"GrovellePipsaMK2", 62},
                                                         {"GrovellePipsa", 62},
                                                         {"GrovelleMK2", 91},
                                                         {"Grovelle", 81},
                                                         {"Deckora::TrelkinV3", 66},
                                                         {"Deckora::TrelkinP4", 39},
                                                         {"Deckora::TrelkinR3MK2", 79},
                                                         {"Deckora::TrelkinR3", 54},
                                                         {"Deckora::TrelkinR5MK2", 143},
                                                         {"Deckora::TrelkinR5", 70},
                                                         {"Deckora::TrelkinR6", 121},
                                                         {"Deckora::TrelkinR9", 158},
                                                         {"Deckora::TrelkinK2MK2", 56},
                                                         {"Deckora::TrelkinK2", 44},
                                                         {"Deckora::TrelkinM3", 20},
                                                         {"Deckora::TrelkinM4", 53},
                                                         {"BRANNIK", 39},
                                                         {"AT1", 4},
                                                         {"Riffanta", 12}};
    std::size_t modelCount = 0;
    getControlNameModels(modelCount);
    // The loop below checks the expected names alone; comparing the sizes catches a model that was
    // added to the table but not here.
    EXPECT_EQ(modelCount, expected.size());
    for (const auto& [ns, count] : expected)
        EXPECT_EQ(entryCount(ns.c_str()), count) << ns;
}

TEST(ControlNamesTest, VocabularySizesAndTextRules)
{
    std::size_t count = 0;
    const ControlNameEntry* entries = getControlNameTable(count);
    // The sum of the 22 model counts listed in the case above, so the two tables have to change
    // together.
    ASSERT_EQ(count, 1530u);

    std::set<std::string> distinct;
    // Collects the models that use a text. Being a set, it counts a text that occurs twice in one
    // model just once.
    std::map<std::string, std::set<std::string>> modelsOfText;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::string text = entries[i].strText;
        distinct.insert(text);
        modelsOfText[text].insert(entries[i].strNamespace);
        longest = std::max(longest, text.size());
        // Letters, digits, space and the characters / . < > are allowed. The cast matters because
        // isalnum is undefined for negative char values.
        for (char c : text)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::strchr(" /.<>", c) != nullptr)
                << entries[i].strIdentifier << " \"" << text << "\"";
        const std::string id = entries[i].strIdentifier;
        // Needs an identifier of at least three characters; with a shorter one the start position
        // wraps around and substr throws.
        EXPECT_EQ(id.substr(id.size() - 3), "_ID");
    }
    EXPECT_EQ(distinct.size(), 1199u);
    EXPECT_EQ(longest, 23u);
    // Counts the texts found in more than one model, not the number of their repeats.
    std::size_t shared = 0;
    for (const auto& [text, models] : modelsOfText)
        shared += models.size() > 1 ? 1 : 0;
    EXPECT_EQ(shared, 175u);
}

TEST(ControlNamesTest, TextsAreDistinctWithinAModelExceptTheTwoCuesOfTheR5)
{
    std::size_t modelCount = 0;
    const ControlNameModel* models = getControlNameModels(modelCount);
    for (std::size_t m = 0; m < modelCount; ++m)
    {
        // Made anew for each model, because the same text may well occur in several of them.
        std::map<std::string, int> seen;
        for (std::size_t i = 0; i < models[m].nCount; ++i)
            ++seen[models[m].pEntries[i].strText];
        for (const auto& [text, n] : seen)
        {
            // Matches the full name, so "Deckora::TrelkinR5MK2" gets no exception. The count must
            // be exactly 2, so losing one of the two entries fails as well.
            if (std::string(models[m].strNamespace) == "Deckora::TrelkinR5" && text == "Cue")
                EXPECT_EQ(n, 2);
            else
                EXPECT_EQ(n, 1) << models[m].strNamespace << " " << text;
        }
    }
}

// Compares the characters, not the pointers. The samples show that a text cannot be derived from
// its constant's name: PRESSURE_15_ID is "Pressure16", yet KEY_ZONE_10_ID is "KeyZone 10".
TEST(ControlNamesTest, ConstantsLiveInTheirModelNamespace)
{
    EXPECT_STREQ(GrovelleHalvar::BUTTON_ENTER_ID, "ButtonEnter");
    EXPECT_STREQ(Sonavex::Trelkin::KEY_ZONE_10_ID, "KeyZone 10");
    EXPECT_STREQ(Deckora::TrelkinK2::BUTTON_DECK_A3_ID, "Left < Beat");
    EXPECT_STREQ(Deckora::TrelkinR3::KNOB_FX1_K0_ID, "FX1D/W");
    EXPECT_STREQ(Grovelle::PREV_ID, "Prev.");
    // These two constants are the pair of equal texts that the case above makes its exception for.
    EXPECT_STREQ(Deckora::TrelkinR5::BUTTON_MXI_B3_ID, "Cue");
    EXPECT_STREQ(Deckora::TrelkinR5::BUTTON_DKI_B09_ID, "Cue");
    EXPECT_STREQ(Deckora::TrelkinP4::BUTTON_12_ID, "Mute4");
    EXPECT_STREQ(GrovelleMK2::PRESSURE_15_ID, "Pressure16");
    EXPECT_STREQ(Riffanta::FOOT_SWITCH8_ID, "Fsw8");
}

} // namespace

} // namespace ControlIdTests
