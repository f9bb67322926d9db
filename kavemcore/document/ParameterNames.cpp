/*
 * Translates between cutting parameter ids and their script names, and parses lists of such names
 * with their modifiers. Lookups from id to name scan static tables and work at any time. Lookups
 * from name to id and from unit to factor go through hash tables that exist between
 * BeginParameterTables and the matching EndParameterTables, and they answer 0 outside that span.
 * ParseParameterList builds on both, so it needs the tables open to recognise names and table
 * units.
 */
#include "document/ParameterNames.h"

#include "mainlib/HashTable.h"
#include "glue_vc/PtrArray.h"
#include "glue_vc/Text.h"
#include "mainlib/NumberText.h"

#include <cstring>

// Several rows may share an id, and their order matters: LookupCuttingParameter returns the first.
// Id 37 gives "DC_GirdleThicknessBezel", although "DC_GirdleThickness" and "GirdleHeight_GIA"
// follow with the same id. A row put in front of the others therefore changes the name reported
// for its id. The loops stop at id 0, so 0 cannot be a parameter and serves as the answer for an
// unknown name. A description may be null, but every row before the end needs a name.
const CUTTING_PARAMETER_NAME CuttingParameterNames[] = {
    {1, "DC_Diameter", "diameter of the diamond, mm"},
    {32, "DC_AlternateDiameter", "alternate diameter of the diamond, mm"},
    {3, "DC_CrownAngle_Table", "angle;"},
    {167, "DC_CornerBreak", "corner break"},
    {170, "DC_TableDiameter_CrownAngle_Fixed", "table diameter, crown angle kept"},
    {171, "DC_TableDiameter_CrownHeight_Fixed", "table diameter, crown height kept"},
    {7, "DC_TableDiameter", "table diameter"},
    {156, "DC_CrownDepthLevel1", "crown depth, level 1"},
    {157, "DC_CrownDepthLevel2", "crown depth, level 2"},
    {158, "DC_CrownDepthLevel3", "crown depth, level 3"},
    {40, "DC_Culet", "culet size"},
    {56, "DC_CuletX", "culet size along x"},
    {57, "DC_CuletY", "culet size along y"},
    {79, "DC_CuletOffsetRadius", "culet offset, radius"},
    {80, "DC_CuletOffsetAzimuth", "culet offset, azimuth"},
    {4, "DC_PavilionAngle", "pavilion angle"},
    {23, "DC_PavilionAngleLevel1", "pavilion angle, level 1"},
    {24, "DC_PavilionAngleLevel2", "pavilion angle, level 2"},
    {25, "DC_PavilionAngleLevel3", "pavilion angle, level 3"},
    {29, "DC_PavilionCleanLevel1", "pavilion facet level 1"},
    {30, "DC_PavilionCleanLevel2", "pavilion facet level 2"},
    {31, "DC_PavilionCleanLevel3", "pavilion facet level 3"},
    {69, "DC_PavilionCornerAngleLevel1", "pavilion corner angle, level 1"},
    {172, "DC_PavilionCornerAngleLevel2", "pavilion corner angle, level 2"},
    {39, "DC_PavilionDepthBezel", "pavilion depth at the mains"},
    {6, "DC_PavilionDepthValue", "pavilion depth at the lowers"},
    {48, "DC_PavilionDepth", "pavilion depth"},
    {47, "DC_FishEye", "fish-eye"},
    {54, "DC_FishEyeAngle", "fish-eye angle"},
    {19, "DC_TotalHeight", "total depth"},
    {34, "DC_AvdancedGirdleRatio", "corner break ratio"},
    {33, "DC_CornerBreakAngle", "corner break angle"},
    {42, "DC_GirdleDeviation", "girdle deviation"},
    {37, "DC_GirdleThicknessBezel", "girdle thickness at the bezel"},
    {2, "DC_GirdleThicknessValue", "girdle thickness at the valley"},
    {37, "DC_GirdleThickness", "girdle thickness"},
    {83, "DC_GirdleThicknessBezelMax", "greatest girdle thickness at the bezel"},
    {84, "DC_GirdleThicknessBezelMin", nullptr},
    {85, "DC_GirdleThicknessValueMax", "greatest girdle thickness at the valley"},
    {86, "DC_GirdleThicknessValueMin", "least girdle thickness at the valley"},
    {10, "DC_GirdleRatio", "girdle ratio"},
    {92, "DC_GirdleRatioOffsetX", "girdle ratio offset along x"},
    {93, "DC_GirdleRatioOffsetY", "girdle ratio offset along y"},
    {82, "DC_HalvesAngleAzimuth", "lower half facet azimuth"},
    {46, "DC_Kozibe", "kozibe"},
    {60, "DC_LowerFacetsLength", "lower facet length"},
    {18, "DC_LowerFacets", "lower facets"},
    {177, "DC_LowerGirdleFacetDepth", "lower girdle facet depth"},
    {178, "DC_LowerGirdleFacetLength", "lower girdle facet length"},
    {159, "DC_PavilionDepthLevel1", "pavilion depth, level 1"},
    {160, "DC_PavilionDepthLevel2", "pavilion depth, level 2"},
    {161, "DC_PavilionDepthLevel3", "pavilion depth, level 3"},
    {55, "DC_Spread", "spread"},
    {87, "DC_SpreadAGS", "spread by the AGS rule"},
    {50, "DC_StarFacets", "star facets"},
    {77, "DC_TableOffsetX", "table offset along x"},
    {78, "DC_TableOffsetY", "table offset along y"},
    {51, "DC_ThirdDiameter", "third diameter"},
    {44, "DC_CrownAngle_TableDiameter_Fixed", "crown angle, table diameter kept"},
    {43, "DC_CrownAngle_CrownHeight_Fixed", "crown angle, crown height kept"},
    {49, "DC_CrownAngle_CrownHeight_GirdleThicknessBezel_Fixed", "crown angle, crown height and girdle kept"},
    {43, "DC_CrownAngle", "crown angle"},
    {20, "DC_CrownAngleLevel1", "crown angle, level 1"},
    {21, "DC_CrownAngleLevel2", "crown angle, level 2"},
    {22, "DC_CrownAngleLevel3", "crown angle, level 3"},
    {26, "DC_CrownCleanLevel1", "crown facet level 1"},
    {27, "DC_CrownCleanLevel2", "crown facet level 2"},
    {28, "DC_CrownCleanLevel3", "crown facet level 3"},
    {67, "DC_CrownCornerAngleLevel1", "crown corner angle, level 1"},
    {68, "DC_CrownCornerAngleLevel2", "crown corner angle, level 2"},
    {5, "DC_CrownHeightValue", "crown height at the valley"},
    {173, "DC_CrownHeight_TableDiameter_Fixed", "crown height, table diameter kept"},
    {38, "DC_CrownHeight_CrownAngle_Fixed", "crown height, crown angle kept"},
    {38, "DC_CrownHeight", "crown height"},
    {81, "DC_UpperAngleAzimuth", "upper half facet azimuth"},
    {41, "DC_StarSquareDeviation", "square table deviation"},
    {91, "DC_VirtualCuletOffsetAzimuth", "virtual culet offset, azimuth"},
    {90, "DC_VirtualCuletOffsetRadius", "virtual culet offset, radius"},
    {88, "DC_VirtualCuletOffsetX", "virtual culet offset along x"},
    {89, "DC_VirtualCuletOffsetY", "virtual culet offset along y"},
    {162, "DC_CrownAngle_TotalHeight_GirdleValue_Fixed", "crown angle, total depth and girdle kept"},
    {174, "DC_StretchX", "stretch along x"},
    {175, "DC_StretchY", "stretch along y"},
    {176, "DC_StretchZ", "stretch along z"},
    {3, "UpAngle", nullptr},
    {43, "UpAngle_uHFix", nullptr},
    {49, "UpAngle_uHgiFix", nullptr},
    {44, "UpAngle_DpFix", nullptr},
    {4, "DownAngle", nullptr},
    {2, "GirdleHeight", nullptr},
    {10, "GirdleRatio", nullptr},
    {7, "Table", nullptr},
    {5, "UpHeight", nullptr},
    {38, "UpHeight_GIA", nullptr},
    {19, "FullHeight", nullptr},
    {6, "DownHeight", nullptr},
    {39, "DownHeight_GIA", nullptr},
    {48, "DownHeight_GIA_giFix", nullptr},
    {18, "Pavilion", nullptr},
    {45, "H+A", nullptr},
    {46, "Kozibe", nullptr},
    {47, "FishEye", nullptr},
    {54, "FishEyeAngle", nullptr},
    {37, "GirdleHeight_GIA", nullptr},
    {40, "Culet", nullptr},
    {56, "CuletOffsetX", nullptr},
    {57, "CuletOffsetY", nullptr},
    {79, "CuletOffset", nullptr},
    {80, "CuletOffsetAzimuth", nullptr},
    {53, "GirdleHeight_mm", nullptr},
    {52, "Culet_mm", nullptr},
    {42, "GirdleDeviation", nullptr},
    {90, "VirtualCuletOffsetRadius", nullptr},
    {91, "VirtualCuletOffsetAzimuth", nullptr},
    {88, "VirtualCuletOffsetX", nullptr},
    {89, "VirtualCuletOffsetY", nullptr},
    {41, "UpSquare", nullptr},
    {92, "GirdleRatioOffsetX", nullptr},
    {93, "GirdleRatioOffsetY", nullptr},
    {81, "UpperAngleAzimuth", nullptr},
    {82, "HalvesAngleAzimuth", nullptr},
    {50, "StarToCleanRatio", nullptr},
    {182, "DC_TableDiameter_CrownAngleStarFacet_Fixed", nullptr},
    {183, "DC_StarSquareLinearDeviation", nullptr},
    {167, "CornerBreak", nullptr},
    {162, "UpAngle_FhhFix", nullptr},
    {23, "DownAngleLevel0", nullptr},
    {24, "DownAngleLevel1", nullptr},
    {25, "DownAngleLevel2", nullptr},
    {20, "UpAngleLevel0", nullptr},
    {21, "UpAngleLevel1", nullptr},
    {22, "UpAngleLevel2", nullptr},
    {26, "UpCleanLevel1", nullptr},
    {27, "UpCleanLevel2", nullptr},
    {28, "UpCleanLevel3", nullptr},
    {29, "DownCleanLevel1", nullptr},
    {30, "DownCleanLevel2", nullptr},
    {31, "DownCleanLevel3", nullptr},
    {156, "CrownDepthLevel1", nullptr},
    {157, "CrownDepthLevel2", nullptr},
    {158, "CrownDepthLevel3", nullptr},
    {159, "PavilionDepthLevel1", nullptr},
    {160, "PavilionDepthLevel2", nullptr},
    {161, "PavilionDepthLevel3", nullptr},
    {33, "GirdleAngle", nullptr},
    {34, "GirdleAdvRatio", nullptr},
    {67, "UpCornerAngleLevel0", nullptr},
    {68, "UpCornerAngleLevel1", nullptr},
    {69, "DownCornerAngleLevel0", nullptr},
    {86, "GirdleHeightValMin", nullptr},
    {85, "GirdleHeightValMax", nullptr},
    {84, "GirdleHeightBzlMin", nullptr},
    {83, "GirdleHeightBzlMax", nullptr},
    {87, "SpreadAGS", nullptr},
    {51, "ThirdDiameter", nullptr},
    {77, "TableOffsetX", nullptr},
    {78, "TableOffsetY", nullptr},
    {119, "DiameterSym", nullptr},
    {120, "PavilionAngleSym", nullptr},
    {121, "LowerAngleSym", nullptr},
    {122, "CrownAngleSym", nullptr},
    {123, "UpperAngleSym", nullptr},
    {124, "StarAngleSym", nullptr},
    {125, "TableSym", nullptr},
    {126, "PavilionDepthGdlMaxSym", nullptr},
    {127, "PavilionDepthGdlMinSym", nullptr},
    {128, "LowerDepthSym", nullptr},
    {129, "CrownHeightGdlMaxSym", nullptr},
    {130, "CrownHeightGdlMinSym", nullptr},
    {131, "UpperHeightSym", nullptr},
    {132, "StarRatioSym", nullptr},
    {133, "GirdleWideBezelSym", nullptr},
    {134, "GirdleWideBoneSym", nullptr},
    {135, "GirdleNarrowSym", nullptr},
    {136, "CuletSym", nullptr},
    {137, "TwistSym", nullptr},
    {138, "GirdleFacetDepthSym", nullptr},
    {139, "GirdleFacetLengthSym", nullptr},
    {140, "PavPaintingNotchAvg", nullptr},
    {141, "CrnPaintingNotchAvg", nullptr},
    {142, "PavPaintingNotchSym", nullptr},
    {143, "CrnPaintingNotchSym", nullptr},
    {4096, "DC_UserParameter", nullptr},
    {4097, "DC_UserParameter1", nullptr},
    {4098, "DC_UserParameter2", nullptr},
    {4099, "DC_UserParameter3", nullptr},
    {4100, "DC_UserParameter4", nullptr},
    {4101, "DC_UserParameter5", nullptr},
    {4102, "DC_UserParameter6", nullptr},
    {4103, "DC_UserParameter7", nullptr},
    {4104, "DC_UserParameter8", nullptr},
    {4105, "DC_UserParameter9", nullptr},
    {4106, "DC_UserParameterPercent", nullptr},
    {4107, "DC_UserParameterPercent1", nullptr},
    {4108, "DC_UserParameterPercent2", nullptr},
    {4109, "DC_UserParameterPercent3", nullptr},
    {4110, "DC_UserParameterPercent4", nullptr},
    {4111, "DC_UserParameterPercent5", nullptr},
    {4112, "DC_UserParameterPercent6", nullptr},
    {4113, "DC_UserParameterPercent7", nullptr},
    {4114, "DC_UserParameterPercent8", nullptr},
    {4115, "DC_UserParameterPercent9", nullptr},
    {4116, "DC_UserParameterAngle", nullptr},
    {4117, "DC_UserParameterAngle1", nullptr},
    {4118, "DC_UserParameterAngle2", nullptr},
    {4119, "DC_UserParameterAngle3", nullptr},
    {4120, "DC_UserParameterAngle4", nullptr},
    {4121, "DC_UserParameterAngle5", nullptr},
    {4122, "DC_UserParameterAngle6", nullptr},
    {4123, "DC_UserParameterAngle7", nullptr},
    {4124, "DC_UserParameterAngle8", nullptr},
    {4125, "DC_UserParameterAngle9", nullptr},
    {4126, "DC_UserParameterNumber", nullptr},
    {4127, "DC_UserParameterNumber1", nullptr},
    {4128, "DC_UserParameterNumber2", nullptr},
    {4129, "DC_UserParameterNumber3", nullptr},
    {4130, "DC_UserParameterNumber4", nullptr},
    {4131, "DC_UserParameterNumber5", nullptr},
    {4132, "DC_UserParameterNumber6", nullptr},
    {4133, "DC_UserParameterNumber7", nullptr},
    {4134, "DC_UserParameterNumber8", nullptr},
    {4135, "DC_UserParameterNumber9", nullptr},
    {4136, "DC_UserParameterMetric", nullptr},
    {4137, "DC_UserParameterMetric1", nullptr},
    {4138, "DC_UserParameterMetric2", nullptr},
    {4139, "DC_UserParameterMetric3", nullptr},
    {4140, "DC_UserParameterMetric4", nullptr},
    {4141, "DC_UserParameterMetric5", nullptr},
    {4142, "DC_UserParameterMetric6", nullptr},
    {4143, "DC_UserParameterMetric7", nullptr},
    {4144, "DC_UserParameterMetric8", nullptr},
    {4145, "DC_UserParameterMetric9", nullptr},
    {4146, "DC_UserParameterOther", nullptr},
    {4147, "DC_UserParameterOther1", nullptr},
    {4148, "DC_UserParameterOther2", nullptr},
    {4149, "DC_UserParameterOther3", nullptr},
    {4150, "DC_UserParameterOther4", nullptr},
    {4151, "DC_UserParameterOther5", nullptr},
    {4152, "DC_UserParameterOther6", nullptr},
    {4153, "DC_UserParameterOther7", nullptr},
    {4154, "DC_UserParameterOther8", nullptr},
    {4155, "DC_UserParameterOther9", nullptr},
    {0, nullptr, nullptr},
};

