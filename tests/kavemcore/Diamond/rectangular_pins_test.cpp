// The rectangular cuts' output pinned against a stored reference: for a
// table of parameter sets, the vertex and facet counts, every vertex, the
// volume, the parameters by id, the query answers and the bytes of both
// record forms; and the block after each parameter set by id.
//
// RECTANGULAR_PINS_WRITE=1 rewrites the reference from the current code.

#include "BuiltinCutChecks.h"
#include "Diamond/BaguetteCut.h"
#include "Diamond/EmeraldCut.h"
#include "Diamond/PrinceCut.h"
#include "Diamond/Princess3sCut.h"
#include "Diamond/RadiantCut.h"
#include "document/MemoryStream.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace cutcheck;

namespace rectangular_pins_test {

// Angles in the parameter tables are written in degrees and multiplied by this to give radians: 44
// * kDegree is about 0.768.
constexpr double kDegree = 0.017453292519943295;

// Ids the rectangular cuts answer or solve themselves, and a few of the
// base's.
constexpr int kIds[] = {1,  2,  3,  4,  5,  6,  7,  10, 18, 19, 20, 21, 22,  23,  24,  25,  26,  27,  28,  29, 30,
                        31, 32, 33, 34, 37, 38, 39, 43, 44, 48, 49, 67, 68, 69, 83, 84, 87, 88, 89, 156, 157,
                        158, 159, 160, 161, 167, 177};

using Maker = std::function<BUILTIN_CUT*()>;

// One pair type serves two key spaces. In `entries` the key is a block index passed to setEntry,
// in `ids` it is a parameter id passed to setValueById, so the same number means different things
// in the two lists.
struct Pair {
    int key;
    double value;
};

// A parameter set: block entries set directly, then ids, then the build.
struct GeometryCase {
    // Becomes the map key of the report and its "== " heading in the reference. It must be unique,
    // since a second case of the same name would replace the first report, and a renamed case
    // needs a rewritten reference.
    std::string name;
    // Returns a new heap object which the caller owns.
    Maker make;
    std::vector<Pair> entries;
    std::vector<Pair> ids;
};

// The models whose setters are swept. Reports() appends ".Setters" to these names, so they stay
// apart from geometry cases such as "Emerald.Default".
std::vector<std::pair<std::string, Maker>> Cuts()
{
    return {
        {"Baguette", [] { return new BAGUETTE_CUT(); }},
        {"Emerald", [] { return new EMERALD_CUT(); }},
        {"Radiant", [] { return new RADIANT_CUT(); }},
        {"Princess3s", [] { return new PRINCESS_3S_CUT(); }},
        {"Prince", [] { return new PRINCE_CUT(); }},
    };
}

// An empty `entries` and `ids` pins the cut as constructed. The cases named Invalid go through the
// same steps as the rest: the answer of isCorrect is only recorded, and the build follows whatever
// it says.
std::vector<GeometryCase> GeometryCases()
{
    const Maker baguette = [] { return new BAGUETTE_CUT(); };
    const Maker emerald = [] { return new EMERALD_CUT(); };
    const Maker radiant = [] { return new RADIANT_CUT(); };
    const Maker princess = [] { return new PRINCESS_3S_CUT(); };
    const Maker prince = [] { return new PRINCE_CUT(); };
    return {
        {"Baguette.Default", baguette, {}, {}},
        {"Baguette.Long", baguette, {{BAGUETTE_RATIO, 2.4}, {BAGUETTE_CROWN_WIDTH_1, 0.14}}, {{1, 7.25}}},
        {"Baguette.Steps",
         baguette,
         {{BAGUETTE_CROWN_0, 44 * kDegree}, {BAGUETTE_PAVILION_1, 38 * kDegree}, {BAGUETTE_PAVILION_WIDTH_2, 0.17},
          {BAGUETTE_GIRDLE, 0.035}},
         {{5, 0.12}, {6, 0.4}}},
        {"Baguette.Invalid", baguette, {{BAGUETTE_CROWN_1, 60 * kDegree}}, {}},
        {"SquareBaget.Default", [] { return new SQUARE_BAGET_CUT(); }, {}, {}},
        {"SquareBaget.Table", [] { return new SQUARE_BAGET_CUT(); }, {}, {{7, 0.55}, {1, 4.5}}},
        {"Emerald.Default", emerald, {}, {}},
        {"Emerald.Long", emerald, {{EMERALD_RATIO, 2.1}, {EMERALD_CHAMFER, 0.18}}, {{1, 7.25}}},
        {"Emerald.Steps",
         emerald,
         {{EMERALD_CROWN_1, 33 * kDegree}, {EMERALD_PAVILION_2, 30 * kDegree}, {EMERALD_CHAMFER_ANGLE, 40 * kDegree},
          {EMERALD_GIRDLE, 0.03}},
         {{5, 0.13}, {6, 0.42}, {7, 0.58}}},
        {"Emerald.Invalid", emerald, {{EMERALD_CROWN_2, 50 * kDegree}}, {}},
        {"SquareEmerald.Default", [] { return new SQUARE_EMERALD_CUT(); }, {}, {}},
        {"SquareEmerald.Crown", [] { return new SQUARE_EMERALD_CUT(); }, {}, {{43, 37 * kDegree}, {1, 5.5}}},
        {"Radiant.Default", radiant, {}, {}},
        {"Radiant.Long", radiant, {{RADIANT_RATIO, 1.35}, {RADIANT_CORNER, 0.25}}, {{1, 7.25}}},
        {"Radiant.Tiers",
         radiant,
         {{RADIANT_CROWN_SHARE, 0.5}, {RADIANT_SIDE_1, 58 * kDegree}, {RADIANT_SIDE_2_SHARE, 0.4},
          {RADIANT_GIRDLE, 0.03}},
         {{5, 0.14}, {6, 0.45}}},
        {"Radiant.Invalid", radiant, {{RADIANT_CROWN_2, 45 * kDegree}}, {}},
        {"SquareRadiant.Default", [] { return new SQUARE_RADIANT_CUT(); }, {}, {}},
        {"SquareRadiant.Crown", [] { return new SQUARE_RADIANT_CUT(); }, {}, {{43, 37 * kDegree}, {1, 5.5}}},
        {"Princess3s.Default", princess, {}, {}},
        {"Princess3s.Long", princess, {{PRINCESS_RATIO, 1.5}, {PRINCESS_CORNER, 10 * kDegree}}, {{1, 7.25}}},
        {"Princess3s.Tilted",
         princess,
         {{PRINCESS_TILT_X, 2 * kDegree}, {PRINCESS_TILT_Y, -1.5 * kDegree}, {PRINCESS_UPPER_POINT, 0.6},
          {PRINCESS_GIRDLE, 0.03}},
         {{3, 36 * kDegree}, {4, 42 * kDegree}}},
        {"Princess3s.Invalid", princess, {{PRINCESS_CROWN_SHARE, 1.2}}, {}},
        {"Prince.Default", prince, {}, {}},
        {"Prince.Long", prince, {{PRINCE_RATIO, 1.45}, {PRINCE_CORNER, 9 * kDegree}}, {{1, 7.25}}},
        {"Prince.Tilted",
         prince,
         {{PRINCE_TILT_X, 1.5 * kDegree}, {PRINCE_TILT_Y, -2 * kDegree}, {PRINCE_BLEND, 0.3}, {PRINCE_GIRDLE, 0.03}},
         {{5, 0.15}, {7, 0.7}}},
        {"Prince.Invalid", prince, {{PRINCE_DEPTH, 0.9}}, {}},
    };
}

// 17 significant digits bring any IEEE double back unchanged when read again, so the reference
// itself adds no rounding. The longest such text is about 24 characters and fits the buffer.
std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Bytes as one token that never reads as a number.
std::string Hex(const unsigned char* bytes, size_t n)
{
    // Without the prefix, bytes such as 0011 would be parsed by strtod, and two long runs of
    // digits could pass as equal within the relative tolerance. Empty input still gives the token
    // "x", so the token count of the line stays the same.
    std::string out = "x";
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// Hashes the raw bytes of the parameter block, so a change in the last bit of one entry shows,
// with none of the tolerance that printed numbers get. The leading '#' keeps a hash made of
// decimal digits from being compared as a number.
std::string BlockHash(const BUILTIN_CUT& cut)
{
    uint64_t h = 1469598103934665603ULL;
    const auto* bytes = reinterpret_cast<const unsigned char*>(cut.block());
    for (size_t i = 0; i < sizeof(double) * cut.blockCount(); ++i) {
        // Unsigned arithmetic wraps at 64 bits by definition. Multiplying after each xor makes the
        // result depend on the order of the bytes, not only on their values.
        h = (h ^ bytes[i]) * 1099511628211ULL;
    }
    char text[24];
    std::snprintf(text, sizeof text, "#%016" PRIx64, h);
    return text;
}

void Queries(BUILTIN_CUT& cut, std::ostream& out)
{
    // Zeroed first, so words the query leaves alone print as 0 and not as stack contents.
    CUT_INFO_RECORD info{};
    out << "query1 " << cut.query(&info, DIAMOND_QUERY_SYMMETRY_INFO) << ' ' << info.words[0] << ' ' << info.words[1]
        << ' ' << info.words[2];
    // The fourth word holds the address of a 16-bit list ended by 0xFFFF, or null. The list's
    // contents are printed and not the address, which would differ from run to run.
    for (auto* c = reinterpret_cast<const uint16_t*>(info.words[3]); c && *c != 0xFFFF; ++c) {
        out << ' ' << *c;
    }
    CUT_PARAMETER_IDS list{};
    out << "\nquery15 " << cut.query(&list, DIAMOND_QUERY_EDITABLE_PARAMETERS);
    for (intptr_t i = 0; i < list.count; ++i) {
        out << ' ' << list.ids[i];
    }
    // Starts at -1 so that a query which writes nothing can be told from one that answers 0.
    int order = -1;
    out << "\nquery19 " << cut.query(&order, DIAMOND_QUERY_SYMMETRY) << ' ' << order << '\n';
}

void Records(BUILTIN_CUT& cut, std::ostream& out)
{
    MEMORY_STREAM record(256);
    // Both sizes are asked before anything is written; the bytes that follow in the report pin
    // what the two write calls really produce.
    out << "recordsize " << cut.getCutSize(record) << ' ' << cut.sectionsSize(record) << '\n';
    cut.writeCut(record);
    cut.writeSections(record);
    out << "record " << Hex(record.data(), record.size()) << '\n';
    MEMORY_STREAM framed(256);
    // The returned pointer is reduced to 0 or 1 by comparing it with the cut, because an address
    // could not be stored in a reference.
    DIAMOND_PRICE* answer = cut.command(4, &framed, 0);
    out << "framed " << (answer == &cut) << ' ' << Hex(framed.data(), framed.size()) << '\n';
}

// Builds one case and prints everything about it as lines of tokens separated by spaces, the form
// ExpectReportsMatch splits again. Adding, dropping or reordering a line here changes every
// geometry report and calls for a new reference.
std::string GeometryReport(const GeometryCase& c)
{
    std::unique_ptr<BUILTIN_CUT> prototype(c.make());
    // The work is done on a clone, so cloneSelf is pinned along with the build. The prototype is
    // declared first and therefore outlives the clone.
    std::unique_ptr<BUILTIN_CUT> cut(dynamic_cast<BUILTIN_CUT*>(prototype->cloneSelf()));
    std::ostringstream out;
    for (const Pair& e : c.entries) {
        cut->setEntry(e.key, e.value);
    }
    // Ids are set after the block entries and in list order, and each answer is recorded, so a
    // refused id shows in the report too.
    for (const Pair& p : c.ids) {
        out << "set " << p.key << ' ' << cut->setValueById(p.key, &p.value) << '\n';
    }
    // Asked before recalculate, so it judges the parameters as they were set.
    out << "correct " << cut->isCorrect() << '\n';
    cut->recalculate();
    out << "counts " << cut->vertexCount << ' ' << cut->sideCount << ' ' << cut->cutKind() << '\n';
    for (int i = 0; i < cut->vertexCount; ++i) {
        const DEVORU& v = cut->vertices[i];
        out << "v " << i << ' ' << Number(v.x) << ' ' << Number(v.y) << ' ' << Number(v.z) << '\n';
    }
    out << "volume " << Number(cut->volume()) << '\n';
    out << "block " << BlockHash(*cut) << '\n';
    for (int id : kIds) {
        double v = 0;
        const int answer = cut->getValueById(id, &v);
        // An id that is not answered prints "-", which keeps it apart from one that answers with
        // the value 0.
        out << "get " << id << ' ' << answer << ' ' << (answer ? Number(v) : "-") << '\n';
    }
    Queries(*cut, out);
    Records(*cut, out);
    return out.str();
}

// Each id set on a default model to a little above its value and to 0.
std::string SetterReport(const Maker& make)
{
    std::ostringstream out;
    for (int id : kIds) {
        // Starting value for ids the model gives no value for. It is set again below because a
        // failed getValueById may have written to `current`.
        double current = 0.3;
        {
            std::unique_ptr<BUILTIN_CUT> probe(make());
            if (probe->getValueById(id, &current) != 1) {
                current = 0.3;
            }
        }
        // The added 0.01 moves a parameter that is now 0. An id without a value tries 0.3 * 1.05 +
        // 0.01 = 0.325 and then 0.
        for (double v : {current * 1.05 + 0.01, 0.0}) {
            // A new model for each value, so no setting builds on the one before.
            std::unique_ptr<BUILTIN_CUT> cut(make());
            const int answer = cut->setValueById(id, &v);
            out << "set " << id << ' ' << Number(v) << ' ' << answer << ' ' << BlockHash(*cut) << ' ' << Number(cut->size())
                << '\n';
        }
    }
    return out.str();
}

std::map<std::string, std::string> Reports()
{
    // The map sorts by name, so the reference keeps its order when cases are moved around in the
    // tables.
    std::map<std::string, std::string> reports;
    for (const GeometryCase& c : GeometryCases()) {
        reports[c.name] = GeometryReport(c);
    }
    for (const auto& [name, make] : Cuts()) {
        reports[name + ".Setters"] = SetterReport(make);
    }
    return reports;
}

const char* ReferencePath()
{
    return RECTANGULAR_PINS_FILE;
}

std::map<std::string, std::string> ReadReference()
{
    std::map<std::string, std::string> reports;
    // A file that cannot be opened yields no lines and so an empty map, which the test reports as
    // a missing reference.
    std::ifstream in(ReferencePath());
    std::string line;
    std::string name;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the line begins with the heading mark.
        if (line.rfind("== ", 0) == 0) {
            name = line.substr(3);
            // Naming the key creates the entry, so a heading with no lines under it still counts
            // as a report.
            reports[name];
        } else if (!name.empty()) {
            // getline drops the line break; putting it back restores the text as it was written.
            reports[name] += line + '\n';
        }
    }
    return reports;
}

bool ReadsAsNumber(const std::string& token, double* value)
{
    char* end = nullptr;
    *value = std::strtod(token.c_str(), &end);
    // The whole token must be consumed, so "12ab" is not a number. An empty token needs its own
    // check, as strtod would stop at its start, which is also its end.
    return !token.empty() && end == token.c_str() + token.size();
}

// Numbers within 1e-12 (relative above 1; NaN equals NaN), other tokens
// to the letter.
bool TokensMatch(const std::string& a, const std::string& b)
{
    double x = 0, y = 0;
    if (!ReadsAsNumber(a, &x) || !ReadsAsNumber(b, &y)) {
        return a == b;
    }
    if (std::isnan(x) || std::isnan(y)) {
        return std::isnan(x) && std::isnan(y);
    }
    // Equality is tested first because two equal infinities subtract to NaN. The allowance scales
    // with the reference value: 1e-12 for 0.5, 2e-10 for 200.
    return x == y || std::fabs(x - y) <= 1e-12 * std::max(1.0, std::fabs(y));
}

// A separator at the end adds no empty part, so "a\n" gives one line, while two in a row give an
// empty part between them.
std::vector<std::string> Split(const std::string& text, char by)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, by)) {
        parts.push_back(part);
    }
    return parts;
}

