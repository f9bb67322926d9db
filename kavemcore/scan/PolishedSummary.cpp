/*
 * Summarises a polished model as a cutting type, facet class counts, measured values, planes and
 * profiles, and reports how two such summaries differ. CompareSummaries walks both and passes its
 * findings to a SummaryDiffReceiver: SummaryDiffLog prints them, while SummaryDiffStatistics turns
 * them into named texts. CompareWithSavedSummary ties this together by filling a summary from the
 * model and comparing it with the saved file, or writing that file when there is none. Reading
 * accepts a record base or the PSUM form; writing makes a record base. The numbered slots of
 * values are shared by filling, comparison and label tables, so they must stay in step.
 */
#include "scan/PolishedSummary.h"

#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/ParameterBag.h"
#include "glue_vc/Files.h"
#include "mainlib/ProcessTexts.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "scan/recognition/RecordBaseFiles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Indexed by cutting type; the range check in CuttingTypeName depends on the length.
const char* const kSummaryCuttingTypes[] = {"Unknown",     "CR57",         "Princess",  "Pyramid", "Oval",
                                            "Marquis",     "Pear",         "Emerald",   "Auto",    "StepCuts",
                                            "PrincessVMK", "PrincessVMK2", "AsianRound"};

// index is a slot of POLISHED_SUMMARY::values, key the label handed to the receiver.
struct SUMMARY_KEY {
    int index;
    const char* key;
};

// Slots read as whole numbers. A slot does not record its own type, so it must stand in the table
// that matches how it was filled. Slots in neither table, such as 21 or 34, are not compared, and
// the cutting type in slot 0 is handled separately.
const SUMMARY_KEY kSummaryIntValues[] = {{4, "...Pavilion"},
                                         {5, "...Lower"},
                                         {6, "...Bezel"},
                                         {7, "...Upper"},
                                         {8, "...Star"},
                                         {9, "...Additional"},
                                         {10, "...Table"},
                                         {11, "...Culet"},
                                         {12, "...Girdle"},
                                         {13, "...Knife"},
                                         {14, "...Cavity"},
                                         {15, "...Unknown"},
                                         {24, "...PavCorner"},
                                         {25, "...CrnCorner"},
                                         {38, "...DeviationMaxStatus"},
                                         {39, "...ModelStatus"},
                                         {40, "...DispersionMaxStatus"},
                                         {41, "...DispersionAvgStatus"}};

// Slots read as floats; CompareSummaries passes a tolerance of 0.001 for them.
const SUMMARY_KEY kSummaryFloatValues[] = {{16, "...Mass"},          {17, "...Height"},       {18, "...DiameterMin"},
                                           {19, "...DiameterMax"},   {20, "...DeviationMax"}, {35, "...DispersionMax"},
                                           {36, "...DispersionAvg"}, {26, "...PavAngleAvg"},  {27, "...CrnAngleAvg"},
                                           {33, "...GirAngleAvg"},   {28, "...LengthMM"},     {29, "...LengthAzRad"},
                                           {30, "...WidthMM"},       {31, "...WidthAzRad"}};

// The plane classes in comparison order: value index and name.
const SUMMARY_KEY kSummaryPlaneClasses[] = {{4, "Pavilion"},   {5, "Lower"},      {6, "Bezel"},  {7, "Upper"},
                                            {8, "Star"},       {9, "Additional"}, {10, "Table"}, {24, "PavCorner"},
                                            {25, "CrnCorner"}, {12, "Girdle"}};

// Label a names arrays[a], so the order must follow that of the arrays.
const char* const kSummaryArrayLabels[POLISHED_SUMMARY::ARRAY_COUNT] = {
    "-> crnHeightsBezel",  "-> pavHeightsCutBezel", "-> girHeightsCutBezel", "-> girAzimuthCutBezel",
    "-> crnHeightsBone",   "-> pavHeightsCutBone",  "-> girHeightsCutBone",  "-> girAzimuthCutBone",
    "-> pavHeightsBezel",  "-> pavHeightsBone",     "-> crnHeightsValley",   "-> pavHeightsValley",
    "-> girHeightsValley", "-> girAzimuthValley"};

