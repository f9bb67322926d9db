// The light ray tracer and the light: Fresnel steps through a cube, the
// generations, the dispersions, the start-ray bundle and record FL01.

#include "CubePolyhedron.h"
#include "PrintCapture.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/MemoryStream.h"
#include "document/StreamFields.h"
#include "document/TypeRegistry.h"
#include "document/VersionObjects.h"
#include "glue_vc/Print.h"
#include "mainlib/Stream.h"
#include "ui/painters/FineLight.h"
#include "ui/painters/LightTracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fine_light_test {

// Object references as indexes into the stream's own table.
class RefStream : public MEMORY_STREAM {
public:
    RefStream() : MEMORY_STREAM(64) {}
    int writeObjectRef(const OBJECT* object) override
    {
        // Null is written as index 0, which is free for that use because real references start at
        // 1.
        if (!object) {
            WriteU32(*this, 0);
            return 0;
        }
        // The object is appended first and the new table size is its index, so the first reference
        // gets 1 and the next 2. Writing the same object twice gives it two entries.
        objects.push_back(const_cast<OBJECT*>(object));
        WriteU32(*this, static_cast<uint32_t>(objects.size()));
        return static_cast<int>(objects.size());
    }
    int readObjectRef(OBJECT*& object) override
    {
        const uint32_t index = ReadU32(*this);
        // An index of 0 or one beyond the table reads as null instead of running past the vector.
        // A stream that has had no reference written to it has an empty table, so there every
        // index reads as null.
        object = index >= 1 && index <= objects.size() ? objects[index - 1] : nullptr;
        return static_cast<int>(index);
    }
    // Borrowed pointers: the stream does not delete the objects, so they must outlive any read
    // that looks them up here.
    std::vector<OBJECT*> objects;
};

constexpr double kSin30 = 0.5;
const double kCos30 = std::sqrt(3.0) / 2;

class Body {
public:
    // Both sample wavelengths get the same index, so the line between them is flat and the stone
    // refracts every wavelength alike. That lets the tests compute angles and intensities from one
    // number.
    explicit Body(double index) : cube(vt_test::MakeCube()), material(3e-7, index, 7e-7, index), body(cube.get(), &material) {}
    // The order of these three members matters. They are initialised as declared, and the
    // intersector is given the cube's pointer and the material's address, so it must come last.
    std::unique_ptr<POLYHEDRON> cube;
    LINEAR_DISPERSION material;
    FIGURE_INTERSECTOR body;
};

struct Lists {
    RAY_LIST refracted, reflected, drawn;
    // The traced rays are heap objects held by pointer. Freeing them in a destructor also covers
    // the tests that an ASSERT leaves early.
    ~Lists()
    {
        refracted.deleteAll();
        reflected.deleteAll();
        drawn.deleteAll();
    }
};

TEST(LightTracer, AlongTheNormalFresnelSplitsTheIntensity)
{
    Body b(2.417);
    // The direction has length 2 on purpose: the resulting directions are checked against plus and
    // minus 1.0, so the tracer has to normalise it.
    DIRECTED_RAY ray(DEVORU(0.2, 0.1, 5), DEVORU(0, 0, -2), 5.89e-7, 1.0);
    Lists out;
    EXPECT_EQ(1, ray.trace(b.body, out.refracted, out.reflected, out.drawn));
    ASSERT_EQ(1, out.refracted.count());
    ASSERT_EQ(1, out.reflected.count());
    ASSERT_EQ(1, out.drawn.count());
    // At normal incidence the reflected share is ((n - 1) / (n + 1)) squared. For 2.417 that is
    // (1.417 / 3.417) squared = 0.171969, and the remaining 0.828031 passes into the stone.
    EXPECT_NEAR(0.171969, out.reflected.at(0)->intensity(), 1e-6);
    EXPECT_NEAR(0.828031, out.refracted.at(0)->intensity(), 1e-6);
    EXPECT_NEAR(1.0, out.reflected.at(0)->direction().z, 1e-12);
    EXPECT_NEAR(-1.0, out.refracted.at(0)->direction().z, 1e-12);
    const LIGHT_RAY* piece = out.drawn.at(0);
    // A piece that ended on a surface is no longer directed and has an end point. Here the ray
    // from z = 5 stops on the top face at z = 1 with its x unchanged.
    EXPECT_EQ(0, piece->isDirected());
    EXPECT_NEAR(1.0, piece->end().z, 1e-12);
    EXPECT_NEAR(0.2, piece->end().x, 1e-12);
    EXPECT_DOUBLE_EQ(5.89e-7, piece->wavelength());
}

