/*
 * Maps parameter ids to their names, labels and display formats, and lists which parameters a
 * model offers. Small negative format codes select built-in records, while other format values are
 * pointers to a caller's record; resolving either gives one display description with a factor,
 * formatter, digits and limits. The formatters expect values that are already multiplied by that
 * factor. Names come from the cutting lookup first and fall back to generated ones. The tables are
 * searched in order and end with a row of id 0, the plain id lists with PARAMETER_LIST_END.
 */
#include "Diamond/ParameterTable.h"

#include "document/DiamondPrice.h"
#include "document/ParameterNames.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The id is the key, since short names repeat: "b" belongs to 43, 3 and 29. The last column holds
// format codes from -2 to -8; a code of 0 or -1 would keep ResolveParameterFormat looping. Rows
// without a long name are labelled by their short one.
const DIAMOND_PARAMETER DiamondParameters[] = {
    {43, "b", "Crown angle", -6},
    {3, "b", "Crown angle", -6},
    {4, "a", "Pavilion angle", -6},
    {40, "Cu", "Culet", -8},
    {10, "Rt", "Girdle ratio", -5},
    {1, "D", "Diameter", -4},
    {37, "gi", "Girdle (bezel)", -8},
    {38, "hc", "Crown height", -8},
    {173, "hc", "Crown height", -8},
    {48, "hp", "Pavilion depth", -8},
    {7, "t", "Table", -8},
    {18, "Q", "Lower facets", -8},
    {177, "ld", "Lower facet depth", -8},
    {178, "ll", "Lower facet length", -8},
    {56, "Cx", "Culet X", -2},
    {57, "Cy", "Culet Y", -2},
    {4106, "p0", nullptr, -2},
    {4107, "p1", nullptr, -2},
    {4108, "p2", nullptr, -2},
    {4109, "p3", nullptr, -2},
    {4110, "p4", nullptr, -2},
    {4111, "p5", nullptr, -2},
    {4112, "p6", nullptr, -2},
    {4113, "p7", nullptr, -2},
    {4114, "p8", nullptr, -2},
    {4115, "p9", nullptr, -2},
    {4116, "a0", nullptr, -3},
    {4117, "a1", nullptr, -3},
    {4118, "a2", nullptr, -3},
    {4119, "a3", nullptr, -3},
    {4120, "a4", nullptr, -3},
    {4121, "a5", nullptr, -3},
    {4122, "a6", nullptr, -3},
    {4123, "a7", nullptr, -3},
    {4124, "a8", nullptr, -3},
    {4125, "a9", nullptr, -3},
    {4126, "n0", nullptr, -5},
    {4127, "n1", nullptr, -5},
    {4128, "n2", nullptr, -5},
    {4129, "n3", nullptr, -5},
    {4130, "n4", nullptr, -5},
    {4131, "n5", nullptr, -5},
    {4132, "n6", nullptr, -5},
    {4133, "n7", nullptr, -5},
    {4134, "n8", nullptr, -5},
    {4135, "n9", nullptr, -5},
    {4136, "m0", nullptr, -4},
    {4137, "m1", nullptr, -4},
    {4138, "m2", nullptr, -4},
    {4139, "m3", nullptr, -4},
    {4140, "m4", nullptr, -4},
    {4141, "m5", nullptr, -4},
    {4142, "m6", nullptr, -4},
    {4143, "m7", nullptr, -4},
    {4144, "m8", nullptr, -4},
    {4145, "m9", nullptr, -4},
    {20, "B0", "Crown Angle1", -3},
    {21, "B1", "Crown Angle2", -3},
    {22, "B2", "Crown Angle3", -3},
    {23, "A0", "Pavilion Angle1", -3},
    {24, "A1", "Pavilion Angle2", -3},
    {25, "A2", "Pavilion Angle3", -3},
    {33, "f", "Corner break angle", -3},
    {2, "h", "Girdle (valley)", -2},
    {41, "Sq", "Square table", -2},
    {42, "Gd", "Square deviation", -2},
    {5, "`H", "Crown.height(valley)", -2},
    {6, ",H", "Pav.depth(lowers)", -2},
    {26, "a", "Upper level1", -2},
    {27, "`a", "Upper level2", -2},
    {28, "\"a", "Upper level3", -2},
    {29, "b", "Lower level1", -2},
    {30, "`b", "Lower level2", -2},
    {31, "\"b", "Lower level3", -2},
    {156, "c1", "Crown H1", -2},
    {157, "c2", "Crown H2", -2},
    {158, "c3", "Crown H3", -2},
    {159, "p1", "Pavil Depth1", -2},
    {160, "p2", "Pavil Depth2", -2},
    {161, "p3", "Pavil Depth3", -2},
    {50, "*", "Star facets", -2},
    {182, "t*", "Table with Star facets fixed", -2},
    {183, "Sq-l", "Linear Square table deviation", -2},
    {167, "cb", "Corner break", -2},
    {51, "3d", "3rd diameter", -4},
    {81, "Ua", "Upper azimuth", -3},
    {82, "Ha", "Lower azimuth", -3},
    {150, "W", "Width", -4},
    {151, "L", "Length", -4},
    {152, "D1", "Diameter1", -4},
    {153, "D2", "Diameter2", -4},
    {154, "D3", "Diameter3", -4},
    {155, "D4", "Diameter4", -4},
    {148, "D-", "Diam min", -4},
    {149, "D+", "Diam Max", -4},
    {39, "hp", "Pavil.depth(mains)", -2},
    {19, "H", "Total depth", -2},
    {46, "Kz", "Kozibe", -3},
    {54, "Fa", "FishEye", -3},
    {47, "Fh", "FishEye", -2},
    {87, "Sp", "AGS Spread", -2},
    {79, "Cr", "Culet offset R", -2},
    {80, "Ca", "Culet.off Dir", -3},
    {92, "Rx", "GirdleRatio Off.X", -2},
    {93, "Ry", "GirdleRatio Off.Y", -2},
    {88, "CX", "VirtCulet Off.X", -3},
    {89, "CY", "VirtCulet Off.Y", -3},
    {77, "Tx", "Table Offset X", -2},
    {78, "Ty", "Table Offset Y", -2},
    {179, "OrgT", "Original Table", -8},
    {180, "OTx", "Original Table Offset X", -2},
    {181, "OTy", "Original Table Offset Y", -2},
    {52, "Cu", "Culet", -4},
    {53, "gi", "Girdle (bezel)", -4},
    {34, "Gd", "Corner break ratio", -2},
    {32, "D'", "Alt. diameter", -4},
    {83, "Gd", "Girdle(bzl) max", -2},
    {84, "Gd", "Girdle(bzl) min", -2},
    {85, "Gd", "Girdle(val) max", -2},
    {86, "Gd", "Girdle(val) min", -2},
    {67, "u0", "Corn Angle Lev1", -3},
    {68, "u1", "Corn Angle Lev2", -3},
    {69, "p0", "Pav Angle Lev1", -3},
    {0, nullptr, nullptr, 0},
};

