// The 3D inclusion record reader with its tree reader and the correction
// of the trees read: the input is one record.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"
#include "scan/BodySplit.h"
#include "document/Inclusion.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Returns the bytes of the record as a copy, since the stream ends with this call.
std::vector<uint8_t> Written(INCLUSION_3D& inclusion)
{
    MEMORY_STREAM out(256);
    inclusion.write(out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// Wraps a polyhedron in a new inclusion node. The caller gets a raw pointer and hands it on to a
// group or to the parts.
IInclusion* Body(const POLYHEDRON* p)
{
    IInclusion* node = MakeNonConvexInclusion();
    AsPolyhedronInclusion(node)->setPolyhedron(p);
    return node;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    InstallInclusionGeometry();
    record_fuzzing::UseEngineFigureServices();
    INCLUSION_3D empty;
    VtFuzzWriteSeed(dir, "empty", Written(empty));

    // A group of a point, an inside-out box and nested groups; parts with
    // a second box.
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(1, 0.5, 0.25));
    std::unique_ptr<POLYHEDRON> turned(MakeBoxPolyhedron(1, 1, 1));
    // Reversing the corner order of each side flips the way it faces, which turns the box inside
    // out.
    for (int s = 0; s < turned->sideCount; ++s) {
        uint16_t* loop = turned->sides[s].loop;
        std::reverse(loop, loop + SideLoopLength(loop));
    }
    // The bones and side planes are built again after the loops change, so that they match the
    // reversed order.
    turned->makeBones();
    turned->computeSidePlanes();
    IInclusion* root = MakeInclusionGroup();
    IInclusion* point = MakePointInclusion();
    AsPointInclusion(point)->setPositionAndSize(DEVORU(1, 2, 3), 0.05);
    AsInclusionGroup(root)->insertChild(point, -1);
    AsInclusionGroup(root)->insertChild(Body(turned.get()), -1);
    IInclusion* inner = root;
    // Each pass hangs a group in the previous one, so the box ends up below the root and four
    // nested groups, at level six.
    for (int level = 0; level < 4; ++level) {
        IInclusion* group = MakeInclusionGroup();
        AsInclusionGroup(inner)->insertChild(group, -1);
        inner = group;
    }
    AsInclusionGroup(inner)->insertChild(Body(box.get()), -1);
    INCLUSION_3D filled;
    filled.setName("seed");
    filled.setGradeText("VS1");
    filled.setGeometry(root);
    auto* parts = new INCLUSION_PARTS();
    parts->setTree(Body(box.get()));
    filled.setParts(parts);
    VtFuzzWriteSeed(dir, "filled", Written(filled));

    // Groups nested to the depth limit.
    IInclusion* deep = MakeInclusionGroup();
    inner = deep;
    // Counting starts at 1 because the outermost group is already a level: a limit of 4 would add
    // three groups and give four in all.
    for (int level = 1; level < INCLUSION_TREE_DEPTH_LIMIT; ++level) {
        IInclusion* group = MakeInclusionGroup();
        AsInclusionGroup(inner)->insertChild(group, -1);
        inner = group;
    }
    INCLUSION_3D nested;
    nested.setGeometry(deep);
    VtFuzzWriteSeed(dir, "deep", Written(nested));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both set-up calls come before any inclusion is made or read, here as in the seed writer.
    InstallInclusionGeometry();
    record_fuzzing::UseEngineFigureServices();
    MEMORY_STREAM in(size);
    if (size > 0)
        in.write(data, static_cast<int>(size));
    INCLUSION_3D inclusion;
    try {
        inclusion.read(in);
    } catch (const _ErrorState&) {
        // A record that stops with a stream error ends the run here; the half-filled inclusion is
        // not written.
        return 0;
    }
    // What was read writes and sizes alike.
    MEMORY_STREAM out(256);
    inclusion.write(out);
    // The size the inclusion reports must equal the bytes it has just written, whatever the input
    // held. A field handled in only one of write and getSize would trap here.
    if (static_cast<int>(out.size()) != inclusion.getSize(out))
        __builtin_trap();
    return 0;
}
