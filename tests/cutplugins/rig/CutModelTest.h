#pragma once
// A test fixture over one model of a loaded cut plug-in.

#include "CutModuleCheck.h"

#include <gtest/gtest.h>

namespace cutcheck {

class CutModelTest : public ::testing::Test {
protected:
    explicit CutModelTest(const char* name) : module(LoadedModule(name)), model(module) {}
    void SetUp() override
    {
        ASSERT_TRUE(module.loaded()) << module.path;
        ASSERT_TRUE(model.valid());
    }
    void ExpectVertex(int i, double x, double y, double z, double tolerance = 1e-8)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(model.vertices()[3 * i], x, tolerance);
        EXPECT_NEAR(model.vertices()[3 * i + 1], y, tolerance);
        EXPECT_NEAR(model.vertices()[3 * i + 2], z, tolerance);
    }
    double& slot(int s) { return model.slots()[s]; }

    const CutModule& module;
    CutModel model;
};

// One or more words of the default block changed, and what IsCorrect
// answers for it.
struct JudgedBlock {
    std::vector<std::pair<int, double>> words;  // slot, value
    int correct;
};

inline std::ostream& operator<<(std::ostream& out, const JudgedBlock& block)
{
    for (const auto& [slot, value] : block.words) {
        out << "slot " << slot << " = " << value << " ";
    }
    return out << "-> " << block.correct;
}

// Writes the words into a model's block; slot 0 takes an integer.
inline void WriteWords(CutModel& model, const std::vector<std::pair<int, double>>& words)
{
    for (const auto& [slot, value] : words) {
        if (slot == 0) {
            const int32_t version = int32_t(value);
            std::memcpy(model.slots(), &version, 4);
        } else {
            model.slots()[slot] = value;
        }
    }
}

}  // namespace cutcheck