// Longer labels that say what stays fixed when the value is changed. ParameterVariantLabel looks
// here first, so an id listed in both tables, such as 38, gets this label there.
const DIAMOND_PARAMETER DiamondParameterVariants[] = {
    {49, "b", "Crown Angle with fixed Crown Height", PARAMETER_FORMAT_MAIN_ANGLE},
    {43, "b", "Crown Angle with fixed Crown Height", PARAMETER_FORMAT_MAIN_ANGLE},
    {44, "b", "Crown Angle with fixed Table Diameter", PARAMETER_FORMAT_MAIN_ANGLE},
    {170, "t (b)", "Table Diameter with fixed Crown Angle", PARAMETER_FORMAT_PERCENT},
    {171, "t (hc)", "Table Diameter with fixed Crown Height", PARAMETER_FORMAT_PERCENT},
    {182, "t (b,star)", "Table Diameter with fixed Crown Height and Star Facet", PARAMETER_FORMAT_PERCENT},
    {173, "hc", "Crown Height with fixed Table Diameter", PARAMETER_FORMAT_PERCENT},
    {38, "hc", "Crown Height with fixed Crown Angle", PARAMETER_FORMAT_PERCENT},
    {0, nullptr, nullptr, 0},
};

// The order here is the order in which ListModelParameters offers these ids, ahead of the others
// it probes.
const int PreferredParameterIds[] = {3, 4, 7, 38, 37, 39, 10, 1, 32, 19, 46, 47, 54, PARAMETER_LIST_END};
// Left out of a probed list on request. None of them is in the preferred list, so that request
// does not affect the first pass.
const int VariantSetterIds[] = {43, 44, 45, 48, 49, PARAMETER_LIST_END};

