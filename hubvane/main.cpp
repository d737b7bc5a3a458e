// Hubvane, the hardware service: everything happens in the application module and the service's main.
#include "vx/hubvane/hbv1/Hubvane1AppModule.h"

namespace
{
VX::HBV1::Hubvane1AppModule theModule;
}

int main(int argc, char** argv)
{
    return VX::HBV1::serviceMain(theModule, VX::HBV1::s_nServiceSignalMask, argc, argv);
}
