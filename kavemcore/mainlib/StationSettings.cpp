#include "mainlib/StationSettings.h"

#include <cstring>

std::atomic<uint32_t> PomarelOptionWord{1};
std::atomic<uint32_t> SurfaceOptionWord{9};
std::atomic<uint32_t> CorvaneOptionWord{1};
static_assert(sizeof(std::atomic<uint32_t>) == 4 && std::atomic<uint32_t>::is_always_lock_free);

int32_t PhotoAveragingFrames = 0;
int32_t RegistryProcessors = 0;
double RegistryImageX = 256.0;
double RegistryImageY = 256.0;
// Blue, green, red, 0 per entry.
unsigned char RegistryModelColors[MODEL_COLOR_COUNT * 4] = {
    128, 128, 128, 0,
    128, 128, 128, 0,
    96, 96, 96, 0,
    255, 0, 0, 0,
    0, 255, 0, 0,
    0, 255, 255, 0,
    255, 0, 255, 0,
    255, 128, 0, 0,
    0, 170, 255, 0,
    170, 255, 255, 0,
    85, 85, 255, 0,
    255, 0, 0, 0,
    0, 0, 255, 0,
    0, 255, 0, 0,
    128, 128, 128, 0,
    255, 0, 255, 0,
    0, 200, 0, 0,
};