// Factors turn a number written in the unit into the plain value: both degree rows hold pi / 180,
// so 90 becomes about 1.5708, and 50 with '%' becomes 0.5. No factor may be 0, because
// ParseParameterList ignores such a unit and keeps the scale it had.
const PARAMETER_UNIT ParameterUnits[PARAMETER_UNIT_COUNT] = {
    {0xF8, 0.017453292519943295},
    {0xB0, 0.017453292519943295},
    {'.', 1.0},
    {'%', 0.01},
};

namespace {

// The look-up tables of an appraiser load; null outside one.
struct ParameterTables {
    HashTable names;  // name -> id
    HashTable units;  // one-character text -> PARAMETER_UNIT*
    // The unit table is given the addresses of these texts as keys, so they live in the same
    // struct and last as long as the table.
    char unitKeys[PARAMETER_UNIT_COUNT][2];
};
ParameterTables* gTables = nullptr;
// Counts the open BeginParameterTables calls. It is a plain int without a lock, so begin and end
// calls must not run at the same time on different threads.
int gTableUsers = 0;

// Puts the numbered "OP_" parameters above the ids of the name table, whose greatest is 4155, so
// the two ranges do not meet.
constexpr int kOptimizationParameterBase = 0x10000;

// The number after a prefix, 0 when none follows.
int NumberAfter(const char* text)
{
    // This 0 is the answer when ParseInteger stores nothing.
    int value = 0;
    ParseInteger(&value, text);
    return value;
}

struct ScriptName {
    int id;
    const char* name;
};

// A separate list with one name per id, used for the way back from id to script name. It differs
// from the first match in CuttingParameterNames: id 3 is "UpAngle" here and "DC_CrownAngle_Table"
// there. Ids not listed, such as 56, have no script name even though the larger table knows them.
constexpr ScriptName kScriptNames[] = {
    {3, "UpAngle"},       {43, "UpAngle_uHFix"},  {49, "UpAngle_uHgiFix"},  {44, "UpAngle_DpFix"},
    {4, "DownAngle"},     {2, "GirdleHeight"},    {10, "GirdleRatio"},      {7, "Table"},
    {5, "UpHeight"},      {38, "UpHeight_GIA"},   {19, "FullHeight"},       {6, "DownHeight"},
    {39, "DownHeight_GIA"}, {48, "DownHeight_GIA_giFix"}, {18, "Pavilion"}, {45, "H+A"},
    {46, "Kozibe"},       {47, "FishEye"},        {54, "FishEyeAngle"},     {37, "GirdleHeight_GIA"},
    {40, "Culet"},
};

}  // namespace

