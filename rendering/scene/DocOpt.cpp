/*
 * Keeps the rendering options in step with the scene, lighting and render body, and moves them to
 * and from three archive chunks. Storing gathers the current values into one string and writes it
 * in a single call; loading reads field by field and hands the values on through the document
 * pointer. Document, scene, lighting and body may each be null: defaults are then written, and
 * loaded values for that object are not passed on. Ray depths differ in that they live here and go
 * to the scene through ApplyRayDepths.
 */
#include "rendering/scene/DocOpt.h"

#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/diamond/Diamond.h"
#include "rendering/scene/SceneDoc.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/support/RecordFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace gemrender {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Reads fields of a chunk, never past its expected size.
class ChunkFields {
public:
    ChunkFields(Archive& a, uint32_t expected) : in_(a), expected_(expected) {}

    // The bound is tested first, so a field that would pass the expected size is refused without
    // touching the archive. With 220 expected and 216 consumed, an i32 still fits but an f64 does
    // not.
    bool bytes(void* out, uint32_t n) { return fits(n) && count(in_.bytes(out, n), n); }
    bool i32(int32_t& v) { return fits(4) && count(in_.i32(v), 4); }
    bool f64(double& v) { return fits(8) && count(in_.f64(v), 8); }
    uint32_t consumed() const { return consumed_; }

private:
    bool fits(uint32_t n) const { return consumed_ + n <= expected_; }
    // A short read counts the bytes it took: the archive ends there.
    bool count(bool ok, uint32_t n)
    {
        consumed_ += ok ? n : 0;
        return ok;
    }

    FieldReader in_;
    uint32_t expected_;
    uint32_t consumed_ = 0;
};

bool tagIs(Archive& a, const char* tag)
{
    char buf[4];
    return a.Read(buf, 4) == 4 && std::memcmp(buf, tag, 4) == 0;
}

}  // namespace

// --- View record ---------------------------------------------------------

ViewRecord::ViewRecord() : halfAngle(std::atan(32.5 / 1000.0)) {}

// Rounds to one decimal: the defaults give 2 * 0.0325 * 1000 = 65, then floor(650.5) / 10 = 65.0.
double ViewRecord::FieldSize() const { return std::floor(2 * std::tan(halfAngle) * distance * 10 + 0.5) / 10; }

void ViewRecord::SetDistanceKeepingField(double d)
{
    // The field must be measured before the distance changes. From the default 65 at 1000, a
    // distance of 500 stores atan(32.5 / 500), which again gives a field of 65.
    const double field = FieldSize();
    distance = d;
    halfAngle = std::atan(field / 2 / distance);
}

// --- Options -------------------------------------------------------------

CDocOpt::CDocOpt() { ResetRayDepths(4); }

int CDocOpt::DiamondKind(int32_t typeCode)
{
    if (typeCode == 256 || typeCode == 268)
        return 0;
    return typeCode == 416 ? 2 : 1;
}

int CDocOpt::CurrentKind() const
{
    return DiamondKind(document && document->diamond ? document->diamond->getType() : 0);
}

void CDocOpt::ResetRayDepths(int kind)
{
    if (kind >= 0 && kind <= 2) {
        rayDepths[kind] = RayDepths{};
    } else if (kind == 3) {
        rayDepths[CurrentKind()] = RayDepths{};
    } else if (kind == 4) {
        for (RayDepths& pair : rayDepths)
            pair = RayDepths{};
        furtherA = 2;
        furtherB = 4;
    }
}

void CDocOpt::ApplyRayDepths()
{
    // Resetting or loading the pairs leaves the scene's depths as they were, so this has to run
    // afterwards, and again when the diamond's kind changes.
    Scene* scene = document ? document->GetScene() : nullptr;
    if (!scene)
        return;
    const RayDepths& pair = rayDepths[CurrentKind()];
    scene->SetFirstDepth(uint32_t(pair.reflectionLevels));
    scene->SetLastDepth(pair.maxBounces);
}

int CDocOpt::SerializeSimulation(Archive& archive, uint32_t expectedSize)
{
    return archive.IsLoading() ? readSimulation(archive, expectedSize) : writeSimulation(archive);
}

