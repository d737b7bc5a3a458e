// The baseline of the start-up benchmark: an empty program that needs exactly the shared libraries the
// service needs (the build lists the service's own and links them here), so the loader opens and
// relocates the same libraries for both, while the service's own code, its relocations and its static
// initialisers stay the service's cost. The program says it is ready on standard output and waits for
// standard input to end, so that its resident size and mapped objects can be read meanwhile.
#include <unistd.h>

int main()
{
    const char ready = 'r';
    if (::write(1, &ready, 1) != 1)
        return 1;
    char ignored = 0;
    while (::read(0, &ignored, 1) > 0)
    {
    }
    return 0;
}