namespace {

// The records of the codes -2 .. -8, in that order.
constexpr CuttingParameterFormat kFormats[] = {
    {FORMAT_TYPE_VALID, FORMAT_TYPE_PERCENT, 0, 2, 0, 0},
    {FORMAT_TYPE_VALID, FORMAT_TYPE_ANGLE, 0, 2, 0, 0},
    {FORMAT_TYPE_VALID | FORMAT_DIGITS_VALID, FORMAT_TYPE_LENGTH, 0, 3, 0, 0},
    {FORMAT_TYPE_VALID, FORMAT_TYPE_NUMBER, 0, 2, 0, 0},
    {FORMAT_TYPE_VALID | FORMAT_LABEL_FONT_VALID, FORMAT_TYPE_ANGLE, ALTERNATIVE_LABEL_FONT, 2, 0, 0},
    {FORMAT_TYPE_VALID | FORMAT_MINIMUM_VALID | FORMAT_MAXIMUM_VALID, FORMAT_TYPE_PERCENT, 0, 2, -0.99999, 0.99999},
    {FORMAT_TYPE_VALID | FORMAT_MINIMUM_VALID, FORMAT_TYPE_PERCENT, 0, 2, 0.00001, 0},
};

// Angles are stored in radians and shown in degrees: 0.576 becomes 33.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kDefaultDigits = 2;
// Inside, texts are UTF-8; the engine's drawing turns the sign into its
// code page's byte.
constexpr char kDegreeSign[] = "\xC2\xB0";

// Each list starts with the id it serves, where it has entries, and goes on with a related one.
// They have static storage because ParameterMarkList hands out their addresses.
constexpr int kMarkListEmpty[] = {MARK_LIST_END};
constexpr int kMarkList3[] = {3, 43, MARK_LIST_END};
constexpr int kMarkList43[] = {43, 3, MARK_LIST_END};
constexpr int kMarkList4[] = {4, 48, MARK_LIST_END};
constexpr int kMarkList48[] = {48, 4, MARK_LIST_END};
constexpr int kMarkList7[] = {7, 38, MARK_LIST_END};
constexpr int kMarkList38[] = {38, 7, MARK_LIST_END};
constexpr int kMarkList173[] = {173, 38, MARK_LIST_END};
constexpr int kMarkList37[] = {37, MARK_LIST_END};
constexpr int kMarkListOwn[] = {MARK_LIST_OWN, MARK_LIST_END};

const DIAMOND_PARAMETER* FindRow(const DIAMOND_PARAMETER* table, int id)
{
    // The row of id 0 ends the search, so id 0 itself cannot be found and gives null.
    for (const DIAMOND_PARAMETER* row = table; row->id != 0; ++row) {
        if (row->id == id) {
            return row;
        }
    }
    return nullptr;
}

const char* LabelOf(const DIAMOND_PARAMETER& row)
{
    return row.longName ? row.longName : row.shortName;
}

bool IsOptimiserParameter(int id)
{
    return id >= OPTIMISER_PARAMETER_FIRST && id <= OPTIMISER_PARAMETER_LAST;
}

// The name of an id without a contract name: "OP_%i" or "p_%i".
std::string GenericName(int id)
{
    // Optimiser ids are numbered from 65536: 65539 would read "OP_3", if the range includes it,
    // while an ordinary id 200 reads "p_200".
    return IsOptimiserParameter(id) ? "OP_" + std::to_string(id - 65536) : "p_" + std::to_string(id);
}

// Writes at most PARAMETER_TEXT_SIZE bytes, as every formatter.
void FormatWithSuffix(char* out, double value, int digits, const char* suffix)
{
    char number[FORMAT_NUMBER_SIZE];
    FormatNumber(number, value, digits);
    // Text that is too long is cut to PARAMETER_TEXT_SIZE and still terminated, so out must have
    // that much room.
    std::snprintf(out, PARAMETER_TEXT_SIZE, "%s%s", number, suffix);
}

}  // namespace

