/*
 * Checks that Lib::init either brings up its whole table of parts or undoes it. One test swaps the
 * global table for six recording parts and compares their log; the other runs the real parts and
 * asks them whether they are up.
 */
#include "vx/gp/Lib.h"
#include "vx/uia/AsyncEventTarget.h"
#include "vx/uia/Lib.h"
#include "vx/uia/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LibTests
{

namespace
{

using VX::UIA::Lib;

// Global because the table holds plain function pointers, which carry no state; the template
// number tells the parts apart in the log.
std::vector<std::string> s_collCalls;

template <int N>
bool initStep()
{
    s_collCalls.push_back("init" + std::to_string(N));
    return N != 4; // the fourth part fails
}

template <int N>
void deInitStep()
{
    s_collCalls.push_back("deInit" + std::to_string(N));
}

/// Runs the test with recording parts in the table and puts the real ones back.
class LibInitTest : public ::testing::Test
{
protected:
    // getSteps gives access to the live table, so without the copy put back a later test would
    // start the fake parts.
    void SetUp() override { m_aSaved = Lib::getSteps(); }
    void TearDown() override { Lib::getSteps() = m_aSaved; }

    Lib::tSteps m_aSaved{};
};

TEST_F(LibInitTest, AFailingFourthPartUndoesAllSixInReverse)
{
    Lib::getSteps() = Lib::tSteps{{
        {"1", &initStep<1>, &deInitStep<1>},
        {"2", &initStep<2>, &deInitStep<2>},
        {"3", &initStep<3>, &deInitStep<3>},
        {"4", &initStep<4>, &deInitStep<4>},
        {"5", &initStep<5>, &deInitStep<5>},
        {"6", &initStep<6>, &deInitStep<6>},
    }};
    s_collCalls.clear();
    // Parts 5 and 6 never start, yet their deInit runs too, so a part's deInit has to cope with a
    // part that was not started.
    EXPECT_FALSE(Lib::init(Lib::s_nVersion, Lib::s_nFlavour));
    EXPECT_FALSE(Lib::isInitialized());
    EXPECT_EQ(s_collCalls, (std::vector<std::string>{"init1", "init2", "init3", "init4", "deInit6", "deInit5",
                                                     "deInit4", "deInit3", "deInit2", "deInit1"}));
}

TEST_F(LibInitTest, TheRealPartsStartAndStopInOrder)
{
    ASSERT_TRUE(Lib::init(Lib::s_nVersion, Lib::s_nFlavour));
    EXPECT_TRUE(Lib::isInitialized());
    EXPECT_TRUE(VX::UIA::Window::isGloballyInitialized());
    EXPECT_TRUE(VX::UIA::AsyncEventTargetImpl::isInitialized());
    Lib::deInit();
    EXPECT_FALSE(Lib::isInitialized());
    EXPECT_FALSE(VX::UIA::Window::isGloballyInitialized());
    EXPECT_FALSE(VX::UIA::AsyncEventTargetImpl::isInitialized());
    // The parts tolerate a second start after the stop.
    ASSERT_TRUE(Lib::init(Lib::s_nVersion, Lib::s_nFlavour));
    Lib::deInit();
}

} // namespace

} // namespace LibTests
