// The image cache's files: what a reload brings back, when a photo is
// written again, the private folder, photos in use and failed writes.

#include "PhotoTestSupport.h"

#include "viewer/photo/DistortionMaps.h"
#include "viewer/photo/PhotoCache.h"
#include "viewer/photo/PhotoCollection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace photo_cache_reload_test {

namespace fs = std::filesystem;

// Drives an image cache with a budget of one byte, so that adding or fetching a photo pushes the
// previous one out to a file, and checks what is written and what a reload returns. The tests put
// photos in through a CPhotoCollection, watch the cache through IsHeld, GetEntry and the lines in
// trace_, and use file times to tell a new write from an old file. Photos are known by uuid after
// an eviction, since the pointer may be dead by then. A collection must go before the cache it was
// given.
class PhotoCacheFiles : public photo_test::PhotoFiles {
protected:
    void SetUp() override
    {
        // The base must run first, because it makes the folder the cache is built in.
        PhotoFiles::SetUp();
        cache_ = std::make_unique<CPhotoImageCache>(1, folder_.string(), [] { return uint64_t(0); });
        cache_->SetTraceHook([this](const std::string& line) { trace_.push_back(line); });
    }
    void TearDown() override
    {
        // trace_ is declared after cache_ and would be destroyed before it, leaving the hook with
        // a dead vector. The cache also has to finish with its files before the base removes the
        // folder.
        cache_.reset();
        PhotoFiles::TearDown();
    }
    static CPhotoItem* Flat(const char* name, uint8_t grey) { return photo_test::FlatPhoto(name, grey); }
    static uint8_t FirstBlue(IPhotoItem* photo)
    {
        std::vector<uint8_t> bits(DibRowBytes(photo->GetWidth(), 24) * photo->GetHeight());
        EXPECT_TRUE(photo->GetBits24(bits.data()));
        return bits.empty() ? 0 : bits[0];
    }
    // Marks the cache file of uuid as old, so that a write shows in its
    // time.
    std::string AgeFile(const PhotoUuid& uuid) const
    {
        const std::string file = cache_->GetEntry(uuid).writtenPath;
        EXPECT_TRUE(fs::exists(file));
        // A day back against the one-hour limit in IsOld: an untouched file stays old, a rewritten
        // one is minutes old at most, and coarse file times do not matter.
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24));
        return file;
    }
    static bool IsOld(const std::string& file)
    {
        return fs::last_write_time(file) < fs::file_time_type::clock::now() - std::chrono::hours(1);
    }

    std::unique_ptr<CPhotoImageCache> cache_;
    std::vector<std::string> trace_;
};

