/*
 * Checks how a failed assertion ends: with text on standard error and exit code 1, or with an
 * exception when the throw switch is on. The exit tests run the failing statement in a child
 * process, which inherits the handlers set just before it, so the test program itself survives.
 * The switches are static, and the fixture puts them back after each test.
 */
#include "vx/gp/Assertion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace AssertionTests
{

namespace
{

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;
using VX::GP::Assertion;

/// Restores the process-wide switches a test changes.
class AssertionFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Assertion::s_bThrowException = false;
        Assertion::s_PreAssertionHandler = nullptr;
        Assertion::s_TerminationHandler = nullptr;
    }
};

using AssertionDeathTest = AssertionFixture;

TEST_F(AssertionDeathTest, FailureWithMessagePrintsErrorTextAndExitsWithOne)
{
    EXPECT_EXIT(Assertion::DoFail("gp/src/Widget.cpp", 42, "value out of range"), ExitedWithCode(1),
                HasSubstr("Error gp/src/Widget.cpp:42\n\nvalue out of range\n"));
}

TEST_F(AssertionDeathTest, FailureWithoutMessagePrintsOnlyTheLocation)
{
    // The "[" straight after the first newline shows that no message block was printed; with a
    // message, an empty line comes there.
    EXPECT_EXIT(Assertion::DoFail("gp/src/Init_GP", 214, nullptr), ExitedWithCode(1),
                HasSubstr("Error gp/src/Init_GP:214\n["));
}

TEST_F(AssertionDeathTest, MacroReportsTheCondition)
{
    const int count = 3;
    // A failing assertion ends its child process, so each expectation needs a failure of its own.
    EXPECT_EXIT(VX_ASSERT(count == 4), ExitedWithCode(1), HasSubstr("AssertionTest.cpp:"));
    EXPECT_EXIT(VX_ASSERT(count == 4), ExitedWithCode(1), HasSubstr("\n\ncount == 4\n"));
    EXPECT_EXIT(VX_FAIL("gone"), ExitedWithCode(1), HasSubstr("\n\ngone\n"));
}

TEST_F(AssertionDeathTest, MessageWithoutNulInFirst1024BytesIsAbsent)
{
    static char s_aLong[1100];
    for (char& c : s_aLong)
        c = 'm';
    // The only NUL stands at index 1099, beyond the first 1024 bytes, so the text is treated like
    // a null message and just the location appears.
    s_aLong[sizeof s_aLong - 1] = '\0';
    EXPECT_EXIT(Assertion::DoFail("f.cpp", 7, s_aLong), ExitedWithCode(1),
                testing::AllOf(HasSubstr("Error f.cpp:7\n["), Not(HasSubstr("mmm"))));
}

TEST_F(AssertionDeathTest, HandlersRunBeforeTheAlertAndBeforeTheExit)
{
    Assertion::s_PreAssertionHandler = [] { std::fputs("<pre>\n", stderr); };
    Assertion::s_TerminationHandler = [] { std::fputs("<term>\n", stderr); };
    EXPECT_EXIT(Assertion::DoFail("f.cpp", 1, "m"), ExitedWithCode(1),
                testing::ContainsRegex("<pre>\n(.|\n)*Error f\\.cpp:1\n\nm\n(.|\n)*<term>"));
}

TEST_F(AssertionDeathTest, SecondFailureInsideHandlerEndsWithoutSecondAlert)
{
    // The handler fails again before the outer alert is printed, so neither failure may show its
    // "Error" text, yet the exit code stays 1.
    Assertion::s_PreAssertionHandler = [] { Assertion::DoFail("inner.cpp", 2, "inner"); };
    EXPECT_EXIT(Assertion::DoFail("outer.cpp", 1, "outer"), ExitedWithCode(1), Not(HasSubstr("Error")));
}

TEST_F(AssertionFixture, ThrowSwitchThrowsExceptionWithLocation)
{
    Assertion::s_bThrowException = true;
    try
    {
        // Must stay exactly five lines above the `__LINE__` check in the handler below; a line
        // added or removed between them breaks the expected number.
        VX_ASSERT_MSG(false, "bad state");
        FAIL() << "no exception";
    }
    catch (const Assertion::exception& e)
    {
        EXPECT_EQ(e.m_nLine, __LINE__ - 5);
        EXPECT_THAT(e.what(), testing::MatchesRegex("Assertion in .*AssertionTest\\.cpp:[0-9]+ bad state"));
    }
    try
    {
        Assertion::DoFail("x.cpp", 9, nullptr);
    }
    catch (const Assertion::exception& e)
    {
        // Without a message the text ends at the line number, with no trailing space.
        EXPECT_STREQ(e.what(), "Assertion in x.cpp:9");
        EXPECT_EQ(e.m_pMessage, nullptr);
    }
}

} // namespace

} // namespace AssertionTests