// The value index counting a class code; -1 for codes without one.
int CountIndexOfClass(int code)
{
    // Class codes and slots run in different orders: code 2 counts in slot 6 (Bezel) and code 3 in
    // slot 5 (Lower), while codes 12 and 13 go to the corner slots 24 and 25.
    static const int kIndex[14] = {15, 4, 6, 5, 7, 8, 10, 11, 12, 9, 13, 14, 24, 25};
    return code >= 0 && code < 14 ? kIndex[code] : -1;
}

constexpr double kSummaryDegrees = 180.0 / 3.14159265358979323846;

double PlaneSlope(const PLANE& p, const DEVORU& axis)
{
    // The absolute value gives facets facing up and down the same slope, from 0 to 90 degrees,
    // provided the normal and the axis have unit length. Rounding can push the product just above
    // 1, where acos would give NaN, hence the test below.
    const double c = std::fabs(p.normal | axis);
    return c >= 1 ? 0 : std::acos(c) * kSummaryDegrees;
}

double PlaneAzimuth(const PLANE& p)
{
    // The angle is taken about z, whatever axis the slope uses, and negative results are shifted
    // up by a full turn.
    double a = std::atan2(p.normal.y, p.normal.x) * kSummaryDegrees;
    if (a < 0)
        a += 360;
    return a;
}

// Reports slope and azimuth differences above 0.01 degrees and distances above 0.001; the same
// bounds decide the err texts of SummaryDiffStatistics.
void CompareSummaryPlanes(const PLANE& b, const PLANE& n, const DEVORU& axis, const char* name, SummaryDiffReceiver& r)
{
    const double sB = PlaneSlope(b, axis), sN = PlaneSlope(n, axis);
    const double dS = std::fabs(sB - sN);
    if (dS > 0.01)
        r.planeSlopeDiffers(dS, sB, sN, name);
    const double aB = PlaneAzimuth(b), aN = PlaneAzimuth(n);
    double dA = std::fabs(aB - aN);
    // Azimuths wrap around: 359.9 and 0.1 differ by 359.8 at first, which becomes 0.2.
    if (dA > 180)
        dA = 360 - dA;
    if (dA > 0.01)
        r.planeAzimuthDiffers(dA, aB, aN, name);
    const double dD = std::fabs(b.d - n.d);
    if (dD > 0.001)
        r.planeDistanceDiffers(dD, name);
}

// Sorts a copy, so the summary's own plane order, on which the pairing by class depends, is left
// alone.
std::vector<PLANE> PlanesByAzimuth(const PLANE* planes, int count)
{
    std::vector<PLANE> sorted(planes, planes + count);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PLANE& a, const PLANE& b) { return PlaneAzimuth(a) < PlaneAzimuth(b); });
    return sorted;
}

// The types named Oval, Marquis and Pear. For them the star planes are paired by azimuth instead
// of by stored order, and the profiles are compared as well.
bool IsSummaryStarSortType(int type) { return type == 4 || type == 5 || type == 6; }

// Both below eps in size: equal; otherwise the difference relative to the
// larger value (absolute when that is 0) above eps. In the values' type.
template <class T>
bool SummaryValuesDiffer(T b, T n, double eps)
{
    // Written as a negated test so that two NaN values also count as equal.
    if (!(std::fabs(b) >= eps || std::fabs(n) >= eps))
        return false;
    // With eps 0.001, 100 and 100.05 give about 0.0005 and count as equal, while 0.0005 and 0.002
    // give 0.75 and differ. The larger value is meant with its sign, so -10 and -5 are divided by
    // -5.
    const T m = std::max(b, n);
    const double r = m != 0 ? std::fabs((b - n) / m) : std::fabs(b - n);
    return r > eps;
}

