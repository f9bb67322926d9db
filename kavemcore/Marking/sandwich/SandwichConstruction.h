#pragma once
// Sandwich inclusions: one 3D inclusion cut into layers below a diamond
// planned in the stone. Each layer threshold (a clarity size in
// millimetres) makes one part, a new inclusion holding what remained of
// the inclusion before that cut; the inclusion itself becomes the core,
// keeps what lies above the last threshold and saves its whole geometry
// in its parts record (status 1), so the cut can be undone or made again.
//
// Core and parts carry tagged extended data in the inclusion's custom
// data (an "exd1" block):
//   256 GUID   the core: SANDWICH_TYPE_GUID
//   257 GUID   each one's own identity (made once, then kept)
//   260 int    1 core (0 after undo), 2 part
//   261 GUID   a part: its core's identity
//   262 bytes  the core: the mesh blob of its whole geometry (the empty
//              mesh after undo)
// Mesh blob, little-endian: u32 vertex count, the vertices (3 doubles
// each) of the polyhedra one after another, u32 face count, then per face
// u32 n and its n vertex indexes (the side loop without the repeated
// first index, offset by the vertices of the earlier polyhedra). Without
// geometry it is the two counts 0.
//
// Grade names are compared with A-Z/a-z taken as one case. Main thread.

#include "KavemApi.h"
#include "platform/System.h"

#include <string>
#include <vector>

class ClarityScale;
class DIAMOND_ENTRY;
class EXTENDED_DATA;
class IInclusion;
class INCLUSION_3D;
class INCLUSION_PARTS;
class MARKING_HOST;
class OBJECT;
class STREAM;

enum : uint32_t {
    SANDWICH_TAG_TYPE = 256,
    SANDWICH_TAG_IDENTITY = 257,
    SANDWICH_TAG_ROLE = 260,
    SANDWICH_TAG_CORE = 261,
    SANDWICH_TAG_MESH = 262,
};

// Roles (tag 260) and record statuses.
enum : int {
    SANDWICH_PLAIN = 0,
    SANDWICH_CORE = 1,
    SANDWICH_PART = 2,
};

// The part status asked for: 0 by the grade's size, then green, yellow,
// red.
enum : int {
    SANDWICH_STATUS_DEFAULT = 0,
    SANDWICH_STATUS_GREEN = 1,
    SANDWICH_STATUS_YELLOW = 2,
    SANDWICH_STATUS_RED = 3,
};

// Slicer kinds.
enum : int {
    SANDWICH_BY_FACETS = 0,
    SANDWICH_BY_PLANE = 1,
};

// {7365FB2B-2528-489E-ACFD-A7DD6460BE5C}
KAVEM_API extern const platform::Guid SANDWICH_TYPE_GUID;

// Cuts the inclusion (a rebuild cuts the saved whole geometry again):
// the parts of an earlier build are linked to collector, which the caller
// deletes; type SANDWICH_BY_PLANE cuts by one plane, any other by the
// diamond's facets. Without a diamond, a geometry without polyhedra or
// thresholds, no part is made and the core keeps its whole geometry; the
// record, the name and the extended data are written all the same. Parts
// join the marking panel's environment when there is a panel.
KAVEM_API void BuildSandwich(OBJECT& collector, INCLUSION_3D& inclusion, const DIAMOND_ENTRY* diamond, int type,
                             int status, const ClarityScale& scale, const std::vector<double>& thresholds,
                             MARKING_HOST* markingPanel);
// Returns every sandwich core of the array (nulls skipped) to a plain
// inclusion with its whole geometry; its parts are deleted.
KAVEM_API void UndoSandwiches(INCLUSION_3D* const* inclusions, int count);

// Up to three threshold sizes for the inclusion's grade: the top size of
// each of the three groups below its own (the row two below where a group
// is missing), largest first.
KAVEM_API void SandwichThresholds(std::vector<double>& out, const INCLUSION_3D& inclusion,
                                  const ClarityScale& scale);
// The words of the inclusion's name without clarity grade names of the
// current diamond appraiser and "(core)", joined by " "; false when no
// word is kept (callers then use "3D").
KAVEM_API bool SandwichBaseName(std::string& out, const INCLUSION_3D& inclusion);
// Whether the current diamond appraiser has a clarity value (indexes 0 to
// its clarity count) of that name; false without an appraiser.
KAVEM_API bool IsAppraiserClarityName(const char* word);
// The part's status code (0 yellow, 1 red, 2 green) for the status asked
// for: by default from its grade's size against the scale's limits, 0
// without a grade in the scale.
KAVEM_API int SandwichPartCode(const INCLUSION_3D& part, int status, const ClarityScale& scale);
// Gives the part's environment entry the code in its low two bits and the
// part its colour; nothing without a panel or when the part is not in the
// environment.
KAVEM_API void MarkPartStatus(MARKING_HOST* markingPanel, INCLUSION_3D& part, int status,
                              const ClarityScale& scale);
// Links the parts of the record to collector, and the parts of their
// records after them. Only 3D inclusions are taken, each once, and never
// the record's own inclusion (owner, when given).
KAVEM_API void CollectSandwichParts(OBJECT& collector, const INCLUSION_PARTS& record,
                                    const INCLUSION_3D* owner = nullptr);

// A new container holding the inclusion's extended data (empty when it has
// none); null when no container can be made or the inclusion's block does
// not parse, which leaves the block as it is.
KAVEM_API EXTENDED_DATA* LoadInclusionExtData(const INCLUSION_3D& inclusion);
// Replaces the inclusion's block by the container's when it serialises;
// releases the container in every case.
KAVEM_API void StoreInclusionExtData(INCLUSION_3D& inclusion, EXTENDED_DATA* container);
// Writes the mesh blob of the geometry (null: the empty mesh).
KAVEM_API void WriteMeshBlob(STREAM& stream, IInclusion* geometry);
// Tag 260 to 0 and tag 262 to the empty mesh; nothing when the container
// cannot be made.
KAVEM_API void ClearSandwichExtData(INCLUSION_3D& inclusion);

// The 16 bytes of an identity in extended data (the fields little-endian)
// and back.
KAVEM_API void GuidToBytes(const platform::Guid& guid, unsigned char bytes[16]);
KAVEM_API platform::Guid GuidFromBytes(const unsigned char bytes[16]);
