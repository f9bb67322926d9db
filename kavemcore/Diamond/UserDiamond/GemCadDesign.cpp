#include "Diamond/UserDiamond/GemCadDesign.h"

#include "Diamond/UserDiamond/ConvexRebuilds.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/formats/AscRecords.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"
#include "glue_vc/Files.h"
#include "glue_vc/Text.h"
#include "Geometry/polyhedron/PlanePolyhedron.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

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

// ---------------------------------------------------------------------------
// The ASCII design file.

namespace {

constexpr double kToRadians = 0.017453292519943295;
constexpr double kToDegrees = 57.29577951308232;
constexpr const char* kLabel = "IDS_BRENLOW_ASCII_LABEL";
// A design file is a few kilobytes; anything far larger is not one.
constexpr size_t kMostFileBytes = size_t(16) << 20;
// Elevations within 0.01 degree and distances within 1e-4 are one tier.
constexpr double kSameElevation = 0.00017453292519943296;
constexpr double kSameDistance = 0.0001;
// Facet indices within this many gear steps are one position.
constexpr double kSameIndex = 1e-6;
// Where a body of the design planes still lies on the box they cut.
constexpr double kDesignBoxReach = 1000 - 1e-6;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Words, numbers and line rests of the file's text.
class DesignText {
public:
    // Read from start on.
    explicit DesignText(const std::string& text, size_t start = 0) : text_(text), pos_(start), counted_(start) {}

    bool atEnd()
    {
        skipBlanks();
        return pos_ >= text_.size();
    }
    // The next non-blank character, or 0 at the end.
    char peek()
    {
        skipBlanks();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    std::string word()
    {
        skipBlanks();
        const size_t start = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_])) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }
    // A finite decimal number; false (nothing taken) where none stands.
    bool number(double& value) { return scan(AscScanDouble, value); }
    bool integer(int& value) { return scan(AscScanInt, value); }
    // The line (from 1) that the next word starts on; the text is counted
    // once, from where the last call stood.
    size_t line()
    {
        skipBlanks();
        lines_ += static_cast<size_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(counted_),
                                                 text_.begin() + static_cast<std::ptrdiff_t>(pos_), '\n'));
        counted_ = pos_;
        return lines_;
    }
    // The rest of the current line, without its line end (returns before
    // it included).
    std::string restOfLine()
    {
        const size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '\n') {
            ++pos_;
        }
        size_t end = pos_;
        while (end > start && text_[end - 1] == '\r') {
            --end;
        }
        if (pos_ < text_.size()) {
            ++pos_;
        }
        return text_.substr(start, end - start);
    }

private:
    template <class T>
    bool scan(size_t (*reader)(std::string_view, T&), T& value)
    {
        skipBlanks();
        const size_t used = reader(std::string_view(text_).substr(pos_), value);
        pos_ += used;
        return used > 0;
    }

    void skipBlanks()
    {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) {
            ++pos_;
        }
    }

    const std::string& text_;
    size_t pos_ = 0;
    size_t counted_ = 0;  // line ends before it are in lines_
    size_t lines_ = 1;
};

// A tier of the design that the polyhedron's sides gave again: the same
// elevation and the same facet indices (their distance follows the size).
bool SameTier(const GEMCAD_TIER& a, const GEMCAD_TIER& b, int gear)
{
    if (!(std::fabs(a.elevation - b.elevation) < kSameElevation) || a.facets.size() != b.facets.size()) {
        return false;
    }
    // Positions on the gear, from just below 0 (a whole turn less one
    // that rounds to it) to just below a whole turn, in order.
    const auto positions = [gear](const GEMCAD_TIER& t) {
        std::vector<double> at;
        for (const GEMCAD_FACET& f : t.facets) {
            double p = gear > 0 ? std::fmod(f.index, gear) : f.index;
            if (gear > 0 && p < 0) {
                p += gear;
            }
            at.push_back(gear > 0 && p > gear - kSameIndex ? p - gear : p);
        }
        std::sort(at.begin(), at.end());
        return at;
    };
    const std::vector<double> first = positions(a);
    const std::vector<double> second = positions(b);
    for (size_t i = 0; i < first.size(); ++i) {
        if (!(std::fabs(first[i] - second[i]) < kSameIndex)) {
            return false;
        }
    }
    return true;
}