// Returns 0 when the name was copied, -1 for an unknown id, and otherwise the size the buffer must
// have. A caller can thus ask with capacity 0, allocate and call again.
int LookupCuttingParameter(char* buffer, int capacity, int id)
{
    for (const CUTTING_PARAMETER_NAME* row = CuttingParameterNames; row->id != 0; ++row) {
        if (row->id == id) {
            // The size includes the terminating zero: "DC_Culet" has 8 characters and needs 9, so
            // a capacity of 8 returns 9 and leaves the buffer untouched.
            const int needed = static_cast<int>(std::strlen(row->name)) + 1;
            if (capacity < needed) {
                return needed;
            }
            std::memcpy(buffer, row->name, static_cast<size_t>(needed));
            return 0;
        }
    }
    return -1;
}

// Collects every name of an id in table order. Either array may be null, and with both null the
// call just counts. The arrays are not cleared first, so new names follow what they already hold.
int CuttingParameterSynonyms(StringArray* names, StringArray* descriptions, int id)
{
    int found = 0;
    for (const CUTTING_PARAMETER_NAME* row = CuttingParameterNames; row->id != 0; ++row) {
        if (row->id != id) {
            continue;
        }
        ++found;
        if (names) {
            names->addCopy(row->name);
        }
        if (descriptions) {
            // A missing description is added as an empty text, so that both arrays grow by one per
            // row and the same index means the same row.
            descriptions->addCopy(row->description ? row->description : "");
        }
    }
    return found;
}

