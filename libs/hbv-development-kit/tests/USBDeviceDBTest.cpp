/*
 * Checks the table of known USB devices, the look-up of a filter by vendor, product and type, and
 * the grouping of product ids into families. Some cases pin chosen rows by index, while loops
 * apply general rules to the whole table. The filters are shared static objects, and the maker
 * vendor id in them can be changed at run time. The test that changes it has to put it back,
 * because the others expect the default.
 */
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/ControllerFamily.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <utility>

namespace USBDeviceDBTests
{

namespace
{

using VX::HWL2::ControllerFamily;
using VX::HWL2::eUSBDeviceType;
using VX::HWL2::USBDeviceDB;
using VX::HWL2::USBDeviceFilter;

// Expected vendor of the maker's rows. It is a compile-time default, so it matches the table only
// while no replacement id is set.
constexpr std::uint16_t kMaker = VX::HWL2::s_nMakerVendorIdDefault;

// --- The rows -----------------------------------------------------------------------------------------

struct RowCase
{
    // Index into the known-device table. It is used unchecked, so it must stay below the table
    // size.
    std::size_t row;
    // Compared by address: the row must point at this very object, not at an equal copy.
    const USBDeviceFilter* filter;
    const char* shortCode;
    const char* displayName;
    eUSBDeviceType type;
    const char* className;
    std::uint16_t vendor;
    std::uint16_t product;
};

// Names the row in failure messages, where the framework would otherwise dump the raw bytes of the
// struct.
void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << "row " << c.row << " " << c.displayName;
}

class KnownDeviceRowTest : public testing::TestWithParam<RowCase>
{
};

TEST_P(KnownDeviceRowTest, RowHoldsItsNamedFilter)
{
    const RowCase& c = GetParam();
    // Bound by reference, so the checks look at the live table entry.
    const USBDeviceDB::tKnownDevice& row = USBDeviceDB::s_arrKnownDevices[c.row];
    EXPECT_EQ(row.pFilter, c.filter);
    EXPECT_STREQ(row.strShortCode, c.shortCode);
    EXPECT_STREQ(row.strDisplayName, c.displayName);
    EXPECT_EQ(row.pReserved, nullptr);
    EXPECT_EQ(c.filter->getType(), c.type);
    EXPECT_EQ(c.filter->getClassName(), c.className);
    EXPECT_EQ(c.filter->getVendorId(), c.vendor);
    EXPECT_EQ(c.filter->getProductId(), c.product);
}

// A sample across the table, with each device type present. The row numbers are positions, so
// inserting a device earlier in the table shifts the later cases. Row 0 leaves both ids at 0,
// while row 3 fixes the vendor and leaves only the product at 0.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownDeviceRowTest,
    testing::Values(RowCase{0, &USBDeviceDB::USBDevices, "USB", "USB Devices", VX::HWL2::eUSBDeviceTypeUSB,
                            "IOUSBDevice", 0, 0},
                    RowCase{3, &USBDeviceDB::VXHIDDevices, "VXHID", "VX HID Devices",
                            VX::HWL2::eUSBDeviceTypeHID, "IOHIDDevice", kMaker, 0},
                    RowCase{4, &USBDeviceDB::Cuebox3, "CB3", "Cuebox 3", VX::HWL2::eUSBDeviceTypeDriver,
                            "com_quarv_driver_Cuebox3_VXUSBAudioDevice", kMaker, 0x041C},
                    RowCase{7, &USBDeviceDB::AudioTrelkin1, "AT1", "Audio Trelkin 1",
                            VX::HWL2::eUSBDeviceTypeDriver, "de_quarv_driver_VXUSBAudioDevice", kMaker,
                            0x0815},
                    RowCase{14, &USBDeviceDB::SonavexTrelkinL49, "Keyboard49", "Sonavex Trelkin L49",
                            VX::HWL2::eUSBDeviceTypeHID, "IOHIDDevice", kMaker, 0x1350},
                    RowCase{22, &USBDeviceDB::GrovelleControllerMK2DFU, "GrovelleMK2",
                            "Grovelle Controller MK2", VX::HWL2::eUSBDeviceTypeGUID, "IOUSBDevice", kMaker,
                            0x1140},
                    RowCase{41, &USBDeviceDB::DeckoraTrelkinR3UAC, "TR3", "Deckora Trelkin R3",
                            VX::HWL2::eUSBDeviceTypeGUID, "IOUSBDevice", kMaker, 0x1101},
                    RowCase{45, &USBDeviceDB::DeckoraTrelkinR5, "TR5", "Deckora Trelkin R5",
                            VX::HWL2::eUSBDeviceTypeDriver,
                            "com_quarv_driver_DeckoraTrelkinR5_VXUSBAudioDevice", kMaker, 0xBAFF},
                    RowCase{53, &USBDeviceDB::DeckoraTrelkinK2MK2, "TK2-MK2", "Deckora Trelkin K2 MK2",
                            VX::HWL2::eUSBDeviceTypeHID, "IOHIDDevice", kMaker, 0x1220},
                    RowCase{64, &USBDeviceDB::PioneerCDJ350, "CDJ350", "Pioneer CDJ-350",
                            VX::HWL2::eUSBDeviceTypeHID, "IOHIDDevice", 0x08E4, 0x0156},
                    RowCase{65, &USBDeviceDB::DisplayEvalBoardHID, "DEB", "Display Eval Board",
                            VX::HWL2::eUSBDeviceTypeHID, "IOHIDDevice", kMaker, 0xBABE},
                    RowCase{70, &USBDeviceDB::XMOSL2Audio, "L2", "XMOS L2 USB Audio 2.0",
                            VX::HWL2::eUSBDeviceTypeGUID, "IOUSBDevice", 0x20B1, 0x0004}));

