/*
 * Pins the fixed data of the controller models and the way their LED stores react to calls. One
 * table of expected values, s_arrModels, feeds both a test run per model and a sweep over many
 * control numbers, and both build their controllers through the row's make function. The layout
 * tests need no controller: they call a model's own lookup functions, wrapped in std::function so
 * that one table can name different models. The store tests change a concrete controller and
 * compare what litLEDs finds with a list of LED numbers, so a stray lit LED fails as surely as a
 * dark one.
 */
#include "vx/hwl2/models/Deckora/TrelkinK2.h"
#include "vx/hwl2/models/Deckora/TrelkinK2MK2.h"
#include "vx/hwl2/models/Deckora/TrelkinM3.h"
#include "vx/hwl2/models/Deckora/TrelkinM4.h"
#include "vx/hwl2/models/Deckora/TrelkinP4.h"
#include "vx/hwl2/models/Deckora/TrelkinR3.h"
#include "vx/hwl2/models/Deckora/TrelkinR3MK2.h"
#include "vx/hwl2/models/Deckora/TrelkinR5.h"
#include "vx/hwl2/models/Deckora/TrelkinR5MK2.h"
#include "vx/hwl2/models/Deckora/TrelkinR6.h"
#include "vx/hwl2/models/Deckora/TrelkinR9.h"
#include "vx/hwl2/models/Deckora/TrelkinV3.h"
#include "vx/hwl2/models/Grovelle.h"
#include "vx/hwl2/models/GrovelleHalvar.h"
#include "vx/hwl2/models/GrovelleMK2.h"
#include "vx/hwl2/models/GrovellePipsa.h"
#include "vx/hwl2/models/GrovellePipsaMK2.h"
#include "vx/hwl2/models/GrovelleZentro.h"
#include "vx/hwl2/models/SonavexTrelkin.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace VX::HWL2;

