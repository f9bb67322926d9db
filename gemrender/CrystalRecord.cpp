// The crystal record: "CRYST  1", the kind, density and name, then the
// refraction and absorption sample lists, each line ended by CR LF.
// Numbers are written and read in the C locale.
#include "gemrender/Archive.h"
#include "gemrender/Crystal.h"
#include "gemrender/support/TextNumbers.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace gemrender {

namespace {

constexpr std::string_view kCrlf = "\r\n";

std::string padLeft(std::string_view text, size_t width, char fill)
{
    std::string out;
    if (text.size() < width)
        out.assign(width - text.size(), fill);
    out.append(text);
    return out;
}

// printf's "%9g".
std::string formatDensity(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return padLeft(std::string_view(buf, r.ptr - buf), 9, ' ');
}

// printf's " %03d, %8.6f;".
std::string formatSample(const SpectralSample& s)
{
    // A float in fixed notation has at most 39 digits before the point, so 512 bytes suffice and
    // the error code is not looked at. Wavelength 589 with value 2.417 becomes " 589, 2.417000;".
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, int(s.wavelength));
    std::string out = " " + padLeft(std::string_view(buf, r.ptr - buf), 3, '0') + ", ";
    r = std::to_chars(buf, buf + sizeof buf, double(s.value), std::chars_format::fixed, 6);
    return out + padLeft(std::string_view(buf, r.ptr - buf), 8, ' ') + ";";
}

// One piece " %d, %f" of a sample list.
bool scanSample(std::string_view piece, SpectralSample& out)
{
    // The piece is this function's own view, so cutting it down leaves the caller's text alone,
    // and out is written only once both numbers have been accepted.
    int wavelength;
    float value;
    if (!TakeNumber(piece, wavelength) || piece.empty() || piece.front() != ',')
        return false;
    piece.remove_prefix(1);
    if (!TakeNumber(piece, value))
        return false;
    // Checked before narrowing: 70000 cast to uint16_t would wrap to 4464 and pass as a
    // wavelength.
    if (wavelength < 0 || wavelength > std::numeric_limits<uint16_t>::max())
        return false;
    out = {uint16_t(wavelength), value};
    return true;
}

bool readTag(Archive& a, std::string_view tag)
{
    // Tags may have at most 8 characters, the size of the buffer. The comparison runs only after a
    // full read, so it does not see unset bytes.
    char buf[8];
    return a.Read(buf, tag.size()) == tag.size() && std::memcmp(buf, tag.data(), tag.size()) == 0;
}

void writeSampleList(Archive& a, const std::vector<SpectralSample>& samples)
{
    a.Write("SPCT01AS");
    for (const SpectralSample& s : samples)
        a.Write(formatSample(s));
    // The line end is written for an empty list too, because readSampleList reads a whole line
    // after the tag.
    a.Write(kCrlf);
}

// Fills samples from "SPCT01AS" and the rest of its line; answers the bytes
// taken, negative on failure (the samples read before a bad piece stay).
int readSampleList(Archive& a, std::vector<SpectralSample>& samples)
{
    const size_t start = a.Position();
    if (!readTag(a, "SPCT"))
        return -4;
    std::string line;
    if (!readTag(a, "01AS") || !a.ReadLine(line))
        return -8;
    // The count is fixed before parsing, when the archive already stands behind the line. A bad
    // piece therefore does not stop the next list from being read.
    const int taken = int(a.Position() - start);
    samples.clear();
    std::string_view rest = line;
    while (!rest.empty()) {
        const size_t end = rest.find(';');
        // Without a closing semicolon end is npos, and substr then takes all that is left, so an
        // unterminated last sample is still scanned.
        const std::string_view piece = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (piece.empty())
            continue;
        SpectralSample s;
        if (!scanSample(piece, s))
            return -taken;
        samples.push_back(s);
    }
    return taken;
}

}  // namespace

int WriteCrystalRecord(Archive& a, const CIsotropicCrystal* crystal)
{
    if (!a.IsStoring() || !crystal)
        return 0;
    const size_t start = a.Bytes().size();
    a.Write("CRYST  1");
    a.Write(kCrlf);
    a.Write("isotropic ");
    a.Write(formatDensity(crystal->GetDensity()) + " ");
    a.Write(crystal->GetName());
    a.Write(kCrlf);
    a.Write("Refract ");
    writeSampleList(a, crystal->RefractionSamples());
    a.Write("Absorb  ");
    writeSampleList(a, crystal->AbsorptionSamples());
    return int(a.Bytes().size() - start);
}

int ReadCrystalRecord(Archive& a, std::unique_ptr<CCrystal>& out)
{
    if (a.IsStoring())
        return 0;
    // Cleared before the first check of the record, so a caller cannot mistake an earlier crystal
    // for the one read here.
    out.reset();
    const size_t start = a.Position();
    if (!readTag(a, "CRYS"))
        return -4;
    std::string line;
    if (!readTag(a, "T  1") || !a.ReadLine(line))
        return -8;

    // Kind, density and the name: the rest of the line, blanks around it
    // dropped, so that names of several words survive.
    if (!a.ReadLine(line))
        return -int(a.Position() - start);
    // The kind, the remaining fields and the name are views into line, which must stay unchanged
    // until SetName has been called.
    std::string_view fields = SkipBlanks(line);
    const size_t kindEnd = size_t(std::find_if(fields.begin(), fields.end(), IsBlank) - fields.begin());
    const std::string_view kind = fields.substr(0, kindEnd);
    fields.remove_prefix(kindEnd);
    float density;
    if (kind != "isotropic" || !TakeNumber(fields, density))
        return -int(a.Position() - start);
    std::string_view name = SkipBlanks(fields);
    while (!name.empty() && IsBlank(name.back()))
        name.remove_suffix(1);

    auto crystal = std::make_unique<CIsotropicCrystal>();
    crystal->SetName(name.empty() ? "unknown" : std::string(name).c_str());
    crystal->SetDensity(density);

    bool failed = false;
    // Reads from the archive's current position, so the calls must follow the writer's order. Too
    // few bytes or a bad list mark the record as failed; a different tag does not, and the samples
    // then stay as the constructor made them.
    auto readList = [&](std::string_view tag, std::vector<SpectralSample>& samples) {
        char buf[8];
        if (a.Read(buf, 8) < 8) {
            failed = true;
            return;
        }
        if (std::string_view(buf, 8) != tag)
            return;
        if (readSampleList(a, samples) < 0)
            failed = true;
    };
    readList("Refract ", crystal->refractionSamples_);
    readList("Absorb  ", crystal->absorptionSamples_);
    crystal->UpdateAbsorption();
    crystal->UpdateRefraction();
    out = std::move(crystal);
    // A negative count can come with a crystal, so callers have to look at out as well as at the
    // sign.
    const int count = int(a.Position() - start);
    return failed ? -count : count;
}

}  // namespace gemrender
