/*
 * Checks connected-area search in images and masks, and the tracking of areas through a series of
 * images. Hand-drawn or seeded random pixels go into a finder, and the resulting linked list is
 * flattened into vectors for comparison with worked numbers or with an independent flood fill. The
 * tracking tests feed images through a callback, through files or directly as area lists, then
 * look at the exported tracks. Lists that a test keeps are released with DeleteAreaList, and
 * pointers taken from them must not be used after that.
 */
#include "Geometry/AreaLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>
#include <string>
#include <vector>

namespace area_lists_test {

// Pixels are stored row by row, so row r and column c are at index r * kSide + c throughout these
// tests.
constexpr int kSide = AREA_IMAGE_SIDE;

// A black square frame to draw on. Coordinates are not range checked, so a test must keep its
// shapes inside the frame.
struct Image {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(AREA_IMAGE_BYTES, 0);
    void set(int row, int column, uint8_t v = 200) { pixels[row * kSide + column] = v; }
    // Fills a half-open block: bar(100, 250, 1, 6) sets row 100, columns 250 to 255.
    void bar(int row0, int col0, int rows, int cols)
    {
        for (int r = row0; r < row0 + rows; ++r)
            for (int c = col0; c < col0 + cols; ++c)
                set(r, c);
    }
};

// Flattens the linked list in its own order. A null list gives an empty vector, so callers need
// not treat "nothing found" apart. The pointers still belong to the list.
std::vector<AREA*> Areas(const AREA_LIST* list)
{
    std::vector<AREA*> out;
    for (LIST_ITEM* it = list ? list->fPtr : nullptr; it; it = it->nextPtr)
        out.push_back(static_cast<AREA*>(it));
    return out;
}

// Pixel counts of the 8-connected components of the bright pixels inside
// the 5-pixel margins, sorted; by flood fill.
std::vector<int> FloodCounts(const Image& image, int threshold)
{
    std::vector<int> seen(AREA_IMAGE_BYTES, 0);
    std::vector<int> counts;
    // Keeps neighbours within the same margins as the outer loops; it also keeps the index valid,
    // since the flood would otherwise step past the frame's edge.
    const auto inside = [](int r, int c) { return r >= 5 && r < kSide - 5 && c >= 5 && c < kSide - 5; };
    for (int r = 5; r < kSide - 5; ++r)
        for (int c = 5; c < kSide - 5; ++c) {
            if (seen[r * kSide + c] || image.pixels[r * kSide + c] < threshold)
                continue;
            int n = 0;
            std::vector<std::pair<int, int>> stack{{r, c}};
            // Marked when pushed, not when popped, so a pixel reached from several neighbours is
            // stacked and counted once.
            seen[r * kSide + c] = 1;
            while (!stack.empty()) {
                auto [y, x] = stack.back();
                stack.pop_back();
                ++n;
                // The pair dy = 0, dx = 0 is the pixel itself, which is already marked and
                // therefore skipped.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int yy = y + dy, xx = x + dx;
                        if (inside(yy, xx) && !seen[yy * kSide + xx] && image.pixels[yy * kSide + xx] >= threshold) {
                            seen[yy * kSide + xx] = 1;
                            stack.push_back({yy, xx});
                        }
                    }
            }
            counts.push_back(n);
        }
    std::sort(counts.begin(), counts.end());
    return counts;
}

// Every area's rectangles cover exactly its pixel count and never overlap
// another rectangle; the list is sorted by count.
void ExpectSoundList(const AREA_LIST* list)
{
    // One counter per pixel of the frame, shared by all areas, so an overlap shows both within an
    // area and between two areas.
    std::vector<int> cover(AREA_IMAGE_BYTES, 0);
    int previous = 0;
    for (AREA* a : Areas(list)) {
        EXPECT_GE(a->pixels, previous);
        previous = a->pixels;
        int n = 0;
        for (LIST_ITEM* it = a->fPtr; it; it = it->nextPtr) {
            auto* r = static_cast<AREA_RECT*>(it);
            n += r->length1 * r->length2;
            // The value before the increment must be 0; a second rectangle on the same pixel finds
            // 1 and fails.
            for (int y = r->start1; y < r->start1 + r->length1; ++y)
                for (int x = r->start2; x < r->start2 + r->length2; ++x)
                    EXPECT_EQ(cover[y * kSide + x]++, 0);
        }
        EXPECT_EQ(n, a->pixels);
    }
}