namespace ClientModelTablesTest
{
namespace
{

/// One control's LED as `getLEDForControl` describes it.
struct tControl
{
    ControlType type;
    std::uint32_t index;
    std::uint32_t led;
    std::uint8_t colorType;
    std::uint8_t groupType;
};

// One row of s_arrModels: how to build a model and what it must answer. The controls are a sample,
// not the full table.
struct tModelCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // A function rather than a finished controller: each test gets an object of its own, and no
    // controller is built while the table is initialised.
    std::function<Controller::tHandle<Controller>()> make;
    std::uint32_t productId;
    // Compared field by field. Its numLEDs is also the expected store size and the first LED
    // number that must be refused.
    ControllerUIConfig config;
    std::uint8_t maxLevel;
    bool lcd;
    bool levelMeters;
    bool ledDisplays;
    std::vector<tControl> controls;
    /// A control the model's table does not answer.
    tControl absent;
};

// Hides the concrete type C behind one signature so that all models fit the same field.
// std::function converts the handle for C into a handle for the base class.
template <class C>
std::function<Controller::tHandle<Controller>()> maker()
{
    return [] { return Controller::make<C>(); };
}

// Short names for the rows below, in the order tControl takes them: control types up to K, colour
// types from L, group types from N0.
constexpr auto S = eControlTypeSwitch;
constexpr auto P = eControlTypePoti;
constexpr auto R = eControlTypeRing;
constexpr auto D = eControlTypePad;
constexpr auto T = eControlTypeTouchStrip;
constexpr auto K = eControlTypeKey;
constexpr std::uint8_t L = LEDInfo::eColorTypeLevel;
constexpr std::uint8_t C3 = LEDInfo::eColorTypeRGB;
constexpr std::uint8_t PAL = LEDInfo::eColorTypePalette;
constexpr std::uint8_t N0 = LEDInfo::eGroupNone;
constexpr std::uint8_t CO = LEDInfo::eGroupCompound;
constexpr std::uint8_t CH = LEDInfo::eGroupChain;
constexpr std::uint8_t RI = LEDInfo::eGroupRing;

// In each inner list a control is followed by the LED it must lead to. In the first row key 0
// gives LED 25 and key 87 gives 25 + 87 * 3 = 286, three LEDs for each key, so the last colour
// component is 288, the end of the 289 LEDs. Key 88 would start at 289 and is the absent control.
// A group type other than N0 says that the LED belongs to a larger group.
const tModelCase s_arrModels[] = {
    {"SonavexTrelkin",
     maker<SonavexTrelkin::Controller>(),
     0x1350,
     {289, 37, 1, 8, 0, 1, 0, 2},
     127,
     true,
     false,
     false,
     {{S, 1, 12, L, N0}, {S, 6, 21, L, CO}, {S, 19, 3, L, N0}, {K, 0, 25, C3, N0}, {K, 87, 286, C3, N0}},
     {K, 88, 0, 0, 0}},
    {"GrovelleZentro",
     maker<GrovelleZentro::Controller>(),
     0x1500,
     {221, 119, 0, 0, 0, 1, 0, 8},
     127,
     false,
     true,
     false,
     {{S, 93, 14, L, N0}, {S, 94, 16, L, N0}, {S, 18, 61, PAL, N0}, {T, 7, 210, PAL, CH}},
     {S, 115, 0, 0, 0}},
    {"GrovelleMK2",
     maker<GrovelleMK2::Controller>(),
     0x1140,
     {135, 48, 0, 8, 0, 1, 16, 0},
     127,
     true,
     false,
     false,
     {{S, 8, 104, L, N0}, {S, 23, 104, L, N0}, {S, 24, 48, C3, CO}, {D, 15, 45, C3, N0}},
     {D, 16, 0, 0, 0}},
    {"GrovellePipsaMK2",
     maker<GrovellePipsaMK2::Controller>(),
     0x1200,
     {78, 32, 0, 0, 0, 1, 16, 0},
     127,
     true,
     false,
     false,
     {{S, 0, 21, L, N0}, {S, 7, 14, L, N0}, {S, 15, 8, C3, N0}, {D, 0, 30, C3, N0}},
     {S, 8, 0, 0, 0}},
    {"GrovellePipsa",
     maker<GrovellePipsa::Controller>(),
     0x1110,
     {60, 32, 0, 0, 0, 1, 16, 0},
     31,
     true,
     false,
     false,
     {{S, 0, 11, L, N0}, {S, 16, 43, L, N0}, {D, 0, 51, L, CO}, {D, 8, 27, L, N0}},
     {S, 8, 0, 0, 0}},
    {"GrovelleHalvar",
     maker<GrovelleHalvar::Controller>(),
     0x1300,
     {213, 96, 0, 9, 0, 1, 16, 0},
     127,
     true,
     true,
     false,
     {{S, 4, 46, L, N0}, {S, 16, 106, C3, CO}, {D, 12, 0, C3, CO}, {R, 0, 198, L, RI}},
     {S, 14, 0, 0, 0}},
    {"Grovelle",
     maker<Grovelle::Controller>(),
     0x0808,
     {57, 42, 0, 11, 0, 0, 16, 0},
     127,
     true,
     false,
     false,
     {{S, 8, 24, L, N0}, {S, 11, 24, L, N0}, {D, 0, 15, L, N0}, {D, 15, 0, L, N0}},
     {S, 42, 0, 0, 0}},
    {"TrelkinV3",
     maker<Deckora::TrelkinV3::Controller>(),
     0x1400,
     {122, 72, 0, 4, 8, 2, 0, 1},
     127,
     true,
     true,
     false,
     {{S, 48, 50, L, CO}, {S, 43, 0, C3, N0}, {R, 0, 60, L, RI}, {T, 0, 68, L, CH}},
     {R, 1, 0, 0, 0}},
    {"TrelkinR6",
     maker<Deckora::TrelkinR6::Controller>(),
     0x1420,
     {281, 112, 0, 0, 39, 5, 0, 2},
     127,
     true,
     true,
     false,
     {{S, 8, 212, L, N0}, {S, 24, 36, L, CO}, {S, 97, 110, C3, N0}, {T, 1, 158, L, CH}},
     {S, 0, 0, 0, 0}},
    {"TrelkinR9",
     maker<Deckora::TrelkinR9::Controller>(),
     0x1370,
     {309, 176, 0, 8, 46, 5, 0, 2},
     127,
     true,
     true,
     false,
     {{S, 34, 53, L, CO},
      {S, 99, 118, C3, N0},
      {S, 171, 285, L, N0},
      {P, 18, 236, L, CH},
      {R, 2, 178, L, RI}},
     {R, 1, 0, 0, 0}},
    {"TrelkinP4",
     maker<Deckora::TrelkinP4::Controller>(),
     0x1120,
     {80, 32, 0, 0, 8, 1, 0, 0},
     127,
     false,
     false,
     true,
     {{S, 0, 45, C3, N0}, {S, 15, 48, C3, N0}, {S, 28, 72, L, CO}, {S, 19, 16, L, N0}},
     {S, 16, 0, 0, 0}},
    {"TrelkinR3MK2",
     maker<Deckora::TrelkinR3MK2::Controller>(),
     0x1320,
     {69, 53, 0, 0, 23, 7, 0, 0},
     127,
     false,
     true,
     false,
     {{S, 0, 68, L, N0}, {S, 4, 58, C3, N0}, {P, 8, 5, L, CH}},
     {S, 8, 0, 0, 0}},
    {"TrelkinR3",
     maker<Deckora::TrelkinR3::Controller>(),
     0x1100,
     {61, 50, 0, 0, 23, 7, 0, 0},
     31,
     false,
     true,
     false,
     {{S, 24, 40, L, CO}, {S, 36, 2, L, N0}, {P, 19, 20, L, CH}},
     {S, 40, 0, 0, 0}},
    {"TrelkinR5MK2",
     maker<Deckora::TrelkinR5MK2::Controller>(),
     0x1310,
     {174, 85, 0, 0, 36, 9, 0, 0},
     127,
     false,
     true,
     true,
     {{S, 8, 50, L, N0}, {S, 28, 73, C3, N0}, {S, 79, 114, L, N0}, {P, 26, 0, L, CH}},
     {S, 0, 0, 0, 0}},
    {"TrelkinR5",
     maker<Deckora::TrelkinR5::Controller>(),
     0xBAFF,
     {192, 96, 0, 0, 40, 12, 0, 0},
     31,
     false,
     true,
     true,
     {{S, 0, 22, L, CO}, {S, 1, 24, L, N0}, {S, 79, 144, L, N0}, {P, 3, 105, L, CH}},
     {S, 18, 0, 0, 0}},
    {"TrelkinK2MK2",
     maker<Deckora::TrelkinK2MK2::Controller>(),
     0x1220,
     {141, 37, 0, 0, 8, 3, 0, 1},
     127,
     false,
     true,
     true,
     {{S, 0, 7, L, N0}, {S, 20, 40, C3, N0}, {T, 0, 99, L, CH}},
     {S, 8, 0, 0, 0}},
    {"TrelkinK2",
     maker<Deckora::TrelkinK2::Controller>(),
     0x2305,
     {31, 40, 0, 0, 8, 4, 0, 0},
     127,
     false,
     false,
     false,
     {{S, 0, 23, L, N0}, {S, 35, 0, L, N0}, {S, 39, 29, L, CO}},
     {S, 4, 0, 0, 0}},
    {"TrelkinM3",
     maker<Deckora::TrelkinM3::Controller>(),
     0x1210,
     {21, 5, 0, 0, 14, 0, 0, 0},
     127,
     false,
     true,
     false,
     {{S, 2, 16, L, CO}, {S, 4, 14, L, N0}, {P, 12, 7, L, CH}},
     {S, 5, 0, 0, 0}},
    {"TrelkinM4",
     maker<Deckora::TrelkinM4::Controller>(),
     0x1130,
     {134, 48, 0, 0, 26, 3, 0, 0},
     127,
     false,
     true,
     true,
     {{S, 0, 130, L, N0}, {S, 29, 37, C3, N0}, {S, 12, 17, L, CO}},
     {S, 48, 0, 0, 0}},
};

class ModelTableTest : public ::testing::TestWithParam<tModelCase>
{
};

} // namespace