namespace {

// The values no named global holds yet; their owners read them through
// the table. Defaults as the settings store gives them.
double gRow1[4] = {};  // CurrentHolder
double gRow2[5] = {2.0, 5.81, 7.21, 9.0, 11.0};  // Adjustment dists
int32_t gRow3[6] = {3, 3, 0, 0, 0, 0};  // Contour: v2.0
double gRow4[3] = {};  // Motor (X,Y,Z)
double gRow5[1] = {3.51524};  // Density
double gRow6[1] = {0.45};  // Cutting level
double gRow7[3] = {};  // Contour correction
int32_t gRow8[1] = {200};  // Light dazzle
int32_t gRow9[1] = {1};  // Check Interlase
int32_t gRow10[1] = {15};  // little domain
int32_t gRow11[1] = {60};  // Background level
double gRow12[1] = {0.1};  // GeneralMagn
int32_t gRow13[1] = {256};  // GeneralX
int32_t gRow14[1] = {256};  // GeneralY
int32_t gRow15[1] = {};  // Camera X
int32_t gRow16[1] = {};  // Camera Y
double gRow17[1] = {4000.0};  // Camera base
alignas(8) char gRow18[68] = {};  // AxisBasis
alignas(8) char gRow19[68] = {};  // Microscope_0
double gRow20[2] = {};  // CorrectPoint1
double gRow21[2] = {};  // CorrectPoint2
int32_t gRow22[1] = {225};  // DesktopColor
double gRow24[1] = {10.0};  // PrismValue
double gRow25[1] = {1.0};  // Double click
double gRow26[3] = {0.5, 0.2, 0.05};  // Repeat click
double gRow27[1] = {0.95};  // Yield
double gRow28[1] = {1.0};  // Parameter P
double gRow29[1] = {1.5};  // Parameter K
double gRow30[1] = {0.5};  // StepMove
int32_t gRow31[2] = {1, 100};  // LightShininess
int32_t gRow32[1] = {1};  // Corvane options
int32_t gRow33[1] = {1};  // Power off keys
double gRow34[2] = {0.02, 0.003};  // Adjustment
int32_t gRow36[1] = {5};  // Dashed line
alignas(8) char gRow37[148] = {};  // Reconginition
alignas(8) char gRow38[3096] = {};  // Photo series data
int32_t gRow39[1] = {};  // AutoSaveMode
int32_t gRow40[1] = {3};  // AutoRemoveMode
int32_t gRow42[1] = {16};  // Recognition memory
int32_t gRow43[1] = {16};  // Large memory
int32_t gRow44[1] = {};  // Old Recognition
int32_t gRow45[4] = {360, 90, 10, 10};  // __Parallel
double gRow48[1] = {1.0};  // __X_Resize
double gRow49[1] = {1.0};  // __Y_Resize
int32_t gRow50[1] = {1};  // __Binary
int32_t gRow51[1] = {};  // __Binary2
double gRow52[5] = {0.5, 0.5, 0.5, 0.5, 0.5};  // Light inertia
double gRow53[1] = {0.1};  // Dissipation
int32_t gRow54[1] = {2};  // Photo transformation
double gRow55[6] = {};  // Export basis
double gRow56[1] = {0.5};  // Polished: convex
double gRow57[1] = {1.5};  // Polished: nonconvex
int32_t gRow58[1] = {};  // Use Side on Pyramid
int32_t gRow59[1] = {};  // Use Pyramid for Dy/Dx
double gRow60[2] = {0.1, 0.0};  // Pause For Laser
double gRow61[1] = {-1.0};  // Laser Linear Speed
double gRow62[5] = {2.0, 1.0, 0.8, 0.7, 0.5};  // Laser 5 Linear Speed
int32_t gRow63[5] = {15, 1, 2, 2, 3};  // Laser 5 Linear Status
double gRow64[1] = {0.06};  // Laser Safe Distance
double gRow65[1] = {0.1};  // Laser Distance to Inclusions
double gRow66[2] = {80.0, 60.0};  // Laser Side Angle (blue)
double gRow67[1] = {0.05};  // Laser Double Distance
double gRow68[2] = {-0.2, 0.1};  // Distance to Surface
int32_t gRow69[1] = {8};  // Round Encoder Value
int32_t gRow70[1] = {};  // LaserCrampOrder
alignas(8) char gRow71[68] = {};  // Photo-1
int32_t gRow72[1] = {100};  // Line size
double gRow73[4] = {0.005, 0.5, 0.0015, 0.25};  // Stone offset
double gRow74[4] = {0.025, 0.5, 0.007, 0.5};  // LM offset
double gRow75[6] = {0.011, 0.2, 0.003, 0.2, 0.003, 0.1};  // LM Calibration offset
double gRow76[4] = {0.005, 0.5, 0.001, 0.1};  // Vertical Holder Offset
double gRow77[2] = {0.005, 0.5};  // Base Stone Accuracy
double gRow78[1] = {300.0};  // Turn off pump time
double gRow79[1] = {5.0};  // Warm up pump time
int32_t gRow80[1] = {};  // findHolder
int32_t gRow81[1] = {1};  // PostProcessVers
int32_t gRow82[1] = {};  // SimpContourVers
double gRow83[1] = {0.03};  // ReconModelEps
double gRow84[1] = {0.001};  // ReconGirdleEps
double gRow85[1] = {75.0};  // RakeGirdleAngle
int32_t gRow86[1] = {};  // Show 3D coordinates
int32_t gRow87[1] = {};  // Girdle Type
int32_t gRow88[1] = {1};  // Add Contours
int32_t gRow89[1] = {};  // Obsollete Cutting Information
double gRow90[1] = {-1.0};  // Minimum price
double gRow91[1] = {-1.0};  // Minimum weight
double gRow92[1] = {0.05};  // h-Delta
alignas(8) char gRow93[6144] = {"."};  // Autosave folders
// Each of the six autosave folders (1024 bytes apiece) starts as ".".
[[maybe_unused]] const bool kAutosaveFoldersStart = [] {
    for (int i = 1; i < 6; ++i)
        gRow93[1024 * i] = '.';
    return true;
}();
alignas(8) char gRow94[1024] = {"Output"};  // Output folders
alignas(8) char gRow95[24] = {"VS1\0\0\0\0\0\0\0\0\0" "I1"};  // Yellow/Red inclusion
int32_t gRow96[1] = {};  // Laser Drawing Mode
int32_t gRow97[1] = {1};  // Laser Drawing Sub-Mode
double gRow98[1] = {1.0};  // Laser: Turn off time
double gRow99[1] = {2.0};  // Laser Relation Speed
double gRow100[1] = {2.0};  // Laser Minimum Speed.1
int32_t gRow101[1] = {1};  // Use real speed
int32_t gRow102[1] = {};  // Laser Trace Code
double gRow103[1] = {7.0};  // Direction Change Time
int32_t gRow104[1] = {};  // Simplyfication
int32_t gRow105[1] = {};  // Vorn algorithm
int32_t gRow106[1] = {};  // Internal Vorn(max)
int32_t gRow107[1] = {};  // Internal motor log
int32_t gRow108[1] = {};  // Log for Position
int32_t gRow109[1] = {};  // Preview Photo
int32_t gRow110[1] = {1};  // AutoAlignment
double gRow111[2] = {1.0, 0.3};  // Extra cont. threshold
int32_t gRow115[1] = {3};  // Diameter.Accuracy
double gRow116[1] = {0.001};  // Export.GirdleAccuracy
int32_t gRow117[1] = {1};  // Export.Origin Girdle Form
double gRow118[1] = {0.02};  // Discount.Single
int32_t gRow119[1] = {5};  // Set.Repeat
double gRow120[10] = {};  // Vorn.Temporary
int32_t gRow121[1] = {};  // Local.Parameter1

// Read from older files, never written.
double gLaserMappingPlane[4] = {};
double gLaserMappingPlane1[4] = {};

}  // namespace