// Sorts again although the list should be in order already, so that a wrong order fails in
// ExpectSoundList and not in the comparison of counts.
std::vector<int> Counts(const AREA_LIST* list)
{
    std::vector<int> out;
    for (AREA* a : Areas(list))
        out.push_back(a->pixels);
    std::sort(out.begin(), out.end());
    return out;
}

// Images from a vector, copied into the series buffer.
struct Frames {
    std::vector<Image> images;
    // Source callback for TrackAreasFromSource. It returns 1 after copying an image and 0 past the
    // last one, which ends the series.
    static int fill(uint8_t* buffer, void* context, int index)
    {
        auto* self = static_cast<Frames*>(context);
        if (index >= static_cast<int>(self->images.size()))
            return 0;
        std::copy(self->images[index].pixels.begin(), self->images[index].pixels.end(), buffer);
        return 1;
    }
};

// The 2 x 2 dust drawn below has 4 pixels, well under the limit of 50, and bars are drawn with
// 200, above the threshold of 100.
const AREA_TRACK_PARAMS kParams{100, 0.5, 4, 4, 50};

}  // namespace area_lists_test

using namespace area_lists_test;

TEST(FindImageAreas, NothingAtThresholdGivesNoListAndFirstFails)
{
    Image image;
    image.set(2, 2);  // in the margin
    // One below the threshold. A pixel equal to the threshold would count as bright.
    image.set(100, 100, 99);
    EXPECT_EQ(FindImageAreas(image.pixels.data(), 100), nullptr);
    AREA_SERIES series;
    std::copy(image.pixels.begin(), image.pixels.end(), series.buffer());
    EXPECT_FALSE(series.first(100));
    std::vector<AREA_TRACK_OUT> out;
    EXPECT_EQ(series.exportTracks(out), 0);
}

TEST(FindImageAreas, CornerAndUShapeAcrossSeamAreOneArea)
{
    // The first split of the frame is at column 256.
    Image corner;
    // The two pixels touch only diagonally, and across the seam. Their mean row is 100.5, which
    // sum1 holds as 100, and their mean column is 255.5.
    corner.set(100, 255);
    corner.set(101, 256);
    AREA_LIST* list = FindImageAreas(corner.pixels.data(), 100);
    ASSERT_EQ(Counts(list), std::vector<int>{2});
    EXPECT_EQ(Areas(list)[0]->sum1, 100);  // truncated centroid row
    EXPECT_DOUBLE_EQ(Areas(list)[0]->centroid2, 255.5);
    DeleteAreaList(list);

    // Two arms left of the seam joined by a bar right of it.
    Image u;
    // Each arm has 6 pixels and the bar 5, so one area of 17 is expected. Left of the seam the
    // arms are separate, so they can be joined only through the right side.
    u.bar(100, 250, 1, 6);
    u.bar(104, 250, 1, 6);
    u.bar(100, 256, 5, 1);
    list = FindImageAreas(u.pixels.data(), 100);
    ASSERT_EQ(Counts(list), std::vector<int>{17});
    ExpectSoundList(list);
    DeleteAreaList(list);

    // The same with the bar on the left and the arms on the right, and a
    // bar across the seam whose rows match on both sides.
    Image mirrored;
    mirrored.bar(300, 256, 1, 6);
    mirrored.bar(304, 256, 1, 6);
    mirrored.bar(300, 255, 5, 1);
    // Covers columns 240 to 269, so 3 rows of 30 pixels must come out as one area of 90.
    mirrored.bar(400, 240, 3, 30);
    list = FindImageAreas(mirrored.pixels.data(), 100);
    EXPECT_EQ(Counts(list), (std::vector<int>{17, 90}));
    ExpectSoundList(list);
    DeleteAreaList(list);
}