TEST_P(ModelTableTest, ConstantsInterfacesAndControlLEDs)
{
    const tModelCase& c = GetParam();
    const auto controller = c.make();
    EXPECT_EQ(c.productId, controller->getProductId());
    const ControllerUIConfig& config = controller->getUIConfig();
    EXPECT_EQ(c.config.numLEDs, config.numLEDs);
    EXPECT_EQ(c.config.numSwitches, config.numSwitches);
    EXPECT_EQ(c.config.numPedals, config.numPedals);
    EXPECT_EQ(c.config.numERPs, config.numERPs);
    EXPECT_EQ(c.config.numPotis, config.numPotis);
    EXPECT_EQ(c.config.numEncoders, config.numEncoders);
    EXPECT_EQ(c.config.numPads, config.numPads);
    EXPECT_EQ(c.config.numTouchStrips, config.numTouchStrips);
    EXPECT_EQ(c.config.numLEDs, controller->getLEDCount());
    EXPECT_EQ(c.maxLevel, controller->getMaxLEDLevel());
    EXPECT_EQ(c.lcd, controller->getLCDDisplayInterface() != nullptr);
    EXPECT_EQ(c.levelMeters, controller->getLevelMeterInterface() != nullptr);
    EXPECT_EQ(c.ledDisplays, controller->getLEDDisplayInterface() != nullptr);

    for (const tControl& control : c.controls)
    {
        SCOPED_TRACE("type " + std::to_string(control.type) + " index " + std::to_string(control.index));
        LEDInfo info;
        ASSERT_TRUE(controller->getLEDForControl(control.type, control.index, info));
        EXPECT_EQ(control.led, info.index);
        EXPECT_EQ(control.colorType, info.colorType);
        EXPECT_EQ(control.groupType, info.groupType);
    }
    // An absent control may lie past the end of a table, like pad 16 of GrovelleMK2 after pad 15,
    // or in a gap: GrovellePipsaMK2 answers switches 7 and 15 but not 8.
    LEDInfo info;
    EXPECT_FALSE(controller->getLEDForControl(c.absent.type, c.absent.index, info));

    // Every LED number the table describes lies inside the store; past the count nothing is described or
    // stored.
    info = LEDInfo{};
    // LED numbers start at 0, so the count itself is the first number outside: with 289 LEDs the
    // last is 288, and 289 must be refused.
    info.index = c.config.numLEDs;
    EXPECT_FALSE(controller->getLEDInfo(info));
    EXPECT_FALSE(controller->setLEDLevelByte(c.config.numLEDs, 1));
    // The largest 32-bit number shows up a bounds check that adds to the LED number first: plus 1
    // it wraps round to 0 and would seem to be in range.
    EXPECT_FALSE(controller->setLEDLevelByte(0xFFFFFFFFu, 1));
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ModelTableTest, ::testing::ValuesIn(s_arrModels),
                         [](const ::testing::TestParamInfo<tModelCase>& info) { return info.param.name; });

