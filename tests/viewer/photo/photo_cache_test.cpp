// The image cache and the photo sets over it: entry counts, eviction to
// cache files and reloads, neighbours and the stereo distance.

#include "PhotoTestSupport.h"

#include "viewer/photo/PhotoCache.h"
#include "viewer/photo/PhotoCollection.h"

#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A cache of its own per test: its files go to the test's folder, the
// working set is what the test says.
class PhotoCacheTest : public photo_test::PhotoFiles {
protected:
    // The base SetUp comes first because makeCache reads folder_. The budget of one byte is the
    // default here: with it, adding or reloading a photo pushes out the one held before.
    void SetUp() override
    {
        PhotoFiles::SetUp();
        makeCache(1);
    }
    // The cache goes before the base cleans up, since its destructor deletes its own folder below
    // folder_.
    void TearDown() override
    {
        cache_.reset();
        PhotoFiles::TearDown();
    }
    // A new cache is built before the old one is destroyed. A CPhotoCollection works through the
    // bare pointer it was given, so call this before a set is built, or after the last set over
    // the old cache has gone.
    void makeCache(uint64_t budget)
    {
        cache_ = std::make_unique<CPhotoImageCache>(budget, folder_.string(), [this] { return workingSet_; });
    }
    static CPhotoItem* Flat(const char* name, uint8_t grey) { return photo_test::FlatPhoto(name, grey); }
    // Counts the regular files directly in the cache's folder, each true adding 1. The folder has
    // to exist, as directory_iterator throws on a missing one.
    size_t FileCount() const
    {
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(cache_->GetFolder()))
            n += entry.is_regular_file();
        return n;
    }

    // The cache asks for this through the lambda, so a test can change the reported process size
    // while the cache is in use. It is declared before cache_ and therefore outlives it.
    uint64_t workingSet_ = 0;
    std::unique_ptr<CPhotoImageCache> cache_;
};

TEST_F(PhotoCacheTest, OnePhotoInTwoSetsKeepsItsFileUntilTheLastEntryGoes)
{
    CPhotoCollection first(cache_.get());
    CPhotoCollection second(cache_.get());
    CPhotoItem* shared = Flat("shared.bmp", 100);
    const PhotoUuid uuid = shared->GetUuid();
    // Each Add takes over one reference. The photo is created with one, so a second is needed
    // before it goes to two sets.
    shared->AddRef();
    EXPECT_EQ(first.Add(shared), 1);
    EXPECT_EQ(second.Add(shared), 1);
    // This counts entries in sets, not references to the object: it is still 2 after the picture
    // has been written out and is no longer in memory.
    EXPECT_EQ(cache_->GetEntry(uuid).references, 2);
    EXPECT_EQ(first.GetPhoto(0), second.GetPhoto(0));

    // With a budget of one byte the next photo writes the shared one out.
    EXPECT_EQ(first.Add(Flat("other.bmp", 50)), 2);
    EXPECT_FALSE(cache_->IsHeld(uuid));
    // The path is copied because the entry, and the path in it, are gone after the last RemoveAt.
    const std::string file = cache_->GetEntry(uuid).writtenPath;
    EXPECT_EQ(file, cache_->CacheFilePath(uuid, false));
    ASSERT_TRUE(fs::exists(file));

    first.RemoveAt(0);
    EXPECT_EQ(cache_->GetEntry(uuid).references, 1);
    EXPECT_TRUE(fs::exists(file));
    second.RemoveAt(0);
    EXPECT_FALSE(fs::exists(file));
    // An unknown uuid is answered with a blank entry and a null photo, so callers need no check
    // beforehand.
    EXPECT_EQ(cache_->GetEntry(uuid).references, 0);
    EXPECT_EQ(cache_->GetPhoto(uuid), nullptr);
}

