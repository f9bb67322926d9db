#pragma once
// The older pear library: two cuttings of one pear, cutting 1 on a 64-point
// girdle ring and cutting 2 on a 32-point ring, with a seven-sided culet,
// seven pavilion mains and girdle columns drawn in to a knife edge where
// the crown and pavilion facets would meet inside the girdle. Built with
// the length along y, the crown towards -z, in millimetres, on the vector
// library's plane geometry.

#include "cutplugins/skeleton/CuttingContract.h"
#include "devoru/Devoru.h"

#include <cstdint>

namespace ringpear {

enum PearSlot : int {
    kDiameter = 1,
    kGirdle = 2,
    kPavilionAngle = 3,
    kCrownAngle = 4,
    kTable = 5,
    kLowerDepth = 6,
    kRatio = 7,
    kRoundShare = 8,
    kApexShift = 9,
    kPointAngleOffset = 10,
    kSquareness = 11,
    kCuletSize = 12,
    kCuletX = 13,
    kCuletY = 14,
    kSquareTable = 15,
    kPearSlots = 16
};

constexpr int kBlockBytes = kPearSlots * 8;
extern const double kDefaultBlock[kPearSlots];

// Ring size of cutting 1 or 2; 0 for any other cutting.
int ringSize(int32_t cuttingId);
int vertexCount(int n);
const CuttingFacetTable* facetTable(int n);

// The model of a ring of n points (64 or 32), in millimetres.
struct RingPearModel {
    DEVORU T[8], S[8], G[64], Gp[64], R[7], C[7];
    DEVORU H;      // culet centre
    double O[7];   // the pavilion points' fractions from H
    double r;      // R4's fraction
};
void buildRingPearModel(const double* slots, int n, RingPearModel& model, bool thinColumns = true);
// Writes the model's vertices in vertex order; 1.
int buildRingPearVertices(const CuttingInstance& instance, int n);

// Draws girdle column c (points G[c], Gp[c]) in to where the crown plane
// through S, A, B and the pavilion plane through R, A2, B2 meet, and puts
// its points on their planes: 1, or 0 when it left the column unchanged.
int thinGirdleColumn(const DEVORU& S, const DEVORU& A, const DEVORU& B, const DEVORU& R, const DEVORU& A2,
                     const DEVORU& B2, DEVORU& G, DEVORU& Gp);

int isRingPearCorrect(const double* slots, int n);
int getPearParameter(double* out, int32_t id, const double* slots);
int setPearParameter(double value, int32_t id, double* slots);

}  // namespace ringpear