TEST_F(PhotoCacheFiles, AReloadBringsBackEverythingThePhotoCarried)
{
    CPhotoCollection set(cache_.get());
    CPhotoItem* photo = Flat("scan.bmp", 200);
    const CONFORM pose(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(1, 2, 3), 1.5);
    photo->SetPositionEx(pose, 1.25, 3.5, -2.0);
    const double values[6] = {1, 2, 3, 4, 5, 6};
    auto* capture = new CLensaExtraData(values);
    capture->SetPair(7, 8);
    capture->SetInteger(9);
    photo->SetCaptureData(capture);
    // One type slot and four values for each of ten terms make 41. Slot 17 is term 4 of the first
    // polynomial, slot 6 term 1 of the second, so forward of (10, 20) is (0.5 + 10, 20).
    std::vector<double> record(41, 0.0);
    record[0] = 13;
    record[1] = 0.5;   // forward x: constant term
    record[1 + 4 * 4] = 1;  // forward x: x
    record[2 + 4 * 1] = 1;  // forward y: y
    photo->SetDistortionMap(MakePhotoTransformation(record.data(), record.size() * sizeof(double)));
    ASSERT_NE(photo->GetDistortionMap(), nullptr);
    CPhotoItem* partner = Flat("", 90);
    photo->SetStereoPartner(partner);
    // Gives up the test's own reference; from here on the partner lives through the photo alone.
    partner->Release();
    photo->ComputeCrc();
    // Everything needed later is copied now, as the photo may be gone once the next one is added.
    const uint16_t crc = photo->GetCrc();
    const PhotoUuid uuid = photo->GetUuid();
    const std::string text = CPhotoImageCache::UuidText(uuid);

    set.Add(photo);
    set.Add(Flat("next.bmp", 10));  // a budget of one byte: scan.bmp goes
    ASSERT_FALSE(cache_->IsHeld(uuid));
    // The expected path is built with true for this photo with a partner; the photos without one
    // further down use false.
    EXPECT_EQ(cache_->GetEntry(uuid).writtenPath, cache_->CacheFilePath(uuid, true));

    // Fetching the evicted photo reads it back from its file, so the checks below see the reloaded
    // object.
    IPhotoItem* back = set.GetPhoto(0);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->GetUuid() == uuid);
    EXPECT_EQ(back->GetName(), "scan.bmp");
    EXPECT_TRUE(back->HasPosition());
    EXPECT_NEAR(back->GetPosition().shift.y, 2, 1e-12);
    EXPECT_NEAR(back->GetPosition().scale, 1.5, 1e-12);
    EXPECT_TRUE(back->HasScale());
    EXPECT_DOUBLE_EQ(back->GetVerticalScale(), 1.25);
    EXPECT_EQ(back->GetCrc(), crc);
    EXPECT_DOUBLE_EQ(back->GetAuxValue1(), 3.5);
    EXPECT_DOUBLE_EQ(back->GetAuxValue2(), -2.0);
    ASSERT_NE(back->GetCaptureData(), nullptr);
    double value = 0, a = 0, b = 0;
    EXPECT_TRUE(back->GetCaptureData()->GetValue(5, &value));
    EXPECT_EQ(value, 6);
    EXPECT_TRUE(back->GetCaptureData()->GetPair(&a, &b));
    EXPECT_EQ(b, 8);
    EXPECT_EQ(back->GetCaptureData()->GetInteger(), 9);
    ASSERT_NE(back->GetDistortionMap(), nullptr);
    ASSERT_NE(back->GetDistortionAdapter(), nullptr);
    double x = 0, y = 0;
    back->GetDistortionMap()->Forward(&x, &y, 10, 20);
    EXPECT_NEAR(x, 10.5, 1e-12);
    EXPECT_NEAR(y, 20, 1e-12);
    ASSERT_NE(back->GetStereoPartner(), nullptr);
    EXPECT_EQ(back->GetStereoPartner()->GetWidth(), 16);
    // Pixels may come back up to 3 levels off, while the numbers above must match exactly or to
    // 1e-12.
    EXPECT_NEAR(FirstBlue(back->GetStereoPartner()), 90, 3);

    // Gives the index of the first such line, or the trace's size when there is none, so comparing
    // with missing proves that the line exists.
    const auto at = [&](const std::string& line) {
        return std::find(trace_.begin(), trace_.end(), line) - trace_.begin();
    };
    const auto missing = static_cast<long>(trace_.size());
    EXPECT_LT(at("cache save uuid " + text), missing);
    EXPECT_LT(at("cache miss uuid " + text), missing);
    EXPECT_LT(at("cache save uuid " + text), at("cache miss uuid " + text));
    // One insert comes from Add, the second from the reload.
    EXPECT_EQ(std::count(trace_.begin(), trace_.end(), "cache insert uuid " + text), 2);
    set.RemoveAt(0);
    EXPECT_EQ(trace_.back(), "cache erase uuid " + text);
}

