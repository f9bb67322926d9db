#pragma once
// The rig every cut plug-in's tests use, written apart from the plug-ins'
// own code: it loads a module from Cuttings/ by absolute path as the engine
// does, makes models with guarded blocks and vertex arrays, judges the
// polyhedron a block gives against its facet table, and drives the
// contract (unserved cuttings, listed ids, write-back, threads, a seeded
// sweep of changed blocks).

#include "cutplugins/skeleton/CuttingContract.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace cutcheck {

// The full name of Cuttings/<name>.so of the build.
std::string ModulePath(const std::string& name);

// A loaded module and its seven exports (null where one is missing). The
// library stays loaded for the life of the process.
struct CutModule {
    explicit CutModule(const std::string& name);
    bool loaded() const { return handle != nullptr; }

    void* handle = nullptr;
    std::string path;
    GetCuttingListFunction getCuttingList = nullptr;
    GetCuttingInfoFunction getCuttingInfo = nullptr;
    CuttingInstanceFunction initDiamond = nullptr;
    CuttingInstanceFunction initVertex = nullptr;
    CuttingInstanceFunction isCorrect = nullptr;
    GetParameterFunction getParameter = nullptr;
    SetParameterFunction setParameter = nullptr;
};

// The module Cuttings/<name>.so, loaded once for the process.
const CutModule& LoadedModule(const std::string& name);

// The names the module's dynamic symbol table defines, and the libraries
// it needs (read from the file).
std::vector<std::string> ExportedNames(const std::string& path);
std::vector<std::string> NeededLibraries(const std::string& path);

// A model of cutting 1 as the engine makes one: the class information, a
// block of the declared size followed by an owner word, and a vertex array
// sized from the facet table, each with a canary behind it.
class CutModel {
public:
    CutModel(const CutModule& module, int32_t cuttingId = 1);

    bool valid() const { return valid_; }
    const CuttingClassInfo& info() const { return info_; }
    CuttingInstance& instance() { return instance_; }
    int vertexCount() const { return vertexCount_; }
    const double* vertices() const { return vertices_.data(); }
    double* slots() { return reinterpret_cast<double*>(block_.data()); }
    int slotCount() const { return info_.parameterBlockBytes / 8; }

    const CutModule& module() const { return module_; }
    std::vector<unsigned char> blockBytes() const
    {
        return {block_.begin(), block_.begin() + info_.parameterBlockBytes};
    }
    void setBlockBytes(const std::vector<unsigned char>& bytes) { std::memcpy(block_.data(), bytes.data(), bytes.size()); }
    std::vector<double> vertexCopy() const { return {vertices_.begin(), vertices_.begin() + 3 * vertexCount_}; }

    int initDiamond() { return module_.initDiamond(&instance_, 1); }
    int initVertex() { return module_.initVertex(&instance_, 1); }
    int isCorrect() { return module_.isCorrect(&instance_, 1); }
    double get(int32_t id);
    int set(int32_t id, double value);

    // The owner word and the words behind the vertex array are untouched.
    bool canariesIntact() const;

private:
    const CutModule& module_;
    CuttingClassInfo info_{};
    bool valid_ = false;
    int vertexCount_ = 0;
    std::vector<unsigned char> block_;
    std::vector<double> vertices_;
    CuttingInstance instance_{};
};

// The topology of a facet table: closed loops of indices ended by 0xFFFF.
struct FacetTable {
    std::vector<std::vector<int>> loops;
    int vertexCount = 0;  // largest index plus one
    int entries = 0;      // indices before the end mark
};
// Reads at most maxEntries entries; an empty table when no end mark is met
// or a loop is not closed.
FacetTable ReadFacetTable(const uint16_t* table, int maxEntries = 65536);

// What the check found; empty when the polyhedron is sound.
struct PolyhedronReport {
    std::string fault;  // the first fault, "" when none
    std::string concave;  // the first loop that another vertex lies outside of, "" when convex
    int edges = 0;
    double volume = 0;
};

// Each directed edge once each way, every vertex used, V - E + F = 2,
// finite vertices, planar loops within 1e-9 of the diameter, positive
// volume; convexity (no vertex outside a loop's plane by more) is reported
// apart, in concave.
PolyhedronReport CheckPolyhedron(const FacetTable& table, const double* vertices);

// The ids of DC_ParameterList kind 1 (room for 512).
std::vector<int32_t> ListedIds(const CutModule& module);

// Every query and export for an unserved cutting id (2 unless told)
// refused with its record, block and vertices untouched; "" when so, else
// what went wrong.
std::string CheckUnservedCutting(CutModel& model, int32_t unserved = 2);
// Every listed id reads a finite value on the model's block and every
// listed user id (4096 and up) has a display name.
std::string CheckListedIds(CutModel& model);

// An id whose write searches for its value, and how far (mm) the vertices
// may move when the value read is written back.
struct SearchId {
    int32_t id;
    double tolerance;
};
// On the model's block (which IsCorrect accepts): for every listed id, the
// value read written back moves no vertex by more than 1e-9 of the
// diameter (search ids: their tolerance); "" when so.
std::string CheckWriteBack(CutModel& model, const std::vector<SearchId>& searchIds);

// threads models of the module on threads of their own run the same
// writes, builds and reads; "" when every thread ends with the bytes of
// one thread alone.
std::string CheckThreads(const CutModule& module, int threads);

struct SweepReport {
    int accepted = 0, refused = 0;
    std::string fault;                 // the first fault (overrun, unsound polyhedron)
    std::vector<std::string> concave;  // accepted blocks that are not convex
};
// From the default block, each listed id read and written ×0.95, ×0.99,
// ×1.01 and ×1.05, then mixes of one to three such writes; every accepted
// block must build a sound polyhedron, and nothing may write past the
// block or the vertex array.
SweepReport SweepIds(CutModel& model, unsigned seed, int mixes = 200);

// The volume qconvex finds for the points (run by argument list); NaN with
// why in *skipped when qconvex is missing or fails.
double QconvexVolume(const double* vertices, int count, std::string* skipped);

}  // namespace cutcheck
