#pragma once
// Fixtures of the two-diamond tests: an octagonal prism cut whose radius
// (and height) is parameter 7 and that answers its two rings and symmetry
// order 8, an appraiser of price-per-carat bands, and a box rough.

#include "../Diamond/DiamondTestSupport.h"
#include "optimise/pair/PairSearches.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace pair_fixtures {

// Bottom, top and the eight sides of an octagonal prism (vertices 0-7 at
// the bottom, 8-15 above them).
inline const uint16_t* PrismLoops()
{
    static const std::vector<uint16_t> loops = [] {
        std::vector<uint16_t> l = {0, 7, 6, 5, 4, 3, 2, 1, 0, 8, 9, 10, 11, 12, 13, 14, 15, 8};
        for (uint16_t k = 0; k < 8; ++k) {
            const uint16_t n = (k + 1) % 8;
            l.insert(l.end(), {k, n, static_cast<uint16_t>(8 + n), static_cast<uint16_t>(8 + k), k});
        }
        l.push_back(0xFFFF);
        return l;
    }();
    return loops.data();
}

// Radius r = parameter 7 (mm), height r times heightRatio; its rings and
// symmetry order 8 through the cut information.
class PrismCut : public DIAMOND_PRICE {
public:
    explicit PrismCut(double radius_ = 1.0, double heightRatio_ = 1.0)
        : DIAMOND_PRICE(PrismLoops()), radius(radius_), heightRatio(heightRatio_)
    {
        recalculate();
    }
    int initVertex() override
    {
        const double h = radius * heightRatio;
        for (int k = 0; k < 8 && k + 8 < vertexCount; ++k) {
            const double a = k * std::numbers::pi / 4;
            vertices[k] = DEVORU(radius * std::cos(a), radius * std::sin(a), 0);
            vertices[8 + k] = DEVORU(radius * std::cos(a), radius * std::sin(a), h);
        }
        return 1;
    }
    int cutKind() override { return 78; }
    DIAMOND_PRICE* cloneSelf() override { return nullptr; }
    DIAMOND_PRICE* cloneCutting() override { return nullptr; }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }
    int getValueById(int id, double* out) override
    {
        if (id != 7)
            return DIAMOND_PRICE::getValueById(id, out);
        *out = radius;
        return 1;
    }
    int setValueById(int id, const double* in) override
    {
        if (id != 7)
            return DIAMOND_PRICE::setValueById(id, in);
        if (!(*in > 0))
            return 0;  // refused
        radius = *in;
        return 1;
    }
    int query(void* out, int kind) override
    {
        if (kind == DIAMOND_QUERY_SYMMETRY_INFO) {
            if (!answersInfo)
                return 1;
            *static_cast<CUT_INFO_RECORD*>(out) = CUT_INFO_RECORD{{reinterpret_cast<intptr_t>(rings), 1, 8, 0}};
            return 0;
        }
        return DIAMOND_PRICE::query(out, kind);
    }

    double radius;
    double heightRatio;
    bool answersInfo = true;
    const uint16_t* rings = kPrismRings;
    static inline const uint16_t kPrismRings[] = {0, 1, 2, 3, 4, 5, 6, 7, 0xFFFF, 8, 9, 10, 11, 12, 13, 14, 15, 0xFFFF,
                                                  0xFFFF};
};

// Prices per carat by mass: bands of (from mass, price per carat); the
// price is the level times the mass.
class BandAppraiser : public dtest::TestAppraiser {
public:
    explicit BandAppraiser(std::vector<std::pair<double, double>> bands)
        : dtest::TestAppraiser("bands"), bands_(std::move(bands))
    {
    }
    double pricePerCarat(DIAMOND_PRICE* diamond) override
    {
        double perCarat = 0;
        for (const auto& [from, value] : bands_)
            if (diamond->mass() >= from - 1e-9)
                perCarat = value;
        return perCarat;
    }
    double price(DIAMOND_PRICE* diamond) override { return pricePerCarat(diamond) * diamond->mass(); }

private:
    std::vector<std::pair<double, double>> bands_;
};

// The planes of the box [-a, a]^3 (outside where n.x + d > 0) as the
// problem's plane pointer array, new[] as the clean-up frees it.
struct BoxRough {
    explicit BoxRough(double a)
    {
        const DEVORU normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const DEVORU& n : normals)
            planes.emplace_back(n, -a);
    }
    const PLANE* const* pointerArray() const
    {
        auto* array = new const PLANE*[planes.size()];
        for (size_t k = 0; k < planes.size(); ++k)
            array[k] = &planes[k];
        return array;
    }
    std::vector<PLANE> planes;
};

// A value of s1 + s2 (the scales handed to variantValue), recording calls;
// reserved answers stopAnswer.
class LinearPairInfo : public TWO_DIAMONDS_INFO {
public:
    int hasParameter() override { return 0; }
    bool getProfiles(TWO_DIAMONDS_PROFILES*) override { return false; }
    bool getGeometry(TWO_DIAMONDS_GEOMETRY*) override { return false; }
    bool getProfileLines(TWO_DIAMONDS_PROFILE_LINES*) override { return false; }
    uint8_t addVariant(const BASIS*, const BASIS*, double, const double*, const double*) override { return 0; }
    double variantValue(const double* s1, const double* s2, const double* t1, const double* t2) override
    {
        ++calls;
        lastS1 = *s1;
        lastS2 = *s2;
        lastT1 = t1 ? *t1 : -1;
        lastT2 = t2 ? *t2 : -1;
        return *s1 + *s2;
    }
    uint8_t stopRequested() override { return 0; }
    int reserved() override { return stopAnswer; }
    uint8_t getKind() override { return 1; }

    int calls = 0;
    int stopAnswer = 0;
    double lastS1 = 0, lastS2 = 0, lastT1 = 0, lastT2 = 0;
};

class CollectingSink : public PairResultSink {
public:
    void addPlacement(const PAIR_PLACEMENT& placement) override { placements.push_back(placement); }
    std::vector<PAIR_PLACEMENT> placements;
};

}  // namespace pair_fixtures
