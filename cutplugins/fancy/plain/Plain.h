#pragma once
// The plain (moon-less) pear, oval and marquise cuts: octagonal table,
// stars, bezels, upper girdle facets, a 64-segment girdle, lower girdle
// facets and eight mains meeting in a pointed culet (121 facets over 153
// vertices). The shared construction is told each library's slots,
// outline and range tests.

#include "cutplugins/fancy/MoonCut.h"

#include <cstdint>

namespace fancy {

constexpr int kPlainVertices = 153;
constexpr int kPlainLoops = 121;
constexpr size_t kPlainTableEntries = 665 + 1;
extern const FacetTableWriter<kPlainTableEntries> kPlainFacets;

struct PlainIdSlot {
    int32_t id;
    int slot;
};

struct PlainLayout {
    int slots;
    OutlineStep outline;
    int pavilionAngle, lowerDepth, culetX, culetY, squareTable;
    int roundShare;  // the pear's λ, or -1
    int apexShift;   // the pear's v, or -1
    bool lensLength;  // slot 2 holds (L + 1) / 2
    const PlainIdSlot* userIds;
    int userIdCount;
    int32_t totalHeightId, totalHeightFixId, starFacetsId;
    // The block's own range tests (outline, ratio, pavilion angle bounds):
    // 1 when they pass.
    int (*rangeTests)(const CuttingInstance& instance);
};

// The model in widths: crown in the moon record, the pavilion points R0-R7
// and the culet.
struct PlainModel {
    MoonModel crown;
    CutPoint3 ring[8];
    CutPoint3 culet;
};
void buildPlainModel(const PlainLayout& layout, const CuttingInstance& instance, PlainModel& model);

int buildPlainVertices(const PlainLayout& layout, double* vertices, const CuttingInstance& instance);
// 100 when the star points stay inside the girdle and the girdle has at
// least 1e-6 of thickness everywhere; else 0.
int checkPlainModel(const PlainLayout& layout, const CuttingInstance& instance);
int isPlainCorrect(const PlainLayout& layout, const CuttingInstance& instance);

int getPlainParameter(const PlainLayout& layout, int32_t id, const CuttingInstance& instance, double* out);
int setPlainParameter(const PlainLayout& layout, int32_t id, double value, const CuttingInstance& instance);

double plainTotalHeight(const PlainLayout& layout, const CuttingInstance& instance);

}  // namespace fancy