void ExpectReportsMatch(const std::string& name, const std::string& got, const std::string& want)
{
    const std::vector<std::string> gotLines = Split(got, '\n');
    const std::vector<std::string> wantLines = Split(want, '\n');
    // A failed ASSERT leaves only this function, so the caller goes on with the next report.
    ASSERT_EQ(gotLines.size(), wantLines.size()) << name;
    int differences = 0;
    // Five differing lines per report are enough to show a change; one shifted parameter could
    // otherwise print every vertex.
    for (size_t i = 0; i < gotLines.size() && differences < 5; ++i) {
        const std::vector<std::string> a = Split(gotLines[i], ' ');
        const std::vector<std::string> b = Split(wantLines[i], ' ');
        // Lines with unequal token counts differ at once, which also keeps b[k] within range.
        bool same = a.size() == b.size();
        for (size_t k = 0; same && k < a.size(); ++k) {
            same = TokensMatch(a[k], b[k]);
        }
        if (!same) {
            ++differences;
            ADD_FAILURE() << name << " line " << i + 1 << "\n  now:  " << gotLines[i].substr(0, 300)
                          << "\n  kept: " << wantLines[i].substr(0, 300);
        }
    }
}

TEST(RectangularCutPins, OutputMatchesTheStoredReference)
{
    const std::map<std::string, std::string> reports = Reports();
    const char* write = std::getenv("RECTANGULAR_PINS_WRITE");
    // Only the exact value "1" rewrites; unset or anything else compares.
    if (write && std::strcmp(write, "1") == 0) {
        std::ofstream out(ReferencePath());
        for (const auto& [name, text] : reports) {
            out << "== " << name << '\n' << text;
        }
        ASSERT_TRUE(out.good()) << ReferencePath();
        // A rewriting run ends as skipped, so it is not mistaken for a comparison that passed.
        GTEST_SKIP() << "reference rewritten: " << ReferencePath();
    }
    const std::map<std::string, std::string> reference = ReadReference();
    ASSERT_FALSE(reference.empty()) << "no reference at " << ReferencePath();
    // The loop below walks the current reports only, so this is what notices a stored report whose
    // case is gone.
    EXPECT_EQ(reference.size(), reports.size());
    for (const auto& [name, text] : reports) {
        const auto kept = reference.find(name);
        if (kept == reference.end()) {
            ADD_FAILURE() << "no reference for " << name;
            continue;
        }
        ExpectReportsMatch(name, text, kept->second);
    }
}

// The comparison itself: a moved vertex or a changed record byte is seen,
// a difference below 1e-12 is not.
TEST(RectangularCutPins, ComparisonSeesSmallChanges)
{
    // These differ by about 4e-16, against an allowance of 1.5e-12; the next pair differs by 1e-11
    // and must fail.
    EXPECT_TRUE(TokensMatch("1.5", "1.5000000000000004"));
    EXPECT_FALSE(TokensMatch("1.5", "1.50000000001"));
    EXPECT_TRUE(TokensMatch("nan", "nan"));
    EXPECT_FALSE(TokensMatch("nan", "0"));
    EXPECT_FALSE(TokensMatch("x0011", "x0012"));
    EXPECT_FALSE(TokensMatch("#00ff", "#00fe"));
}

}  // namespace rectangular_pins_test
