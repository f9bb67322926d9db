// Lens distortion maps from photo-block records and their adapter.

#include "viewer/photo/DistortionMaps.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Destroy {
    void operator()(IPhotoTransformation* map) const { map->Destroy(); }
};
using Map = std::unique_ptr<IPhotoTransformation, Destroy>;

// A record of the type with coefficient k of polynomial m set.
std::vector<double> Record(int type, int terms, std::vector<std::tuple<int, int, double>> coefficients)
{
    std::vector<double> record(1 + 4 * terms, 0.0);
    record[0] = type;
    for (const auto& [k, m, value] : coefficients)
        record[1 + 4 * k + m] = value;
    return record;
}

Map Make(const std::vector<double>& record)
{
    return Map(MakePhotoTransformation(record.data(), record.size() * sizeof(double)));
}

TEST(DistortionMaps, BicubicOfSixteenthsScalesItsTerms)
{
    // Forward x = x (k 4), forward y = 16 (constant), inverse x = x y
    // (k 5, times 16), inverse y = y^2 (k 2, times 16).
    const Map map = Make(Record(2, 16, {{4, 0, 1.0}, {0, 1, 16.0}, {5, 2, 1.0}, {2, 3, 1.0}}));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetRecordSize(), 520);
    double x = 0, y = 0;
    map->Forward(&x, &y, 3.5, -2.0);
    EXPECT_DOUBLE_EQ(x, 3.5);
    EXPECT_DOUBLE_EQ(y, 1.0);
    map->Inverse(&x, &y, 2.0, 3.0);
    EXPECT_DOUBLE_EQ(x, 16 * 6.0);
    EXPECT_DOUBLE_EQ(y, 16 * 9.0);

    // The same terms at scale 1 stay as written.
    const Map plain = Make(Record(12, 16, {{0, 1, 16.0}}));
    plain->Forward(&x, &y, 0, 0);
    EXPECT_DOUBLE_EQ(y, 16.0);
}

TEST(DistortionMaps, WrittenRecordReadsBackTheSameMap)
{
    const std::vector<double> cubic =
        Record(3, 10, {{0, 0, 8.0}, {4, 0, 1.0}, {9, 0, 0.001}, {1, 1, 1.0}, {6, 1, 0.01}, {7, 2, 0.02}, {8, 3, -0.5}});
    const Map map = Make(cubic);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->GetRecordSize(), 328);
    std::vector<double> written(41);
    map->WriteRecord(written.data());
    EXPECT_EQ(written[0], 13);
    const Map again = Make(written);
    ASSERT_TRUE(again);
    for (const auto& [px, py] : std::vector<std::pair<double, double>>{{0, 0}, {1.5, -2}, {300, 200}}) {
        double a, b, c, d;
        map->Forward(&a, &b, px, py);
        again->Forward(&c, &d, px, py);
        EXPECT_DOUBLE_EQ(a, c);
        EXPECT_DOUBLE_EQ(b, d);
        map->Inverse(&a, &b, px, py);
        again->Inverse(&c, &d, px, py);
        EXPECT_DOUBLE_EQ(a, c);
        EXPECT_DOUBLE_EQ(b, d);
    }
}

TEST(DistortionMaps, UnknownTypesAndShortRecordsMakeNone)
{
    EXPECT_FALSE(Make({5.0}));
    EXPECT_FALSE(Make({0.0}));
    EXPECT_FALSE(Make(std::vector<double>(10, 2.0)));  // a bicubic type without its coefficients
    EXPECT_FALSE(MakePhotoTransformation(nullptr, 8));
    const double identity = -1;
    Map map(MakePhotoTransformation(&identity, sizeof identity));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetRecordSize(), 8);
}

TEST(DistortionMaps, AdapterWorksAroundTheOrigin)
{
    const double identity = -1;
    Map map(MakePhotoTransformation(&identity, sizeof identity));
    C2DTransEx adapter(map.get());
    double x = 0, y = 0;
    adapter.Forward(&x, &y, 12.25, -7.5);
    EXPECT_DOUBLE_EQ(x, 12.25);
    EXPECT_DOUBLE_EQ(y, -7.5);
    adapter.Inverse(&x, &y, -3, 4);
    EXPECT_DOUBLE_EQ(x, -3);
    EXPECT_DOUBLE_EQ(y, 4);

    // Over a map that squares x, the 255 offset shows.
    const Map square = Make(Record(12, 16, {{8, 0, 1.0}}));  // x^2
    C2DTransEx shifted(square.get());
    shifted.Forward(&x, &y, 1, 0);
    EXPECT_DOUBLE_EQ(x, 256.0 * 256.0 - 255.0);
}

}  // namespace
