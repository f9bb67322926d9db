#include "Diamond/UserDiamond/GemCadDesign.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/Stream.h"

#include <cmath>

void GEMCAD_DESIGN::writeHeader(STREAM& stream) const
{
    unsigned char b[HEADER_SIZE];
    StoreLEDouble(b, version_);
    StoreLE32(b + 8, static_cast<uint32_t>(gear_));
    b[12] = reverse_ ? 1 : 0;
    StoreLEDouble(b + 13, indexOffset_);
    StoreLE32(b + 21, static_cast<uint32_t>(symmetry_));
    b[25] = mirror_ ? 1 : 0;
    StoreLEDouble(b + 26, refractiveIndex_);
    stream.write(b, HEADER_SIZE);
}

void GEMCAD_DESIGN::readHeader(STREAM& stream)
{
    unsigned char b[HEADER_SIZE];
    stream.read(b, HEADER_SIZE);
    version_ = LoadLEDouble(b);
    gear_ = static_cast<int32_t>(LoadLE32(b + 8));
    reverse_ = b[12] != 0;
    indexOffset_ = LoadLEDouble(b + 13);
    symmetry_ = static_cast<int32_t>(LoadLE32(b + 21));
    mirror_ = b[25] != 0;
    refractiveIndex_ = LoadLEDouble(b + 26);
}

double GEMCAD_DESIGN::indexToAzimuth(double index) const
{
    const double gear = gear_;
    double c = std::fmod(index - indexOffset_, gear);
    if (c < 0) {
        c += gear;
    }
    const double azimuth = 2 * std::numbers::pi * c / gear;
    return reverse_ ? -azimuth : azimuth;
}

double GEMCAD_DESIGN::azimuthToIndex(double azimuth) const
{
    const double gear = gear_;
    double steps = gear * azimuth / (2 * std::numbers::pi);
    if (reverse_) {
        steps = -steps;
    }
    double v = std::fmod(indexOffset_ + steps, gear);
    if (v < 0) {
        v += gear;
    }
    return v;
}

PLANE GEMCAD_DESIGN::facetPlane(int tier, int facet) const
{
    if (tier < 0 || static_cast<size_t>(tier) >= tiers_.size() || facet < 0 ||
        static_cast<size_t>(facet) >= tiers_[static_cast<size_t>(tier)].facets.size()) {
        return PLANE(DEVORU(0, 0, 0), 0);
    }
    const GEMCAD_TIER& t = tiers_[static_cast<size_t>(tier)];
    const double phi = indexToAzimuth(t.facets[static_cast<size_t>(facet)].index);
    const double a = t.elevation;
    return PLANE(DEVORU(std::cos(a) * std::cos(phi), std::cos(a) * std::sin(phi), std::sin(a)), -t.distance);
}
