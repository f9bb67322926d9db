#pragma once
// Outside programs, started with an argument list (never through a shell).

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Starts program (a path) with argv (argv[0] first) and waits until it has
// ended. Its exit status, or -1 when it could not be started or did not
// end normally.
int runProcess(const std::string& program, const std::vector<std::string>& argv);
// Starts program with argv and returns at once; the process is reaped in
// the background. False when it could not be started.
bool startProcess(const std::string& program, const std::vector<std::string>& argv);

// The bytes of this process resident in memory (from /proc/self/statm);
// 0 when they cannot be read.
uint64_t workingSetBytes();

}  // namespace platform