const char* ParameterScriptName(int id)
{
    for (const ScriptName& s : kScriptNames) {
        if (s.id == id) {
            return s.name;
        }
    }
    return nullptr;
}

void BeginParameterTables()
{
    // The first caller builds the tables and nested ones just raise the count, so every call needs
    // its own EndParameterTables.
    if (gTableUsers++ > 0) {
        return;
    }
    auto* tables = new ParameterTables;
    // Key mode is set before the first insert, so that all keys are hashed and compared without
    // regard to case.
    tables->names.useNoCaseKeys();
    tables->units.useNoCaseKeys();
    for (const CUTTING_PARAMETER_NAME* row = CuttingParameterNames; row->id != 0; ++row) {
        const auto key = reinterpret_cast<uintptr_t>(row->name);
        // The first row of a name wins. Names that differ just in case count as the same one here,
        // so a later row spelt that way would not be reachable by name.
        if (!tables->names.contains(key)) {
            tables->names.insert(key, static_cast<uintptr_t>(row->id));
        }
    }
    for (int i = 0; i < PARAMETER_UNIT_COUNT; ++i) {
        tables->unitKeys[i][0] = static_cast<char>(ParameterUnits[i].unit);
        tables->unitKeys[i][1] = 0;
        tables->units.insert(reinterpret_cast<uintptr_t>(tables->unitKeys[i]),
                             reinterpret_cast<uintptr_t>(&ParameterUnits[i]));
    }
    // Published last, once both tables are filled, so the lookups do not see them half built.
    gTables = tables;
}