TEST_F(PhotoCacheTest, AnEvictedPhotoComesBackFromItsFileWrittenOnce)
{
    CPhotoCollection set(cache_.get());
    CPhotoItem* photo = Flat("scan.bmp", 200);
    const PhotoUuid uuid = photo->GetUuid();
    set.Add(photo);
    set.Add(Flat("next.bmp", 10));
    const std::string file = cache_->GetEntry(uuid).writtenPath;
    ASSERT_TRUE(fs::exists(file));

    IPhotoItem* back = set.GetPhoto(0);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->GetUuid() == uuid);
    // The cache file is named after the uuid, so the photo's own name has to be kept apart from
    // the file and put back on loading.
    EXPECT_EQ(back->GetName(), "scan.bmp");
    EXPECT_EQ(back->GetWidth(), 16);
    EXPECT_EQ(back->GetHeight(), 8);
    std::vector<uint8_t> bits(DibRowBytes(16, 24) * 8);
    ASSERT_TRUE(back->GetBits24(bits.data()));
    // Byte 15 is the first channel of pixel 5 in the first row. JPEG is lossy, hence the tolerance
    // of 3 around the grey of 200.
    EXPECT_NEAR(bits[3 * 5], 200, 3);
    EXPECT_TRUE(cache_->IsHeld(uuid));

    // Evicted again, it is not written again.
    fs::remove(file);
    // Loading the other photo pushes this one out again. The entry still has its written path, so
    // no second write happens and the removed file stays absent.
    set.GetPhoto(1);
    EXPECT_FALSE(cache_->IsHeld(uuid));
    EXPECT_FALSE(fs::exists(file));
    // A file that cannot be read gives an empty photo with the name.
    IPhotoItem* lost = set.GetPhoto(0);
    // The result is an object even when loading fails, so a caller has to ask IsEmpty and cannot
    // rely on a null check. The entry also keeps its place in the set.
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(lost->IsEmpty());
    EXPECT_EQ(lost->GetName(), "scan.bmp");
    EXPECT_EQ(set.IndexOfUuid(uuid), 0);
}

TEST_F(PhotoCacheTest, ASecondObjectOfAHeldUuidIsReleased)
{
    // The large budget keeps eviction out of this test, so the original is still in memory when
    // the second object arrives.
    makeCache(CPhotoImageCache::DEFAULT_BUDGET);
    CPhotoCollection first(cache_.get());
    CPhotoCollection second(cache_.get());
    CPhotoItem* original = Flat("a.bmp", 1);
    first.Add(original);
    CPhotoItem* copy = Flat("b.bmp", 2);
    copy->SetUuid(original->GetUuid());
    // Keeps the copy alive for the test. Add takes over one of its two references and the cache
    // drops it, since the uuid already has an object; the Release below must then reach 0.
    copy->AddRef();
    second.Add(copy);
    EXPECT_EQ(copy->Release(), 0);  // the cache let go of its reference
    EXPECT_EQ(second.GetPhoto(0), original);
    EXPECT_EQ(cache_->GetEntry(original->GetUuid()).references, 2);
}

TEST_F(PhotoCacheTest, BudgetAndWorkingSetDecideWhatStaysHeld)
{
    makeCache(CPhotoImageCache::DEFAULT_BUDGET);
    uint64_t sizeA = 0;
    {
        // The set lives in its own block so that it is gone before makeCache replaces the cache
        // below.
        CPhotoCollection set(cache_.get());
        CPhotoItem* a = Flat("a.bmp", 1);
        CPhotoItem* b = Flat("b.bmp", 2);
        const PhotoUuid ua = a->GetUuid();
        const PhotoUuid ub = b->GetUuid();
        // Read before Add hands the photo over. The flat photos are equally large, so this one
        // size serves for all the sums below.
        sizeA = a->GetMemorySize();
        set.Add(a);
        set.Add(b);
        EXPECT_TRUE(cache_->IsHeld(ua));
        EXPECT_TRUE(cache_->IsHeld(ub));
        EXPECT_EQ(cache_->GetHeldBytes(), 2 * sizeA);
        EXPECT_EQ(FileCount(), 0u);
        // A process above the limit writes out everything held before.
        workingSet_ = CPhotoImageCache::WORKING_SET_LIMIT + 1;
        // The new photo itself stays, which leaves one size in memory and two files, for a and b.
        set.Add(Flat("c.bmp", 3));
        EXPECT_FALSE(cache_->IsHeld(ua));
        EXPECT_FALSE(cache_->IsHeld(ub));
        EXPECT_EQ(cache_->GetHeldBytes(), sizeA);
        EXPECT_EQ(FileCount(), 2u);
    }
    // The photo used longest ago goes first: with room for one photo, x
    // read back writes y out.
    workingSet_ = 0;
    // Eviction starts when the total reaches the budget, not when it passes it: x and y together
    // make exactly 2 * sizeA, so one has to go. The working set is back at 0, or its limit would
    // push photos out regardless of the budget.
    makeCache(2 * sizeA);
    CPhotoCollection small(cache_.get());
    CPhotoItem* x = Flat("x.bmp", 4);
    CPhotoItem* y = Flat("y.bmp", 5);
    const PhotoUuid ux = x->GetUuid();
    const PhotoUuid uy = y->GetUuid();
    small.Add(x);
    small.Add(y);  // total reaches the budget: x goes
    EXPECT_FALSE(cache_->IsHeld(ux));
    small.GetPhoto(0);  // x back, y written out
    EXPECT_TRUE(cache_->IsHeld(ux));
    EXPECT_FALSE(cache_->IsHeld(uy));
}