// For index 2.4 the critical angle has the sine 1 / 2.4 = 0.417. The ray meets the top face from
// inside with the sine 0.5, which is beyond it, so no refracted ray may appear.
TEST(LightTracer, InsideBeyondTheCriticalAngleOnlyReflects)
{
    Body b(2.4);
    DIRECTED_RAY ray(DEVORU(0, 0, 0), DEVORU(kSin30, 0, kCos30), 5.89e-7, 1.0);
    Lists out;
    EXPECT_EQ(1, ray.trace(b.body, out.refracted, out.reflected, out.drawn));
    EXPECT_TRUE(out.refracted.isEmpty());
    ASSERT_EQ(1, out.reflected.count());
    // Compared exactly, because total reflection has to hand on the whole intensity and not a
    // Fresnel share that rounds to 1.
    EXPECT_EQ(1.0, out.reflected.at(0)->intensity());
    EXPECT_NEAR(kSin30, out.reflected.at(0)->direction().x, 1e-12);
    EXPECT_NEAR(-kCos30, out.reflected.at(0)->direction().z, 1e-12);
}

// Entering from outside divides the sine by the index: 0.5 / 1.5 = 0.3333 becomes the x of the
// refracted unit direction. The ray starts at x = -1 so that it meets the top face well inside its
// edges, at about x = 0.155.
TEST(LightTracer, RefractionFollowsSnellAndEnergyIsKept)
{
    Body b(1.5);
    DIRECTED_RAY ray(DEVORU(-1, 0, 3), DEVORU(kSin30, 0, -kCos30), 5.89e-7, 1.0);
    Lists out;
    ASSERT_EQ(1, ray.trace(b.body, out.refracted, out.reflected, out.drawn));
    ASSERT_EQ(1, out.refracted.count());
    EXPECT_NEAR(kSin30 / 1.5, out.refracted.at(0)->direction().x, 1e-12);
    EXPECT_NEAR(1.0, out.refracted.at(0)->intensity() + out.reflected.at(0)->intensity(), 1e-12);
}

// A ray that starts on a face must not hit that same face again, or a reflected ray would stop
// where it was born. The third case shows that only the near hit is skipped: the top at distance 0
// is passed over and the bottom at distance 2 is found.
TEST(LightTracer, AHitAtItsOwnOriginIsIgnored)
{
    Body b(2.4);
    struct Case {
        DEVORU origin, direction;
        // Serves both as the expected return value of trace and as the choice of checks below; z
        // has a meaning only where this is 1.
        int hit;
        double z;
    } cases[] = {
        {DEVORU(0, 0, 1), DEVORU(0, 0, 1), 0, 0},                // leaves from the top
        {DEVORU(0, 0, 1 - 1e-7), DEVORU(0, 0, 1), 0, 0},         // t below 1e-6
        {DEVORU(0, 0, 1), DEVORU(0, 0, -1), 1, -1},              // across to the bottom
        {DEVORU(5, 0, 5), DEVORU(0, 0, -1), 0, 0},               // beside the cube
    };
    for (const Case& c : cases) {
        DIRECTED_RAY ray(c.origin, c.direction, 5.89e-7, 1.0);
        Lists out;
        EXPECT_EQ(c.hit, ray.trace(b.body, out.refracted, out.reflected, out.drawn)) << c.origin.z;
        // A miss is drawn too: the ray goes into the list still directed, without an end, so the
        // count is 1 in every case.
        ASSERT_EQ(1, out.drawn.count());
        EXPECT_EQ(c.hit ? 0 : 1, out.drawn.at(0)->isDirected());
        if (c.hit) {
            EXPECT_NEAR(c.z, out.drawn.at(0)->end().z, 1e-12);
        }
    }
}

int gDeleted = 0;
// Counts destructions through the base class pointer, which works because the destructor is
// virtual. It shows who deletes the rays without looking into the tracer.
struct COUNTED_RAY : DIRECTED_RAY {
    using DIRECTED_RAY::DIRECTED_RAY;
    ~COUNTED_RAY() override { ++gDeleted; }
};