// Keys and display names are code page 866 bytes.
const REGISTRY_ROW RegistryRows[] = {
    {"Holder", "CurrentHolder", gRow1, 32, "dddd", 0},
    {"Size of master gauge", "Adjustment dists", gRow2, 40, "ddddd", 0},
    {"Contour: v2.0", "'\x8F\xAB\xA0\xA2\xA0\xEE\xE9\xA8\xA9' \xAA\xAE\xAD\xE2\xE3\xE0", gRow3, 24, "iiiiii", 0},  // 'Плавающий' контур
    {nullptr, "Motor (X,Y,Z)", gRow4, 24, "ddd", 0},
    {nullptr, "Density", gRow5, 8, "d", 0},
    {nullptr, "Cutting level", gRow6, 8, "d", 0},
    {"Contour correction", "\x8A\xAE\xE0\xE0\xA5\xAA\xE6\xA8\xEF \xAA\xAE\xAD\xE2\xE3\xE0\xA0", gRow7, 24, "ddd", 0},  // Коррекция контура
    {nullptr, "Light dazzle", gRow8, 4, "i", 0},
    {"Check interlace", "Check Interlase", gRow9, 4, "i", 0},
    {"Little domain", "little domain", gRow10, 4, "i", 0},
    {nullptr, "Background level", gRow11, 4, "i", 0},
    {nullptr, "GeneralMagn", gRow12, 8, "d", 0},
    {nullptr, "GeneralX", gRow13, 4, "i", 0},
    {nullptr, "GeneralY", gRow14, 4, "i", 0},
    {nullptr, "Camera X", gRow15, 4, "i", 0},
    {nullptr, "Camera Y", gRow16, 4, "i", 0},
    {nullptr, "Camera base", gRow17, 8, "d", 0},
    {nullptr, "AxisBasis", gRow18, 68, nullptr, 0},
    {"Microscope", "Microscope_0", gRow19, 68, nullptr, 0},
    {nullptr, "CorrectPoint1", gRow20, 16, "dd", 0},
    {nullptr, "CorrectPoint2", gRow21, 16, "dd", 0},
    {nullptr, "DesktopColor", gRow22, 4, "i", 0},
    {nullptr, "Models Color", RegistryModelColors, 68, nullptr, 0},
    {nullptr, "PrismValue", gRow24, 8, "d", 0},
    {nullptr, "Double click", gRow25, 8, "d", 0},
    {nullptr, "Repeat click", gRow26, 24, "ddd", 0},
    {nullptr, "Yield", gRow27, 8, "d", 0},
    {"Parameter P", "\x8F\xA0\xE0\xA0\xAC\xA5\xE2\xA5\xE0 P", gRow28, 8, "d", 0},  // Параметер P
    {"Parameter K", "\x8F\xA0\xE0\xA0\xAC\xA5\xE2\xA5\xE0 K", gRow29, 8, "d", 0},  // Параметер K
    {"StepMove", "\x98\xA0\xA3 \xAF\xAB\xA0\xA2\xA0\xAD\xA8\xEF \xA1\xE0\xA8\xAB\xAB\xA8\xA0\xAD\xE2\xA0", gRow30, 8, "d", 0},  // Шаг плавания бриллианта
    {"LightShininess", "\x8D\xA0\xAF\xE0\xA0\xA2\xAB\xA5\xAD\xAD\xAE\xE1\xE2\xEC \xE1\xA2\xA5\xE2\xA0", gRow31, 8, "ii", 0},  // Направленность света
    {"Corvane options", "\x84\xAE\xAF\xAE\xAB\xAD\xA8\xE2\xA5\xAB\xEC\xAD\xEB\xA5 \xA3\xE0\xA0\xAD\xA8", gRow32, 4, "i", 0},  // Дополнительные грани
    {"Use ESC for exit", "Power off keys", gRow33, 4, "i", 0},
    {nullptr, "Adjustment", gRow34, 16, "dd", 0},
    {"Repeat photo(snap)", "Repeate photo(snap)", &PhotoAveragingFrames, 4, "i", 0},
    {nullptr, "Dashed line", gRow36, 4, "i", 0},
    {nullptr, "Reconginition", gRow37, 148, nullptr, 0},
    {nullptr, "Photo series data", gRow38, 3096, nullptr, 0},
    {"Autosave contours", "AutoSaveMode", gRow39, 4, "i", 0},
    {"Autoremove objects", "AutoRemoveMode", gRow40, 4, "i", 0},
    {nullptr, "Processors", &RegistryProcessors, 4, "i", 0},
    {nullptr, "Recognition memory", gRow42, 4, "i", 0},
    {nullptr, "Large memory", gRow43, 4, "i", 0},
    {nullptr, "Old Recognition", gRow44, 4, "i", 0},
    {nullptr, "__Parallel", gRow45, 16, "iiii", 0},
    {nullptr, "__Image_X", &RegistryImageX, 8, "d", 0},
    {nullptr, "__Image_Y", &RegistryImageY, 8, "d", 0},
    {nullptr, "__X_Resize", gRow48, 8, "d", 0},
    {nullptr, "__Y_Resize", gRow49, 8, "d", 0},
    {nullptr, "__Binary", gRow50, 4, "i", 0},
    {nullptr, "__Binary2", gRow51, 4, "i", 0},
    {nullptr, "Light inertia", gRow52, 40, "ddddd", 0},
    {nullptr, "Dissipation", gRow53, 8, "d", 0},
    {nullptr, "Photo transformation", gRow54, 4, "i", 0},
    {"Export: Az,Ay,Ax,X,Y,Z", "Export basis", gRow55, 48, "dddddd", 0},
    {nullptr, "Polished: convex", gRow56, 8, "d", 0},
    {nullptr, "Polished: nonconvex", gRow57, 8, "d", 0},
    {nullptr, "Use Side on Pyramid", gRow58, 4, "i", 0},
    {"Use Pyramid for dx/dy", "Use Pyramid for Dy/Dx", gRow59, 4, "i", 0},
    {nullptr, "Pause For Laser", gRow60, 16, "dd", 0},
    {nullptr, "Laser Linear Speed", gRow61, 8, "d", 0},
    {nullptr, "Laser 5 Linear Speed", gRow62, 40, "ddddd", 0},
    {nullptr, "Laser 5 Linear Status", gRow63, 20, "iiiii", 0},
    {nullptr, "Laser Safe Distance", gRow64, 8, "d", 0},
    {nullptr, "Laser Distance to Inclusions", gRow65, 8, "d", 0},
    {nullptr, "Laser Side Angle (blue)", gRow66, 16, "dd", 0},
    {nullptr, "Laser Double Distance", gRow67, 8, "d", 0},
    {nullptr, "Distance to Surface", gRow68, 16, "dd", 0},
    {nullptr, "Round Encoder Value", gRow69, 4, "i", 0},
    {nullptr, "LaserCrampOrder", gRow70, 4, "i", 0},
    {nullptr, "Photo-1", gRow71, 68, nullptr, 0},
    {nullptr, "Line size", gRow72, 4, "i", 0},
    {nullptr, "Stone offset", gRow73, 32, "dddd", 0},
    {nullptr, "LM offset", gRow74, 32, "dddd", 0},
    {nullptr, "LM Calibration offset", gRow75, 48, "dddddd", 0},
    {nullptr, "Vertical Holder Offset", gRow76, 32, "dddd", 0},
    {nullptr, "Base Stone Accuracy", gRow77, 16, "dd", 0},
    {nullptr, "Turn off pump time", gRow78, 8, "d", 0},
    {nullptr, "Warm up pump time", gRow79, 8, "d", 0},
    {nullptr, "findHolder", gRow80, 4, "i", 0},
    {nullptr, "PostProcessVers", gRow81, 4, "i", 0},
    {nullptr, "SimpContourVers", gRow82, 4, "i", 0},
    {nullptr, "ReconModelEps", gRow83, 8, "d", 0},
    {nullptr, "ReconGirdleEps", gRow84, 8, "d", 0},
    {nullptr, "RakeGirdleAngle", gRow85, 8, "d", 0},
    {nullptr, "Show 3D coordinates", gRow86, 4, "i", 0},
    {nullptr, "Girdle Type", gRow87, 4, "i", 0},
    {nullptr, "Add Contours", gRow88, 4, "i", 0},
    {nullptr, "Obsollete Cutting Information", gRow89, 4, "i", 0},
    {nullptr, "Minimum price", gRow90, 8, "d", 0},
    {nullptr, "Minimum weight", gRow91, 8, "d", 0},
    {nullptr, "h-Delta", gRow92, 8, "d", 0},
    {nullptr, "Autosave folders", gRow93, 6144, nullptr, 0},
    {"Output folder", "Output folders", gRow94, 1024, nullptr, 0},
    {nullptr, "Yellow/Red inclusion", gRow95, 24, nullptr, 0},
    {nullptr, "Laser Drawing Mode", gRow96, 4, "i", 0},
    {nullptr, "Laser Drawing Sub-Mode", gRow97, 4, "i", 0},
    {nullptr, "Laser: Turn off time", gRow98, 8, "d", 0},
    {nullptr, "Laser Relation Speed", gRow99, 8, "d", 0},
    {"Laser Minimum Speed", "Laser Minimum Speed.1", gRow100, 8, "d", 0},
    {nullptr, "Use real speed", gRow101, 4, "i", 0},
    {nullptr, "Laser Trace Code", gRow102, 4, "i", 0},
    {nullptr, "Direction Change Time", gRow103, 8, "d", 0},
    {nullptr, "Simplyfication", gRow104, 4, "i", 0},
    {nullptr, "Vorn algorithm", gRow105, 4, "i", 0},
    {nullptr, "Internal Vorn(max)", gRow106, 4, "i", 0},
    {nullptr, "Internal motor log", gRow107, 4, "i", 0},
    {nullptr, "Log for Position", gRow108, 4, "i", 0},
    {nullptr, "Preview Photo", gRow109, 4, "i", 0},
    {nullptr, "AutoAlignment", gRow110, 4, "i", 0},
    {nullptr, "Extra cont. threshold", gRow111, 16, "dd", 0},
    {nullptr, "Vorn.External", &PomarelOptionWord, 4, "i", REGISTRY_ROW_ATOMIC_WORD},
    {nullptr, "Vorn.Surface", &SurfaceOptionWord, 4, "i", REGISTRY_ROW_ATOMIC_WORD},
    {nullptr, "Corvane.External", &CorvaneOptionWord, 4, "i", REGISTRY_ROW_ATOMIC_WORD},
    {nullptr, "Diameter.Accuracy", gRow115, 4, "i", 0},
    {nullptr, "Export.GirdleAccuracy", gRow116, 8, "d", 0},
    {nullptr, "Export.Origin Girdle Form", gRow117, 4, "i", 0},
    {nullptr, "Discount.Single", gRow118, 8, "d", 0},
    {nullptr, "Set.Repeat", gRow119, 4, "i", 0},
    {nullptr, "Vorn.Temporary", gRow120, 80, "dddddddddd", 0},
    {nullptr, "Local.Parameter1", gRow121, 4, "i", 0},
};

