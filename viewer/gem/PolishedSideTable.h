#pragma once
// The lookup object over a stone's polyhedron: the polyhedron (owned), a
// working copy of it (owned), and per side of the copy a flag byte, a
// point and two doubles, all zero at first.

#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>
#include <vector>

class POLYHEDRON;

class PolishedSideTable {
public:
    // Takes the polyhedron; null keeps a new empty one (and an empty copy).
    explicit PolishedSideTable(POLYHEDRON* polyhedron);
    ~PolishedSideTable();
    PolishedSideTable(const PolishedSideTable&) = delete;
    PolishedSideTable& operator=(const PolishedSideTable&) = delete;

    POLYHEDRON* GetSource() const { return source_.get(); }
    POLYHEDRON* GetCopy() const { return copy_.get(); }
    int GetSideCount() const { return static_cast<int>(flags_.size()); }
    uint8_t& Flag(int side) { return flags_[static_cast<size_t>(side)]; }
    DEVORU& Point(int side) { return points_[static_cast<size_t>(side)]; }
    double& First(int side) { return first_[static_cast<size_t>(side)]; }
    double& Second(int side) { return second_[static_cast<size_t>(side)]; }

private:
    std::unique_ptr<POLYHEDRON> source_;
    std::unique_ptr<POLYHEDRON> copy_;
    std::vector<uint8_t> flags_;
    std::vector<DEVORU> points_;
    std::vector<double> first_;
    std::vector<double> second_;
};