// The cutting instructions of the old tiers go to the new tiers that are
// theirs, each old tier's once.
void KeepInstructions(const std::vector<GEMCAD_TIER>& old, std::vector<GEMCAD_TIER>& tiers, int gear)
{
    std::vector<bool> used(old.size(), false);
    for (GEMCAD_TIER& tier : tiers) {
        for (size_t i = 0; i < old.size(); ++i) {
            if (!used[i] && !old[i].instructions.empty() && SameTier(old[i], tier, gear)) {
                tier.instructions = old[i].instructions;
                used[i] = true;
                break;
            }
        }
    }
}

// Without its first character (the blank after the record's word).
std::string LineText(DesignText& in)
{
    std::string rest = in.restOfLine();
    return rest.empty() ? rest : rest.substr(1);
}

bool StartsFacet(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// What the records of one file add, kept apart until the whole file is read.
struct ReadCounts {
    size_t facets = 0;
    std::vector<std::string> headings, footnotes;
};

// One tier record after its word; false when a number is missing or the
// angle is past a half turn (stop then says why), or the design would hold
// too many facets (fault says so).
bool ReadTier(DesignText& in, GEMCAD_TIER& tier, ReadCounts& counts, std::string& fault, const char*& stop)
{
    double angle = 0;
    double distance = 0;
    if (!in.number(angle) || !in.number(distance)) {
        return false;
    }
    // Past a half turn no elevation of the tier reads back as written.
    if (!(std::fabs(angle) <= 180)) {
        stop = "a tier angle beyond 180 degrees";
        return false;
    }
    double degrees = angle >= 0 ? 90 - angle : -90 - angle;
    if (distance < 0) {
        distance = -distance;
        degrees = -90;
    }
    tier.elevation = degrees * kToRadians;
    tier.distance = distance;
    // A table or culet has one facet whatever its index: written without
    // one, it stands at index 0.
    bool indexless = std::fabs(degrees) == 90;
    do {
        GEMCAD_FACET facet;
        if (!in.number(facet.index) && !indexless) {
            return false;
        }
        indexless = false;
        if (++counts.facets > static_cast<size_t>(GEMCAD_DESIGN::MOST_FACETS)) {
            fault = "more than " + std::to_string(GEMCAD_DESIGN::MOST_FACETS) + " facets";
            return false;
        }
        if (in.peek() == 'n') {
            DesignText look = in;
            if (look.word() == "n") {
                in.word();
                facet.name = in.word();
            }
        }
        tier.facets.push_back(std::move(facet));
    } while (StartsFacet(in.peek()));
    if (in.peek() == 'G') {
        in.word();
        tier.instructions = in.restOfLine();
    }
    return true;
}

// A heading or footnote line; false (fault set) past the most lines. The
// label a read appends has room past them, so that a design written with
// the most headings reads back.
bool AddLine(std::vector<std::string>& lines, std::string line, const char* what, std::string& fault)
{
    const size_t most = static_cast<size_t>(GEMCAD_DESIGN::MOST_LINES) + (line == kLabel ? 1 : 0);
    if (lines.size() >= most) {
        fault = std::string("more than ") + std::to_string(GEMCAD_DESIGN::MOST_LINES) + " " + what + " lines";
        return false;
    }
    lines.push_back(std::move(line));
    return true;
}

// Reads the records after the version into the design until the end or a
// malformed record (stop then says where); answers why the whole design is
// refused ("" when it is not).
std::string ReadRecords(DesignText& in, GEMCAD_DESIGN& design, std::string& stop)
{
    ReadCounts counts;
    counts.headings = design.headings();
    counts.footnotes = design.footnotes();
    for (const GEMCAD_TIER& tier : design.tiers()) {
        counts.facets += tier.facets.size();
    }
    std::string fault;
    const auto finish = [&] {
        design.setHeadings(std::move(counts.headings));
        design.setFootnotes(std::move(counts.footnotes));
        return fault;
    };
    size_t line = 0;
    const auto stopHere = [&](const char* what) {
        stop = "line " + std::to_string(line) + ": " + what;
        return finish();
    };
    while (!in.atEnd()) {
        line = in.line();
        const std::string word = in.word();
        switch (word[0]) {
        case 'H':
            if (!AddLine(counts.headings, LineText(in), "heading", fault)) {
                return fault;
            }
            break;
        case 'F':
            if (!AddLine(counts.footnotes, LineText(in), "footnote", fault)) {
                return fault;
            }
            break;
        case 'I': {
            double index = 0;
            if (!in.number(index)) {
                return stopHere("a refractive index that is no number");
            }
            design.setRefractiveIndex(index);
            break;
        }
        case 'g': {
            int gear = 0;
            double offset = 0;
            // The teeth may follow the letter without a blank: "g96 0.0".
            const std::string_view joined = std::string_view(word).substr(1);
            const bool joinedTeeth = !joined.empty() && StartsFacet(joined[0]);
            if (!(joinedTeeth ? AscScanInt(joined, gear) == joined.size() : in.integer(gear)) ||
                !in.number(offset)) {
                return stopHere("an index gear without its teeth and offset");
            }
            // 0 stands for the usual 360 teeth; a negative gear runs the other way.
            if (gear != 0 && (gear < -GEMCAD_DESIGN::MOST_GEAR || gear > GEMCAD_DESIGN::MOST_GEAR)) {
                return "gear " + std::to_string(gear) + " is outside 1.." + std::to_string(GEMCAD_DESIGN::MOST_GEAR);
            }
            design.setReverse(gear < 0);
            design.setGear(gear == 0 ? 360 : (gear < 0 ? -gear : gear));
            design.setIndexOffset(offset);
            break;
        }
        case 'y': {
            int symmetry = 0;
            if (!in.integer(symmetry)) {
                return stopHere("a symmetry that is no whole number");
            }
            design.setSymmetry(symmetry);
            DesignText look = in;
            const std::string mirror = look.word();
            if (mirror == "y" || mirror == "n") {
                in.word();
                design.setMirror(mirror == "y");
            } else {
                in.restOfLine();
            }
            break;
        }
        case 'a': {
            GEMCAD_TIER tier;
            const char* why = "a tier without its angle, distance and a facet";
            if (!ReadTier(in, tier, counts, fault, why)) {
                return fault.empty() ? stopHere(why) : fault;
            }
            design.tiers().push_back(std::move(tier));
            break;
        }
        default:
            in.restOfLine();
            break;
        }
    }
    return finish();
}

// The number in fixed notation with the decimals given, never "-0": a
// reader takes a written minus for a culet or a pavilion.
std::string Fixed(double value, int decimals)
{
    // Whole: a large value has hundreds of digits.
    const int n = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) {
        std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
    }
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

}  // namespace