const int RegistryRowCount = static_cast<int>(sizeof RegistryRows / sizeof RegistryRows[0]);

const REGISTRY_ROW RegistryReadOnlyRows[] = {
    {nullptr, "Laser mapping plane", gLaserMappingPlane, 32, "dddd", 0},
    {nullptr, "Laser mapping plane1", gLaserMappingPlane1, 32, "dddd", 0},
};

const int RegistryReadOnlyRowCount = static_cast<int>(sizeof RegistryReadOnlyRows / sizeof RegistryReadOnlyRows[0]);

void LoadRegistryRow(const REGISTRY_ROW& row, void* bytes)
{
    if (row.flag == REGISTRY_ROW_ATOMIC_WORD) {
        const uint32_t value = static_cast<const std::atomic<uint32_t>*>(row.storage)->load();
        std::memcpy(bytes, &value, 4);
    } else {
        std::memcpy(bytes, row.storage, row.size);
    }
}

void StoreRegistryRow(const REGISTRY_ROW& row, const void* bytes)
{
    if (row.flag == REGISTRY_ROW_ATOMIC_WORD) {
        uint32_t value = 0;
        std::memcpy(&value, bytes, 4);
        static_cast<std::atomic<uint32_t>*>(row.storage)->store(value);
    } else {
        std::memcpy(row.storage, bytes, row.size);
    }
}