TEST(LightTracer, GenerationsZeroDrawsNothingAndDeletesTheStartRays)
{
    Body b(2.4);
    RAY_LIST start, drawn;
    start.add(new COUNTED_RAY(DEVORU(0, 0, 5), DEVORU(0, 0, -1), 5.89e-7, 1.0));
    start.add(new COUNTED_RAY(DEVORU(0, 0, 5), DEVORU(0, 0, -1), 5.89e-7, 1.0));
    // Reset after the rays are made and just before the call, so that the count covers this call
    // alone.
    gDeleted = 0;
    // TraceRays takes over the start rays even when it has no generation to trace: it deletes them
    // and leaves the list empty, so the caller must not free them again.
    TraceRays(b.body, start, drawn, 0, 0.01);
    EXPECT_EQ(2, gDeleted);
    EXPECT_TRUE(start.isEmpty());
    EXPECT_TRUE(drawn.isEmpty());
}

// The entry ray splits into 0.172 reflected and 0.828 refracted. The second generation draws both,
// 1 + 2 = 3 pieces, unless the threshold 0.5 drops the weaker one. In the third the inner ray
// splits at the bottom into about 0.686 and 0.142, both above 0.01, which makes 5; the ray
// reflected at the entry has left the stone and adds nothing more.
TEST(LightTracer, EachGenerationTracesTheRaysOfTheLast)
{
    Body b(2.417);
    const struct {
        int generations;
        double threshold;
        int drawn;
    } cases[] = {
        {1, 0.01, 1},  // the piece to the top
        {2, 0.01, 3},  // + the reflection away, the piece to the bottom
        {2, 0.5, 2},   // the weak reflection is dropped untraced
        {3, 0.01, 5},  // + the way out below and the inner reflection up
    };
    for (const auto& c : cases) {
        RAY_LIST start, drawn;
        start.add(new DIRECTED_RAY(DEVORU(0, 0, 5), DEVORU(0, 0, -1), 5.89e-7, 1.0));
        TraceRays(b.body, start, drawn, c.generations, c.threshold);
        EXPECT_TRUE(start.isEmpty());
        EXPECT_EQ(c.drawn, drawn.count()) << c.generations << " " << c.threshold;
        // The drawn rays belong to the caller, unlike the start rays, which the tracer has already
        // used up.
        drawn.deleteAll();
    }
}

// Kind 1 is a straight line between 2.465 at 3.97e-7 and 2.402 at 6.87e-7. At 5.89e-7 that gives
// 2.402 + 0.063 * 0.98 / 2.9 = 2.4232897. A kind without a dispersion gives null, which callers
// have to expect.
TEST(Dispersion, Variants)
{
    std::unique_ptr<DISPERSION> constant(MakeDispersion(0));
    std::unique_ptr<DISPERSION> diamond(MakeDispersion(1));
    ASSERT_TRUE(constant && diamond);
    EXPECT_EQ(nullptr, MakeDispersion(2));
    EXPECT_EQ(1.0, constant->index(5.89e-7));
    EXPECT_NEAR(2.4232897, diamond->index(5.89e-7), 1e-7);
    EXPECT_NEAR(2.465, diamond->index(3.97e-7), 1e-12);
    EXPECT_NEAR(2.402, diamond->index(6.87e-7), 1e-12);
    // The points are given with the longer wavelength first, so the interpolation may not rely on
    // ascending order.
    const LINEAR_DISPERSION line(6.87e-7, 2.0, 3.97e-7, 3.0);
    EXPECT_NEAR(2.5, line.index((6.87e-7 + 3.97e-7) / 2), 1e-12);
}

// ---- the light ----------------------------------------------------------------

std::vector<DEVORU> Origins(const FINE_LIGHT& light)
{
    std::vector<DEVORU> out;
    for (const LIGHT_RAY* ray : light.drawn)
        out.push_back(ray->origin());
    return out;
}

