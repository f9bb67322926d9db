/*
 * Reads and writes the line-based text form of a light scene: an identifying line with a version,
 * a header, one line per source and, from version 3 on, one for the flare. Reading accepts
 * versions 1 to 4 and converts the angles of older ones to distances and radii; writing produces
 * version 4. The number of header fields found, rather than the version, decides between edge
 * width and slope and whether the observer is given or derived. A missing or short line, or a
 * count above its limit, yields null instead of a partial scene.
 */
#include "gemrender/lighting/LightingText.h"

#include "gemrender/support/TextNumbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

namespace rendering {

using gemrender::Archive;
using gemrender::TestLight;

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// scanf over one line: each field taken in turn until one does not match.
class LineFields {
public:
    explicit LineFields(std::string_view line) : rest_(line) {}
    LineFields& i(int& v) { return take(v); }
    LineFields& d(double& v) { return take(v); }
    int count() const { return count_; }

private:
    template <typename T>
    LineFields& take(T& v)
    {
        // Stopping is permanent, so count is the number of leading fields that matched, and fields
        // after the first mismatch keep the caller's defaults.
        if (!stopped_ && gemrender::TakeNumber(rest_, v))
            ++count_;
        else
            stopped_ = true;
        return *this;
    }

    std::string_view rest_;
    int count_ = 0;
    bool stopped_ = false;
};

struct Header {
    int count = 0;
    double offset = 0;
    double angle = 0;
    double background = 0;
    double scale = 1.0;
    int slope = 10;
    double observerRadius = 0;
    double observerDistance = 1000.0;
    double edgeWidth = 0;
    int fields = 0;
};

bool readHeader(Archive& archive, Header& h)
{
    std::string line;
    if (!archive.ReadLine(line))
        return false;
    h.fields = LineFields(line)
                   .i(h.count)
                   .d(h.offset)
                   .d(h.angle)
                   .d(h.background)
                   .d(h.scale)
                   .i(h.slope)
                   .d(h.observerRadius)
                   .d(h.observerDistance)
                   .d(h.edgeWidth)
                   .count();
    // Four fields are enough; the caller goes by the count to tell which later ones were given.
    return h.fields >= 4;
}

// One source line into source i; answers its distance, or nothing for a
// missing or short line.
std::optional<double> readSource(Archive& archive, int version, int i, TestLight& scene)
{
    std::string line;
    if (!archive.ReadLine(line))
        return std::nullopt;
    int flags = 0, type = 0;
    double intensity = 0, exponent = 0, azimuth = 0, elevation = 0, distance = 0, radius = 0;
    if (version >= 4) {
        if (LineFields(line).i(flags).i(type).d(intensity).d(exponent).d(azimuth).d(elevation).d(distance).d(radius).count() < 8)
            return std::nullopt;
    } else {
        double angle = 0;
        // Seven fields are tried but six suffice, so the type at the end may be missing.
        if (LineFields(line).i(flags).d(intensity).d(exponent).d(azimuth).d(elevation).d(angle).i(type).count() < 6)
            return std::nullopt;
        // Kept below 90 degrees, where the tangent blows up. The distance is made up from the
        // index and the radius follows from the angle: source 2 at 45 degrees gets 102 for both.
        angle = std::min(angle, 89.0);
        distance = 100.0 + i;
        radius = distance * std::tan(angle * kDegree);
    }
    scene.SetLightFlags(i, flags);
    scene.SetLightSpectrum(i, gemrender::ClampSpectrumType(type));
    scene.SetLightIntensity(i, intensity);
    scene.SetLightExponent(i, exponent);
    scene.SetLightAngles(i, azimuth, elevation);
    scene.SetLightDistance(i, distance);
    scene.SetLightRadius(i, radius);
    return distance;
}

bool readFlare(Archive& archive, int version, TestLight& scene)
{
    gemrender::Flare& flare = scene.GetFlare();
    if (version < 3) {
        // These versions have no flare line, so nothing is read from the archive and only the
        // flags are cleared.
        flare.flags = 0;
        flare.SetModified(true);
        return true;
    }
    std::string line;
    if (!archive.ReadLine(line))
        return false;
    int flags = 0, type = 0, count = 0;
    double intensity = 0, azimuth = 0, elevation = 0, distance = 0, radius = 0;
    if (version >= 4) {
        if (LineFields(line).i(flags).i(type).i(count).d(intensity).d(azimuth).d(elevation).d(distance).d(radius).count() < 8)
            return false;
    } else {
        double angle = 0;
        if (LineFields(line).i(flags).i(count).d(intensity).d(azimuth).d(elevation).d(angle).i(type).count() < 6)
            return false;
        // Here the radius is fixed and the distance follows: 45 degrees gives 100, a smaller angle
        // a larger distance.
        radius = 100.0;
        distance = 100.0 / std::tan(angle * kDegree);
    }
    // Checked before any field of the flare changes.
    if (count > kMaxFlareDiscs)
        return false;
    flare.flags = flags;
    scene.SetFlareSpectrum(gemrender::ClampSpectrumType(type));
    flare.intensity = intensity;
    flare.azimuth = azimuth;
    flare.elevation = elevation;
    flare.SetCount(count);
    flare.GenerateDirections(azimuth, elevation);
    flare.distance = distance;
    flare.SetRadius(radius);
    return true;
}

}  // namespace