std::string SummaryText(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

const char* CuttingTypeName(int type) { return type >= 0 && type <= 12 ? kSummaryCuttingTypes[type] : "..."; }

// ---------------------------------------------------------------------------

SummaryDiffLog::SummaryDiffLog(int significant) : SummaryDiffLog(significant, TerminalTextOut) {}

SummaryDiffLog::SummaryDiffLog(int significant, TEXT_STREAM& out) : significantOnly(significant), out_(out) {}

void SummaryDiffLog::message(const char* text) { out_ << text << endl; }

void SummaryDiffLog::cuttingTypeDiffers(const char* before, const char* now)
{
    out_ << "...Cutting type difference:" << before << "and" << now << endl;
}

// count is the number of slots the earlier summary has. A slot beyond it has no earlier value, so
// it is printed as unknown instead of being compared.
void SummaryDiffLog::floatDiffers(int count, const POLISHED_SUMMARY::VALUE* before, const POLISHED_SUMMARY::VALUE* now,
                                  double eps, int index, const char* key)
{
    const float n = now[index].f;
    if (index >= count) {
        out_ << key << "unknown"
             << "before" << n << "now" << endl;
        return;
    }
    const float b = before[index].f;
    if (SummaryValuesDiffer(b, n, eps))
        out_ << key << b << "before" << n << "now" << endl;
}

// Profiles carry no tolerance of their own, so the log applies 0.001 here.
void SummaryDiffLog::doublePair(double before, double now, const char* label)
{
    if (SummaryValuesDiffer(before, now, 0.001))
        out_ << label << before << "before" << now << "now" << endl;
}

void SummaryDiffLog::intDiffers(int count, const POLISHED_SUMMARY::VALUE* before, const POLISHED_SUMMARY::VALUE* now,
                                int index, const char* key)
{
    if (index >= count) {
        out_ << key << "unknown"
             << "before" << now[index].bits << "now" << endl;
        return;
    }
    if (before[index].i != now[index].i)
        out_ << key << before[index].bits << "before" << now[index].bits << "now" << endl;
}

void SummaryDiffLog::planeSlopeDiffers(double delta, double before, double now, const char* className)
{
    // significantOnly, when not 0, drops plane differences below ten times the bounds of
    // CompareSummaryPlanes: 0.1 degrees here and for the azimuth, 0.01 for the distance. The other
    // reports are not filtered.
    if (significantOnly == 0 || std::fabs(delta) >= 0.1)
        out_ << "...Dif plane slope =" << delta << "(" << before << "," << now << ")" << className << endl;
}

void SummaryDiffLog::planeAzimuthDiffers(double delta, double before, double now, const char* className)
{
    if (significantOnly == 0 || std::fabs(delta) >= 0.1)
        out_ << "...Dif plane azimuth =" << delta << "(" << before << "," << now << ")" << className << endl;
}

void SummaryDiffLog::planeDistanceDiffers(double delta, const char* className)
{
    if (significantOnly == 0 || std::fabs(delta) >= 0.01)
        out_ << "...Dif plane dist =" << delta << className << endl;
}

void SummaryDiffLog::facetClassDiffers(int before, int now)
{
    // Each code becomes one hexadecimal digit, so 10 and 3 print as A and 3; a code outside 0 to
    // 15 prints as a question mark.
    static const char kDigits[] = "0123456789ABCDEF";
    const auto digit = [](int code) { return code >= 0 && code < 16 ? kDigits[code] : '?'; };
    out_ << "...Dif facet classes =" << digit(before) << digit(now) << endl;
}

// ---------------------------------------------------------------------------

SummaryDiffStatistics::~SummaryDiffStatistics()
{
    // The maxima are complete only after the whole comparison, so they are published on
    // destruction. The object must therefore go out of scope before these texts are read.
    SetNamedText("max Slope deviation", SummaryText("%f", maxSlope).c_str());
    SetNamedText("Slope err", maxSlope > 0.01 ? "1" : "0");
    SetNamedText("max Azimuth deviation", SummaryText("%f", maxAzimuth).c_str());
    SetNamedText("Azimuth err", maxAzimuth > 0.01 ? "1" : "0");
    SetNamedText("max Distance deviation", SummaryText("%f", maxDistance).c_str());
    SetNamedText("Distance err", maxDistance > 0.001 ? "1" : "0");
}

// Publishes now minus before even when it is zero and ignores the tolerance; a slot the earlier
// summary lacks sets no text.
void SummaryDiffStatistics::floatDiffers(int count, const POLISHED_SUMMARY::VALUE* before,
                                         const POLISHED_SUMMARY::VALUE* now, double, int index, const char* key)
{
    if (index < count)
        SetNamedText(key, SummaryText("%f", static_cast<double>(now[index].f - before[index].f)).c_str());
}

void SummaryDiffStatistics::intDiffers(int count, const POLISHED_SUMMARY::VALUE* before,
                                       const POLISHED_SUMMARY::VALUE* now, int index, const char* key)
{
    if (index >= count)
        return;
    char text[32];
    // Widened before subtracting, because the difference of two 32-bit numbers may not fit in 32
    // bits.
    std::snprintf(text, sizeof text, "%lld",
                  static_cast<long long>(now[index].i) - static_cast<long long>(before[index].i));
    SetNamedText(key, text);
}

void SummaryDiffStatistics::planeSlopeDiffers(double delta, double, double, const char*)
{
    maxSlope = std::max(maxSlope, delta);
}

void SummaryDiffStatistics::planeAzimuthDiffers(double delta, double, double, const char*)
{
    maxAzimuth = std::max(maxAzimuth, delta);
}

void SummaryDiffStatistics::planeDistanceDiffers(double delta, const char*)
{
    maxDistance = std::max(maxDistance, delta);
}

// ---------------------------------------------------------------------------

POLISHED_SUMMARY::POLISHED_SUMMARY(int count, const uint32_t* words)
{
    // Null words count as none, and a count outside the slots is clamped, so the copy stays inside
    // values.
    valueCount = words ? std::clamp(count, 0, static_cast<int>(VALUE_COUNT)) : 0;
    for (int i = 0; i < valueCount; ++i)
        values[i].bits = words[i];
}

// Fills the cutting type, the class counts and the planes. False, with the summary unchanged, when
// the bag has no class array or its length differs from the number of sides.
bool FillSummaryFromModel(const POLYHEDRON& model, PARAMETER_BAG& bag, POLISHED_SUMMARY& summary)
{
    PARAMETER_ARRAY classes;
    classes.id = 4671;
    // The length test matters beyond the count: the plane loop below indexes the codes by the
    // model's sides.
    if (bag.getValue(ARRAY_REDIRECT_ID, 5, &classes) != 0 || classes.count != model.sideCount)
        return false;
    const int32_t* codes = static_cast<const int32_t*>(classes.data);
    // Without a stored type the model counts as type 1, CR57. The second assignment covers a
    // failed call that changed the variable.
    int type = 1;
    if (!bag.getInt(4531, &type))
        type = 1;
    summary.values[0].i = type;
    // The counts are incremented below, so a summary that is filled again must start from zero.
    // The corner slots 24 and 25 lie outside this range.
    for (int i = 1; i <= 15; ++i)
        summary.values[i].i = 0;
    for (int s = 0; s < classes.count; ++s) {
        const int index = CountIndexOfClass(codes[s]);
        if (index >= 0)
            ++summary.values[index].i;
    }
    // The recognition's measured values and profiles have no ids in the
    // bag yet; they stay 0 and empty.
    summary.valueCount = POLISHED_SUMMARY::VALUE_COUNT;
    summary.planes.clear();
    int planes = 0;
    // Slots 4 to 10 are the classes whose planes are stored. Girdle, culet, knife, cavity, unknown
    // and corner facets are counted but leave no plane.
    for (int i = 4; i <= 10; ++i)
        planes += summary.values[i].i;
    if (planes == 0)
        return true;
    summary.planes.reserve(static_cast<size_t>(planes));
    // These codes map to slots 4, 5, 6, 7, 8, 9 and 10, the order in which CompareSummaries steps
    // through the planes. Changing one order without the other would pair planes of different
    // classes.
    for (const int code : {1, 3, 2, 4, 5, 9, 6})
        for (int s = 0; s < model.sideCount; ++s)
            if (codes[s] == code)
                summary.planes.push_back(model.sides[s].plane);
    return true;
}

// Arrays of different length give a single message and no values, since the places would not
// correspond. Otherwise each pair is passed on under the label and its place, and the receiver
// decides whether it differs.
void CompareValueArrays(const double* before, int beforeCount, const double* now, int nowCount, const char* label,
                        SummaryDiffReceiver& receiver)
{
    char text[256];
    if (beforeCount != nowCount) {
        std::snprintf(text, sizeof text, "...Not compare %s", label);
        receiver.message(text);
        return;
    }
    for (int i = 0; i < beforeCount; ++i) {
        std::snprintf(text, sizeof text, "%s %d", label, i);
        receiver.doublePair(before[i], now[i], text);
    }
}

// B is the earlier summary and N the current one. Bit 0 of flags turns on the profiles; axis is
// the direction from which plane slopes are measured.
void CompareSummaries(const POLISHED_SUMMARY& B, const POLISHED_SUMMARY& N, const DEVORU& axis, int flags,
                      SummaryDiffReceiver& receiver)
{
    const int typeB = B.values[0].i, typeN = N.values[0].i;
    if (typeB != typeN)
        receiver.cuttingTypeDiffers(CuttingTypeName(typeB), CuttingTypeName(typeN));
    // Only B's valueCount is passed, so N is read in every listed slot.
    for (const SUMMARY_KEY& v : kSummaryIntValues)
        receiver.intDiffers(B.valueCount, B.values, N.values, v.index, v.key);
    for (const SUMMARY_KEY& v : kSummaryFloatValues)
        receiver.floatDiffers(B.valueCount, B.values, N.values, 0.001, v.index, v.key);

    const int64_t nB = static_cast<int64_t>(B.planes.size()), nN = static_cast<int64_t>(N.planes.size());
    if (nB > 0 && nN > 0) {
        int64_t pB = 0, pN = 0;
        // pB and pN mark where the current class starts in each plane list; the class counts serve
        // as lengths, since the planes themselves carry no class.
        for (const SUMMARY_KEY& c : kSummaryPlaneClasses) {
            const int64_t o = B.values[c.index].i, m = N.values[c.index].i;
            // Counts a file made inconsistent end the pairing.
            if (o < 0 || m < 0 || pB + o > nB || pN + m > nN)
                break;
            // A class with unequal counts is not paired, yet both offsets still move past it. With
            // 8 pavilion planes before and 7 now, the next class starts at 8 and at 7.
            if (o == m && o > 0) {
                const PLANE* b = B.planes.data() + pB;
                const PLANE* n = N.planes.data() + pN;
                // Stored order follows the model's sides, so for these types the stars are matched
                // by direction instead.
                if (c.index == 8 && IsSummaryStarSortType(typeB) && IsSummaryStarSortType(typeN)) {
                    const std::vector<PLANE> sb = PlanesByAzimuth(b, static_cast<int>(o));
                    const std::vector<PLANE> sn = PlanesByAzimuth(n, static_cast<int>(m));
                    for (int64_t k = 0; k < o; ++k)
                        CompareSummaryPlanes(sb[k], sn[k], axis, c.key, receiver);
                } else {
                    for (int64_t k = 0; k < o; ++k)
                        CompareSummaryPlanes(b[k], n[k], axis, c.key, receiver);
                }
            }
            pB += o;
            pN += m;
            // Normal end for a summary filled from a model, whose planes run out before the corner
            // and girdle classes.
            if (pB >= nB || pN >= nN)
                break;
        }
    }
    // Lists that differ in length but are both filled were already handled class by class, so the
    // message is kept for one side having no planes at all.
    if (nB != nN && (nB == 0 || nN == 0))
        receiver.message("...Not compare planes");

    if (B.facetClasses.size() != N.facetClasses.size())
        receiver.message("...Not compare facet classes");
    else
        for (size_t i = 0; i < B.facetClasses.size(); ++i)
            if (B.facetClasses[i] != N.facetClasses[i])
                receiver.facetClassDiffers(B.facetClasses[i], N.facetClasses[i]);

    // Profiles are compared only between equal types, and only for CR57, Oval, Marquis and Pear.
    if (typeB == typeN && (flags & 1) && (typeB == 1 || IsSummaryStarSortType(typeB)))
        for (int a = 0; a < POLISHED_SUMMARY::ARRAY_COUNT; ++a)
            CompareValueArrays(B.arrays[a].data(), static_cast<int>(B.arrays[a].size()), N.arrays[a].data(),
                               static_cast<int>(N.arrays[a].size()), kSummaryArrayLabels[a], receiver);
}

// ---------------------------------------------------------------------------

namespace {

// Written after the magic and demanded by ParsePolishedSummary, so it must change whenever the
// layout does.
constexpr uint32_t kSummaryVersion = 1;
// 256 MiB, the size limit passed when a summary file is read.
constexpr size_t kSummaryFileLimit = size_t(256) << 20;

void PutSummaryWord(std::vector<uint8_t>& out, uint32_t v)
{
    // Lowest byte first on any machine: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutSummaryDouble(std::vector<uint8_t>& out, double d)
{
    // The bit pattern is copied, so the value comes back exactly; the low word goes first, as
    // SUMMARY_READER::real expects.
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    PutSummaryWord(out, static_cast<uint32_t>(bits));
    PutSummaryWord(out, static_cast<uint32_t>(bits >> 32));
}

// Reads little-endian fields; a short read sets failed and gives 0.
class SUMMARY_READER {
public:
    SUMMARY_READER(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint32_t u32()
    {
        // pos_ never passes size_, so the subtraction cannot wrap, whereas adding to pos_ could.
        if (size_ - pos_ < 4) {
            failed = true;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    double real()
    {
        // Two declarators in one declaration are evaluated left to right, which guarantees that
        // the low word is read first.
        const uint64_t lo = u32(), hi = u32();
        const uint64_t bits = lo | (hi << 32);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // A count whose elements of width bytes fit in what is left.
    bool count(size_t width, uint32_t& n)
    {
        n = u32();
        if (failed)
            return false;
        // Dividing avoids the overflow a product could have. With 100 bytes left and a width of
        // 32, at most 3 elements pass, so a damaged count cannot cause a huge allocation.
        if (n > (size_ - pos_) / width) {
            failed = true;
            return false;
        }
        return true;
    }
    bool bytes(size_t n, std::vector<uint8_t>& out)
    {
        if (size_ - pos_ < n) {
            failed = true;
            return false;
        }
        out.assign(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return true;
    }
    bool atEnd() const { return pos_ == size_; }

    // Stays set once a read has failed, so a caller may read a run of fields and test it once at
    // the end.
    bool failed = false;

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// error is optional throughout; this is the one place that tests it.
void SetSummaryError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

}  // namespace

// Writes the PSUM form: magic, version, value count, all slots, then facet classes, planes and
// profiles, each list preceded by its length. WritePolishedSummary does not use it, but
// ParsePolishedSummary reads it back.
std::vector<uint8_t> SerializePolishedSummary(const POLISHED_SUMMARY& s)
{
    std::vector<uint8_t> out = {'P', 'S', 'U', 'M'};
    PutSummaryWord(out, kSummaryVersion);
    PutSummaryWord(out, static_cast<uint32_t>(s.valueCount));
    // Every slot is written, not only the first valueCount, so the reader can take a fixed number
    // of words. Changing the number of slots or arrays thus changes the layout.
    for (const POLISHED_SUMMARY::VALUE& v : s.values)
        PutSummaryWord(out, v.bits);
    PutSummaryWord(out, static_cast<uint32_t>(s.facetClasses.size()));
    out.insert(out.end(), s.facetClasses.begin(), s.facetClasses.end());
    PutSummaryWord(out, static_cast<uint32_t>(s.planes.size()));
    for (const PLANE& p : s.planes) {
        PutSummaryDouble(out, p.normal.x);
        PutSummaryDouble(out, p.normal.y);
        PutSummaryDouble(out, p.normal.z);
        PutSummaryDouble(out, p.d);
    }
    for (const std::vector<double>& a : s.arrays) {
        PutSummaryWord(out, static_cast<uint32_t>(a.size()));
        for (double d : a)
            PutSummaryDouble(out, d);
    }
    return out;
}

bool ParsePolishedSummary(const uint8_t* data, size_t size, POLISHED_SUMMARY& summary, std::string* error)
{
    // The first bytes choose the format. The size is tested first, so a short buffer is not read
    // past its end.
    if (size >= 8 && std::memcmp(data, RECORD_BASE_MAGIC, 8) == 0) {
        RECORD_BASE_LAYOUT layout;
        // The stream takes its length as an int, so a larger size must be refused before the cast.
        if (size > static_cast<size_t>(INT32_MAX)) {
            SetSummaryError(error, "the record base is too large");
            return false;
        }
        VIEW_READ_STREAM stream(data, static_cast<int>(size));
        if (!ReadRecordSet(stream, layout)) {
            SetSummaryError(error, "not a record base, or its first record is cut");
            return false;
        }
        LayoutToRecord(layout, summary, nullptr);
        return true;
    }
    // Eight bytes are the magic and the version; the reader starts behind the magic.
    if (size < 8 || std::memcmp(data, "PSUM", 4) != 0) {
        SetSummaryError(error, "not a polished summary file");
        return false;
    }
    SUMMARY_READER in(data + 4, size - 4);
    if (in.u32() != kSummaryVersion) {
        SetSummaryError(error, "unknown polished summary version");
        return false;
    }
    // Parsed into a local summary and moved out at the end, so a bad PSUM file leaves the caller's
    // summary as it was.
    POLISHED_SUMMARY s;
    const uint32_t valueCount = in.u32();
    // A short read gives 0 and is left to the truncation test below, so this message is only for a
    // count that was really read.
    if (!in.failed && valueCount > POLISHED_SUMMARY::VALUE_COUNT) {
        SetSummaryError(error, "bad value count in the polished summary");
        return false;
    }
    s.valueCount = static_cast<int32_t>(valueCount);
    for (POLISHED_SUMMARY::VALUE& v : s.values)
        v.bits = in.u32();
    uint32_t n = 0;
    if (in.count(1, n))
        in.bytes(n, s.facetClasses);
    // 32 bytes are the four doubles of one plane.
    if (in.count(32, n)) {
        s.planes.resize(n);
        for (PLANE& p : s.planes) {
            p.normal.x = in.real();
            p.normal.y = in.real();
            p.normal.z = in.real();
            p.d = in.real();
        }
    }
    // The arrays have no count of their own; their number is fixed by the type. After a failed
    // count n is no usable length, hence the break.
    for (std::vector<double>& a : s.arrays) {
        if (!in.count(8, n))
            break;
        a.resize(n);
        for (double& d : a)
            d = in.real();
    }
    // One test covers all the reads since the value count.
    if (in.failed) {
        SetSummaryError(error, "the polished summary is truncated or a count is too large");
        return false;
    }
    // Left-over bytes mean that the lengths and the content disagree, so the file is refused even
    // though every field could be read.
    if (!in.atEnd()) {
        SetSummaryError(error, "the polished summary has bytes after its end");
        return false;
    }
    summary = std::move(s);
    return true;
}

bool WritePolishedSummary(const std::string& path, const POLISHED_SUMMARY& summary, std::string* error)
{
    std::vector<uint8_t> bytes;
    // The bytes are complete before the file is touched, so a summary that cannot be converted
    // leaves an existing file alone.
    if (!RecordBaseBytes(nullptr, summary, bytes)) {
        SetSummaryError(error, "cannot make the record base of " + path);
        return false;
    }
    if (!ReplaceFileContents(path.c_str(), reinterpret_cast<const char*>(bytes.data()), bytes.size())) {
        SetSummaryError(error, "cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

bool ReadPolishedSummary(const std::string& path, POLISHED_SUMMARY& summary, std::string* error, bool* missing)
{
    struct stat info;
    // Asked separately from reading, so that the caller can tell a file that is not there from one
    // that cannot be used.
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (missing)
        *missing = !exists;
    std::string bytes;
    if (!exists || !ReadFileContents(path.c_str(), kSummaryFileLimit, bytes)) {
        SetSummaryError(error, "cannot read " + path + (exists ? " (unreadable or too large)" : " (no such file)"));
        return false;
    }
    // The parser's reason is collected apart so that the path can be put in front of it.
    std::string why;
    if (!ParsePolishedSummary(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), summary, &why)) {
        SetSummaryError(error, path + ": " + why);
        return false;
    }
    return true;
}

// The first run for a path saves the current summary as the reference and returns SUMMARY_SAVED;
// later runs compare with it and leave the file unchanged.
SUMMARY_COMPARE_RESULT CompareWithSavedSummary(const POLYHEDRON& model, PARAMETER_BAG& bag, const std::string& path,
                                               std::string* error)
{
    POLISHED_SUMMARY current;
    FillSummaryFromModel(model, bag, current);
    POLISHED_SUMMARY saved;
    bool missing = false;
    if (ReadPolishedSummary(path, saved, error, &missing)) {
        SummaryDiffStatistics statistics;
        // Slopes are measured from the z axis, and flag 1 includes the profiles.
        CompareSummaries(saved, current, DEVORU(0, 0, 1), 1, statistics);
        // The building time is published only if the bag has one. The plane maxima follow when
        // statistics is destroyed on return.
        double time = 0;
        if (bag.getDouble(4510, &time))
            SetNamedText("ModelBuildingTime", SummaryText("%f", time).c_str());
        return SUMMARY_COMPARED;
    }
    // A file that exists but cannot be read or parsed is a failure, not a reason to save, so a
    // damaged reference is not silently replaced.
    if (!missing)
        return SUMMARY_FAILED;
    return WritePolishedSummary(path, current, error) ? SUMMARY_SAVED : SUMMARY_FAILED;
}
