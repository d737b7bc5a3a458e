// mapwright: the editor. Its module starts the libraries and the application, which starts the service
// when it does not run. A second start of the same user ends at once. SIGTERM and SIGINT end it as
// closing its window does.

#include "vx/mapwright/MapwrightAppModule.h"

int main(int argc, char** argv)
{
    return VX::MapwrightAppModule::runProgram(argc, argv);
}
