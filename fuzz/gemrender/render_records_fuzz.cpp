// The renderer's record readers: the crystal record of the lighting file,
// the "POL1" polyhedron record and the angular scale of the cut models. The
// first byte picks the reader.
#include "FuzzSeeds.h"

#include "gemrender/Archive.h"
#include "gemrender/Crystal.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/geometry/AngleScale.h"

#include <cstdint>
#include <string>

// In the renderer's namespace rather than under a using-directive, which
// would reach the sources compiled after this one.
namespace gemrender {
namespace {

std::string crystalRecord(const CIsotropicCrystal& c)
{
    Archive a = Archive::Storing();
    WriteCrystalRecord(a, &c);
    return a.Bytes();
}

std::string polyhedronRecord(const POLYHEDRON& p)
{
    Archive a = Archive::Storing();
    p.write(a);
    return a.Bytes();
}

// A tetrahedron with its planes and bones.
POLYHEDRON tetrahedron()
{
    POLYHEDRON p(4, 6, 4);
    p.vertices = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    const uint16_t loops[4][4] = {{0, 2, 1, 0}, {0, 1, 3, 0}, {0, 3, 2, 0}, {1, 2, 3, 1}};
    for (int j = 0; j < 4; ++j)
        p.sides[j].loop.assign(loops[j], loops[j] + 4);
    p.computeSidePlanes();
    p.makeBones();
    return p;
}

}  // namespace

void WriteRenderRecordSeeds(const std::string& dir)
{
    CIsotropicCrystal natural;
    VtFuzzWriteSeed(dir, "crystal-default", std::string(1, '\0') + crystalRecord(natural));
    CIsotropicCrystal coloured;
    coloured.SetName("Yellow rough");
    coloured.SetAbsorption(450, 0.5);
    coloured.SetAbsorption(700, 0.125);
    coloured.SetRefractiveIndex(0, 2.41);
    VtFuzzWriteSeed(dir, "crystal-absorbing", std::string(1, '\0') + crystalRecord(coloured));
    VtFuzzWriteSeed(dir, "polyhedron-empty", std::string(1, '\1') + polyhedronRecord(POLYHEDRON()));
    VtFuzzWriteSeed(dir, "polyhedron-tetrahedron", std::string(1, '\1') + polyhedronRecord(tetrahedron()));
    Archive scale = Archive::Storing();
    WriteAngleScale(AngleScale(), scale);
    VtFuzzWriteSeed(dir, "angle-scale", std::string(1, '\2') + scale.Bytes());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Archive a = Archive::Loading(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (data[0] % 3 == 2) {
        AngleScale s;
        if (ReadAngleScale(s, a))
            AngleOfIndex(s, 90);
    } else if (data[0] % 3 == 0) {
        std::unique_ptr<CCrystal> crystal;
        ReadCrystalRecord(a, crystal);
        if (crystal) {
            crystal->GetIndex589();
            crystal->GetAbsorption(500, SPECTRAL_5NM);
        }
    } else {
        POLYHEDRON p;
        std::string error;
        if (p.read(a, error))
            p.volume();
    }
    return 0;
}

}  // namespace gemrender

void VtFuzzWriteSeeds(const std::string& dir)
{
    gemrender::WriteRenderRecordSeeds(dir);
}
