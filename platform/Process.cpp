#include "platform/Process.h"

#include <cerrno>
#include <cstdio>
#include <thread>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

bool Spawn(const std::string& program, const std::vector<std::string>& argv, pid_t* child)
{
    std::vector<std::string> words = argv;
    if (words.empty())
        words.push_back(program);
    std::vector<char*> pointers;
    for (std::string& w : words)
        pointers.push_back(w.data());
    pointers.push_back(nullptr);
    return ::posix_spawn(child, program.c_str(), nullptr, nullptr, pointers.data(), environ) == 0;
}

int Reap(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int runProcess(const std::string& program, const std::vector<std::string>& argv)
{
    pid_t child = 0;
    if (!Spawn(program, argv, &child))
        return -1;
    return Reap(child);
}

bool startProcess(const std::string& program, const std::vector<std::string>& argv)
{
    pid_t child = 0;
    if (!Spawn(program, argv, &child))
        return false;
    std::thread([child] { Reap(child); }).detach();
    return true;
}

uint64_t workingSetBytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    const long page = ::sysconf(_SC_PAGESIZE);
    if (read != 2 || page <= 0)
        return 0;
    return resident * static_cast<uint64_t>(page);
}

}  // namespace platform