TEST(KnownDevicesTest, EveryRowFollowsTheRulesOfItsType)
{
    for (std::size_t i = 0; i < USBDeviceDB::s_nKnownDevices; ++i)
    {
        // Adds the row number to any failure below, since the checks themselves do not mention it.
        SCOPED_TRACE(testing::Message() << "row " << i);
        const USBDeviceDB::tKnownDevice& row = USBDeviceDB::s_arrKnownDevices[i];
        // Stops the test here on a null filter, because the next lines dereference it.
        ASSERT_NE(row.pFilter, nullptr);
        EXPECT_EQ(row.pReserved, nullptr);
        const USBDeviceFilter& f = *row.pFilter;
        switch (f.getType())
        {
        case VX::HWL2::eUSBDeviceTypeUSB:
            EXPECT_EQ(f.getClassName(), "IOUSBDevice");
            EXPECT_EQ(f.getGUID(), "usb-guid-magic");
            break;
        case VX::HWL2::eUSBDeviceTypeHID:
            EXPECT_EQ(f.getClassName(), "IOHIDDevice");
            EXPECT_EQ(f.getGUID(), "hid-guid-magic");
            break;
        // Only the class name is fixed for this type. The GUID is left unchecked, unlike in the
        // two cases above.
        case VX::HWL2::eUSBDeviceTypeGUID:
            EXPECT_EQ(f.getClassName(), "IOUSBDevice");
            break;
        case VX::HWL2::eUSBDeviceTypeDriver:
        {
            const std::string& name = f.getClassName();
            const std::string suffix = "_VXUSBAudioDevice";
            const bool generic = name == "de_quarv_driver_VXUSBAudioDevice";
            // A model's own driver name needs the prefix, something after it and the suffix, as in
            // com_quarv_driver_Cuebox3_VXUSBAudioDevice. The length test comes first because the
            // unsigned subtraction would wrap for a shorter name and compare would then throw.
            const bool own = name.rfind("com_quarv_driver_", 0) == 0 && name.size() > suffix.size() &&
                             name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
            EXPECT_TRUE(generic || own) << name;
            break;
        }
        // A new device type has to get a case of its own here before rows may use it.
        default:
            ADD_FAILURE() << "unknown type " << f.getType();
        }
        // Only the generic filters take any vendor; only two foreign vendors appear.
        const std::uint16_t vendor = i < 2 ? 0 : i == 64 ? 0x08E4 : i >= 69 ? 0x20B1 : kMaker;
        // The expected vendor depends on the row's position: 0 for rows 0 and 1, 0x08E4 for row
        // 64, 0x20B1 from row 69 on, and the maker's id elsewhere. Moving rows means adjusting
        // these bounds.
        EXPECT_EQ(f.getVendorId(), vendor);
        // Rows 0 to 3 are generic and may leave the product at 0. The later ones stand for a
        // concrete model and need an id.
        if (i >= 4)
        {
            EXPECT_NE(f.getProductId(), 0);
        }
        // Every row holds its own filter.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(USBDeviceDB::s_arrKnownDevices[j].pFilter, row.pFilter);
    }
}