TEST(FindImageAreas, AgreesWithFloodFillOnNoise)
{
    std::mt19937 random(7);
    // The low densities leave mostly lone pixels, the high ones large branching areas that have to
    // be merged many times.
    for (double density : {0.002, 0.05, 0.3, 0.55}) {
        Image image;
        std::bernoulli_distribution bright(density);
        for (auto& p : image.pixels)
            p = bright(random) ? 255 : 0;
        // The expected counts come from the very image under test, so they hold whatever pixels
        // the random distribution yields.
        const std::vector<int> expected = FloodCounts(image, 128);
        AREA_LIST* list = FindImageAreas(image.pixels.data(), 128);
        EXPECT_EQ(Counts(list), expected) << density;
        ExpectSoundList(list);
        DeleteAreaList(list);
    }
}

TEST(FindMaskAreaList, UsesMaskAxesAndOffsets)
{
    const int stride = 10;
    std::vector<uint32_t> mask(stride * 6, 0);
    // A 3 x 2 block at x 2..4, y 1..2, and a lone pixel at x 8, y 5.
    for (int y = 1; y <= 2; ++y)
        for (int x = 2; x <= 4; ++x)
            mask[y * stride + x] = 7;
    mask[5 * stride + 8] = 1;
    // The offsets 100 and 200 are added to x and y. Axis 1 is x here, while in the image tests
    // above it is the row: the lone pixel at x 8, y 5 is reported at 108, 205.
    AREA_LIST* list = FindMaskAreaList(mask.data(), 0, 0, stride, 6, 100, 200, stride);
    ASSERT_EQ(Counts(list), (std::vector<int>{1, 6}));
    AREA* lone = Areas(list)[0];
    AREA* block = Areas(list)[1];
    EXPECT_DOUBLE_EQ(lone->centroid1, 108);
    EXPECT_DOUBLE_EQ(lone->centroid2, 205);
    // The block's mean x is 3 and its mean y 1.5, giving 103 and 201.5; sum2 is the latter
    // truncated.
    EXPECT_DOUBLE_EQ(block->centroid1, 103);
    EXPECT_DOUBLE_EQ(block->centroid2, 201.5);
    EXPECT_EQ(block->sum2, 201);
    auto* r = static_cast<AREA_RECT*>(lone->fPtr);
    EXPECT_EQ(r->start1, 108);
    EXPECT_EQ(r->start2, 205);

    AREA_LIST* copy = CopyAreaList(list);
    EXPECT_EQ(Counts(copy), Counts(list));
    EXPECT_DOUBLE_EQ(AreaShapeDistance(*Areas(copy)[1], *block), 0);
    // The areas have 1 + 6 = 7 pixels and can share one, which counts in both, so 5 of 7 are left
    // unmatched.
    EXPECT_DOUBLE_EQ(AreaShapeDistance(*lone, *block), (7.0 - 2) / 7);
    DeleteAreaList(copy);
    DeleteAreaList(list);
    // With no set pixel in the searched part the result is null, not an empty list.
    EXPECT_EQ(FindMaskAreaList(mask.data(), 0, 3, 5, 2, 0, 0, stride), nullptr);
}

TEST(AreaTracking, TracksFollowMovingDustUntilNoMatch)
{
    Frames frames;
    for (int i = 0; i < 4; ++i) {
        Image image;
        // The dust moves 1 row and 2 columns per image, so on the last one it covers rows 103 to
        // 104 and columns 106 to 107, with centroid 103.5, 106.5.
        image.bar(100 + i, 100 + 2 * i, 2, 2);  // moves within the shifts
        if (i < 2)
            image.bar(300, 300 + 20 * i, 2, 2);  // jumps too far on the second image
        frames.images.push_back(image);
    }
    std::vector<AREA_TRACK_OUT> out;
    ASSERT_EQ(TrackAreasFromSource(out, kParams, &Frames::fill, &frames), 1);
    ASSERT_EQ(out[0].size(), 4u);
    EXPECT_DOUBLE_EQ(out[0][3].centroid1, 103.5);
    EXPECT_DOUBLE_EQ(out[0][3].centroid2, 106.5);
    ASSERT_EQ(out[0][0].rects.size(), 1u);
    EXPECT_EQ(out[0][0].rects[0].length1 * out[0][0].rects[0].length2, 4);

    // A fifth image where the dust has gone: the series stops there and
    // the track keeps its four images. One where it moved too far ends it.
    Image far;
    // An image with areas but no match ends the track, whereas the blank image that replaces it
    // below merely ends the series.
    far.bar(200, 200, 2, 2);
    frames.images.push_back(far);
    ASSERT_EQ(TrackAreasFromSource(out, kParams, &Frames::fill, &frames), 0);
    EXPECT_TRUE(out.empty());
    frames.images.back() = Image();
    EXPECT_EQ(TrackAreasFromSource(out, kParams, &Frames::fill, &frames), 1);
    EXPECT_EQ(out[0].size(), 4u);
}