// The registry makes a light with its defaults; the process's entries
// come back afterwards.
TEST(FineLight, TheTypeRegistryMakesALight)
{
    // A copy of one registry entry. The name is kept as a string of its own, so it stays valid
    // once the registry has been cleared.
    struct Kept {
        OBJECT_FACTORY factory;
        int code;
        std::string name;
        int flags;
        int version;
    };
    std::vector<Kept> kept;
    // The versions are looked up in the program's table by type code and are 0 when there is no
    // table.
    const KavemVersionObject* versions = GetProgramVersions();
    for (int i = 0; i < ObjectTypeCount(); ++i)
        if (const TYPE_ENTRY* e = ObjectTypeEntry(i))
            kept.push_back({e->factory, e->code, e->getName() ? e->getName() : "", e->flags,
                            versions ? versions->getVersion(e->code) : 0});
    ClearObjectTypes();
    RegisterFineLightType();
    EXPECT_STREQ("Light", GetTypeName(FINE_LIGHT_TYPE));
    // The object has to be made between the two clears, while the light's type is the one
    // registered.
    std::unique_ptr<OBJECT> made(CreateObjectOfType(FINE_LIGHT_TYPE));
    ClearObjectTypes();
    for (const Kept& k : kept)
        RegisterObjectTypeEx(k.factory, k.code, k.name.c_str(), k.version, k.flags);
    // The first check that can end the test comes after the registry is restored; an earlier exit
    // would leave later tests without their types.
    ASSERT_EQ(1, IsFineLight(made.get()));
    auto* light = static_cast<FINE_LIGHT*>(made.get());
    EXPECT_STREQ("Light", light->getName());
    EXPECT_STREQ("FINE_LIGHT", light->getTypeName());
    EXPECT_EQ(128u, light->colourMask);
    EXPECT_EQ(1.0, light->size);
    EXPECT_EQ(1.0, light->step);
    EXPECT_EQ(1, light->dispersionKind);
}

// The side of 0.5 reaches 0.25 to either side of the centre, so with a step of 0.2 the positions
// are -0.2, 0 and 0.2. Two set bits in the mask give two wavelengths, hence 3 * 3 * 2 = 18 rays,
// with x varying slowest and the wavelength fastest.
TEST(FineLight, TheBundleOfStartRays)
{
    FINE_LIGHT light;
    light.size = 0.5;
    light.step = 0.2;
    light.colourMask = 0x5;
    light.compute();
    ASSERT_EQ(18, light.drawn.count());
    const double at[] = {-0.2, 0, 0.2};
    int r = 0;
    for (double x : at)
        for (double y : at)
            for (double w : {6.87e-7, 5.89e-7}) {
                const LIGHT_RAY* ray = light.drawn.at(r++);
                EXPECT_NEAR(x, ray->origin().x, 1e-12);
                EXPECT_NEAR(y, ray->origin().y, 1e-12);
                EXPECT_EQ(1, ray->isDirected());
                EXPECT_EQ(1.0, ray->direction().z);
                EXPECT_DOUBLE_EQ(w, ray->wavelength());
            }
    // A size of 0 still gives one ray, at the centre. The count of 1 also shows that compute
    // replaces the earlier 18 rays instead of adding to them.
    light.size = 0;
    light.colourMask = 128;
    light.placement.shift = DEVORU(1, 2, 3);
    light.compute();
    ASSERT_EQ(1, light.drawn.count());
    EXPECT_EQ(DEVORU(1, 2, 3).x, light.drawn.at(0)->origin().x);
    EXPECT_EQ(3.0, light.drawn.at(0)->origin().z);
    light.colourMask = 0;
    light.compute();
    EXPECT_TRUE(light.drawn.isEmpty());
}

// 1000 / 0.001 asks for a million positions a side. The empty colour mask keeps the test cheap:
// the cap is still reported, but no rays are made.
TEST(FineLight, AHugeBundleIsCappedAndSaysSo)
{
    const PRINT_FUNCTION saved = GetPrintFunction();
    SetPrintFunction(&vt_test::CapturePrint);
    vt_test::CapturedPrint().clear();
    FINE_LIGHT light;
    light.size = 1000;
    light.step = 0.001;
    light.colourMask = 0;
    light.compute();
    // The print function is global to the process, so it is put back before the result is checked.
    SetPrintFunction(saved);
    EXPECT_EQ("Too many light rays: 1000000 a side, 1000 used\n", vt_test::CapturedPrint());
}

