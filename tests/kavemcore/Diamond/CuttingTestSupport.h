#pragma once
// Helpers of the cutting registry tests: an empty registry per test, the
// built-in Brilliant registered as at start-up, a capture of the printed
// lines and a parameter appraiser that only serves as a key.

#include "DiamondTestSupport.h"
#include "PluginTestSupport.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/CuttingRegistry.h"
#include "GeometryModels/BrilliantCut.h"
#include "appraise/AppraiserRegistry.h"

#include <gtest/gtest.h>

namespace cuttest {

using plugtest::Printed;

// A parameter appraiser that serves as a replacement key.
using KeyAppraiser = dtest::TestGrading;

// A Brilliant under a cutting of its own.
class OtherBrilliant : public BRILLIANT_CUT2 {
public:
    OtherBrilliant(const GUID& id, const char* name, bool userClass = false) : userClass_(userClass)
    {
        setCutting(id, name);
    }
    OtherBrilliant(const double* block, bool userClass) : BRILLIANT_CUT2(block), userClass_(userClass) {}
    const GUID* originalCuttingGuid() override
    {
        return userClass_ ? &UserCuttingClassGuid : BRILLIANT_CUT2::originalCuttingGuid();
    }

protected:
    // Clones stay of this class.
    BUILTIN_CUT* makeModel(const double* block) const override { return new OtherBrilliant(block, userClass_); }
    BUILTIN_CUT* makeDefault() const override { return new OtherBrilliant(GUID{}, nullptr, userClass_); }

private:
    bool userClass_;
};

inline GUID Id(uint32_t first, uint8_t last)
{
    return GUID{first, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, last}};
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyAllCuttings();
        SetCurrentParameterAppraiser(nullptr);
    }
    void TearDown() override
    {
        SetCurrentParameterAppraiser(nullptr);
        DestroyAllCuttings();
    }
    // The Brilliant with its first-class alias, as at start-up.
    static void RegisterBrilliant()
    {
        ASSERT_NE(RegisterBuiltinCutting(new BRILLIANT_CUT2()), nullptr);
        ASSERT_NE(RegisterCuttingAlias(new BRILLIANT_CUT(), BRILLIANT_KIND, BrilliantCuttingGuid), nullptr);
    }
    // Runs a console handler with the words.
    static int Run(int (*handler)(int, char**), std::vector<std::string> words)
    {
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        return handler(static_cast<int>(argv.size()), argv.data());
    }
};

}  // namespace cuttest
