#pragma once

#include "vx/gp/testing/ReadFile.h"

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace VX::GP::Testing
{

/// Runs a program (found on PATH when the name has no '/', never through a shell) in this process's
/// environment, with its standard output and error in `output`; its exit code, or -1 when it could not be
/// started or did not exit.
inline int runProgram(const std::vector<std::string>& args, std::string& output)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vx_run_XXXXXX";
    std::vector<char> outName(pattern.begin(), pattern.end());
    outName.push_back('\0');
    const int outFd = ::mkstemp(outName.data());
    if (outFd < 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, outFd, 2);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0)
        ::waitpid(pid, &status, 0);
    ::close(outFd);
    output = readWholeFile(outName.data());
    ::unlink(outName.data());
    if (spawned != 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace VX::GP::Testing
