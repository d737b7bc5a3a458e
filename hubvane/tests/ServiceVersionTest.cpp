/*
 * Checks the version that the generic IPC server reports: a fixed one without an application
 * module, otherwise the one the module reads from its bundle's Info.txt.
 */
#include "vx/gp/ResourceBundle.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hubvane/IPCServer.h"
#include "vx/hubvane/hbv1/DeviceManager.h"
#include "vx/uia/AppModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace ServiceVersionTests
{

namespace
{

class VersionedModule : public VX::UIA::AppModule
{
public:
    bool init() override { return true; }
    void deInit(bool) override {}
};

TEST(ServiceVersionTest, GenericServerReportsTheProgramsVersion)
{
    const auto owned = VX::HWL2::SERVER::IPCServer::make<VX::HWL2::SERVER::IPCServer>(
        std::make_shared<VX::HBV1::DeviceManager>());
    VX::HWL2::SERVER::IPCServer& server = *owned;
    ASSERT_EQ(VX::UIA::AppModule::getCurrentModule(), nullptr);
    EXPECT_EQ(server.getVersion(), 0x00020000u) << "without a module";

    const VX::GP::Testing::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.path() + "/";
    {
        // The block closes the file, so its text is on disk before the bundle is made.
        std::ofstream info(path + "Info.txt");
        info << "CFBundleVersion=2.3.0\n";
    }
    VX::GP::ResourceBundle bundle(path);
    {
        // Constructing the module is enough to make it the current one, which the server consults
        // at each call.
        VersionedModule module;
        module.setOSInstance(&bundle);
        EXPECT_EQ(module.getVersion(), 0x02030000u);
        // Version 2.3.0 is 0x02030000 in the module; the server gives it one byte lower, as
        // 0x00020300.
        EXPECT_EQ(server.getVersion(), 0x00020300u);
    }
}

} // namespace

} // namespace ServiceVersionTests
