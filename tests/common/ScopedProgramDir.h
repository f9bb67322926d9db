#pragma once
// While it lives, the program folder (where outside modules are loaded
// from) is the given one; the former setting comes back after.

#include <cstdlib>
#include <string>

namespace vt_test {

class ScopedProgramDir {
public:
    explicit ScopedProgramDir(const std::string& dir)
    {
        if (const char* old = std::getenv("VT_PROGRAM_DIR")) {
            had_ = true;
            old_ = old;
        }
        setenv("VT_PROGRAM_DIR", dir.c_str(), 1);
    }
    ~ScopedProgramDir()
    {
        if (had_)
            setenv("VT_PROGRAM_DIR", old_.c_str(), 1);
        else
            unsetenv("VT_PROGRAM_DIR");
    }
    ScopedProgramDir(const ScopedProgramDir&) = delete;
    ScopedProgramDir& operator=(const ScopedProgramDir&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

}  // namespace vt_test
