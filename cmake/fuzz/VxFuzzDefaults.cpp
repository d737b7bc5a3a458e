// Options a libFuzzer program starts with before those of its command line, which override them (the
// last of a flag counts): VX_FUZZ_DEFAULTS, one string of flags separated by spaces.
#include <algorithm>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<std::string> s_vecDefaults;
    static std::vector<char*> s_vecArgs;
    const std::string defaults = VX_FUZZ_DEFAULTS;
    for (std::size_t at = 0; at < defaults.size();)
    {
        const std::size_t end = std::min(defaults.find(' ', at), defaults.size());
        if (end > at)
            s_vecDefaults.push_back(defaults.substr(at, end - at));
        at = end + 1;
    }
    s_vecArgs.push_back((*argv)[0]);
    for (std::string& option : s_vecDefaults)
        s_vecArgs.push_back(option.data());
    for (int i = 1; i < *argc; ++i)
        s_vecArgs.push_back((*argv)[i]);
    s_vecArgs.push_back(nullptr);
    *argc = int(s_vecArgs.size() - 1);
    *argv = s_vecArgs.data();
    return 0;
}
