// The baseline of the start-up benchmarks: an empty program that needs exactly the shared libraries a
// program needs (the build lists that program's own and links them here; `vx_add_libraries_probe`), so
// the loader opens, relocates and initialises the same libraries for both, while the program's own code,
// its relocations and its static initialisers stay its own cost. The probe says it is ready with a line
// on standard output and waits for standard input to end, so that its resident size and mapped objects
// can be read meanwhile.
#include <unistd.h>

int main()
{
    const char ready[] = "r\n";
    if (::write(1, ready, 2) != 2)
        return 1;
    char ignored = 0;
    while (::read(0, &ignored, 1) > 0)
    {
    }
    return 0;
}