// The figure stands at z = 2 and the light at z = -5, so in the figure's coordinates the ray
// starts at -5 - 2 = -7 and meets the cube's bottom at -1. The drawn pieces are in those
// coordinates, not in the scene's.
TEST(FineLight, RaysGoThroughTheLinkedFigureInItsCoordinates)
{
    auto* figure = new POLYHEDRON_ENTRY(vt_test::MakeCube());
    figure->placed->placement.shift = DEVORU(0, 0, 2);
    FINE_LIGHT light;
    light.size = 0;
    light.placement.shift = DEVORU(0, 0, -5);
    light.figure.set(figure);
    light.generations = 1;
    light.compute();
    EXPECT_TRUE(light.startRays.isEmpty());
    ASSERT_EQ(1, light.drawn.count());
    const LIGHT_RAY* piece = light.drawn.at(0);
    EXPECT_EQ(0, piece->isDirected());
    EXPECT_NEAR(-7.0, piece->origin().z, 1e-12);
    EXPECT_NEAR(-1.0, piece->end().z, 1e-12);
    light.generations = 100;
    light.compute();
    EXPECT_GT(light.drawn.count(), 3);
    // The light outlives the figure in this test, so its link is cleared while the figure still
    // exists. The same order holds at the end of the round trip test.
    light.figure.set(nullptr);
    delete figure;
}

TEST(FineLight, RecordRoundTripsAndTheRestComesBackAsDefaults)
{
    auto* figure = new POLYHEDRON_ENTRY(vt_test::MakeCube());
    FINE_LIGHT light;
    light.setName("Beam");
    SPIN turn;
    // Four halves make a unit quaternion, and 0.5 is exact in binary, so the value read back can
    // be compared without a tolerance.
    turn.w = turn.x = turn.y = turn.z = 0.5;
    light.placement = BASIS(turn, DEVORU(1, 2, 3), 2.0, 5);
    light.figure.set(figure);
    light.colourMask = 0x83;
    light.size = 0.5;
    light.step = 0.25;
    light.wavelength = 5e-7;
    light.generations = 7;
    light.threshold = 0.5;
    light.dispersionKind = 0;
    RefStream stream;
    const int size = light.getSize(stream);
    light.write(stream);
    // getSize must agree with what write produces, byte for byte.
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    FINE_LIGHT copy;
    // Read from the same stream that was written, because the figure's reference can be resolved
    // only through that stream's table.
    copy.read(stream);
    EXPECT_EQ(stream.size(), stream.readPosition());
    EXPECT_STREQ("Beam", copy.getName());
    EXPECT_EQ(5, copy.placement.flags);
    EXPECT_EQ(2.0, copy.placement.scale);
    EXPECT_EQ(3.0, copy.placement.shift.z);
    EXPECT_EQ(0.5, copy.placement.spin.w);
    EXPECT_EQ(figure, copy.figure.get());
    EXPECT_EQ(0x83u, copy.colourMask);
    EXPECT_EQ(0.5, copy.size);
    EXPECT_EQ(0.25, copy.step);
    // From here on the values are defaults, not the ones set above: wavelength, generations,
    // threshold and dispersion kind are not part of the record. Adding one of them would change
    // its layout.
    EXPECT_EQ(6.87e-7, copy.wavelength);
    EXPECT_EQ(100, copy.generations);
    EXPECT_EQ(0.01, copy.threshold);
    EXPECT_EQ(1, copy.dispersionKind);
    // A fresh stream numbers its references from 1 again, so an equal light has to give equal
    // bytes, the reference included.
    RefStream again;
    copy.write(again);
    ASSERT_EQ(stream.size(), again.size());
    EXPECT_EQ(0, std::memcmp(stream.data(), again.data(), stream.size()));
    light.figure.set(nullptr);
    copy.figure.set(nullptr);
    delete figure;
}

TEST(FineLight, ATruncatedRecordThrowsAndChangesNothing)
{
    RefStream full;
    FINE_LIGHT written;
    written.setName("written");
    // Both values differ from those of the light that reads, so a read that stored some fields
    // before failing would show.
    written.size = 9;
    written.write(full);
    FINE_LIGHT light;
    light.setName("kept");
    // The cuts fall at several depths of the record, and the last one lacks a single byte. Even
    // then nothing may be taken over, so the fields must be stored after the whole record has been
    // read.
    for (size_t cut : {size_t(2), size_t(12), size_t(50), full.size() - 1}) {
        RefStream part;
        part.write(full.data(), static_cast<int>(cut));
        EXPECT_ANY_THROW(light.read(part)) << cut;
        EXPECT_STREQ("kept", light.getName());
        EXPECT_EQ(1.0, light.size);
    }
}

}  // namespace fine_light_test
