// mapwright_test_device: the editor over the test device's binding alone, styled by the skin with the
// test picture's sheet. Built with the tests, never installed.

#include "vx/mapwright/MapwrightAppModule.h"
#include "vx/mapwright/testing/TestDeviceBinding.h"

int main(int argc, char** argv)
{
    return VX::MapwrightAppModule::runProgram(argc, argv, &VX::TESTING::getTestDeviceBindings(),
                                              "test_device_editor.css");
}
