/*
 * Checks how native key, modifier, button and wheel input turns into the values of the UI layer.
 * The key tests share the tables in Keys: the fixture fills them from a small layout map, and a
 * conversion then gives a key value, which mostly follows the layout, and a scan value, which
 * follows the key's position. The other tests need no tables; the click and wheel ones each feed
 * one local counter, so the order of their calls matters.
 */
#include "vx/uia/backend/Keys.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/InputTranslation.h"

#include <gtest/gtest.h>

#include <map>

namespace KeysTests
{
namespace
{

using namespace VX::UIA;
using VX::UIA::DETAIL::Keys;

// X11 key symbols the cases use.
constexpr unsigned s_nReturn = 0xff0d;
// Types the same '\r' as Return but must stay distinct from it: 0x800005 against 5.
constexpr unsigned s_nKeypadEnter = 0xff8d;
constexpr unsigned s_nKeypadDivide = 0xffaf;
constexpr unsigned s_nF13 = 0xffca;
constexpr unsigned s_nLeft = 0xff51;

/// The first row of letters as a US and as a French (AZERTY) layout type them, by X11 key code.
const std::map<unsigned, char32_t> s_mapUS = {{24, 'q'}, {25, 'w'}, {38, 'a'},
                                              {39, 's'}, {49, '`'}, {58, 'm'}};
const std::map<unsigned, char32_t> s_mapFrench = {{24, 'a'},  {25, 'z'}, {38, 'q'}, {39, 's'},
                                                  {49, 0xB2}, {58, ','}, {10, '&'}};

/// Fills the key tables from a layout for the test and leaves them empty for the next one.
class KeysTest : public ::testing::Test
{
protected:
    // Empties the tables first, because initWithLayout leaves filled tables as they are and would
    // ignore the new layout.
    void load(const std::map<unsigned, char32_t>& layout)
    {
        Keys::deInit();
        Keys::initWithLayout(
            [&layout](unsigned keycode) -> char32_t
            {
                auto found = layout.find(keycode);
                // Zero means the layout has no character for the code. Code 26 is such a key: its
                // event carries 'e', which still gives 'E'.
                return found == layout.end() ? 0 : found->second;
            });
    }
    void TearDown() override { Keys::deInit(); }
};

// The modifiers are merged into `key` but kept out of `scan`: Shift+a expects 0x10000041 and plain
// 0x41.
struct tKeyCase
{
    const char* what;
    unsigned keyval;
    char32_t character;
    unsigned keycode;
    std::uint32_t modifiers;
    std::uint32_t key;
    std::uint32_t scan;
};

TEST_F(KeysTest, ConvertsKeyEventsOnAUSLayout)
{
    load(s_mapUS);
    const tKeyCase cases[] = {
        {"Shift+a", 'A', 'A', 38, eModShift, 0x10000041, 'A'},
        {"Ctrl+q", 'q', 'q', 24, eModCommand, eModCommand | 'Q', 'Q'},
        {"keypad /", s_nKeypadDivide, '/', 106, 0, 0x80002F, 0x80002F},
        {"keypad Enter", s_nKeypadEnter, '\r', 104, 0, 0x800005, 0x800005},
        {"Return", s_nReturn, '\r', 36, 0, 5, 5},
        {"Left", s_nLeft, 0, 113, eModShift, eModShift | 16, 16},
        {"digit 1 types '1'", '1', '1', 10, 0, '1', '1'},
        {"grave accent has no scan value", '`', '`', 49, 0, '`', 0},
        {"F13 types nothing", s_nF13, 0, 191, 0, 0, 0},
        {"a key beyond the tables", 'x', 'x', 300, 0, 0, 0},
        {"a key outside the layout falls back to its character", 'e', 'e', 26, 0, 'E', 'E'},
    };
    for (const tKeyCase& c : cases)
    {
        // Starts from a value no case expects, so a case with scan 0 passes only if the call
        // writes that zero.
        std::uint32_t scan = 0xDEAD;
        EXPECT_EQ(Keys::convertKeyEvent(c.keyval, c.character, c.keycode, c.modifiers, scan), c.key)
            << c.what;
        EXPECT_EQ(scan, c.scan) << c.what;
    }
}

TEST_F(KeysTest, FrenchLayoutKeepsUSPositionsAsScanValues)
{
    load(s_mapFrench);
    std::uint32_t scan = 0;
    // Code 38 types 'q' here but sits where a US keyboard has 'A', so the key and scan values
    // differ; code 24 is the reverse.
    EXPECT_EQ(Keys::convertKeyEvent('q', 'q', 38, 0, scan), std::uint32_t('Q'));
    EXPECT_EQ(scan, std::uint32_t('A'));
    EXPECT_EQ(Keys::convertKeyEvent('a', 'a', 24, eModShift, scan), eModShift | 'A');
    EXPECT_EQ(scan, std::uint32_t('Q'));
    // The fixed digits win over what the layout types unshifted; upper-casing reaches beyond ASCII.
    EXPECT_EQ(Keys::toUIA(10, scan), std::uint32_t('1'));
    EXPECT_EQ(Keys::toUIA(49, scan), 0xB2u);
    EXPECT_EQ(Keys::toUIA(58, scan), std::uint32_t(','));
    EXPECT_EQ(scan, std::uint32_t('M'));
}

TEST_F(KeysTest, TablesAreReadOnceUntilDeInit)
{
    load(s_mapUS);
    int reads = 0;
    // This layout would turn every key into 'x', but it is not asked even once, and code 38 keeps
    // the 'A' of the first one.
    Keys::initWithLayout(
        [&reads](unsigned) -> char32_t
        {
            ++reads;
            return 'x';
        });
    EXPECT_EQ(reads, 0);
    std::uint32_t scan = 0;
    EXPECT_EQ(Keys::toUIA(38, scan), std::uint32_t('A'));
}

TEST(InputTranslation, ModifiersCtrlIsCommandSuperIsControl)
{
    using namespace VX::UIA::DETAIL;
    EXPECT_EQ(translateModifiers(eNativeControl), std::uint32_t{eModCommand});
    EXPECT_EQ(translateModifiers(eNativeSuper), std::uint32_t{eModControl});
    EXPECT_EQ(translateModifiers(eNativeMod4), std::uint32_t{eModControl});
    EXPECT_EQ(translateModifiers(eNativeShift | eNativeLock | eNativeAlt),
              std::uint32_t{eModShift | eModCapsLock | eModAlt});
    // Bits that stand for no modifier must drop out instead of passing through.
    EXPECT_EQ(translateModifiers(1u << 8), 0u); // a mouse button bit
}

TEST(InputTranslation, ClickCountGivesDoubleOnEverySecondPress)
{
    using namespace VX::UIA::DETAIL;
    ClickCounter clicks;
    clicks.setLimits(400, 5);
    // A triple click, then a press too late, then one too far away.
    EXPECT_EQ(clicks.press(1, 1000, 10, 10), std::uint32_t{eButtonDown});
    // 100 later and 1 away is within the limits of 400 and 5. That uses up the pair, so the third
    // press starts a new one.
    EXPECT_EQ(clicks.press(1, 1100, 11, 10), std::uint32_t{eButtonDouble});
    EXPECT_EQ(clicks.press(1, 1200, 10, 12), std::uint32_t{eButtonDown});
    EXPECT_EQ(clicks.press(1, 1300, 10, 12), std::uint32_t{eButtonDouble});
    EXPECT_EQ(clicks.press(1, 1800, 10, 12), std::uint32_t{eButtonDown});
    // Only 50 after the last press but 20 to the side, beyond the limit of 5.
    EXPECT_EQ(clicks.press(1, 1850, 30, 12), std::uint32_t{eButtonDown});
    // Another button after a left click is a plain press even when quick.
    EXPECT_EQ(clicks.press(2, 1900, 30, 12), std::uint32_t{eButtonDown});
    EXPECT_EQ(clicks.press(2, 1950, 30, 12), std::uint32_t{eButtonDouble});
}

TEST(InputTranslation, WheelDeltasAddUpToWholeSteps)
{
    VX::UIA::DETAIL::WheelSteps wheel;
    EXPECT_EQ(wheel.add(1, 0.4), 0);
    EXPECT_EQ(wheel.add(1, 0.4), 0);
    EXPECT_EQ(wheel.add(1, 0.4), 1);  // 1.2: one step, 0.2 kept
    EXPECT_EQ(wheel.add(1, 3.7), 3);  // 3.9
    // Sums are cut towards zero: -0.6 gives 0, and only -1.2 gives -1.
    EXPECT_EQ(wheel.add(0, -0.6), 0); // the axes add up apart
    EXPECT_EQ(wheel.add(0, -0.6), -1);
    EXPECT_EQ(wheel.add(1, 0.2), 1); // 0.9 + 0.2 = 1.1
}

} // namespace
} // namespace KeysTests