/// Every LED a control table names exists in its model's layout (no table points past the store).
TEST(ModelTableTest, EveryControlOfEveryModelNamesAnLEDOfTheModel)
{
    for (const tModelCase& c : s_arrModels)
    {
        const auto controller = c.make();
        // Raw ControlType values, with 2 and 5 left out. The index runs to 255, beyond the largest
        // control count in the table, 176, so numbers past the end are asked for too; a refused
        // one has no LED to check.
        for (std::uint32_t type : {0u, 1u, 3u, 4u, 6u, 7u})
            for (std::uint32_t index = 0; index < 256; ++index)
            {
                LEDInfo info;
                if (controller->getLEDForControl(ControlType(type), index, info))
                {
                    EXPECT_LT(info.index, c.config.numLEDs)
                        << c.name << " type " << type << " index " << index;
                }
            }
    }
}

// ---- layouts ----------------------------------------------------------------------------------------

TEST(ModelLayoutTest, DescriptionsOfIrregularGroups)
{
    // describe reads the LED number from LEDInfo::index and fills in the other fields. valid is
    // false for numbers without a description, which may still lie inside the store, such as 8, 43
    // and 152 of the 192 LEDs of TrelkinR5.
    struct tCase
    {
        std::function<bool(LEDInfo&)> describe;
        std::uint32_t led;
        bool valid;
        LEDInfo expected;
    };
    // The arguments go into the braces by position, so their order has to be that of LEDInfo's
    // fields.
    auto info = [](std::uint32_t index, std::uint8_t colorType, std::uint8_t component,
                   std::uint8_t groupType, std::uint8_t size, std::uint8_t position, std::uint8_t parts,
                   std::uint8_t part)
    { return LEDInfo{index, colorType, component, groupType, size, position, parts, part}; };
    // The groups are not laid out alike. In TrelkinK2MK2 two chains of 21 are interleaved: part 0
    // has LED 99 + 2 * 20 = 139 at position 20, and part 1 begins at 100. TrelkinV3 puts one part
    // after the other: its strip starts at 68, so part 1 begins at 68 + 25 = 93. In TrelkinP4 LED
    // 45 is component 2 and 46 is component 0, so the colours are not stored as red, green, blue.
    const tCase cases[] = {
        {Deckora::TrelkinR5::getLEDInfo, 8, false, {}},
        {Deckora::TrelkinR5::getLEDInfo, 43, false, {}},
        {Deckora::TrelkinR5::getLEDInfo, 152, false, {}},
        {Deckora::TrelkinR5::getLEDInfo, 159, true, info(159, 0, 0, 2, 5, 4, 0, 0)},
        {Deckora::TrelkinR5::getLEDInfo, 170, true, info(170, 0, 0, 4, 8, 2, 2, 1)},
        {GrovelleHalvar::getLEDInfo, 190, false, {}},
        {GrovelleHalvar::getLEDInfo, 25, true, info(25, 0, 0, 1, 2, 1, 0, 0)},
        {GrovelleHalvar::getLEDInfo, 4, true, info(4, 1, 1, 1, 2, 0, 0, 0)},
        {Deckora::TrelkinP4::getLEDInfo, 45, true, info(45, 1, 2, 0, 0, 0, 0, 0)},
        {Deckora::TrelkinP4::getLEDInfo, 46, true, info(46, 1, 0, 0, 0, 0, 0, 0)},
        {Deckora::TrelkinP4::getLEDInfo, 13, true, info(13, 0, 0, 4, 8, 5, 2, 1)},
        {Deckora::TrelkinK2MK2::getLEDInfo, 100, true, info(100, 0, 0, 2, 21, 0, 2, 1)},
        {Deckora::TrelkinK2MK2::getLEDInfo, 139, true, info(139, 0, 0, 2, 21, 20, 2, 0)},
        {Deckora::TrelkinM4::getLEDInfo, 93, true, info(93, 0, 0, 4, 7, 6, 3, 2)},
        {Deckora::TrelkinR3::getLEDInfo, 0, true, info(0, 0, 0, 2, 5, 4, 0, 0)},
        {Deckora::TrelkinV3::getLEDInfo, 93, true, info(93, 0, 0, 2, 25, 0, 2, 1)},
        {Deckora::TrelkinR9::getLEDInfo, 182, true, info(182, 0, 0, 3, 4, 0, 2, 1)},
        {GrovelleZentro::getLEDInfo, 220, true, info(220, 2, 0, 2, 11, 10, 0, 0)},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE("LED " + std::to_string(c.led));
        LEDInfo found;
        found.index = c.led;
        ASSERT_EQ(c.valid, c.describe(found));
        if (!c.valid)
            continue;
        EXPECT_EQ(c.expected.index, found.index);
        EXPECT_EQ(c.expected.colorType, found.colorType);
        EXPECT_EQ(c.expected.colorComponent, found.colorComponent);
        EXPECT_EQ(c.expected.groupType, found.groupType);
        EXPECT_EQ(c.expected.groupSize, found.groupSize);
        EXPECT_EQ(c.expected.groupPosition, found.groupPosition);
        EXPECT_EQ(c.expected.partCount, found.partCount);
        EXPECT_EQ(c.expected.partIndex, found.partIndex);
    }
}