const REGISTRY_ROW* FindRegistryRow(const char* key)
{
    for (int i = 0; i < RegistryRowCount; ++i)
        if (std::strcmp(RegistryRows[i].key, key) == 0)
            return &RegistryRows[i];
    for (int i = 0; i < RegistryReadOnlyRowCount; ++i)
        if (std::strcmp(RegistryReadOnlyRows[i].key, key) == 0)
            return &RegistryReadOnlyRows[i];
    return nullptr;
}

void* RegistryValue(const char* key)
{
    const REGISTRY_ROW* row = FindRegistryRow(key);
    return row ? row->storage : nullptr;
}

const REGISTRY_ROW* FindRegistryRowByName(const char* name)
{
    for (int i = 0; i < RegistryRowCount; ++i) {
        const REGISTRY_ROW& row = RegistryRows[i];
        if (std::strcmp(row.displayName ? row.displayName : row.key, name) == 0)
            return &row;
    }
    return nullptr;
}

CONTOUR_CORRECTION GetContourCorrection() { return {gRow7[0], gRow7[1], gRow7[2]}; }

void SetContourCorrection(const CONTOUR_CORRECTION& correction)
{
    gRow7[0] = correction.width;
    gRow7[1] = correction.shiftX;
    gRow7[2] = correction.shiftY;
}

void* RegistryValueByName(const char* name)
{
    const REGISTRY_ROW* row = FindRegistryRowByName(name);
    return row ? row->storage : nullptr;
}

int CorvaneOptions()
{
    return gRow32[0];
}

int LightDazzleLevel()
{
    return gRow8[0];
}

void StoneOffsetLimits(double limits[4])
{
    for (int i = 0; i < 4; ++i)
        limits[i] = gRow73[i];
}

int LightShininess()
{
    return gRow31[0];
}

int LightShininessStrength()
{
    return gRow31[1];
}

void GetZoomFactor(double* value)
{
    *value = *static_cast<double*>(RegistryValue("GeneralMagn"));
}

void SetZoomFactor(double value)
{
    *static_cast<double*>(RegistryValue("GeneralMagn")) = value;
}

void GetGeneralImageSize(int* x, int* y)
{
    *x = *static_cast<int32_t*>(RegistryValue("GeneralX"));
    *y = *static_cast<int32_t*>(RegistryValue("GeneralY"));
}

void SetGeneralImageSize(int value, int which)
{
    *static_cast<int32_t*>(RegistryValue(which == 1 ? "GeneralY" : "GeneralX")) = value;
}