TEST_F(PhotoCacheFiles, AnEditedPhotoIsWrittenAgainAnUnchangedOneIsNot)
{
    CPhotoCollection set(cache_.get());
    CPhotoItem* first = Flat("a.bmp", 40);
    const PhotoUuid uuid = first->GetUuid();
    set.Add(first);
    set.Add(Flat("b.bmp", 50));

    // Unchanged: the old file serves the next eviction.
    std::string file = AgeFile(uuid);
    // Brings the first photo back and so evicts the second; the next call evicts the first again,
    // this time unchanged.
    set.GetPhoto(0);
    set.GetPhoto(1);
    ASSERT_FALSE(cache_->IsHeld(uuid));
    EXPECT_TRUE(IsOld(file));

    const struct {
        const char* what;
        void (*edit)(CPhotoItem&);
    } edits[] = {
        {"pose", [](CPhotoItem& photo) { photo.SetPosition(CONFORM(getIdentitySpin(), DEVORU(0, 0, 4), 1)); }},
        {"pixels", [](CPhotoItem& photo) {
             photo_test::Fill24(photo, 120, 120, 120);
             photo.ComputeCrc();
         }},
    };
    for (const auto& edit : edits) {
        // Aged anew for each edit, otherwise the write of the previous round would pass for this
        // one.
        file = AgeFile(uuid);
        // The pointer is borrowed from the collection and must not be used after the next fetch,
        // which evicts the photo.
        auto* back = dynamic_cast<CPhotoItem*>(set.GetPhoto(0));
        ASSERT_NE(back, nullptr);
        edit.edit(*back);
        set.GetPhoto(1);  // writes the edited photo out
        ASSERT_FALSE(cache_->IsHeld(uuid)) << edit.what;
        EXPECT_FALSE(IsOld(file)) << edit.what;
    }
    // Both edits are expected together: the pose of the first round has to survive the reload and
    // rewrite of the second.
    IPhotoItem* last = set.GetPhoto(0);
    EXPECT_NEAR(last->GetPosition().shift.z, 4, 1e-12);
    EXPECT_NEAR(FirstBlue(last), 120, 3);
}

TEST_F(PhotoCacheFiles, FilesLiveInAPrivateFolderAndNeverReplaceAPlantedFile)
{
    const std::string folder = cache_->GetFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::equivalent(fs::path(folder).parent_path(), folder_));
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // Read, write and search for the owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    photo_test::LoggedMessages log;
    const std::string outside = path("outside.txt");
    std::ofstream(outside) << "keep";
    // Held by pointer so that it can be destroyed before the cache in the middle of the test.
    auto set = std::make_unique<CPhotoCollection>(cache_.get());
    CPhotoItem* linked = Flat("linked.bmp", 1);
    CPhotoItem* plain = Flat("plain.bmp", 2);
    const PhotoUuid ul = linked->GetUuid();
    const PhotoUuid up = plain->GetUuid();
    // Both obstacles must be in place before the photos are added, since the second Add already
    // tries to write the first photo out.
    fs::create_symlink(outside, cache_->CacheFilePath(ul, false));
    std::ofstream(cache_->CacheFilePath(up, false)) << "planted";
    set->Add(linked);
    set->Add(plain);
    set->Add(Flat("third.bmp", 3));

    // Neither was written: both stay in memory, the files as they were.
    EXPECT_TRUE(cache_->IsHeld(ul));
    EXPECT_TRUE(cache_->IsHeld(up));
    // A photo that could not be written is kept even over the one-byte budget, so the picture is
    // not lost.
    EXPECT_GT(cache_->GetHeldBytes(), 1u);
    EXPECT_EQ(cache_->GetEntry(ul).writtenPath, "");
    std::string text;
    std::ifstream(outside) >> text;
    EXPECT_EQ(text, "keep");
    std::ifstream(cache_->CacheFilePath(up, false)) >> text;
    EXPECT_EQ(text, "planted");
    // The link itself must remain too, not be swapped for a regular file.
    EXPECT_TRUE(fs::is_symlink(cache_->CacheFilePath(ul, false)));
    EXPECT_TRUE(log.Has(cache_->CacheFilePath(up, false)));
    EXPECT_EQ(FirstBlue(set->GetPhoto(0)), 1);

    set.reset();
    cache_.reset();
    // Destroying the cache removes its folder with the obstacles in it, but the link's target
    // outside stays.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(PhotoCacheFiles, APhotoSomeoneHoldsIsNotEvicted)
{
    CPhotoCollection set(cache_.get());
    CPhotoItem* kept = Flat("kept.bmp", 1);
    const PhotoUuid uk = kept->GetUuid();
    set.Add(kept);
    // Add takes over the creator's reference, so this one stands for an outside holder.
    kept->AddRef();
    set.Add(Flat("other.bmp", 2));
    EXPECT_TRUE(cache_->IsHeld(uk));
    EXPECT_TRUE(cache_->GetEntry(uk).writtenPath.empty());
    kept->Release();
    // Releasing alone evicts nothing here; the next Add makes the cache look for room again, and
    // now the photo can go.
    set.Add(Flat("third.bmp", 3));
    EXPECT_FALSE(cache_->IsHeld(uk));
    EXPECT_FALSE(cache_->GetEntry(uk).writtenPath.empty());
}

}  // namespace photo_cache_reload_test
