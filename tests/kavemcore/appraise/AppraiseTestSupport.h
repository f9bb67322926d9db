#pragma once
// Appraisers and cut models of the appraiser tests.

#include "../Diamond/DiamondTestSupport.h"

#include "Diamond/CuttingRegistry.h"

#include <string>
#include <vector>

namespace atest {

// A diamond appraiser with clarity options (1-based) and, optionally, a
// kind-15 count.
class GroupAppraiser : public dtest::TestAppraiser {
public:
    GroupAppraiser(std::vector<std::string> clarities, int boundCount)
        : TestAppraiser("Groups"), clarities_(std::move(clarities)), boundCount_(boundCount)
    {
    }

    int optionCount(int& count, int kind, DIAMOND_PRICE*) override
    {
        if (kind == GRADE_CLARITY_BOUND && boundCount_ >= 0) {
            count = boundCount_;
            return 1;
        }
        if (kind == GRADE_CLARITY && !clarities_.empty()) {
            count = static_cast<int>(clarities_.size());
            return 1;
        }
        return 0;
    }
    int optionText(const char*& out, int kind, double mass, int index) override
    {
        if (kind != GRADE_CLARITY || mass != 1.0 || index < 1 || index > static_cast<int>(clarities_.size())) {
            return 0;
        }
        out = clarities_[static_cast<size_t>(index - 1)].c_str();
        return 1;
    }

private:
    std::vector<std::string> clarities_;
    int boundCount_;
};

// A cube under its own cutting identifier.
inline dtest::CubeModel* MakeCube(const char* cuttingName, uint32_t idWord, double size)
{
    auto* cube = new dtest::CubeModel;
    cube->setCutting(GUID{idWord, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, cuttingName);
    cube->setValue(DIAMOND_PARAMETER_SIZE, &size);
    cube->parameters[7] = 0.6;   // table
    cube->parameters[3] = 0.6;   // crown angle
    cube->recalculate();
    return cube;
}

// Clears the appraiser registries and the cutting registry around a test.
class AppraiseTest : public dtest::RegistryTest {
protected:
    void TearDown() override
    {
        dtest::RegistryTest::TearDown();
        DestroyAllCuttings();
    }
};

}  // namespace atest
