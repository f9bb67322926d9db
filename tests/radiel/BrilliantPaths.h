// Facet path records for a stone without tracing it: per side one record
// of the side's loop with one path along the mirrored view direction and
// one single-direction path along the side's normal.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/RenderPass.h"

#include <memory>
#include <vector>

inline std::vector<std::unique_ptr<gemrender::TraceBufferSet>> FacetRecords(const gemrender::POLYHEDRON& stone)
{
    std::vector<std::unique_ptr<gemrender::TraceBufferSet>> records;
    const DEVORU view(0, 0, -1);
    for (const gemrender::PolySide& side : stone.sides) {
        if (side.loop.size() < 4)
            continue;
        auto r = std::make_unique<gemrender::TraceBufferSet>();
        for (size_t i = 0; i + 1 < side.loop.size(); ++i)
            r->scratch.push_back(stone.vertices[side.loop[i]]);
        r->deliveredCount = int32_t(r->scratch.size());
        const DEVORU n = side.plane.normal;
        const DEVORU mirrored = view - (2 * (view | n)) * n;
        r->filled = 1;
        r->nearCorners = {r->scratch};
        r->exitDirections = {std::vector<DEVORU>(r->scratch.size(), mirrored)};
        r->exitFlags = {1};
        r->exitWeights = {0.5};
        r->segmentsFilled = 1;
        r->segmentExitPoints = {DEVORU(0, 0, 0)};
        r->segmentExitDirections = {n};
        r->segmentFlags = {1};
        r->segmentWeights = {0.25};
        records.push_back(std::move(r));
    }
    return records;
}
