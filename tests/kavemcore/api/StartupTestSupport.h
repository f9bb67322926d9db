#pragma once
// Helpers for the start-up tests: a temporary folder that stands for the
// program's folder while the object lives.

#include "TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace startup_test {

using vt_test::TempFolder;

// A temporary folder that is the program's folder ($VT_PROGRAM_DIR) while
// the object lives.
class ProgramFolder {
public:
    ProgramFolder()
    {
        if (const char* old = std::getenv("VT_PROGRAM_DIR"))
            old_ = old;
        ::setenv("VT_PROGRAM_DIR", folder_.path().c_str(), 1);
    }
    ~ProgramFolder()
    {
        if (old_)
            ::setenv("VT_PROGRAM_DIR", old_->c_str(), 1);
        else
            ::unsetenv("VT_PROGRAM_DIR");
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::string& path() const { return folder_.path(); }
    // The full name the engine makes of a name beside the program.
    std::string beside(const std::string& name) const { return folder_.path() + "/" + name; }
    std::string write(const std::string& name, const std::string& text) const { return folder_.write(name, text); }

private:
    TempFolder folder_;
    std::optional<std::string> old_;
};

}  // namespace startup_test
