#pragma once
// Programs linked to the program list for a test and unlinked again.

#include "Marking/programs/FullOptimizationMethod.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace algorithm_tests {

class RegisteredMethods {
public:
    RegisteredMethods() = default;
    RegisteredMethods(const RegisteredMethods&) = delete;
    RegisteredMethods& operator=(const RegisteredMethods&) = delete;
    ~RegisteredMethods() { clear(); }

    // A program of the name and option word (kind in bits 0-2).
    void add(const char* name, uint32_t options)
    {
        auto m = std::make_unique<FULL_OPTIMIZATION_METHOD>();
        m->setName(name);
        m->options = options;
        LinkObjects(&ProgramList(), m.get());
        methods_.push_back(std::move(m));
    }
    void clear()
    {
        for (auto& m : methods_)
            UnlinkObjects(&ProgramList(), m.get());
        methods_.clear();
    }

private:
    std::vector<std::unique_ptr<FULL_OPTIMIZATION_METHOD>> methods_;
};

}  // namespace algorithm_tests