const CuttingParameterFormat* BuiltInParameterFormat(int code)
{
    // The range is tested before the index is formed: code -2 takes record 0 and code -8 record 6.
    // Anything else gives null, not a default.
    return code <= PARAMETER_FORMAT_PERCENT && code >= PARAMETER_FORMAT_POSITIVE_FRACTION ? &kFormats[-code - 2]
                                                                                          : nullptr;
}

// An unknown id still fills out, with no name and format -1. ResolveParameterFormat then looks for
// a row, finds none and settles on percent.
CuttingParameterInfo* LookupDiamondParameter(CuttingParameterInfo* out, int id, bool longName)
{
    const DIAMOND_PARAMETER* row = FindRow(DiamondParameters, id);
    if (row) {
        *out = CuttingParameterInfo{id, longName ? LabelOf(*row) : row->shortName, row->format, -1};
    } else {
        *out = CuttingParameterInfo{id, nullptr, -1, -1};
    }
    return out;
}

const char* ParameterVariantLabel(int id)
{
    const DIAMOND_PARAMETER* row = FindRow(DiamondParameterVariants, id);
    if (!row) {
        row = FindRow(DiamondParameters, id);
    }
    return row ? LabelOf(*row) : nullptr;
}

void ParameterMarkList(intptr_t& list, int id)
{
    // -1 asks for the default list; a list the caller has already chosen is left alone.
    if (list != -1) {
        return;
    }
    const int* marks = kMarkListOwn;
    switch (id) {
    case 1:
        marks = kMarkListEmpty;
        break;
    case 3:
        marks = kMarkList3;
        break;
    case 43:
        marks = kMarkList43;
        break;
    case 4:
        marks = kMarkList4;
        break;
    case 48:
        marks = kMarkList48;
        break;
    case 7:
        marks = kMarkList7;
        break;
    case 38:
        marks = kMarkList38;
        break;
    case 173:
        marks = kMarkList173;
        break;
    case 37:
        marks = kMarkList37;
        break;
    default:
        break;
    }
    // The list travels as an integer holding its address, to be cast back by the reader.
    list = reinterpret_cast<intptr_t>(marks);
}