TEST(ModelLayoutTest, ButtonLEDsAndTheirOtherLEDs)
{
    // ask hides the different signatures: the last argument selects the second LED on some models
    // and a colour component on others. led counts just when found is true.
    struct tCase
    {
        const char* what;
        std::function<bool(std::uint32_t&)> ask;
        bool found;
        std::uint32_t led;
    };
    using namespace Deckora;
    // Button 0 of TrelkinR5 has two LEDs, 23 and, with the flag set, 22. The RGB button 43 of
    // TrelkinV3 is refused by the plain question but answers by component: it starts at LED 0, so
    // component 2 is LED 2. Button 4 of TrelkinR3MK2 likewise gives 58 + 2 = 60, while button 0,
    // with a level LED, has no component 1.
    const tCase cases[] = {
        {"keyboard 6 second", [](auto& l) { return SonavexTrelkin::getLEDForButton(6, l, true); }, true, 22},
        {"keyboard 5 second", [](auto& l) { return SonavexTrelkin::getLEDForButton(5, l, true); }, false, 0},
        {"keyboard 0", [](auto& l) { return SonavexTrelkin::getLEDForButton(0, l, false); }, false, 0},
        {"Pipsa MK2 15", [](auto& l) { return GrovellePipsaMK2::getLEDForButton(15, l); }, false, 0},
        {"V3 48 second", [](auto& l) { return TrelkinV3::getLEDForButton(48, l, true); }, true, 51},
        {"V3 43", [](auto& l) { return TrelkinV3::getLEDForButton(43, l, false); }, false, 0},
        {"V3 43 RGB 2", [](auto& l) { return TrelkinV3::getRGBLEDForButton(43, 2, l); }, true, 2},
        {"R9 98 second", [](auto& l) { return TrelkinR9::getLEDForButton(98, l, true); }, true, 172},
        {"P4 28 other", [](auto& l) { return TrelkinP4::getLEDForButton(28, l, true); }, true, 73},
        {"R3 MK2 4 component 2", [](auto& l) { return TrelkinR3MK2::getLEDForButton(4, l, 2); }, true, 60},
        {"R3 MK2 0 component 1", [](auto& l) { return TrelkinR3MK2::getLEDForButton(0, l, 1); }, false, 0},
        {"R3 24 other", [](auto& l) { return TrelkinR3::getLEDForButton(24, l, true); }, true, 44},
        {"R5 0", [](auto& l) { return TrelkinR5::getLEDForButton(0, l, false); }, true, 23},
        {"R5 0 other", [](auto& l) { return TrelkinR5::getLEDForButton(0, l, true); }, true, 22},
        {"R5 MK2 28 RGB 2", [](auto& l) { return TrelkinR5MK2::getRGBLEDForButton(28, 2, l); }, true, 75},
        {"R5 MK2 28", [](auto& l) { return TrelkinR5MK2::getLEDForButton(28, l, false); }, false, 0},
        {"R5 MK2 8 flag", [](auto& l) { return TrelkinR5MK2::getLEDForButton(8, l, true); }, true, 50},
        {"K2 MK2 20", [](auto& l) { return TrelkinK2MK2::getLEDForButton(20, l); }, false, 0},
        {"K2 MK2 9", [](auto& l) { return TrelkinK2MK2::getLEDForButton(9, l); }, true, 18},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // 999 is not an LED that a row expects, so it proves below that a refused question leaves
        // the caller's variable as it was.
        std::uint32_t led = 999;
        ASSERT_EQ(c.found, c.ask(led));
        EXPECT_EQ(c.found ? c.led : 999u, led);
    }
}

