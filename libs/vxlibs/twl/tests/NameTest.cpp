/*
 * Checks that names made from equal text compare equal and share one string object, and that a
 * default name equals the empty one.
 */
#include "vx/twl/Name.h"

#include <gtest/gtest.h>

TEST(TwlName, EqualTextsShareOneCopy)
{
    const std::string built = std::string("Butt") + "on";
    EXPECT_EQ(VX::TWL::Name("Button"), VX::TWL::Name(built));
    EXPECT_EQ(&VX::TWL::Name("Button").str(), &VX::TWL::Name(built).str());
    EXPECT_NE(VX::TWL::Name("Button"), VX::TWL::Name("Label"));
    EXPECT_EQ(VX::TWL::Name(), VX::TWL::Name(""));
    EXPECT_TRUE(VX::TWL::Name().empty());
}