// Turns a format code or record pointer into everything needed to show and parse a value. For id 7
// with format -1 the table gives -8, hence the last record: percent, factor 100, two digits,
// minimum 0.00001 and no maximum.
PARAMETER_DISPLAY ResolveParameterFormat(intptr_t format, int id)
{
    const CuttingParameterFormat* record = nullptr;
    // Takes at most two rounds: the first may replace 0 or -1 by the id's own code, or by percent
    // for an unknown id, and the second then finds the record.
    while (!record) {
        if (format == 0 || format == -1) {
            const DIAMOND_PARAMETER* row = FindRow(DiamondParameters, id);
            format = row ? row->format : intptr_t{PARAMETER_FORMAT_PERCENT};
        } else if (format <= PARAMETER_FORMAT_PERCENT && format >= PARAMETER_FORMAT_POSITIVE_FRACTION) {
            record = BuiltInParameterFormat(static_cast<int>(format));
        } else {
            // Any value outside the codes is taken as the address of a record, so a stray number
            // here would be dereferenced below.
            record = reinterpret_cast<const CuttingParameterFormat*>(format);
        }
    }

    PARAMETER_DISPLAY d{};
    d.record = record;
    // A field of the record counts only when its flag is set; an unflagged type means a plain
    // number.
    d.type = record->flags & FORMAT_TYPE_VALID ? record->type : FORMAT_TYPE_NUMBER;
    d.parse = ParseNumber;
    switch (d.type) {
    case FORMAT_TYPE_PERCENT:
        // A stored share of 0.6 is shown as 60. The formatter does not multiply, so the caller
        // applies the factor first.
        d.factor = 100;
        d.format = FormatPercentValue;
        break;
    case FORMAT_TYPE_ANGLE:
        d.factor = kDegreesPerRadian;
        d.format = FormatAngleValue;
        break;
    case FORMAT_TYPE_LENGTH:
        d.factor = 1;
        d.format = FormatLengthValue;
        break;
    default:
        // Also resets a type that is not known here, so that type and formatter agree.
        d.type = FORMAT_TYPE_NUMBER;
        d.factor = 1;
        d.format = FormatNumber;
        break;
    }
    d.digits = record->flags & FORMAT_DIGITS_VALID ? static_cast<int>(record->digits) : kDefaultDigits;
    d.hasMinimum = (record->flags & FORMAT_MINIMUM_VALID) != 0;
    // The limits are copied even when unflagged, so hasMinimum and hasMaximum must be consulted
    // before using them.
    d.minimum = record->minimum;
    d.hasMaximum = (record->flags & FORMAT_MAXIMUM_VALID) != 0;
    d.maximum = record->maximum;
    d.alternativeLabelFont =
        (record->flags & FORMAT_LABEL_FONT_VALID) != 0 && record->labelFont == ALTERNATIVE_LABEL_FONT;
    return d;
}

void FormatPercentValue(char* out, double value, int digits)
{
    char text[PARAMETER_TEXT_SIZE];
    // Two bytes are held back for the percent sign and the terminator. The small addition tips
    // positive halves upwards: 62.125 with two digits gives 62.13, where the exact tie would round
    // to 62.12. Negative digits count as 0.
    const auto result = std::to_chars(text, text + sizeof text - 2, value + 0.000001, std::chars_format::fixed,
                                      std::max(digits, 0));
    // The number did not fit the buffer; a fixed marker is shown instead of a cut number.
    if (result.ec != std::errc()) {
        std::snprintf(out, PARAMETER_TEXT_SIZE, "%s", "***%");
        return;
    }
    char* end = result.ptr;
    *end++ = '%';
    *end = '\0';
    std::memcpy(out, text, static_cast<size_t>(end - text) + 1);
}

void FormatLengthValue(char* out, double value, int digits)
{
    FormatWithSuffix(out, value, digits, "mm");
}

void FormatAngleValue(char* out, double value, int digits)
{
    FormatWithSuffix(out, value, digits, kDegreeSign);
}

// Rounds halves away from zero before formatting: 40.125 with two digits becomes 4012.5, then
// 4013, then 40.13.
void FormatRoundedAngleValue(char* out, double value, int digits)
{
    double scale = 1;
    // More than 17 digits would add nothing a double can hold, so the scale stops there; negative
    // digits leave it at 1.
    for (int i = 0; i < std::clamp(digits, 0, 17); ++i)
        scale *= 10;
    const double rounded = std::round(value * scale) / scale;
    // Scaling a huge value can overflow to infinity; the unrounded value is then shown.
    FormatAngleValue(out, std::isfinite(rounded) ? rounded : value, digits);
}

std::string ParameterNameText(int id, int size)
{
    // Holds at least one zero byte, so a size of 0 or less gives an empty text, as
    // FormatParameterName writes nothing in that case.
    std::vector<char> text(static_cast<size_t>(size > 0 ? size : 1), '\0');
    FormatParameterName(text.data(), size, id);
    return text.data();
}

