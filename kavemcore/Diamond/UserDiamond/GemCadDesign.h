#pragma once
// A GemCad design: tiers of facets, each tier with one elevation and one
// distance, each facet at one position of the faceting machine's index gear;
// the gear, the symmetry, the refractive index and the heading and foot
// lines of the design file. Copies are deep.
//
// The ASCII design file (".asc"): the word "GemCad" and a version of 4 or
// more, then records chosen by the first letter of a word: H heading,
// F footnote, I refractive index, g gear and index offset, y symmetry and
// mirror, a tier (angle, distance, facets "index [n name]", optional
// "G instructions"); other records are passed over to the line end.
//
// The user diamond's cut record keeps the seven scalar fields as a 34-byte
// header, little-endian without padding: version (f64), gear (i32),
// reverse (u8), indexOffset (f64), symmetry (i32), mirror (u8),
// refractiveIndex (f64).

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

class CONFORM;
class POLYHEDRON;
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
    // The label heading a read appends, as the stone's name for an export:
    // each label becomes the name, or goes where the heading before it is
    // the name already or there is no name (so that an export read and
    // exported again gives the same headings).
    void nameLabel(const std::string& name);
    std::vector<std::string> footnotes() const { return footnotes_; }
    void setFootnotes(std::vector<std::string> lines) { footnotes_ = std::move(lines); }

    std::vector<GEMCAD_TIER>& tiers() { return tiers_; }
    const std::vector<GEMCAD_TIER>& tiers() const { return tiers_; }

    // Reads a design file: records are appended to the headings,
    // footnotes and tiers, scalar records overwrite their fields, and the
    // heading "IDS_BRENLOW_ASCII_LABEL" ends the headings. A UTF-8 byte
    // order mark may stand first, the gear's teeth may follow its letter
    // ("g96 0.0"), and a table or culet without an index is at index 0. False (design
    // unchanged) when the file cannot be read, is not a GemCad file or its
    // version is below 4, or a gear outside 1..MOST_GEAR or more than
    // MOST_FACETS facets or MOST_LINES heading or footnote lines; a
    // malformed record ends reading there, keeping what came before.
    // readError() then says why the design was refused.
    bool read(const char* path);
    // The same over a file's text.
    bool readText(const std::string& bytes);
    const std::string& readError() const { return readError_; }
    // Where the last read ended early at a malformed record ("line 4: a
    // tier without its angle, distance and a facet"); empty when it read
    // to the end.
    const std::string& readStop() const { return readStop_; }
    // The largest gear of the format, and the most facets and text lines a
    // design may hold.
    enum : int { MOST_GEAR = 65535, MOST_FACETS = 1024, MOST_LINES = 4096 };
    // The design as text, and written to a file through a temporary file
    // (false when it cannot be written; an old file then stays).
    std::string text() const;
    bool write(const char* path) const;
    // A new polyhedron (the caller's) bounded by the facet planes, turned
    // so that the table faces -z; repeated planes count once.
    POLYHEDRON* makePolyhedron() const;
    // The polyhedron of a design that is a whole stone, or null with why
    // set: a read that ended early at a malformed record, a facet plane
    // that is no number, or facets that bound no body or leave it open
    // (the body reaches the box the planes cut).
    POLYHEDRON* makeStone(std::string& why) const;
    // Replaces the tiers by those of the polyhedron's sides, mapped by the
    // placement (none: as they stand) and turned into the design's frame
    // (the engine's -z is the design's +z, as makePolyhedron turns the
    // other way): tiers by falling elevation (and distance), facets by
    // rising index, named by the side's name up to its first blank. A new
    // tier with the elevation and facet indices of an old one keeps the
    // old one's instructions.
    void setTiersFromPolyhedron(const POLYHEDRON* polyhedron, const std::vector<std::string>* names,
                                const CONFORM* placement);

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
    std::string readError_;
    std::string readStop_;
};
