#pragma once
// One program run by a benchmark as a user runs it: its wall time, its
// peak memory, and a stop after a bound.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench_runs {

inline constexpr double kBoundSeconds = 30;

struct HostRun {
    bool ok = false;
    bool overBound = false;
    double seconds = 0;
    double peakMegabytes = 0;
};

// A folder of this run's own for the files it writes, removed when the
// program ends.
inline std::filesystem::path Folder()
{
    // Never destroyed: the removal at exit still reads it.
    static const std::filesystem::path* folder = [] {
        auto* p = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("vt_bench." + std::to_string(::getpid())));
        std::filesystem::create_directories(*p);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return p;
    }();
    return *folder;
}

// Runs the program with the arguments, standard input from the file
// (none when empty), output dropped; stopped after the bound.
inline HostRun Run(const std::vector<std::string>& args, const std::string& input)
{
    HostRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage use{};
    for (;;) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &use);
        if (done == pid)
            break;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > kBoundSeconds) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &use);
            run.overBound = true;
            return run;
        }
        ::usleep(2000);
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMegabytes = static_cast<double>(use.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The project of n roughs or solutions made by the writer (the samples'
// make_large_project), written once per run: empty when it failed.
inline std::string LargeProject(const std::string& writer, const std::string& kind, int n)
{
    static std::map<std::string, std::string> made;
    const std::string key = kind + std::to_string(n);
    if (auto it = made.find(key); it != made.end())
        return it->second;
    const std::string path = (Folder() / (key + ".mmd")).string();
    const HostRun run = Run({writer, kind, std::to_string(n), path}, {});
    made[key] = run.ok ? path : std::string();
    return made[key];
}

}  // namespace bench_runs
