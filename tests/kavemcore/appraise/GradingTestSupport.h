#pragma once
// Models and tables for the grading tests.

#include "appraise/QualityBoundsTable.h"
#include "Diamond/DiamondTestSupport.h"

#include "mainlib/TerminalOutput.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gtest_grading {

// VT_DATA_HOME set to a folder for the object's life.
class DataHome {
public:
    explicit DataHome(const std::string& folder)
    {
        const char* old = std::getenv("VT_DATA_HOME");
        had_ = old != nullptr;
        previous_ = old ? old : "";
        setenv("VT_DATA_HOME", folder.c_str(), 1);
    }
    ~DataHome()
    {
        if (had_)
            setenv("VT_DATA_HOME", previous_.c_str(), 1);
        else
            unsetenv("VT_DATA_HOME");
    }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

private:
    bool had_;
    std::string previous_;
};

// Everything printed (print routine, error and message lines) since the
// last call, as the terminal queued it.
inline std::string TakePrinted()
{
    std::string all;
    int colour = 0;
    std::string piece;
    while (GetTerminalQueue().pop(&colour, &piece))
        all += piece;
    return all;
}

// A cube model of a named cutting and mass that records the ids read.
class GradedModel : public dtest::CubeModel {
public:
    GradedModel(const char* cutting, double mass)
    {
        setCutting(GUID{}, cutting);
        setMass(mass);
    }
    void setMass(double m)
    {
        setMassForTest(m);
        invalidate("Mass");
    }
    int getValueById(int id, double* out) override
    {
        read.push_back(id);
        return dtest::CubeModel::getValueById(id, out);
    }
    std::vector<int> read;
};

// A table of the ids, one mass group 0-100 ct, the row qualities and the
// bounds row after row ({min, max} per column).
inline std::unique_ptr<QUALITY_BOUNDS_TABLE> MakeTable(const std::vector<int>& ids, const std::vector<int>& qualities,
                                                       const std::vector<double>& bounds)
{
    auto table = std::make_unique<QUALITY_BOUNDS_TABLE>();
    const MASS_RANGE group{0.0, 100.0};
    SetBoundsTable(*table, static_cast<int>(ids.size()), ids.data(), 1, &group, static_cast<int>(qualities.size()),
                   qualities.data(), bounds.data(), nullptr);
    return table;
}

}  // namespace gtest_grading