// Each case describes one LED and then steps once. The step works on the same LEDInfo, and returns
// false at the end of a group or for an LED that stands alone.
TEST(ModelLayoutTest, StepsThroughCompoundsAndSplitChains)
{
    struct tCase
    {
        const char* what;
        std::function<bool(LEDInfo&)> describe;
        std::function<bool(LEDInfo&)> step;
        std::uint32_t from;
        bool moved;
        std::uint32_t to;
        std::uint8_t position;
    };
    // The next LED need not be the next number. In TrelkinR5 LED 141 leads to 142, but 143 leads
    // to 159 at position 4; in TrelkinR3 LED 23 is even followed by 0. LED 27 of GrovellePipsa
    // stands alone and 139 of TrelkinK2MK2 is the last of its chain, so neither moves.
    const tCase cases[] = {
        {"Pipsa pad 0", GrovellePipsa::getLEDInfo, GrovellePipsa::getNextCompoundLED, 51, true, 33, 1},
        {"Pipsa pad 8", GrovellePipsa::getLEDInfo, GrovellePipsa::getNextCompoundLED, 27, false, 0, 0},
        {"Halvar pad 12", GrovelleHalvar::getLEDInfo, GrovelleHalvar::getNextLEDInPart, 0, true, 24, 1},
        {"Halvar pad 13", GrovelleHalvar::getLEDInfo, GrovelleHalvar::getNextLEDInPart, 3, true, 25, 1},
        {"R3 19", Deckora::TrelkinR3::getLEDInfo, Deckora::TrelkinR3::getNextCompoundLED, 19, true, 36, 4},
        {"R3 23", Deckora::TrelkinR3::getLEDInfo, Deckora::TrelkinR3::getNextCompoundLED, 23, true, 0, 4},
        {"R5 143", Deckora::TrelkinR5::getLEDInfo, Deckora::TrelkinR5::getNextCompoundLED, 143, true, 159, 4},
        {"R5 141", Deckora::TrelkinR5::getLEDInfo, Deckora::TrelkinR5::getNextCompoundLED, 141, true, 142, 2},
        {"K2 MK2 137", Deckora::TrelkinK2MK2::getLEDInfo, Deckora::TrelkinK2MK2::getNextCompoundLED, 137,
         true, 139, 19},
        {"K2 MK2 139", Deckora::TrelkinK2MK2::getLEDInfo, Deckora::TrelkinK2MK2::getNextCompoundLED, 139,
         false, 0, 0},
        {"K2 MK2 99 part", Deckora::TrelkinK2MK2::getLEDInfo, Deckora::TrelkinK2MK2::getNextLEDInPart, 99,
         true, 100, 0},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        LEDInfo info;
        info.index = c.from;
        ASSERT_TRUE(c.describe(info));
        ASSERT_EQ(c.moved, c.step(info));
        if (!c.moved)
            continue;
        EXPECT_EQ(c.to, info.index);
        EXPECT_EQ(c.position, info.groupPosition);
    }
}

// ---- stores, meters and LED displays --------------------------------------------------------------------

namespace
{
// Reads the whole store and returns, in ascending order, the numbers of the LEDs whose byte is not
// 0. The level itself does not matter, so percent-form bytes count as well.
template <class C>
std::vector<std::uint32_t> litLEDs(const C& controller)
{
    std::vector<std::uint32_t> lit;
    for (std::uint32_t led = 0; led < controller.getLEDCount(); ++led)
        if (controller.getLEDLevelByte(led) != 0)
            lit.push_back(led);
    return lit;
}

// Both ends are included: range(99, 119, 2) gives the eleven numbers 99, 101 and so on to 119. A
// first above last gives an empty list, and step must not be 0, or the loop would not end.
std::vector<std::uint32_t> range(std::uint32_t first, std::uint32_t last, std::uint32_t step = 1)
{
    std::vector<std::uint32_t> leds;
    for (std::uint32_t led = first; led <= last; led += step)
        leds.push_back(led);
    return leds;
}
} // namespace