bool GEMCAD_DESIGN::read(const char* path)
{
    std::string bytes;
    if (!path || !ReadFileContents(path, kMostFileBytes, bytes)) {
        readError_ = "the file cannot be read";
        return false;
    }
    return readText(bytes);
}

bool GEMCAD_DESIGN::readText(const std::string& bytes)
{
    // A UTF-8 byte order mark before the first word is no part of it.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    DesignText in(bytes, std::string_view(bytes).starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
    double version = 0;
    if (!EqualsNoCase(in.word().c_str(), "GEMCAD") || !in.number(version)) {
        readError_ = "not a GemCad design";
        return false;
    }
    if (version < 4) {
        readError_ = "GemCad version below 4";
        return false;
    }
    GEMCAD_DESIGN read = *this;
    read.version_ = version;
    read.readStop_.clear();
    const std::string fault = ReadRecords(in, read, read.readStop_);
    if (!fault.empty()) {
        readError_ = fault;
        return false;
    }
    if (read.headings_.empty() || read.headings_.back() != kLabel) {
        read.headings_.emplace_back(kLabel);
    }
    *this = std::move(read);
    readError_.clear();
    return true;
}

void GEMCAD_DESIGN::nameLabel(const std::string& name)
{
    std::vector<std::string> named;
    for (std::string& heading : headings_) {
        if (heading != kLabel) {
            named.push_back(std::move(heading));
        } else if (!name.empty() && (named.empty() || named.back() != name)) {
            named.push_back(name);
        }
    }
    headings_ = std::move(named);
}