TEST(KnownDevicesTest, PersonalitiesOfOneModelShareCodeAndName)
{
    // Maps a vendor and product pair to the first row that has it, the reference for later rows
    // with the same pair.
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::size_t> firstRow;
    for (std::size_t i = 0; i < USBDeviceDB::s_nKnownDevices; ++i)
    {
        const USBDeviceDB::tKnownDevice& row = USBDeviceDB::s_arrKnownDevices[i];
        const auto ids = std::make_pair(row.pFilter->getVendorId(), row.pFilter->getProductId());
        // Generic rows have no product and would otherwise be taken for personalities of one
        // model.
        if (ids.second == 0)
            continue;
        // An existing key is left as it is, so the iterator leads to the earliest row even when
        // nothing was inserted.
        const auto [it, inserted] = firstRow.emplace(ids, i);
        if (inserted)
            continue;
        const USBDeviceDB::tKnownDevice& first = USBDeviceDB::s_arrKnownDevices[it->second];
        EXPECT_STREQ(row.strShortCode, first.strShortCode) << "row " << i;
        EXPECT_STREQ(row.strDisplayName, first.strDisplayName) << "row " << i;
    }
    // 71 rows: 4 generic rows and 67 with ids, of which 24 are further personalities of 23 models.
    EXPECT_EQ(firstRow.size(), 43u);
}

// --- Look-ups by ids ----------------------------------------------------------------------------------

struct LookupCase
{
    const char* label;
    std::uint16_t vendor;
    std::uint16_t product;
    // The USB type acts as a wildcard here and matches a row of any type. The other types must
    // match exactly.
    eUSBDeviceType type;
    // Null means that no row may match. Otherwise the address of the table's own filter is
    // expected.
    const USBDeviceFilter* expected;
};

void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.label;
}

class FilterLookupTest : public testing::TestWithParam<LookupCase>
{
};

TEST_P(FilterLookupTest, FindsTheFirstMatchingRow)
{
    const LookupCase& c = GetParam();
    // Compares addresses, so returning an equal filter from a later row would fail.
    EXPECT_EQ(USBDeviceDB::getDeviceFilterForIDs(c.vendor, c.product, c.type), c.expected);
}

// Product 0x1140 shows the rule: asking for GUID or HID gives that personality, while the wildcard
// gives the DFU filter because its row comes first. A known product still yields null with the
// wrong type or another vendor, and a zero vendor or product never matches the generic rows.
INSTANTIATE_TEST_SUITE_P(
    Lookups, FilterLookupTest,
    testing::Values(
        LookupCase{"usb_personality_of_hid_model", kMaker, 0x1140, VX::HWL2::eUSBDeviceTypeGUID,
                   &USBDeviceDB::GrovelleControllerMK2DFU},
        LookupCase{"hid_personality", kMaker, 0x1140, VX::HWL2::eUSBDeviceTypeHID,
                   &USBDeviceDB::GrovelleControllerMK2},
        LookupCase{"any_type_takes_first_row", kMaker, 0x1140, VX::HWL2::eUSBDeviceTypeUSB,
                   &USBDeviceDB::GrovelleControllerMK2DFU},
        LookupCase{"r3_any_type_row_40", kMaker, 0x1101, VX::HWL2::eUSBDeviceTypeUSB,
                   &USBDeviceDB::DeckoraTrelkinR3},
        LookupCase{"r3_hid", kMaker, 0x1101, VX::HWL2::eUSBDeviceTypeHID, &USBDeviceDB::DeckoraTrelkinR3HID},
        LookupCase{"v3_hid_before_dfu", kMaker, 0x1400, VX::HWL2::eUSBDeviceTypeUSB,
                   &USBDeviceDB::DeckoraTrelkinV3},
        LookupCase{"driver_type", kMaker, 0x4712, VX::HWL2::eUSBDeviceTypeDriver,
                   &USBDeviceDB::Brannik2Controller},
        LookupCase{"foreign_vendor", 0x08E4, 0x0156, VX::HWL2::eUSBDeviceTypeHID,
                   &USBDeviceDB::PioneerCDJ350},
        LookupCase{"xmos_l1", 0x20B1, 0x0002, VX::HWL2::eUSBDeviceTypeGUID, &USBDeviceDB::XMOSL1Audio},
        LookupCase{"wrong_type_for_driver_model", kMaker, 0x4712, VX::HWL2::eUSBDeviceTypeHID, nullptr},
        LookupCase{"no_usb_personality", kMaker, 0x1220 + 1, VX::HWL2::eUSBDeviceTypeGUID, nullptr},
        LookupCase{"vendor_zero", 0, 0x1140, VX::HWL2::eUSBDeviceTypeGUID, nullptr},
        LookupCase{"product_zero", kMaker, 0, VX::HWL2::eUSBDeviceTypeHID, nullptr},
        LookupCase{"unknown_product", kMaker, 0x1520, VX::HWL2::eUSBDeviceTypeUSB, nullptr},
        LookupCase{"maker_product_other_vendor", 0x08E4, 0x1140, VX::HWL2::eUSBDeviceTypeUSB, nullptr}));