// Order and widths must match what readSimulation expects of version 6. Fields with no scene or
// body behind them are written as defaults rather than left out, so the chunk stays at 220 bytes:
// 8 of tag, 24 of depths, then 60, 8, 12, 16, 12 and 80 for what versions 1 to 6 each add.
int CDocOpt::writeSimulation(Archive& archive)
{
    Scene1* scene = document ? document->GetScene1() : nullptr;
    RenderBody* body = document ? document->renderBody : nullptr;
    std::string out = "Simulat6";
    for (const RayDepths& pair : rayDepths) {
        putU32(out, uint32_t(pair.reflectionLevels));
        putU32(out, uint32_t(pair.maxBounces));
    }
    putU32(out, scene ? scene->GetIlluminant() : 0);
    const double* record = scene ? scene->GetApertureRecord() : nullptr;
    putU32(out, record ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        putF64(out, record ? record[i] : 0.0);
    putU32(out, body && body->FacingOnly() ? 1 : 0);
    putF64(out, body ? body->FacingWeight() : 0.0);
    putF64(out, body ? body->SideWeight() : 0.0);
    putU32(out, scene ? scene->GetSpectralResolution() : 0);
    putU32(out, scene ? scene->GetNoDispersion() : 0);
    putU32(out, 0);
    putF64(out, 0.0);
    putU32(out, scene ? scene->GetOptionB() : 0);
    putU32(out, scene && (scene->GetChannelMode() & 4) ? 1 : 0);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, scene ? uint32_t(scene->GetOutputMode()) : 0);
    putF64(out, scene ? scene->GetAdaptation() : 0.0);
    putU32(out, scene ? scene->GetSettingC() : 0);
    putU32(out, scene ? scene->GetSettingE() : 0);
    for (int i = 0; i < 6; ++i)
        putU32(out, scene ? scene->GetSettingBlock()[i] : 0);
    putU32(out, 0);
    const float minusOne = -1.0f;
    uint32_t bits;
    std::memcpy(&bits, &minusOne, 4);
    putU32(out, bits);
    for (int i = 0; i < 10; ++i)
        putU32(out, 0);
    archive.Write(out);
    return int(out.size());
}

// Apart from the depths, fields take effect as they are read, so a chunk that breaks off leaves
// the earlier ones applied.
int CDocOpt::readSimulation(Archive& archive, uint32_t expectedSize)
{
    Scene1* scene = document ? document->GetScene1() : nullptr;
    RenderBody* body = document ? document->renderBody : nullptr;
    ChunkFields in(archive, expectedSize);
    // Reads the fields of version v in order; false at the first that is
    // not there (or would pass the expected size).
    auto readFields = [&] {
        char tag[8];
        // Seven characters are compared; the eighth is the version digit. A '7' is taken as 6,
        // while a character below '0' goes negative and ends the read after the tag.
        if (!in.bytes(tag, 8) || std::memcmp(tag, "Simulat", 7) != 0)
            return false;
        // A newer version reads as the newest known.
        const int v = std::min(tag[7] - '0', 6);
        bool reservedPairRead = false;
        if (v < 0)
            return true;
        // All six depths are read before any is stored, so a chunk cut short here keeps the old
        // pairs. Kind k takes words 2k and 2k + 1.
        int32_t depths[6];
        for (int32_t& d : depths)
            if (!in.i32(d))
                return false;
        for (int k = 0; k < 3; ++k)
            rayDepths[k] = RayDepths{depths[2 * k], depths[2 * k + 1]};
        if (v >= 1) {
            int32_t illuminant, present, facing;
            double record[4], facingWeight, sideWeight;
            if (!in.i32(illuminant))
                return false;
            if (scene)
                scene->SetIlluminant(uint32_t(ClampSpectrumType(illuminant)));
            if (!in.i32(present))
                return false;
            // The four values are in the chunk even when the present flag is 0; they must be read
            // to reach the fields behind them.
            for (double& r : record)
                if (!in.f64(r))
                    return false;
            if (present) {
                // The scene gets the address of the member, since the local record is gone when
                // this block ends.
                std::memcpy(aperture, record, sizeof aperture);
                if (scene)
                    scene->SetApertureRecord(aperture);
            } else if (scene) {
                scene->SetApertureRecord(nullptr);
            }
            if (!in.i32(facing))
                return false;
            if (body) {
                // The reset has to come before the new values. A weight within 1e-6 of zero is not
                // passed on below, so the body then keeps what it has after the reset.
                body->ResetSideRecords();
                body->SetFacingOnly(facing != 0);
            }
            if (!in.f64(facingWeight))
                return false;
            if (body && std::fabs(facingWeight) > 1e-6)
                body->SetFacingWeight(facingWeight);
            if (!in.f64(sideWeight))
                return false;
            if (body && std::fabs(sideWeight) > 1e-6)
                body->SetSideWeight(sideWeight);
        }
        if (v >= 2) {
            int32_t resolution, constantIndex;
            if (!in.i32(resolution))
                return false;
            if (scene)
                scene->SetSpectralResolution(uint32_t(resolution));
            if (!in.i32(constantIndex))
                return false;
            if (scene)
                scene->SetNoDispersion(constantIndex ? 1 : 0);
        }
        if (v >= 3) {
            int32_t reservedWord;
            double reservedValue;
            if (!in.i32(reservedWord) || !in.f64(reservedValue))
                return false;
            reservedPairRead = true;
        }
        if (v >= 4) {
            int32_t skipSurface, pathEvaluation, reserved[2];
            if (!in.i32(skipSurface))
                return false;
            if (scene)
                scene->SetOptionB(skipSurface ? 1 : 0);
            if (!in.i32(pathEvaluation))
                return false;
            // Only the bit of value 4 changes: mode 3 becomes 7 when the flag is set, and 7
            // becomes 3 when it is clear.
            if (scene)
                scene->SetChannelMode(pathEvaluation ? scene->GetChannelMode() | 4 : scene->GetChannelMode() & ~4);
            if (!in.i32(reserved[0]) || !in.i32(reserved[1]))
                return false;
        }
        if (v >= 5) {
            int32_t mode;
            double degree;
            if (!in.i32(mode))
                return false;
            if (scene)
                scene->SetOutputMode(mode);
            if (!in.f64(degree))
                return false;
            if (scene) {
                scene->SetAdaptation(degree);
                // The illuminant came with the version 1 fields, before this adaptation was read,
                // so it is handed over again after it.
                scene->SetIlluminant(scene->GetIlluminant());
            }
        }
        if (v >= 6) {
            int32_t valueA, valueB, block[6], reserved[12];
            if (!in.i32(valueA))
                return false;
            if (scene)
                scene->SetSettingC(uint32_t(valueA));
            if (!in.i32(valueB))
                return false;
            if (scene)
                scene->SetSettingE(uint32_t(valueB));
            for (int32_t& b : block)
                if (!in.i32(b))
                    return false;
            if (scene) {
                uint32_t words[6];
                std::memcpy(words, block, sizeof words);
                scene->SetSettingBlock(words);
            }
            for (int32_t& r : reserved)
                if (!in.i32(r))
                    return false;
        }
        // Defaults of what an older version lacks.
        if (scene && v < 4)
            scene->SetSettingD(0);
        if (scene && v < 5) {
            scene->SetOutputMode(0);
            scene->SetAdaptation(0.95);
            scene->SetIlluminant(scene->GetIlluminant());
        }
        if (body && (reservedPairRead || v < 3))
            body->SetTypedSetting(0, 0.0);
        return true;
    };
    readFields();
    // Success means that the fields used up the whole expected size; the answer of readFields is
    // not consulted. A version 2 chunk takes 8 + 24 + 60 + 8 = 100 bytes, so it gives 1 when 100
    // is expected. With 220 expected its values are applied all the same, but 120 bytes are
    // skipped and 0 comes back.
    if (in.consumed() == expectedSize)
        return 1;
    archive.Skip(expectedSize - in.consumed());
    return 0;
}