TEST(ModelStoreTest, LevelsAboveTheMaximumAreCutUnlessInPercentForm)
{
    const auto pPipsa = Controller::make<GrovellePipsa::Controller>();
    GrovellePipsa::Controller& pipsa = *pPipsa;
    // 100 is above this model's maximum of 31 and is stored as 31. The same call again returns
    // false, since the cut level equals the byte already stored.
    EXPECT_TRUE(pipsa.setLEDLevel(3, std::uint8_t(100)));
    EXPECT_EQ(31, pipsa.getLEDLevelByte(3));
    EXPECT_FALSE(pipsa.setLEDLevel(3, std::uint8_t(100)));
    const auto pR5 = Controller::make<Deckora::TrelkinR5::Controller>();
    Deckora::TrelkinR5::Controller& r5 = *pR5;
    EXPECT_TRUE(r5.setLEDLevelByte(3, 40));
    EXPECT_EQ(31, r5.getLEDLevelByte(3));
    // 228 is 128 + 100. With the top bit set it is stored as it is, while 40 above was cut to 31.
    EXPECT_TRUE(r5.setLEDLevelByte(3, 228));
    EXPECT_EQ(228, r5.getLEDLevelByte(3));
    const auto pMk2 = Controller::make<GrovelleMK2::Controller>();
    GrovelleMK2::Controller& mk2 = *pMk2;
    EXPECT_TRUE(mk2.setLEDLevelByte(0, 120));
    EXPECT_EQ(120, mk2.getLEDLevelByte(0));
    EXPECT_TRUE(mk2.setLEDLevelByte(0, 200));
    EXPECT_EQ(200, mk2.getLEDLevelByte(0));
}

// Each block takes a new controller, because litLEDs reports the whole store and LEDs lit by an
// earlier meter would show up in the list.
TEST(ModelStoreTest, LevelMetersLightTheirSegmentsAndClipLED)
{
    {
        const auto pZentro = Controller::make<GrovelleZentro::Controller>();
        GrovelleZentro::Controller& zentro = *pZentro;
        EXPECT_EQ(2u, zentro.getLevelMeterCount());
        EXPECT_TRUE(zentro.setLevelMeter(0, 0.5f, true));
        EXPECT_EQ(range(37, 40), litLEDs(zentro));
        EXPECT_FALSE(zentro.setLevelMeter(2, 1.0f, false));
    }
    {
        const auto pHalvar = Controller::make<GrovelleHalvar::Controller>();
        GrovelleHalvar::Controller& halvar = *pHalvar;
        // A level above 1.0 does not run on past the meter: the last lit LED is 189, and 190 is a
        // number the layout test expects to be refused.
        EXPECT_TRUE(halvar.setLevelMeter(1, 1.2f, false));
        EXPECT_EQ(range(174, 189), litLEDs(halvar));
    }
    {
        const auto pR6 = Controller::make<Deckora::TrelkinR6::Controller>();
        Deckora::TrelkinR6::Controller& r6 = *pR6;
        EXPECT_TRUE(r6.setLevelMeter(2, 0.25f, false));
        EXPECT_EQ(range(227, 229), litLEDs(r6));
        // The same level with the clip flag returns true, because LED 237 comes on, while 227 to
        // 229 stay lit.
        EXPECT_TRUE(r6.setLevelMeter(2, 0.25f, true));
        auto expected = range(227, 229);
        expected.push_back(237);
        EXPECT_EQ(expected, litLEDs(r6));
        EXPECT_FALSE(r6.setLevelMeter(8, 1.0f, false));
    }
    {
        const auto pR6 = Controller::make<Deckora::TrelkinR6::Controller>();
        Deckora::TrelkinR6::Controller& r6 = *pR6;
        EXPECT_TRUE(r6.setLevelMeter(4, 1.0f, false));
        EXPECT_EQ(range(54, 78), litLEDs(r6));
    }
    {
        const auto pK2 = Controller::make<Deckora::TrelkinK2MK2::Controller>();
        Deckora::TrelkinK2MK2::Controller& k2 = *pK2;
        // The two chains are interleaved, so the meter lights eleven of the 21 LEDs in its part,
        // two numbers apart. Those between belong to the other part and stay dark.
        EXPECT_TRUE(k2.setLevelMeter(0, 0.5f, true));
        EXPECT_EQ(range(99, 119, 2), litLEDs(k2));
    }
    {
        const auto pM3 = Controller::make<Deckora::TrelkinM3::Controller>();
        Deckora::TrelkinM3::Controller& m3 = *pM3;
        EXPECT_TRUE(m3.setLevelMeter(1, 0.3f, false));
        EXPECT_EQ(range(7, 8), litLEDs(m3));
        // The meter stores 228, a byte of the kind kept uncut in the test above, and not the
        // model's maximum of 127.
        EXPECT_EQ(228, m3.getLEDLevelByte(7));
    }
}