TEST(FilterLookupTest, EveryRowIsFoundByItsIdsUnlessAnEarlierRowHasThem)
{
    // Starts after the four generic rows, whose zero product cannot be looked up.
    for (std::size_t i = 4; i < USBDeviceDB::s_nKnownDevices; ++i)
    {
        const USBDeviceFilter& f = *USBDeviceDB::s_arrKnownDevices[i].pFilter;
        const USBDeviceFilter* found =
            USBDeviceDB::getDeviceFilterForIDs(f.getVendorId(), f.getProductId(), f.getType());
        ASSERT_NE(found, nullptr) << "row " << i;
        // Compares by value, because an equal filter in an earlier row may be returned instead of
        // this one.
        EXPECT_EQ(*found, f) << "row " << i;
        // DeckoraTrelkinR3UAC is the only row shadowed by an equal earlier row.
        if (found != &f)
        {
            // Its row 41 has the same ids and type as row 40, so the look-up stops at
            // DeckoraTrelkinR3.
            EXPECT_EQ(&f, &USBDeviceDB::DeckoraTrelkinR3UAC);
        }
    }
}

TEST(FilterLookupTest, MakerVendorIdCanBeReplacedAtStartUp)
{
    const std::uint16_t original = USBDeviceDB::getMakerVendorId();
    // Picks a replacement that differs from the current id whatever that is. If both were equal,
    // the look-up with the original id would still succeed.
    const std::uint16_t other = original == 0x1234 ? 0x4321 : 0x1234;
    // Changes the shared filters in place, so named filters and look-ups see the new id at once.
    USBDeviceDB::setMakerVendorId(other);
    EXPECT_EQ(USBDeviceDB::VXHIDDevices.getVendorId(), other);
    EXPECT_EQ(USBDeviceDB::getDeviceFilterForIDs(other, 0x1140, VX::HWL2::eUSBDeviceTypeHID),
              &USBDeviceDB::GrovelleControllerMK2);
    EXPECT_EQ(USBDeviceDB::getDeviceFilterForIDs(original, 0x1140, VX::HWL2::eUSBDeviceTypeHID), nullptr);
    // Rows of other vendors and the generic rows keep their ids.
    EXPECT_EQ(USBDeviceDB::PioneerCDJ350.getVendorId(), 0x08E4);
    EXPECT_EQ(USBDeviceDB::XMOSL2Audio.getVendorId(), 0x20B1);
    EXPECT_EQ(USBDeviceDB::HIDDevices.getVendorId(), 0);
    // The change is global to the process and must be undone for later tests. The checks above do
    // not abort the test, so this line is reached even when one of them fails.
    USBDeviceDB::setMakerVendorId(original);
    EXPECT_EQ(USBDeviceDB::GrovelleControllerMK2.getVendorId(), original);
}

