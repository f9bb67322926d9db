// The order of the files the photo panel adds.

#include "viewer/photo/PhotoPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace photo_paths_test {

using Paths = std::vector<std::string>;

TEST(PhotoPaths, NumbersCountAsNumbersAfterTheStem)
{
    // Digits compare by value, so 2 comes before 10. n007 and n7 are equal as numbers and fall
    // back to the text, where 0 precedes 7. The dot in the folder s.1 does not start an extension.
    // The last pair is beyond 64 bits, so the comparison must not overflow.
    const struct {
        Paths given;
        Paths sorted;
    } cases[] = {
        {{"b1.jpg", "a10.jpg", "a2.jpg"}, {"a2.jpg", "a10.jpg", "b1.jpg"}},
        {{"img10.bmp", "img9.bmp"}, {"img9.bmp", "img10.bmp"}},
        {{"/x/s.1/p10.jpg", "/x/s.1/p9.jpg"}, {"/x/s.1/p9.jpg", "/x/s.1/p10.jpg"}},
        {{"n007.jpg", "n7.jpg", "n8.jpg"}, {"n007.jpg", "n7.jpg", "n8.jpg"}},
        {{"z.bmp", "z.jpg", "y.jpg"}, {"y.jpg", "z.bmp", "z.jpg"}},
        {{"p99999999999999999999.jpg", "p100000000000000000000.jpg"},
         {"p99999999999999999999.jpg", "p100000000000000000000.jpg"}},
    };
    for (const auto& c : cases) {
        // Sorting works in place, so the given order is copied and stays available for the
        // message.
        Paths paths = c.given;
        SortPhotoPaths(paths);
        EXPECT_EQ(paths, c.sorted) << c.given.front();
    }
}

// Texts of equal length compared as texts, others by their numbers, made a
// cycle of a10.jpg, a2.jpeg and a3.jpg: the order here has none.
TEST(PhotoPaths, TheOrderIsStrictAndHasNoCycles)
{
    // Eleven names, checked in all 1331 triples, since a sort needs an order that is irreflexive,
    // asymmetric and transitive.
    const Paths paths = {"a10.jpg", "a2.jpeg", "a3.jpg", "a2.jpg", "a", "a.", "a1", "b", "10.jpg", "9.jpg", "a02.jpg"};
    for (const std::string& x : paths) {
        EXPECT_FALSE(PhotoPathLess(x, x)) << x;
        for (const std::string& y : paths) {
            if (PhotoPathLess(x, y)) {
                EXPECT_FALSE(PhotoPathLess(y, x)) << x << " " << y;
            }
            for (const std::string& z : paths) {
                if (PhotoPathLess(x, y) && PhotoPathLess(y, z)) {
                    EXPECT_TRUE(PhotoPathLess(x, z)) << x << " " << y << " " << z;
                }
            }
        }
    }
    // With the next line this fixes the chain 2, 3, 10 whatever the length of the extension.
    EXPECT_TRUE(PhotoPathLess("a2.jpeg", "a3.jpg"));
    EXPECT_TRUE(PhotoPathLess("a3.jpg", "a10.jpg"));
}

}  // namespace photo_paths_test
