#pragma once
// A GemCad design: tiers of facets, each tier with one elevation and one
// distance, each facet at one position of the faceting machine's index gear;
// the gear, the symmetry, the refractive index and the heading and foot
// lines of the design file. Copies are deep.
//
// The user diamond's cut record keeps the seven scalar fields as a 34-byte
// header, little-endian without padding: version (f64), gear (i32),
// reverse (u8), indexOffset (f64), symmetry (i32), mirror (u8),
// refractiveIndex (f64).

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <numbers>
#include <string>
#include <vector>

class STREAM;

struct GEMCAD_FACET {
    double index = 0;  // position on the index gear, not necessarily whole
    std::string name;  // one word, may be empty
};

struct GEMCAD_TIER {
    // Radians: angle of the outward facet normals above the girdle plane
    // (pi/2 a table, 0 girdle facets, negative the pavilion).
    double elevation = std::numbers::pi / 2;
    double distance = 1.0;  // of every facet plane from the origin
    std::string instructions;
    std::vector<GEMCAD_FACET> facets;
};

class KAVEM_API GEMCAD_DESIGN {
public:
    enum : int { HEADER_SIZE = 34 };

    double version() const { return version_; }
    void setVersion(double value) { version_ = value; }
    // Teeth of the index gear: a full turn is gear index steps.
    int gear() const { return gear_; }
    void setGear(int value) { gear_ = value; }
    // The index runs the other way round.
    bool reverse() const { return reverse_; }
    void setReverse(bool value) { reverse_ = value; }
    // The index value at azimuth 0.
    double indexOffset() const { return indexOffset_; }
    void setIndexOffset(double value) { indexOffset_ = value; }
    int symmetry() const { return symmetry_; }
    void setSymmetry(int value) { symmetry_ = value; }
    bool mirror() const { return mirror_; }
    void setMirror(bool value) { mirror_ = value; }
    double refractiveIndex() const { return refractiveIndex_; }
    void setRefractiveIndex(double value) { refractiveIndex_ = value; }

    std::vector<std::string> headings() const { return headings_; }
    void setHeadings(std::vector<std::string> lines) { headings_ = std::move(lines); }
    std::vector<std::string> footnotes() const { return footnotes_; }
    void setFootnotes(std::vector<std::string> lines) { footnotes_ = std::move(lines); }

    std::vector<GEMCAD_TIER>& tiers() { return tiers_; }
    const std::vector<GEMCAD_TIER>& tiers() const { return tiers_; }

    // The stored header of the scalar fields; a short read throws the
    // stream error with the design unchanged. A reverse or mirror byte
    // other than 0 reads as set.
    void writeHeader(STREAM& stream) const;
    void readHeader(STREAM& stream);
    static int headerSize() { return HEADER_SIZE; }

    // Radians of a gear index: the index less indexOffset taken into
    // [0, gear), negated when reverse.
    double indexToAzimuth(double index) const;
    // The gear index of an azimuth, in [0, gear).
    double azimuthToIndex(double azimuth) const;
    // The plane of a facet in the design's frame (table towards +z): unit
    // normal (cos A cos phi, cos A sin phi, sin A), offset -distance. An
    // index outside the tiers or facets gives the all-zero plane.
    PLANE facetPlane(int tier, int facet) const;

private:
    double version_ = 5.0;
    int gear_ = 360;
    bool reverse_ = false;
    double indexOffset_ = 0.0;
    int symmetry_ = 1;
    bool mirror_ = false;
    double refractiveIndex_ = 2.418;
    std::vector<std::string> headings_;
    std::vector<std::string> footnotes_;
    std::vector<GEMCAD_TIER> tiers_;
};