std::unique_ptr<TestLight> ReadLightingText(int version, Archive& archive)
{
    if (version < 1 || version > 4)
        return nullptr;
    Header h;
    if (!readHeader(archive, h) || h.count > kMaxLightingSources)
        return nullptr;
    // At least 8 slots, whatever the count; those beyond it get their flags cleared below. A
    // negative count reads no source and clears every slot.
    auto scene = std::make_unique<TestLight>(std::max(h.count, 8));
    scene->UseBandSpectra();
    scene->SetOffset(h.offset);
    scene->SetBackground(h.background);
    scene->SetScale(h.scale);
    if (h.fields >= 9)
        scene->SetEdgeWidth(h.edgeWidth);
    else
        scene->SetEdgeSlope(h.slope);
    for (int i = std::max(h.count, 0); i < scene->LightCount(); ++i)
        scene->SetLightFlags(i, 0);
    double nearest = 10000.0;
    for (int i = 0; i < h.count; ++i) {
        const std::optional<double> distance = readSource(archive, version, i, *scene);
        if (!distance)
            return nullptr;
        nearest = std::min(nearest, *distance);
    }
    if (!readFlare(archive, version, *scene))
        return nullptr;
    if (h.fields < 7) {
        // Needs all sources read first. A nearest of 100 with an angle of 30 degrees gives
        // distance 90 and radius 45; without sources nearest stays 10000 and the distance is 600.
        h.observerDistance = nearest > 600.0 ? 600.0 : 0.9 * nearest;
        h.observerRadius = std::sin(h.angle * kDegree) * h.observerDistance;
    }
    scene->SetObserverDistance(h.observerDistance);
    scene->SetObserverRadius(h.observerRadius);
    return scene;
}

std::unique_ptr<TestLight> ReadLightingText(Archive& archive)
{
    std::string line;
    // The word takes 8 characters and the number starts at index 9, so 10 is the shortest usable
    // line.
    if (!archive.ReadLine(line) || line.size() < 10 || line.compare(0, 8, "lighting") != 0)
        return nullptr;
    std::string_view rest = std::string_view(line).substr(9);
    int version = 0;
    if (!gemrender::TakeNumber(rest, version))
        return nullptr;
    return ReadLightingText(version, archive);
}

int WriteLightingText(const TestLight& scene, Archive& archive)
{
    using gemrender::AppendFixed;
    using gemrender::AppendInt;
    std::string out = "lighting 4\n";
    const double radius = scene.GetFlaggedLightValue();
    const double distance = scene.ObserverDistance();
    // Inverse of the sine in the reader: radius 45 at distance 90 gives 30. A radius not below the
    // distance is written as 90, which keeps the ratio given to asin below 1.
    const double angle = radius < distance ? std::asin(radius / distance) / kDegree : 90.0;
    auto sep = [&out] { out += ' '; };
    AppendInt(out, scene.LightCount());
    for (double v : {scene.GetOffset(), angle, scene.Background(), scene.Scale()})
        sep(), AppendFixed(out, v);
    sep(), AppendInt(out, int(scene.EdgeSlope()));
    // With all nine fields written, the reader takes the edge width and ignores both slope and
    // angle.
    for (double v : {radius, distance, scene.EdgeWidth()})
        sep(), AppendFixed(out, v);
    out += '\n';
    for (int i = 0; i < scene.LightCount(); ++i) {
        const gemrender::Light& l = scene.GetLight(i);
        AppendInt(out, l.flags);
        sep(), AppendInt(out, l.type);
        for (double v : {l.intensity, l.exponent, l.azimuth, l.elevation, l.distance, l.radius})
            sep(), AppendFixed(out, v);
        out += '\n';
    }
    const gemrender::Flare& f = scene.GetFlare();
    AppendInt(out, f.flags);
    sep(), AppendInt(out, f.type);
    sep(), AppendInt(out, f.count);
    for (double v : {f.intensity, f.azimuth, f.elevation, f.distance, f.radius})
        sep(), AppendFixed(out, v);
    out += '\n';
    archive.Write(out);
    return int(out.size());
}

void SetBackgroundLight(TestLight* lighting, bool secondToLast, uint32_t grey, int attribute)
{
    if (!lighting)
        return;
    // The scene needs at least two slots for the second-to-last one; those from ReadLightingText
    // have at least 8.
    const int i = lighting->LightCount() - (secondToLast ? 2 : 1);
    lighting->SetLightSpectrum(i, gemrender::ClampSpectrumType(attribute));
    // Only the low byte sets the intensity: 0x80 gives 128 / 255, about 0.5.
    lighting->SetLightIntensity(i, (grey & 0xFF) / 255.0);
    lighting->SetLightAngles(i, 180.0, secondToLast ? 0.0 : 90.0);
    lighting->SetLightFlags(i, grey != 0 ? gemrender::LIGHT_ON : 0);
}

}  // namespace rendering