void EndParameterTables()
{
    // An end without a begin is ignored and does not take the count below 0. After two begins the
    // first end lowers the count to 1 and keeps the tables; the second reaches 0 and frees them.
    if (gTableUsers == 0 || --gTableUsers > 0) {
        return;
    }
    delete gTables;
    gTables = nullptr;
}

// Turns a word into its id, ignoring case. Prefixed words carry their id as a number and need no
// table row: "Unknown_57" gives 57 and "OP_3" gives 65536 + 3 = 65539. Other words are looked up,
// with 0 for one that is not in the table. While the tables are closed the answer is 0 for
// prefixed words as well.
int ParameterIdOf(const char* word)
{
    if (!gTables || !word) {
        return 0;
    }
    static constexpr char kUnknown[] = "Unknown_";
    static constexpr char kOptimization[] = "OP_";
    if (StrStartsWithNoCase(word, kUnknown)) {
        // sizeof counts the terminating zero, so one is taken off to step over the 8 characters of
        // the prefix.
        return NumberAfter(word + sizeof kUnknown - 1);
    }
    if (StrStartsWithNoCase(word, kOptimization)) {
        return kOptimizationParameterBase + NumberAfter(word + sizeof kOptimization - 1);
    }
    return static_cast<int>(gTables->names.lookup(reinterpret_cast<uintptr_t>(word)));
}

