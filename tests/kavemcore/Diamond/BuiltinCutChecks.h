#pragma once
// Checks shared by the tests of the built-in cuts: closed, planar sides,
// records that read back, and an outside mesh check of the STL export.

#include "document/MemoryStream.h"
#include "document/DiamondPrice.h"
#include "AdmeshReport.h"
#include "Geometry/formats/StlFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <map>
#include <ostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace cutcheck {

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();
inline const double kInf = std::numeric_limits<double>::infinity();

template <class Cut>
std::unique_ptr<Cut> Built(DIAMOND_PRICE& prototype)
{
    DIAMOND_PRICE* clone = prototype.cloneSelf();
    auto* typed = dynamic_cast<Cut*>(clone);
    EXPECT_NE(typed, nullptr);
    if (!typed) {
        delete clone;
    }
    return std::unique_ptr<Cut>(typed);
}

inline double Get(DIAMOND_PRICE& model, int id)
{
    double v = kNaN;
    EXPECT_EQ(model.getValueById(id, &v), 1) << "id " << id;
    return v;
}

inline void Set(DIAMOND_PRICE& model, int id, double v) { EXPECT_EQ(model.setValueById(id, &v), 1) << "id " << id; }

// A derived parameter set on a default model of Cut reads back, and the
// block stays valid.
struct DerivedCase {
    int id;
    double value;
};

inline void PrintTo(const DerivedCase& c, std::ostream* os) { *os << "id " << c.id << " = " << c.value; }

template <class Cut>
void ExpectSetReadsBack(const DerivedCase& c)
{
    Cut model;
    Set(model, c.id, c.value);
    EXPECT_NEAR(Get(model, c.id), c.value, 1e-12);
    EXPECT_EQ(model.isCorrect(), 1);
}

// isCorrect of a default model of Cut with one block entry changed.
struct ValidityCase {
    const char* what;
    int index;
    double value;
    int correct;
};

template <class Cut>
void ExpectValidity(std::initializer_list<ValidityCase> cases)
{
    for (const ValidityCase& c : cases) {
        Cut model;
        model.setEntry(c.index, c.value);
        EXPECT_EQ(model.isCorrect(), c.correct) << c.what;
    }
}

// The largest distance of a loop vertex from its side's plane.
inline double WorstPlaneDistance(const POLYHEDRON& p)
{
    double worst = 0;
    for (int j = 0; j < p.sideCount; ++j) {
        const POLY_SIDE& side = p.sides[j];
        const int n = SideLoopLength(side.loop) - 1;
        for (int k = 0; k < n; ++k) {
            const double d = std::fabs((side.plane.normal | p.vertices[side.loop[k]]) + side.plane.d);
            worst = std::max(worst, std::isnan(d) ? kInf : d);
        }
    }
    return worst;
}

// Directed edges that have no reversed partner, or occur twice.
inline std::vector<std::pair<int, int>> UnpairedEdges(const POLYHEDRON& p)
{
    std::map<std::pair<int, int>, int> directed;
    for (int j = 0; j < p.sideCount; ++j) {
        const uint16_t* loop = p.sides[j].loop;
        const int n = SideLoopLength(loop) - 1;
        for (int k = 0; k < n; ++k) {
            ++directed[{loop[k], loop[k + 1]}];
        }
    }
    std::vector<std::pair<int, int>> bad;
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1) {
            bad.push_back(edge);
        }
    }
    return bad;
}

// Closed, consistently turned and planar within tolerance x size.
inline void ExpectSoundSolid(const DIAMOND_PRICE& model, double size, double tolerance = 1e-9)
{
    EXPECT_LE(WorstPlaneDistance(model), tolerance * size);
    EXPECT_TRUE(UnpairedEdges(model).empty());
    EXPECT_GT(model.volume(), 0);
}

// writeCut then writeSections: the length is getCutSize + sectionsSize.
inline std::unique_ptr<MEMORY_STREAM> WriteRecord(DIAMOND_PRICE& model)
{
    auto stream = std::make_unique<MEMORY_STREAM>(256);
    const int expected = model.getCutSize(*stream) + model.sectionsSize(*stream);
    model.writeCut(*stream);
    model.writeSections(*stream);
    EXPECT_EQ(static_cast<int>(stream->size()), expected);
    return stream;
}

inline void ReadRecord(DIAMOND_PRICE& model, MEMORY_STREAM& stream)
{
    model.readCut(stream);
    model.readSections(stream);
    EXPECT_EQ(stream.readPosition(), stream.size());
}

using vt_test::AdmeshCheck;
using vt_test::MeshReport;

// One part, no backwards edge and our volume within the STL's float
// precision.
inline void ExpectAdmeshAgrees(const DIAMOND_PRICE& model)
{
    const MeshReport report = AdmeshCheck(model);
    if (!report.ran) {
        GTEST_SKIP() << "admesh is not installed (Debian admesh)";
    }
    EXPECT_EQ(report.parts, 1) << report.text;
    EXPECT_EQ(report.backwardsEdges, 0) << report.text;
    EXPECT_EQ(report.facetsReversed, 0) << report.text;
    EXPECT_NEAR(report.volume, model.volume(), 1e-4 * model.volume()) << report.text;
}

}  // namespace cutcheck
