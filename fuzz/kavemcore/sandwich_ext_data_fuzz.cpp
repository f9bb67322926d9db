// The extended data of a sandwich inclusion as read from a project: the
// input is the inclusion's custom data block, read and rewritten by a
// build (without a diamond: tags only) and by the undo's clearing.
#include "FuzzSeeds.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "scan/ClarityScale.h"
#include "Marking/sandwich/SandwichConstruction.h"
#include "document/ExtendedData.h"
#include "document/Inclusion3D.h"
#include "glue_vc/Print.h"
#include "scan/BodySplit.h"
#include "document/Inclusion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using SandwichBytes = std::vector<uint8_t>;

const ClarityScale& Scale()
{
    static const ClarityScale scale = [] {
        ClarityScale s;
        s.build(nullptr);
        return s;
    }();
    return scale;
}

// A plain inclusion holding a box.
std::unique_ptr<INCLUSION_3D> Inclusion()
{
    auto inclusion = std::make_unique<INCLUSION_3D>();
    inclusion->setName("VS1 Inclusion 1");
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(0.05, 0.02, 0.1));
    IInclusion* body = MakeNonConvexInclusion();
    AsPolyhedronInclusion(body)->setPolyhedron(box.get());
    inclusion->setGeometry(body);
    return inclusion;
}

SandwichBytes Custom(const INCLUSION_3D& inclusion)
{
    const void* data = nullptr;
    uint32_t size = 0;
    if (!inclusion.customData(&data, &size))
        return {};
    return SandwichBytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

bool Parses(const INCLUSION_3D& inclusion)
{
    EXTENDED_DATA* data = LoadInclusionExtData(inclusion);
    if (!data)
        return false;
    unsigned char id[16];
    int32_t role = 0;
    const void* mesh = nullptr;
    uint32_t size = 0;
    data->get16(SANDWICH_TAG_IDENTITY, id);
    data->getInt(SANDWICH_TAG_ROLE, &role);
    data->getBytes(SANDWICH_TAG_MESH, &mesh, &size);
    data->release();
    return true;
}

void Build(INCLUSION_3D& inclusion)
{
    OBJECT collector;
    BuildSandwich(collector, inclusion, nullptr, SANDWICH_BY_PLANE, SANDWICH_STATUS_DEFAULT, Scale(), {}, nullptr);
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    InstallInclusionGeometry();
    SetPrintFunction(nullptr);
    std::unique_ptr<INCLUSION_3D> inclusion = Inclusion();
    Build(*inclusion);
    VtFuzzWriteSeed(dir, "core", Custom(*inclusion));
    ClearSandwichExtData(*inclusion);
    VtFuzzWriteSeed(dir, "undone", Custom(*inclusion));

    EXTENDED_DATA* empty = MakeExtendedData();
    uint32_t size = 0;
    empty->serialize(nullptr, &size);
    SandwichBytes block(size);
    empty->serialize(block.data(), &size);
    empty->release();
    VtFuzzWriteSeed(dir, "empty", block);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InstallInclusionGeometry();
    SetPrintFunction(nullptr);
    const std::unique_ptr<INCLUSION_3D> inclusion = Inclusion();
    inclusion->setCustomData(data, static_cast<uint32_t>(size));
    const SandwichBytes input = Custom(*inclusion);
    const bool parses = Parses(*inclusion);

    Build(*inclusion);
    ClearSandwichExtData(*inclusion);
    // A block that does not parse stays as it was; one that does is
    // rewritten into one that parses again.
    if (!parses && Custom(*inclusion) != input)
        __builtin_trap();
    if (parses && !Parses(*inclusion))
        __builtin_trap();
    return 0;
}