int CDocOpt::SerializeObserver(Archive& archive)
{
    TestLight* lighting = document ? document->GetLighting() : nullptr;
    if (archive.IsStoring()) {
        viewingDistance = view.distance;
        const double r = lighting ? lighting->GetFlaggedLightValue() : 0;
        const double d = lighting ? lighting->ObserverDistance() : 0;
        // The sine is radius over distance: 75 at 600 gives asin(0.125), about 7.18 degrees, and
        // loading turns that back into 600. A radius that reaches the distance gives 90, and so
        // does missing lighting, where 0 < 0 fails and nothing is divided.
        observerAngle = r < d ? std::asin(r / d) / kDegree : 90.0;
        observerSize = 2 * r;
        std::string out = "Obsrver0";
        putF64(out, observerSize);
        putF64(out, observerAngle);
        putF64(out, viewingDistance);
        archive.Write(out);
        return int(out.size());
    }
    if (!tagIs(archive, "Obsr") || !tagIs(archive, "ver0"))
        return 0;
    FieldReader in(archive);
    double size, angle, distance;
    // Nothing is changed until all three values are in, so a short chunk leaves members, lighting
    // and view alone.
    if (!in.f64(size) || !in.f64(angle) || !in.f64(distance))
        return 0;
    observerSize = size;
    observerAngle = angle;
    viewingDistance = distance;
    const double r = size / 2;
    const double sine = std::sin(angle * kDegree);
    // A sine of 0 or below has no distance: the default one then.
    const double d = r > 0 && sine > 0 ? r / sine : 600.0;
    if (lighting) {
        lighting->SetObserverDistance(d);
        lighting->SetObserverRadius(r);
    }
    view.SetDistanceKeepingField(distance);
    return 1;
}

// The gamma lives in the scene, not here: without a scene, 1 / 2.2 is stored, and a loaded value
// is read, dropped and still answered with 1.
int CDocOpt::SerializeMonitor(Archive& archive)
{
    Scene* scene = document ? document->GetScene() : nullptr;
    if (archive.IsStoring()) {
        std::string out = "Monitor0";
        putF64(out, scene ? scene->GetGamma() : 1 / 2.2);
        archive.Write(out);
        return int(out.size());
    }
    if (!tagIs(archive, "Moni") || !tagIs(archive, "tor0"))
        return 0;
    double gamma;
    if (!FieldReader(archive).f64(gamma))
        return 0;
    if (scene)
        scene->SetGamma(gamma);
    return 1;
}

int CDocOpt::SetObserver(double size, double observerDistance, double viewingDistance_)
{
    if (TestLight* lighting = document ? document->GetLighting() : nullptr) {
        lighting->SetObserverDistance(observerDistance);
        lighting->SetObserverRadius(size / 2);
    }
    view.SetDistanceKeepingField(viewingDistance_);
    observerSize = size;
    return 1;
}

}  // namespace gemrender
