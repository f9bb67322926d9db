/*
 * Builds eight sets of microscope tables and hands them out as counted objects. Each set joins
 * three parallel tables of equal length, so one index reads matching entries from all three. The
 * tables are constants, except for two that Quotients works out when the manager is constructed.
 * The manager releases its sets when it is destroyed, and GetOpticsTraits adds a reference for its
 * caller.
 */
#include "viewer/automation/HostServices.h"

#include <cstddef>

namespace {

constexpr double ZOOM_A[12] = {0.71, 1.0, 1.6, 2.0, 2.5, 3.2, 4.0, 5.0, 6.3, 8.0, 10.0, 11.5};
constexpr double FIELD_A[12] = {100.0, 4.0, 3.0, 2.0, 0.297, 0.194, 0.136, 0.096, 0.07, 0.052, 0.041, 0.035};
constexpr double SCALE_A[12] = {15.9, 11.9, 7.94, 6.54, 5.46, 4.5, 3.88, 3.33, 2.98, 2.69, 2.49, 2.36};
// ZOOM_A divided by ten, entry by entry (0.71 gives 0.071); it is paired with the same FIELD_A and
// SCALE_A.
constexpr double ZOOM_B[12] = {0.071, 0.1, 0.16, 0.2, 0.25, 0.32, 0.4, 0.5, 0.63, 0.8, 1.0, 1.15};
// Nine entries, unlike the other zoom tables, so its set is made with a count of 9.
constexpr double ZOOM_C[9] = {1.14, 1.6, 2.0, 2.5, 3.2, 4.0, 5.0, 6.4, 7.2};
constexpr double FIELD_C[9] = {100.0, 4.0, 2.0, 0.08, 0.049, 0.031, 0.02, 0.013, 0.011};
constexpr double SCALE_C[9] = {35.58718861, 25.3164557, 20.24291498, 16.20745543, 12.65822785,
                               10.12145749, 8.130081301, 6.329113924, 5.617977528};
constexpr double ZOOM_D[12] = {1.14, 1.6, 2.0, 3.2, 4.0, 5.0, 6.4, 8.0, 10.0, 12.6, 16.0, 18.4};
constexpr double FIELD_D[12] = {100.0, 4.0, 2.0, 0.079, 0.054, 0.038, 0.026, 0.019, 0.014, 0.011, 0.009, 0.008};
// Agrees with SCALE_C where the zoom is the same, such as 12.65822785 at 3.2.
constexpr double SCALE_D[12] = {35.58718861, 25.3164557, 20.24291498, 12.65822785, 10.12145749, 8.130081301,
                                6.329113924, 5.050505051, 4.048582996, 3.215434084, 2.53164557, 2.202643172};
constexpr double ZOOM_E[12] = {0.78, 1.0, 2.0, 3.0, 4.0, 5.0, 7.0, 8.0, 10.0, 11.5, 13.5, 16.03};
constexpr double FIELD_E[12] = {100.0, 100.0, 0.254, 0.109, 0.07, 0.054, 0.037, 0.033, 0.027, 0.024, 0.022, 0.021};
constexpr double SCALE_E[12] = {1.95, 10.0, 5.0, 3.33, 2.5, 2.0, 1.43, 1.25, 1.0, 0.87, 0.74, 0.62};
constexpr double DIVISORS_F[10] = {1.2, 1.6, 2.0, 2.4, 3.2, 3.6, 4.4, 5.0, 5.8, 6.812};
constexpr double DIVISORS_G[10] = {5.4, 5.6, 5.8, 6.0, 6.4, 6.6, 7.0, 7.3, 7.7, 8.206};

// 100, 100, then numerator divided by each divisor.
std::array<double, 12> Quotients(double numerator, const double (&divisors)[10])
{
    // The ten quotients fill entries 2 to 11. With 0.2546 and DIVISORS_F, entry 2 is 0.2546 / 1.2,
    // about 0.212, and entry 11 is 0.2546 / 6.812, about 0.0374.
    std::array<double, 12> table{100.0, 100.0};
    for (size_t i = 0; i < 10; ++i)
        table[i + 2] = numerator / divisors[i];
    return table;
}

}  // namespace

// Reads count values from each pointer, so every table must hold at least that many.
CMicroscopeOpticsTraits::CMicroscopeOpticsTraits(const double* table1, const double* table2, const double* table3,
                                                 int count)
    : table1_(table1, table1 + count), table2_(table2, table2 + count), table3_(table3, table3 + count)
{
}

CVitrelHardwareInfoManager::CVitrelHardwareInfoManager()
{
    const std::array<double, 12> fieldF = Quotients(0.2546, DIVISORS_F);
    const std::array<double, 12> fieldG = Quotients(0.0736, DIVISORS_G);
    sets_[0] = new CMicroscopeOpticsTraits(ZOOM_A, FIELD_A, SCALE_A, 12);
    sets_[1] = new CMicroscopeOpticsTraits(ZOOM_A, FIELD_A, SCALE_A, 12);
    sets_[2] = new CMicroscopeOpticsTraits(ZOOM_B, FIELD_A, SCALE_A, 12);
    sets_[3] = new CMicroscopeOpticsTraits(ZOOM_C, FIELD_C, SCALE_C, 9);
    sets_[4] = new CMicroscopeOpticsTraits(ZOOM_D, FIELD_D, SCALE_D, 12);
    sets_[5] = new CMicroscopeOpticsTraits(ZOOM_E, FIELD_E, SCALE_E, 12);
    sets_[6] = new CMicroscopeOpticsTraits(ZOOM_E, fieldF.data(), SCALE_E, 12);
    sets_[7] = new CMicroscopeOpticsTraits(ZOOM_E, fieldG.data(), SCALE_E, 12);
}

CVitrelHardwareInfoManager::~CVitrelHardwareInfoManager()
{
    for (CMicroscopeOpticsTraits* set : sets_)
        if (set)
            set->Release();
}

IMicroscopeOpticsTraits* CVitrelHardwareInfoManager::GetOpticsTraits(uint32_t index)
{
    // The index is unsigned, so -1 from a caller arrives as a huge number and gives null.
    if (index >= sets_.size() || !sets_[index])
        return nullptr;
    // This reference is the caller's to release.
    sets_[index]->AddRef();
    return sets_[index];
}