TEST(USBDeviceFilterTest, CopiesAreIndependentValues)
{
    USBDeviceFilter copy = USBDeviceDB::GrovelleZentro;
    EXPECT_EQ(copy, USBDeviceDB::GrovelleZentro);
    // Changes only the copy. The table's filter must keep the maker's id, as look-ups read it.
    copy.setVendorId(0x0001);
    EXPECT_NE(copy, USBDeviceDB::GrovelleZentro);
    EXPECT_EQ(USBDeviceDB::GrovelleZentro.getVendorId(), kMaker);
}

// --- Families -----------------------------------------------------------------------------------------

TEST(ControllerFamilyTest, AllFamiliesIsTheUnionOfTheFour)
{
    const ControllerFamily::tFamilyMap& families = ControllerFamily::productIDs();
    ASSERT_EQ(families.size(), 5u);
    // The code 0xFFFF stands for all families together, which is why the map has five entries for
    // four families.
    const std::set<std::uint32_t>& all = families.at(0xFFFF);
    EXPECT_EQ(all.size(), 26u);
    EXPECT_EQ(all.count(0x1350), 1u);
    EXPECT_EQ(all.count(0x1340), 0u);
    // A product can be in the device table and still belong to no family: 0x1101 is the product id
    // of row 41.
    EXPECT_EQ(all.count(0x1101), 0u);
    std::size_t sum = 0;
    // Each member must also be in the union. An id listed in two families is counted twice in the
    // sum but once in the set, which makes the totals differ.
    for (std::uint32_t code : ControllerFamily::families)
    {
        for (std::uint32_t id : families.at(code))
            EXPECT_EQ(all.count(id), 1u) << std::hex << id;
        sum += families.at(code).size();
    }
    EXPECT_EQ(sum, all.size()) << "the families do not overlap";
}

struct FamilyCase
{
    std::uint32_t code;
    std::size_t size;
    std::uint32_t member;
    // An id that must be absent, to catch a family that takes in too much.
    std::uint32_t nonMember;
};

void PrintTo(const FamilyCase& c, std::ostream* os)
{
    *os << std::hex << "0x" << c.code;
}

class ControllerFamilyCaseTest : public testing::TestWithParam<FamilyCase>
{
};

TEST_P(ControllerFamilyCaseTest, HoldsItsModels)
{
    const FamilyCase& c = GetParam();
    // Returns null for an unknown code, so the pointer is checked before it is used.
    const std::set<std::uint32_t>* members = ControllerFamily::findFamily(c.code);
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->size(), c.size);
    EXPECT_EQ(members->count(c.member), 1u);
    EXPECT_EQ(members->count(c.nonMember), 0u);
}

// The four family sizes 1 + 8 + 12 + 5 add up to the 26 of the union, so adding a model changes
// two cases here. Membership does not require a row in the device table: 0x1520 belongs to 0xF002,
// yet the look-up cases expect no filter for it.
INSTANTIATE_TEST_SUITE_P(Families, ControllerFamilyCaseTest,
                         testing::Values(FamilyCase{0xF001, 1, 0x1350, 0x1360},
                                         FamilyCase{0xF002, 8, 0x1520, 0x1120},
                                         FamilyCase{0xF004, 12, 0x1100, 0x1101},
                                         FamilyCase{0xF008, 5, 0x4711, 0x0808},
                                         FamilyCase{0xFFFF, 26, 0xBAFF, 0xBABE}));

TEST(ControllerFamilyTest, ModelIdsAreNotFamilyCodes)
{
    // Product ids and family codes must not collide, as both are plain numbers. The generic rows
    // contribute product 0, so that value is covered as well.
    for (const USBDeviceDB::tKnownDevice& row : USBDeviceDB::s_arrKnownDevices)
        EXPECT_EQ(ControllerFamily::findFamily(row.pFilter->getProductId()), nullptr) << row.strDisplayName;
    // 0x1100 is a member of family 0xF004, but the search goes by family code and not by member.
    EXPECT_EQ(ControllerFamily::findFamily(0x1100), nullptr);
}

} // namespace

} // namespace USBDeviceDBTests
