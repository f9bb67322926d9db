#pragma once
// The process-wide cache of idle world models: a model's polyhedron copied
// into the world by a placement, with a surface tester built over the
// copy. A caller acquires one, uses it alone, and gives it back; an
// identical idle one is reused instead of built again. Any thread.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class POLYHEDRON;
class SurfaceTesterChoice;

struct WorldModelRecord {
    // Takes the world polyhedron and builds its tester.
    explicit WorldModelRecord(POLYHEDRON* world);
    WorldModelRecord(const WorldModelRecord&) = delete;
    WorldModelRecord& operator=(const WorldModelRecord&) = delete;
    ~WorldModelRecord();

    SurfaceTesterChoice* tester;
    POLYHEDRON* world;
    // GetMicroseconds when it was last given back.
    double time = 0;
};

// Idle records kept whatever their age.
inline constexpr int WORLD_MODEL_KEPT = 10;
// Records idle longer than this (microseconds) go once more than
// WORLD_MODEL_KEPT are idle.
inline constexpr double WORLD_MODEL_IDLE_LIMIT = 300e6;
// At most this many idle records: beyond it the oldest goes, whatever its
// age.
inline constexpr int WORLD_MODEL_CAP = 32;

// A world model of the polyhedron under the placement: an idle record
// whose vertices each lie within 1e-8 of the placed ones (same vertex and
// side counts), or a new one. The caller holds it until ReleaseWorldModel.
// Null for a null polyhedron.
KAVEM_API WorldModelRecord* AcquireWorldModel(const POLYHEDRON* polyhedron, const CONFORM& placement);
// Gives the record back (stamped with the time); then, while more than
// WORLD_MODEL_KEPT are idle, the records idle longer than
// WORLD_MODEL_IDLE_LIMIT are freed, oldest first, and never more than
// WORLD_MODEL_CAP stay. Null does nothing.
KAVEM_API void ReleaseWorldModel(WorldModelRecord* record);
// Frees every idle record.
KAVEM_API void ClearWorldModelCache();
// Idle records in the cache.
KAVEM_API int WorldModelCacheSize();
// Acquisitions answered from the cache and records built, since the start.
KAVEM_API void WorldModelCacheCounts(long* reused, long* built);
// Sets the project reader's and writer's cache hook to ClearWorldModelCache.
KAVEM_API void InstallWorldModelCache();