std::string GEMCAD_DESIGN::text() const
{
    std::string out;
    out += "GemCad " + Fixed(version_, 2) + "\n";
    out += std::string("g ") + (reverse_ ? "-" : "") + std::to_string(gear_) + " " + Fixed(indexOffset_, 1) + "\n";
    out += "y " + std::to_string(symmetry_) + (mirror_ ? " y\n" : " n\n");
    out += "I " + Fixed(refractiveIndex_, 2) + "\n";
    for (const std::string& heading : headings_) {
        out += "H " + heading + "\n";
    }
    for (const GEMCAD_TIER& tier : tiers_) {
        const double e = tier.elevation * kToDegrees;
        // A culet is written by its angle from the table's axis, a half
        // turn: a negative distance means the same to this reader, but
        // another reads it as a plane facing up.
        const bool culet = std::fabs(e + 90) < 0.01;
        double angle = culet ? 180 : (e >= 0 ? 90 - e : -90 - e);
        const double distance = tier.distance;
        // Just below the girdle plane the angle rounds to -90, which reads as
        // the girdle itself: written so.
        if (!culet && e < 0 && Fixed(angle, 6) == "-90.000000") {
            angle = 90;
        }
        out += "a " + Fixed(angle, 6) + " " + Fixed(distance, 8);
        for (const GEMCAD_FACET& facet : tier.facets) {
            out += " " + Fixed(facet.index, 8);
            if (!facet.name.empty()) {
                out += " n " + facet.name;
            }
        }
        // Read back, the instructions keep the blank after the G: one
        // they hold already is not written again.
        if (!tier.instructions.empty()) {
            out += (IsBlank(tier.instructions[0]) ? " G" : " G ") + tier.instructions;
        }
        out += "\n";
    }
    for (const std::string& footnote : footnotes_) {
        out += "F " + footnote + "\n";
    }
    return out;
}

bool GEMCAD_DESIGN::write(const char* path) const
{
    const std::string out = text();
    return path && ReplaceFileContents(path, out.data(), out.size());
}

POLYHEDRON* GEMCAD_DESIGN::makePolyhedron() const
{
    std::vector<PLANE> planes;
    for (size_t t = 0; t < tiers_.size(); ++t) {
        for (size_t f = 0; f < tiers_[t].facets.size(); ++f) {
            PLANE plane = facetPlane(static_cast<int>(t), static_cast<int>(f));
            plane.normal = DEVORU(plane.normal.x, -plane.normal.y, -plane.normal.z);
            planes.push_back(plane);
        }
    }
    RemoveDuplicatePlanes(planes);
    return PolyhedronFromPlanes(planes.data(), static_cast<int>(planes.size()));
}

