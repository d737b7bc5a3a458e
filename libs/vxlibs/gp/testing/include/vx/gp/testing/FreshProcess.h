#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

/// Runs `statements` (a braced block of test assertions) in a new process of the test program, started
/// afresh and run up to this point, so that state made once per process (the locale, the library text
/// domain, the folder aliases, the application's name) is seen as a program sees it on its first use,
/// whatever other tests of the same program ran before. The block fails the test when any of its
/// assertions fails in the new process.
#define VX_EXPECT_IN_FRESH_PROCESS(statements)                                                               \
    do                                                                                                       \
    {                                                                                                        \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                      \
        EXPECT_EXIT(                                                                                         \
            {                                                                                                \
                statements;                                                                                  \
                std::exit(::testing::Test::HasFailure() ? 1 : 0);                                            \
            },                                                                                               \
            ::testing::ExitedWithCode(0), "")                                                                \
            << "assertions failed in the fresh process (their messages are above)";                          \
    } while (false)
