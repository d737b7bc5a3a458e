// The baseline of the start-up benchmark: an empty program linked like the service. The service's entry
// is referenced, so the same objects, static initialisers and shared libraries come with it, but never
// called: the program says it is ready on standard output and waits for standard input to end, so that
// its resident size can be read meanwhile.
#include "vx/hubvane/hbv1/Hubvane1AppModule.h"

#include <unistd.h>

namespace
{
VX::HBV1::Hubvane1AppModule theModule;
}

int main(int argc, char**)
{
    // Never true when the benchmark starts it (without arguments).
    if (argc > 1000)
        return VX::HBV1::serviceMain(theModule, VX::HBV1::s_nServiceSignalMask);
    const char ready = 'r';
    if (::write(1, &ready, 1) != 1)
        return 1;
    char ignored = 0;
    while (::read(0, &ignored, 1) > 0)
    {
    }
    return 0;
}