TEST(AreaTracking, AreaAboveMaxPixelsNeverMatches)
{
    Frames frames;
    for (int i = 0; i < 3; ++i) {
        Image image;
        image.bar(100, 100, 8, 8);  // 64 pixels, still
        frames.images.push_back(image);
    }
    std::vector<AREA_TRACK_OUT> out;
    EXPECT_EQ(TrackAreasFromSource(out, kParams, &Frames::fill, &frames), 0);
    AREA_TRACK_PARAMS wide = kParams;
    // A count equal to the limit still matches.
    wide.maxPixels = 64;
    EXPECT_EQ(TrackAreasFromSource(out, wide, &Frames::fill, &frames), 1);
}

TEST(AreaTracking, EmptyMatchListLeavesNoTrack)
{
    AREA_TRACKER tracker;
    Image a, b, c;
    a.bar(100, 100, 2, 2);
    b.bar(101, 101, 2, 2);
    c.bar(400, 400, 3, 3);
    EXPECT_TRUE(tracker.add(FindImageAreas(a.pixels.data(), 100), 0.5, 4, 4, 50));
    EXPECT_TRUE(tracker.add(FindImageAreas(b.pixels.data(), 100), 0.5, 4, 4, 50));
    EXPECT_EQ(tracker.trackCount(), 1);
    // The 3 x 3 area is far from the track, so the track is dropped, yet add still succeeds
    // because the list had an area. A null list is what makes it return false.
    EXPECT_TRUE(tracker.add(FindImageAreas(c.pixels.data(), 100), 0.5, 4, 4, 50));
    EXPECT_EQ(tracker.trackCount(), 0);
    // Starts with three entries to show that the export replaces old contents.
    std::vector<AREA_TRACK_OUT> out(3);
    EXPECT_EQ(tracker.exportTracks(out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(tracker.add(nullptr, 0.5, 4, 4, 50));
}

TEST(AreaTracking, FilesStopAtFirstShortOneAndStayInsideArgc)
{
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("area_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        Image image;
        image.bar(100 + i, 100 + i, 2, 2);
        const std::string path = (dir / ("f" + std::to_string(i) + ".raw")).string();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read. The last file gets 1000 bytes, less than a frame.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.pixels.data()), i == 3 ? 1000 : AREA_IMAGE_BYTES);
        paths.push_back(path);
    }
    // Files at the even entries; the odd ones are not names.
    std::vector<const char*> argv;
    // Done in a second loop because growing paths may move its strings and leave earlier c_str
    // pointers dangling.
    for (const std::string& p : paths) {
        argv.push_back(p.c_str());
        argv.push_back("ignored");
    }
    std::vector<AREA_TRACK_OUT> out;
    // Three whole files, then a short one: the track has three images.
    ASSERT_EQ(TrackAreasFromFiles(out, 100, 0.5, 4, 4, 50, 8, argv.data()), 1);
    EXPECT_EQ(out[0].size(), 3u);
    // argc 3 names entries 0 and 2 only.
    ASSERT_EQ(TrackAreasFromFiles(out, 100, 0.5, 4, 4, 50, 3, argv.data()), 1);
    EXPECT_EQ(out[0].size(), 2u);
    const char* missing[] = {"/nonexistent/area.raw"};
    EXPECT_EQ(TrackAreasFromFiles(out, 100, 0.5, 4, 4, 50, 1, missing), 0);
    EXPECT_EQ(TrackAreasFromFiles(out, 100, 0.5, 4, 4, 50, 4, nullptr), 0);
    std::filesystem::remove_all(dir);
}