TEST(ModelStoreTest, NegativeLevelsLightNothing)
{
    const auto pR6 = Controller::make<Deckora::TrelkinR6::Controller>();
    Deckora::TrelkinR6::Controller& r6 = *pR6;
    // Meter 5 is filled first so that the negative level has something to clear, and clearing
    // returns true. Meter 0 is dark from the start, so nothing changes and the result is false.
    EXPECT_TRUE(r6.setLevelMeter(5, 1.0f, false));
    EXPECT_TRUE(r6.setLevelMeter(5, -0.5f, false));
    EXPECT_FALSE(r6.setLevelMeter(0, -2.0f, false));
    const auto pHalvar = Controller::make<GrovelleHalvar::Controller>();
    GrovelleHalvar::Controller& halvar = *pHalvar;
    EXPECT_FALSE(halvar.setLevelMeter(0, -1.0f, false));
    const auto pK2 = Controller::make<Deckora::TrelkinK2MK2::Controller>();
    Deckora::TrelkinK2MK2::Controller& k2 = *pK2;
    // Just below zero: rounding must not light the first LED.
    EXPECT_FALSE(k2.setLevelMeter(1, -0.01f, false));
    // An empty list here also means that meter 5 was cleared, and not merely that nothing was
    // added.
    EXPECT_TRUE(litLEDs(r6).empty());
    EXPECT_TRUE(litLEDs(halvar).empty());
    EXPECT_TRUE(litLEDs(k2).empty());
}

TEST(ModelStoreTest, LEDDisplaysDriveTheirSegments)
{
    const auto pM4 = Controller::make<Deckora::TrelkinM4::Controller>();
    Deckora::TrelkinM4::Controller& m4 = *pM4;
    EXPECT_EQ(6u, m4.getLEDDisplayCount());
    // Bit 0 has no LED on this display, so nothing changes and the call returns false. Bit 1 is
    // the first that lights one, LED 52.
    EXPECT_FALSE(m4.setLEDDisplayContent(0, 0x01));
    EXPECT_TRUE(litLEDs(m4).empty());
    EXPECT_TRUE(m4.setLEDDisplayContent(0, 0x02));
    EXPECT_EQ(std::vector<std::uint32_t>{52}, litLEDs(m4));
    EXPECT_FALSE(m4.setLEDDisplayContent(6, 0xFF));

    const auto pR5 = Controller::make<Deckora::TrelkinR5::Controller>();
    Deckora::TrelkinR5::Controller& r5 = *pR5;
    EXPECT_TRUE(r5.setLEDDisplayNumber(2, 123, true)); // 0x9F on the display at 168
    // 0x9F has bits 0 to 4 and 7 set, and bit n drives LED 168 + n: 168 to 172 and 175.
    EXPECT_EQ((std::vector<std::uint32_t>{168, 169, 170, 171, 172, 175}), litLEDs(r5));
}

TEST(ModelStoreTest, P4StoresItsPadColoursBlueRedGreen)
{
    const auto pP4 = Controller::make<Deckora::TrelkinP4::Controller>();
    Deckora::TrelkinP4::Controller& p4 = *pP4;
    // The arguments come as red, green, blue, but the LEDs from 45 on hold blue, red, green, as
    // the components in the layout test say.
    EXPECT_TRUE(p4.setLEDRGB(45, 10, 20, 30));
    EXPECT_EQ(10, p4.getLEDLevelByte(46));
    EXPECT_EQ(20, p4.getLEDLevelByte(47));
    EXPECT_EQ(30, p4.getLEDLevelByte(45));
    // LED 16 is a plain level LED without colour components, so the call is refused and the byte
    // stays 0.
    EXPECT_FALSE(p4.setLEDRGB(16, 1, 2, 3));
    EXPECT_EQ(0, p4.getLEDLevelByte(16));
}

} // namespace ClientModelTablesTest