TEST_F(PhotoCacheTest, TheCacheDeletesItsFilesWhenItGoes)
{
    CPhotoItem* a = Flat("a.bmp", 1);
    const PhotoUuid ua = a->GetUuid();
    cache_->AddPhoto(ua, a);
    // A null photo leaves the count alone, so the entry still shows 1 reference below.
    cache_->AddPhoto(ua, nullptr);  // nothing
    CPhotoItem* b = Flat("b.bmp", 2);
    cache_->AddPhoto(b->GetUuid(), b);
    EXPECT_EQ(cache_->GetEntry(ua).references, 1);
    // Adding b wrote a out; b is still in memory and has no file.
    EXPECT_EQ(FileCount(), 1u);
    // Copied, because the cache that knows the folder is destroyed on the next line.
    const std::string folder = cache_->GetFolder();
    cache_.reset();
    EXPECT_FALSE(fs::exists(folder));
}

TEST(PhotoCacheNames, FileNameOfAUuid)
{
    PhotoUuid uuid;
    // The first three groups are read as little-endian numbers of 4, 2 and 2 bytes: 1, 0, 0, 0
    // becomes 00000001. The last eight bytes follow in stored order as a single group, without a
    // further dash.
    uuid.bytes = {1, 0, 0, 0, 2, 0, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(CPhotoImageCache::UuidText(uuid), "00000001-0002-0003-0405060708090a0b");
    CPhotoImageCache cache(1, fs::temp_directory_path().string());
    const std::string pid = std::to_string(::getpid());
    const std::string folder = cache.GetFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(fs::path(folder).parent_path(), fs::temp_directory_path());
    // The process id in front keeps the files of two running processes apart. The flag picks the
    // extension: .jpg for false, .jps for true.
    EXPECT_EQ(cache.CacheFilePath(uuid, false), folder + "/" + pid + "_00000001-0002-0003-0405060708090a0b.jpg");
    EXPECT_EQ(cache.CacheFilePath(uuid, true), folder + "/" + pid + "_00000001-0002-0003-0405060708090a0b.jps");
    PhotoCacheEntry fresh;
    EXPECT_TRUE(fresh.photoPath.empty());
    EXPECT_TRUE(fresh.writtenPath.empty());
    EXPECT_EQ(fresh.references, 0);
}

// Sets of photos that have a position but no picture, for tests of order and angles.
class PhotoSetTest : public ::testing::Test {
protected:
    // count photos; photo i turned by i * stepDegrees about axis.
    void Fill(int count, DEVORU axis = DEVORU(0, 0, 1), double stepDegrees = 1)
    {
        for (int i = 0; i < count; ++i) {
            // The creation reference passes to set_ in Add. photos_ holds bare pointers, valid
            // while the set keeps the photos in memory.
            CPhotoItem* photo = CreatePhotoItem();
            photo->SetPositionEx(CONFORM(SPIN(axis, i * stepDegrees * M_PI / 180), DEVORU(0, 0, 0), 1), 1, 0, 0);
            photos_.push_back(photo);
            set_.Add(photo);
        }
    }
    // The folder can be a missing one because these small photos stay far below the default budget
    // and need no file. cache_ is declared before set_, which uses its address and has to be
    // destroyed first.
    CPhotoImageCache cache_{CPhotoImageCache::DEFAULT_BUDGET, "/nonexistent"};
    CPhotoCollection set_{&cache_};
    std::vector<IPhotoItem*> photos_;
};

TEST_F(PhotoSetTest, NeighboursWithAndWithoutWrap)
{
    EXPECT_EQ(set_.GetNeighbourByUuid(PhotoUuid{}, 0, false), nullptr);
    Fill(4);
    const PhotoUuid first = photos_[0]->GetUuid();
    const PhotoUuid last = photos_[3]->GetUuid();
    // With wrap the index is taken modulo the count: 0 - 6 gives 2 and 0 + 9 gives 1 of four
    // photos. Without wrap, a step past either end gives the last photo, so -1 from the first is
    // 3. An unknown uuid counts as index 0, so +1 gives 1.
    const struct {
        PhotoUuid uuid;
        int offset;
        bool wrap;
        int expected;
    } cases[] = {
        {first, -1, false, 3}, {first, -1, true, 3}, {last, 1, false, 3}, {last, 1, true, 0},
        {first, 2, false, 2},  {first, -6, true, 2}, {first, 9, true, 1}, {PhotoUuid{}, 1, false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(set_.GetNeighbourByUuid(c.uuid, c.offset, c.wrap), photos_[static_cast<size_t>(c.expected)])
            << c.offset << " " << c.wrap;
    EXPECT_EQ(set_.GetNeighbour(photos_[1], 1, false), photos_[2]);
}

TEST_F(PhotoSetTest, IndexesAndUuidsOutOfRange)
{
    Fill(2);
    EXPECT_EQ(set_.GetPhoto(2), nullptr);
    EXPECT_EQ(set_.GetPhoto(-1), nullptr);
    EXPECT_TRUE(set_.GetUuidAt(2) == PhotoUuid{});
    EXPECT_TRUE(set_.GetUuidAt(-1) == PhotoUuid{});
    EXPECT_TRUE(set_.GetUuidAt(1) == photos_[1]->GetUuid());
    // Starts at a value neither search can give, so both writes show: the index found, then -1 for
    // an unknown uuid.
    int index = 5;
    EXPECT_EQ(set_.Find(photos_[1]->GetUuid(), &index), photos_[1]);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(set_.Find(PhotoUuid{}, &index), nullptr);
    EXPECT_EQ(index, -1);
    set_.RemoveAt(7);
    EXPECT_EQ(set_.GetCount(), 2);
    // A null photo is not added, and the unchanged count comes back.
    EXPECT_EQ(set_.Add(nullptr), 2);
    EXPECT_TRUE(set_.GetRepeat());
    set_.SetRepeat(0x100);  // the low byte only
    EXPECT_FALSE(set_.GetRepeat());
}

TEST_F(PhotoSetTest, StereoDistanceFromTheFirstTwoPhotos)
{
    EXPECT_EQ(set_.GetStereoDistance(), -2);
    EXPECT_FALSE(set_.ComputeStereoDistance(4));
    Fill(2);
    // The photos are 1 degree apart, so 4 degrees make 4 steps, stored with the opposite sign. For
    // -0.2 the size is raised to one step and the sign turns to plus.
    ASSERT_TRUE(set_.ComputeStereoDistance(4));
    EXPECT_EQ(set_.GetStereoDistance(), -4);
    ASSERT_TRUE(set_.ComputeStereoDistance(-0.2));  // at least one step
    EXPECT_EQ(set_.GetStereoDistance(), 1);
}

TEST_F(PhotoSetTest, StereoDistanceRefusesATurnAboutAHorizontalAxis)
{
    Fill(2, DEVORU(1, 0, 0));
    // A value other than the default shows that a refused computation leaves the stored distance
    // alone.
    set_.SetStereoDistance(7);
    EXPECT_FALSE(set_.ComputeStereoDistance(4));
    EXPECT_EQ(set_.GetStereoDistance(), 7);
}

TEST_F(PhotoSetTest, StereoDistanceRefusesPhotosThatDoNotTurn)
{
    // The axis is the accepted one here; it is the turn of 0.05 degrees between the two photos
    // that is too small.
    Fill(2, DEVORU(0, 0, 1), 0.05);
    EXPECT_FALSE(set_.ComputeStereoDistance(4));
    EXPECT_EQ(set_.GetStereoDistance(), -2);
}

}  // namespace
