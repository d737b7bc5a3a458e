#include "vx/gp/Lib.h"
#include "vx/xml/Lib.h"

#include <gtest/gtest.h>

namespace
{

/// Starts the foundation library and then the XML layer once for the whole test program, in the order a
/// program does, and stops them in reverse.
class XmlEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(VX::GP::Lib::init(0x56784D4D, "Velmora Mapwright", VX::GP::Lib::s_nVersion,
                                      VX::GP::Lib::s_nFlavour));
        ASSERT_TRUE(VX::XML::Lib::init(VX::XML::Lib::s_nVersion, VX::XML::Lib::s_nFlavour));
    }
    void TearDown() override
    {
        VX::XML::Lib::deInit();
        VX::GP::Lib::deInit();
    }
};

const ::testing::Environment* const s_pEnvironment = ::testing::AddGlobalTestEnvironment(new XmlEnvironment);

} // namespace