// Returns 1 and the factor for a known unit. It returns 0, leaving *factor alone, for another
// character or while the tables are closed. A null factor just tests whether the unit exists.
int UnitFactor(unsigned char unit, double* factor)
{
    if (!gTables) {
        return 0;
    }
    // The table is keyed by text, so the character is made into a one-character string; it is
    // needed just for this lookup.
    const char key[2] = {static_cast<char>(unit), 0};
    const auto* row = reinterpret_cast<const PARAMETER_UNIT*>(gTables->units.lookup(reinterpret_cast<uintptr_t>(key)));
    if (!row) {
        return 0;
    }
    if (factor) {
        *factor = row->factor;
    }
    return 1;
}

namespace {

// The unit character of a "(u)" token (the UTF-8 degree sign as byte
// 0xB0); -1 when the token is no unit modifier.
int UnitModifier(const char* token)
{
    // The checks run from left to right and stop at the terminating zero, so a short token such as
    // "(" or "(%" is not read past its end.
    if (token[0] != '(' || token[1] == 0) {
        return -1;
    }
    if (token[2] == ')') {
        // The cast keeps bytes from 0x80 up positive where char is signed; otherwise a unit such
        // as 0xB0 would come out negative and be taken for no unit.
        return static_cast<unsigned char>(token[1]);
    }
    if (static_cast<unsigned char>(token[1]) == 0xC2 && static_cast<unsigned char>(token[2]) == 0xB0 &&
        token[3] == ')') {
        return 0xB0;
    }
    return -1;
}

}  // namespace