void FormatParameterName(char* out, int size, int id)
{
    if (size <= 0) {
        return;
    }
    // A result of 0 means the lookup has supplied the name, and out is left as it is.
    if (LookupCuttingParameter(out, size, id) == 0) {
        return;
    }
    // Generated names need more than 10 bytes of room; a smaller buffer gets an empty text.
    if (size > 10) {
        const char* named = id == 32 ? "AlternateDiameter" : id == 1 ? "GirdleDiameter" : nullptr;
        std::snprintf(out, static_cast<size_t>(size), "%s", named ? named : GenericName(id).c_str());
    } else {
        out[0] = '\0';
    }
}

// Joins the synonyms of an id with " - ", or writes its generated name when it has none.
void FormatParameterNames(char* out, int size, int id)
{
    if (size <= 0) {
        return;
    }
    StringArray synonyms;
    CuttingParameterSynonyms(&synonyms, nullptr, id);
    std::vector<std::string> names;
    for (int i = 0; i < synonyms.getCount(); ++i) {
        names.emplace_back(synonyms.getString(i));
    }
    if (names.empty()) {
        names.push_back(GenericName(id));
    }

    // room counts the bytes left, the terminator's included.
    int pos = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        // The test leaves at least one byte after the separator. With size 10 and pos 5 there are
        // 5 bytes left, so pos moves to 8 and a one-letter name still fits.
        if (i > 0 && size - pos > 3) {
            std::memcpy(out + pos, " - ", 3);
            pos += 3;
        }
        const int length = static_cast<int>(names[i].size());
        // The strict comparison reserves the terminator's byte. A name that does not fit is
        // skipped whole, not cut, and a shorter one after it may still go in.
        if (length < size - pos) {
            std::memcpy(out + pos, names[i].data(), static_cast<size_t>(length));
            pos += length;
        }
    }
    // In range because pos stays below size through both tests above.
    out[pos] = '\0';
}

// Returns how many ids were written to out. The model may answer with its own list; otherwise ids
// are found by trying whether it gives a value for them.
int ListModelParameters(int* out, int capacity, DIAMOND_PRICE* model, bool leaveOutVariants)
{
    if (!out || !model || capacity <= 0) {
        return 0;
    }
    CuttingIdList list{capacity, 0, 1, out};
    // 0 means the model answered the query. Its count is clamped so that callers cannot read past
    // the array.
    if (model->query(&list, DIAMOND_QUERY_PARAMETER_LIST) == 0) {
        return std::clamp(list.count, 0, capacity);
    }

    int n = 0;
    // Adds the id when the model gives its value; true once full.
    auto probe = [&](int id) {
        double value = 0;
        if (model->getValue(id, &value)) {
            // Within bounds because capacity is at least 1 and the loops stop as soon as n reaches
            // it.
            out[n++] = id;
        }
        return n >= capacity;
    };
    for (const int* id = PreferredParameterIds; *id != PARAMETER_LIST_END; ++id) {
        if (probe(*id)) {
            return n;
        }
    }
    for (int id = 1; id < PARAMETER_LIST_END; ++id) {
        // Preferred ids were tried in the first pass and would appear twice. Variant ids are
        // dropped only when the caller asks for it.
        if (IdListContains(PreferredParameterIds, id) || (leaveOutVariants && IdListContains(VariantSetterIds, id))) {
            continue;
        }
        if (probe(id)) {
            return n;
        }
    }
    // From PARAMETER_LIST_END up to 5095, which takes in the 4106 to 4145 rows of the table, ids
    // are tried without consulting the lists.
    for (int id = PARAMETER_LIST_END; id <= 5095; ++id) {
        if (probe(id)) {
            return n;
        }
    }
    return n;
}

bool IdListContains(const int* list, int id)
{
    // The end marker itself is not found, and a list without one would be read past its end.
    for (; *list != PARAMETER_LIST_END; ++list) {
        if (*list == id) {
            return true;
        }
    }
    return false;
}