POLYHEDRON* GEMCAD_DESIGN::makeStone(std::string& why) const
{
    if (!readStop_.empty()) {
        why = "its reading stopped at " + readStop_;
        return nullptr;
    }
    for (size_t t = 0; t < tiers_.size(); ++t) {
        const GEMCAD_TIER& tier = tiers_[t];
        for (const GEMCAD_FACET& facet : tier.facets) {
            if (!std::isfinite(tier.elevation) || !std::isfinite(tier.distance) || !std::isfinite(facet.index)) {
                why = "tier " + std::to_string(t + 1) + " has an angle, distance or index that is no number";
                return nullptr;
            }
        }
    }
    std::unique_ptr<POLYHEDRON> stone(makePolyhedron());
    if (!stone || stone->vertexCount < 4 || stone->sideCount < 4 || !(stone->volume() > 0)) {
        why = "its facets bound no stone";
        return nullptr;
    }
    // The planes cut a box of half size 1000: a body that still reaches it
    // is not closed by the facets (a design cut short, a facet far away).
    for (int v = 0; v < stone->vertexCount; ++v) {
        const DEVORU& p = stone->vertices[v];
        if (std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) >= kDesignBoxReach) {
            why = "its facets do not close a stone";
            return nullptr;
        }
    }
    return stone.release();
}

void GEMCAD_DESIGN::setTiersFromPolyhedron(const POLYHEDRON* polyhedron, const std::vector<std::string>* names,
                                           const CONFORM* placement)
{
    std::vector<GEMCAD_TIER> old = std::move(tiers_);
    tiers_.clear();
    if (!polyhedron || polyhedron->sideCount <= 0 || !polyhedron->sides) {
        return;
    }
    // Kept by falling elevation, and by falling distance within one
    // elevation.
    std::vector<GEMCAD_TIER> tiers;
    auto before = [](const GEMCAD_TIER& a, double elevation, double distance) {
        return std::fabs(a.elevation - elevation) < kSameElevation ? a.distance > distance : a.elevation > elevation;
    };
    for (int i = 0; i < polyhedron->sideCount; ++i) {
        PLANE plane = placement ? (*placement)(polyhedron->sides[i].plane) : polyhedron->sides[i].plane;
        // The engine's table faces -z, the design's +z: turned about the x
        // axis as makePolyhedron turns the other way.
        plane.normal = DEVORU(plane.normal.x, -plane.normal.y, -plane.normal.z);
        const double length = abs(plane.normal);
        const double elevation = std::asin(std::clamp(plane.normal.z / length, -1.0, 1.0));
        const double distance = -plane.d;
        auto at = std::find_if(tiers.begin(), tiers.end(), [&](const GEMCAD_TIER& t) {
            return std::fabs(t.elevation - elevation) < kSameElevation && std::fabs(t.distance - distance) < kSameDistance;
        });
        if (at == tiers.end()) {
            at = std::find_if(tiers.begin(), tiers.end(),
                              [&](const GEMCAD_TIER& t) { return !before(t, elevation, distance); });
            GEMCAD_TIER tier;
            tier.elevation = elevation;
            tier.distance = distance;
            at = tiers.insert(at, std::move(tier));
        }
        double azimuth = std::atan2(plane.normal.y, plane.normal.x);
        if (azimuth < 0) {
            azimuth += 2 * std::numbers::pi;
        }
        if (azimuth >= 2 * std::numbers::pi - 1e-10 ||
            std::fabs(std::fabs(elevation) - std::numbers::pi / 2) < kSameElevation) {
            azimuth = 0;
        }
        GEMCAD_FACET facet;
        facet.index = azimuthToIndex(azimuth);
        if (names && static_cast<size_t>(i) < names->size()) {
            const std::string& name = (*names)[static_cast<size_t>(i)];
            facet.name = name.substr(0, name.find(' '));
        }
        at->facets.push_back(std::move(facet));
    }
    for (GEMCAD_TIER& tier : tiers) {
        std::stable_sort(tier.facets.begin(), tier.facets.end(),
                         [](const GEMCAD_FACET& a, const GEMCAD_FACET& b) { return a.index < b.index; });
    }
    KeepInstructions(old, tiers, gear_);
    tiers_ = std::move(tiers);
}