// Reads words as parameters and lets the modifiers after a word apply to it. The tokens Culet,
// (%), *, Table give the ids 40 and 7, the scales 100 and 1, the flags PARAMETER_FLAG_STARRED and
// 0, and the result 2. Each output vector is optional; those given are cleared first and end with
// one element per parameter, so equal indices belong together.
int ParseParameterList(const char* const* tokens, int count, int from, std::vector<int32_t>* ids,
                       std::vector<double>* scales, std::vector<int>* flags)
{
    if (ids) {
        ids->clear();
    }
    if (scales) {
        scales->clear();
    }
    if (flags) {
        flags->clear();
    }
    int parameters = 0;
    double scale = 1.0;
    int flag = 0;
    // Stores the parameter being read, if any.
    auto finish = [&] {
        // Before the first word the vectors are empty and back() would be undefined. Modifiers
        // that come before it are therefore dropped.
        if (parameters == 0) {
            return;
        }
        if (scales) {
            scales->back() = scale;
        }
        if (flags) {
            flags->back() = flag;
        }
    };
    // A negative start counts as 0, and null tokens skip the loop, which leaves the outputs empty
    // and returns 0.
    for (int i = from < 0 ? 0 : from; tokens && i < count; ++i) {
        const char* token = tokens[i];
        if (!token) {
            continue;
        }
        if (std::strcmp(token, "*") == 0) {
            // A star may stand before or after a unit modifier, since it changes flag and leaves
            // scale alone.
            flag |= PARAMETER_FLAG_STARRED;
            continue;
        }
        if (const int unit = UnitModifier(token); unit >= 0) {
            double factor = 0;
            if (UnitFactor(static_cast<unsigned char>(unit), &factor) && factor != 0) {
                // The scale is the inverse of the unit's factor, leading from the plain value back
                // to the written unit: degrees give about 57.2958. Of several units after one word
                // the last recognised one counts, as each overwrites the scale.
                scale = 1.0 / factor;
            } else if (unit == 's') {
                scale = -1.0;
            }
            // Any token shaped like a unit is used up here. An unknown one, such as (x), leaves
            // the scale as it is and is not taken for a parameter name.
            continue;
        }
        // The previous parameter must be stored before scale and flag are reset for the new one
        // and before the vectors grow, because finish writes to their last elements.
        finish();
        ++parameters;
        scale = 1.0;
        flag = 0;
        if (ids) {
            // An unknown word is stored as id 0 and still counted, so positions in the vectors
            // keep matching the words; the caller has to check for 0.
            ids->push_back(ParameterIdOf(token));
        }
        if (scales) {
            // Holds the place until finish writes the final scale, which is known when the next
            // word or the end is reached.
            scales->push_back(1.0);
        }
        if (flags) {
            flags->push_back(0);
        }
    }
    // No further word follows the last parameter, so its scale and flag are stored here.
    finish();
    return parameters;
}
