#pragma once
// A polyhedron written as binary STL through the engine's writer and
// checked by `admesh --exact --normal-directions` (Debian admesh).

#include "Geometry/formats/StlFiles.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace vt_test {

// What admesh reports of a file; ran is false when admesh is missing.
struct MeshReport {
    bool ran = false;
    int parts = -1;
    int disconnectedFacets = -1;
    int edgesFixed = -1;
    int backwardsEdges = -1;
    int facetsReversed = -1;
    double volume = std::numeric_limits<double>::quiet_NaN();
    std::string text;
};

// The first number after the label's colon (the original column); -1
// when the label is missing.
inline int NumberAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return -1;
    const size_t colon = text.find(':', at);
    return colon == std::string::npos ? -1 : std::atoi(text.c_str() + colon + 1);
}

// What admesh reports of the STL file (text or binary) at path.
inline MeshReport AdmeshCheckFile(const std::string& stl)
{
    MeshReport report;
    const char* program = "/usr/bin/admesh";
    if (access(program, X_OK) != 0)
        return report;
    const std::string out = stl + ".report.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Parts are counted by the normal-direction check.
    char* const argv[] = {const_cast<char*>("admesh"), const_cast<char*>("--exact"),
                          const_cast<char*>("--normal-directions"), const_cast<char*>(stl.c_str()), nullptr};
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, program, &actions, nullptr, argv, environ) == 0 && waitpid(child, &status, 0) == child &&
        WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::ifstream in(out);
        std::stringstream all;
        all << in.rdbuf();
        report.text = all.str();
        report.ran = true;
        report.parts = NumberAfter(report.text, "Number of parts");
        report.disconnectedFacets = NumberAfter(report.text, "Total disconnected facets");
        report.edgesFixed = NumberAfter(report.text, "Edges fixed");
        report.backwardsEdges = NumberAfter(report.text, "Backwards edges");
        report.facetsReversed = NumberAfter(report.text, "Facets reversed");
        const size_t v = report.text.find("Volume");
        if (v != std::string::npos)
            report.volume = std::strtod(report.text.c_str() + report.text.find(':', v) + 1, nullptr);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::remove(out.c_str());
    return report;
}

inline MeshReport AdmeshCheck(const POLYHEDRON& polyhedron)
{
    MeshReport report;
    if (access("/usr/bin/admesh", X_OK) != 0)
        return report;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/meshcheckXXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data()))
        return report;
    const std::string stl = std::string(folder.data()) + "/model.stl";
    if (SavePolyhedronStlBinary(stl.c_str(), 5, "model", &polyhedron))
        report = AdmeshCheckFile(stl);
    std::remove(stl.c_str());
    rmdir(folder.data());
    return report;
}

}  // namespace vt_test
