#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

namespace
{

/// Brings xerces-c up once for the whole test program, as a program does at start-up.
class XmlEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { xercesc::XMLPlatformUtils::Initialize(); }
    void TearDown() override { xercesc::XMLPlatformUtils::Terminate(); }
};

const ::testing::Environment* const s_pEnvironment = ::testing::AddGlobalTestEnvironment(new XmlEnvironment);

} // namespace
