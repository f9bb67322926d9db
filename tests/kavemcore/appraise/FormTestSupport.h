#pragma once
// A data folder of the test's own, the Brilliant cutting, the print
// capture and the main thread for the diamond-form tests.

#include "FixedOptimizationSupport.h"

#include "../../common/TempFolder.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gtest_grading {

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        DestroyAllCuttings();
        ASSERT_NE(RegisterBuiltinCutting(new BRILLIANT_CUT2()), nullptr);
    }
    void TearDown() override { DestroyAllCuttings(); }
    // A Brilliant of the table (a fraction), diameter (mm) and pavilion
    // angle (radians; 0 keeps the cutting's).
    static std::unique_ptr<DIAMOND_PRICE> Brilliant(double table, double diameter = 6.5, double pavilion = 0)
    {
        std::unique_ptr<DIAMOND_PRICE> model(FindCuttingByName("Brilliant"));
        model->setValueById(7, &table);
        if (pavilion > 0)
            model->setValueById(4, &pavilion);
        model->setValueById(1, &diameter);
        model->recalculate();
        return model;
    }
    static double Value(DIAMOND_PRICE& model, int id)
    {
        double v = 0;
        model.getValueById(id, &v);
        return v;
    }

    vt_test::TempFolder folder;
    DataHome dataHome{folder.path()};
    PrintCapture capture;
};

inline size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace gtest_grading
