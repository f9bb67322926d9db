// The calibration photo store on a tiny capture size: lending and reuse,
// eviction to swap files and back, image file entries, the reserve under
// an allocation hook, and the photo series list over the store.

#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "document/FullBasis.h"
#include "mainlib/Object.h"
#include "platform/Paths.h"
#include "ui/station/ImageBufferStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace image_buffer_store_test {
namespace {

namespace fs = std::filesystem;

// A photo has 8 x 6 = 48 pixels of one byte each, so a full swap file is 48 bytes long. The tests
// rely on that product for file sizes and pixel totals.
constexpr int kW = 8, kH = 6;

// Counts the allocations and refuses those it is told to.
struct Hook {
    int calls = 0;
    int failFirst = 0;     // this many calls fail
    bool refuse = false;   // every call fails
    // Static, so that it can be handed over as a plain function with the hook as its data pointer.
    // A call is counted before it is judged, so refused calls count too: with failFirst = 1, call
    // 1 fails and call 2 allocates.
    static bool Allocate(PHOTO_IMAGE& image, int w, int h, void* data)
    {
        auto* hook = static_cast<Hook*>(data);
        ++hook->calls;
        if (hook->refuse || hook->calls <= hook->failFirst)
            return false;
        return image.resize(w, h);
    }
};

class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame settings are shared by the whole program, so they are copied here and put back
        // in TearDown. The store's photos take their size and first offsets from them.
        saved_ = *GetPhotoFrameSettings();
        PhotoFrameSettings* s = GetPhotoFrameSettings();
        s->captureWidth = kW;
        s->captureHeight = kH;
        s->captureX = 12;
        s->captureY = 34;
        folder_ = fs::temp_directory_path() /
                  ("store_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The folder is named after the running test, and whatever an aborted run left there goes
        // first. Otherwise the checks on which swap files exist could see old ones.
        fs::remove_all(folder_);
        fresh();
    }
    // A new store on the folder with a new hook.
    void fresh()
    {
        // The old store goes before the new one is built and before its hook is reset: its
        // destructor removes its swap files, and the new store numbers its photos from 1 again,
        // which leads to the same file names.
        store_.reset();
        hook_ = Hook();
        store_ = std::make_unique<IMAGE_BUFFER_STORE>();
        store_->setSwapFolder(folder_.c_str());
        store_->setAllocator(&Hook::Allocate, &hook_);
    }
    void TearDown() override
    {
        // The store must go while its folder still exists, as its destructor deletes swap files
        // there.
        store_.reset();
        fs::remove_all(folder_);
        *GetPhotoFrameSettings() = saved_;
    }
    static void Fill(PHOTO_IMAGE* image, int seed)
    {
        // The bytes wrap at 256, but as 7 is odd, the 48 values of a photo all differ: seed 3
        // gives 3, 10, 17 and so on. A shifted or shortened copy therefore shows up in HasPixels,
        // not just a wrong seed.
        for (int i = 0; i < image->width * image->height; ++i)
            image->getPixels()[i] = static_cast<unsigned char>(seed + 7 * i);
    }
    static bool HasPixels(const PHOTO_IMAGE* image, int seed)
    {
        for (int i = 0; i < image->width * image->height; ++i)
            if (image->getPixels()[i] != static_cast<unsigned char>(seed + 7 * i))
                return false;
        return true;
    }
    std::string bitmap(const char* name, int seed)
    {
        // The folder may not exist yet, since fresh() hands the store a path without creating it.
        // The checks are EXPECTs because gtest's ASSERTs cannot be used in a function that returns
        // a value.
        fs::create_directories(folder_);
        PHOTO_IMAGE image;
        EXPECT_TRUE(image.resize(kW, kH));
        Fill(&image, seed);
        const std::string path = (folder_ / name).string();
        EXPECT_TRUE(WritePhotoBitmap(path.c_str(), &image));
        return path;
    }

    PhotoFrameSettings saved_;
    fs::path folder_;
    Hook hook_;
    std::unique_ptr<IMAGE_BUFFER_STORE> store_;
};

TEST_F(Store, ALentPhotoIsNeverReusedAfterReleaseItIsTakenWithItsSwapFile)
{
    int a = 0, b = 0;
    PHOTO_IMAGE* first = store_->takeNew(&a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(first->width, kW);
    EXPECT_EQ(first->offsetX, 12);
    EXPECT_EQ(first->offsetY, 34);
    EXPECT_EQ(store_->reserveState(), IMAGE_RESERVE_HELD);
    // From here a new photo can come only from a buffer the store already has. While the first
    // photo is lent there is none to give, and the failed call adds no entry and uses up no
    // number: the next photo is number 2.
    hook_.refuse = true;
    EXPECT_EQ(store_->takeNew(&b), nullptr);
    EXPECT_EQ(store_->count(), 1);
    store_->release(first);
    PHOTO_IMAGE* second = store_->takeNew(&b);
    EXPECT_EQ(second, first);
    EXPECT_EQ(b, 2);
    // The entry outlives its buffer. It keeps the photo's size, and with the swap file that is
    // enough to bring the photo back.
    EXPECT_EQ(store_->entry(a)->image, nullptr);
    EXPECT_EQ(store_->entry(a)->width, kW);
    EXPECT_TRUE(fs::exists(folder_ / "0001.dat"));
    EXPECT_EQ(fs::file_size(folder_ / "0001.dat"), static_cast<uintmax_t>(kW * kH));
}

TEST_F(Store, AnEvictedPhotoComesBackWithItsPixelsPositionAndPlacement)
{
    int a = 0, b = 0;
    PHOTO_IMAGE* first = store_->takeNew(&a);
    Fill(first, 3);
    // Offsets unlike the 12 and 34 of the settings, so that the check after the reload tells
    // restored values from freshly set ones.
    first->offsetX = -1.5;
    first->offsetY = 2.25;
    // The last argument, 7, sets the placement's flags. They are the one part that does not come
    // back: the reloaded basis has flags 0.
    const BASIS placement(SPIN(DEVORU(1, 2, 3), 0.4), DEVORU(4, -5, 6), 1.25, 7);
    LinkObjects(first, new FULL_BASIS(placement));
    store_->release(first);
    hook_.refuse = true;
    PHOTO_IMAGE* second = store_->takeNew(&b);
    ASSERT_EQ(second, first);
    // The buffer carries no camera placement of the photo before.
    EXPECT_EQ(FindLinkedFullBasis(second), nullptr);
    Fill(second, 90);
    store_->release(second);

    // Allocation is still refused, so this get needs the only buffer. The photo in it, already
    // released, is written out first, and then the pixels of the first one are read in.
    PHOTO_IMAGE* back = store_->get(a);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(HasPixels(back, 3));
    EXPECT_EQ(back->offsetX, -1.5);
    EXPECT_EQ(back->offsetY, 2.25);
    const FULL_BASIS* basis = FindLinkedFullBasis(back);
    ASSERT_NE(basis, nullptr);
    EXPECT_DOUBLE_EQ(basis->placement.spin.w, placement.spin.w);
    EXPECT_DOUBLE_EQ(basis->placement.spin.z, placement.spin.z);
    EXPECT_DOUBLE_EQ(basis->placement.shift.y, -5);
    EXPECT_DOUBLE_EQ(basis->placement.scale, 1.25);
    EXPECT_EQ(basis->placement.flags, 0);
    EXPECT_EQ(store_->entry(a)->users, 1);
    // The other photo went to its swap file in turn and comes back too.
    store_->release(back);
    PHOTO_IMAGE* other = store_->get(b);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(HasPixels(other, 90));
    // The settings' offset, not the -1.5 of the photo that had the buffer before: takeNew sets the
    // offsets anew when it reuses a buffer.
    EXPECT_EQ(other->offsetX, 12);
}

TEST_F(Store, AMissingOrShortSwapFileGivesNoPhoto)
{
    for (bool shortFile : {false, true}) {
        // Each round needs its own store, as the round before left entries behind and its hook
        // refusing.
        fresh();
        int a = 0, b = 0;
        PHOTO_IMAGE* first = store_->takeNew(&a);
        Fill(first, 5);
        store_->release(first);
        hook_.refuse = true;
        PHOTO_IMAGE* second = store_->takeNew(&b);
        ASSERT_EQ(second, first);
        Fill(second, 60);
        store_->release(second);
        const std::string swap = store_->entry(a)->swapFile;
        if (shortFile)
            fs::resize_file(swap, kW * kH - 1);
        else
            fs::remove(swap);
        // Taken before the failing get, to show that the failure neither loses the buffer nor
        // counts it twice. The entry's user count must stay at 0 as well, since nobody received a
        // photo.
        const int64_t pixels = store_->pixelTotal();
        EXPECT_EQ(store_->get(a), nullptr) << shortFile;
        EXPECT_EQ(store_->entry(a)->users, 0);
        // The buffer the photo would have had serves the next one.
        EXPECT_EQ(store_->pixelTotal(), pixels);
        int c = 0;
        EXPECT_EQ(store_->takeNew(&c), first);
    }
}

TEST_F(Store, APhotoWhoseSwapFileCannotBeWrittenKeepsItsBuffer)
{
    fs::create_directories(folder_);
    const fs::path blocker = folder_ / "plain";
    // An empty plain file takes the place of the swap folder, so no file can be created below it
    // and every attempt to write a swap file fails.
    std::fclose(std::fopen(blocker.c_str(), "w"));
    store_->setSwapFolder(blocker.c_str());
    int a = 0, b = 0;
    PHOTO_IMAGE* first = store_->takeNew(&a);
    Fill(first, 8);
    store_->release(first);
    hook_.refuse = true;
    // The released photo's buffer would be the one to reuse, but its pixels could not be saved.
    // The store then refuses the new photo rather than lose the old one.
    EXPECT_EQ(store_->takeNew(&b), nullptr);
    EXPECT_EQ(store_->entry(a)->image.get(), first);
    // Compare the first test, where the entry's width is 8 after the eviction. Here no eviction
    // was completed, and it is still 0.
    EXPECT_EQ(store_->entry(a)->width, 0);
    // evictAll cannot free it either: it stays with its pixels.
    PHOTO_IMAGE* again = store_->get(a);
    ASSERT_EQ(again, first);
    store_->evictAll();
    ASSERT_EQ(store_->entry(a)->image.get(), first);
    EXPECT_TRUE(HasPixels(first, 8));
}

TEST_F(Store, TheFirstSwapFolderLiesUnderTheDataFolder)
{
    IMAGE_BUFFER_STORE plain;
    Hook refusing;
    plain.setAllocator(&Hook::Allocate, &refusing);
    int a = 0, b = 0;
    PHOTO_IMAGE* first = plain.takeNew(&a);
    ASSERT_NE(first, nullptr);
    plain.release(first);
    refusing.refuse = true;
    ASSERT_EQ(plain.takeNew(&b), first);
    const fs::path swap = plain.entry(a)->swapFile;
    // equivalent compares the files themselves, not the text of the paths, so a different spelling
    // of the same place passes.
    EXPECT_TRUE(fs::equivalent(swap, fs::path(platform::dataDir()) / "Swap" / "0001.dat")) << swap;
    plain.release(first);
}

TEST_F(Store, FileEntriesNeedTheirFileAndLoadOnlyWhenAskedFor)
{
    int n = 0;
    EXPECT_FALSE(store_->addFileEntry(&n, (folder_ / "none.bmp").c_str()));
    EXPECT_FALSE(store_->addFileEntry(&n, nullptr));
    EXPECT_EQ(store_->count(), 0);

    const std::string path = bitmap("one.bmp", 40);
    ASSERT_TRUE(store_->addFileEntry(&n, path.c_str()));
    // The two refused entries used up no number, so the first accepted one is 1.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(store_->entry(n)->image, nullptr);
    EXPECT_EQ(store_->entry(n)->users, 0);
    PHOTO_IMAGE* image = store_->get(n);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(HasPixels(image, 40));
    store_->release(image);

    // Its buffer is taken first (the file has it), and then the file is gone.
    hook_.refuse = true;
    int other = 0;
    EXPECT_EQ(store_->takeNew(&other), image);
    // Evicting this photo writes no swap file, because its pixels can be read from the bitmap
    // again. The price is seen below: once the bitmap is deleted, get has nothing to load.
    EXPECT_FALSE(fs::exists(folder_ / "0001.dat"));
    store_->release(image);
    fs::remove(path);
    EXPECT_EQ(store_->get(n), nullptr);

    // A photo loaded from its file keeps the file.
    store_->evictAll();
    // evictAll left no buffer to reuse, so loading the next photo needs an allocation that
    // succeeds.
    hook_.refuse = false;
    const std::string two = bitmap("two.bmp", 9);
    int m = 0;
    PHOTO_IMAGE* loaded = store_->loadFromFile(&m, two.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(HasPixels(loaded, 9));
    EXPECT_EQ(store_->entry(m)->users, 1);
    EXPECT_TRUE(store_->entry(m)->hasFile);
    EXPECT_EQ(store_->loadFromFile(&m, path.c_str()), nullptr);
}

TEST_F(Store, NumbersAreNeverReusedAndTheSwapFilesGoWithTheStore)
{
    int numbers[4] = {};
    for (int i = 0; i < 3; ++i) {
        PHOTO_IMAGE* image = store_->takeNew(&numbers[i]);
        ASSERT_NE(image, nullptr);
        store_->release(image);
        hook_.refuse = true;  // every later photo evicts an earlier one
    }
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[1], 2);
    EXPECT_EQ(numbers[2], 3);
    // File entries and taken photos draw from one series of numbers, hence 4. Only two swap files
    // exist at this point, because photo 3 still holds the single buffer.
    EXPECT_TRUE(store_->addFileEntry(&numbers[3], bitmap("f.bmp", 1).c_str()));
    EXPECT_EQ(numbers[3], 4);
    EXPECT_TRUE(fs::exists(folder_ / "0001.dat"));
    EXPECT_TRUE(fs::exists(folder_ / "0002.dat"));
    store_.reset();
    EXPECT_FALSE(fs::exists(folder_ / "0001.dat"));
    EXPECT_FALSE(fs::exists(folder_ / "0002.dat"));
    // The store deletes the swap files it made, but not the bitmaps it was given.
    EXPECT_TRUE(fs::exists(folder_ / "f.bmp"));
}

TEST_F(Store, AfterEvictAllTheSeriesListGetsItsPhotosReloaded)
{
    // The list works on the store's entries and is a local of the test, so it is gone before
    // TearDown destroys the store.
    PHOTO_SERIES_LIST list(store_.get());
    const std::string path = bitmap("s.bmp", 70);
    ASSERT_TRUE(list.addFile(path.c_str()));
    EXPECT_FALSE(list.addFile((folder_ / "missing.bmp").c_str()));
    EXPECT_EQ(list.count(), 1);
    int n = 0;
    PHOTO_IMAGE* taken = store_->takeNew(&n);
    Fill(taken, 20);

    PHOTO_IMAGE* image = nullptr;
    ASSERT_EQ(list.getImage(&image, 0), 1);
    EXPECT_TRUE(HasPixels(image, 70));
    EXPECT_EQ(list.getImage(&image, 1), 0);
    EXPECT_EQ(list.getImage(&image, -1), 0);
    const int64_t before = store_->pixelTotal();
    // 2 x 48 = 96 pixels: the photo of the list and the one taken directly. The two calls with an
    // index out of range loaded nothing.
    EXPECT_EQ(before, 2 * kW * kH);

    // evictAll also takes the buffers of photos that are still lent, while their user counts stay.
    // The pointers got before it must not be used any more; each photo has to be asked for again,
    // by its index or number.
    store_->evictAll();
    EXPECT_EQ(store_->entry(1)->image, nullptr);
    EXPECT_EQ(store_->entry(n)->image, nullptr);
    EXPECT_EQ(store_->entry(n)->users, 1);
    EXPECT_EQ(store_->pixelTotal(), 0);
    EXPECT_EQ(store_->reserveState(), IMAGE_RESERVE_PENDING);
    ASSERT_EQ(list.getImage(&image, 0), 1);
    EXPECT_TRUE(HasPixels(image, 70));
    list.releaseImage(image);
    EXPECT_EQ(store_->entry(1)->users, 1);  // one get before, one now, one release
    PHOTO_IMAGE* again = store_->get(n);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(HasPixels(again, 20));
    // The evicted buffers left the reserve pending; it is held again now that photos have been
    // allocated anew.
    EXPECT_EQ(store_->reserveState(), IMAGE_RESERVE_HELD);
}

TEST_F(Store, AListWithoutAStoreOwnsItsPhotos)
{
    PHOTO_SERIES_LIST list;
    ASSERT_TRUE(list.addFile(bitmap("own.bmp", 11).c_str()));
    EXPECT_FALSE(list.addFile((folder_ / "none.bmp").c_str()));
    PHOTO_IMAGE* image = nullptr;
    ASSERT_EQ(list.getImage(&image, 0), 1);
    EXPECT_TRUE(HasPixels(image, 11));
    // The photo was never released. Clearing the list ends it all the same, so the pointer from
    // getImage is dead after this line.
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST_F(Store, AFailedAllocationGivesTheReserveBackAndTheRetrySucceeds)
{
    hook_.failFirst = 1;
    int n = 0;
    PHOTO_IMAGE* image = store_->takeNew(&n);
    ASSERT_NE(image, nullptr);
    // One refused call and one retry. The reserve was given up in between, which is why its state
    // is now NONE.
    EXPECT_EQ(hook_.calls, 2);
    EXPECT_EQ(store_->reserveState(), IMAGE_RESERVE_NONE);
    // Without the reserve, buffers come only from reuse.
    EXPECT_EQ(store_->takeNew(&n), nullptr);
    // The count has not moved: without the reserve the hook is not even asked, and the one
    // existing buffer is lent.
    EXPECT_EQ(hook_.calls, 2);
}

// Pixels counted but never made: the 1 GB bound in a 64-bit total.
bool Pretend(PHOTO_IMAGE& image, int w, int h, void*)
{
    image.width = w;
    image.height = h;
    return true;
}

TEST_F(Store, PastTheBoundTheReserveGoesAndTheTotalDoesNotOverflow)
{
    // 32768 x 32768 = 2^30 pixels, exactly the bound. One such photo keeps the reserve, the second
    // goes past the bound and drops it. Together they make 2^31, one more than a 32-bit int can
    // hold.
    GetPhotoFrameSettings()->captureWidth = 32768;
    GetPhotoFrameSettings()->captureHeight = 32768;
    store_->setAllocator(&Pretend, nullptr);
    int n = 0;
    PHOTO_IMAGE* a = store_->takeNew(&n);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(store_->reserveState(), IMAGE_RESERVE_HELD);
    PHOTO_IMAGE* b = store_->takeNew(&n);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(store_->pixelTotal(), int64_t(2) * IMAGE_PIXEL_BOUND);
    EXPECT_EQ(store_->reserveState(), IMAGE_RESERVE_NONE);
    EXPECT_EQ(store_->takeNew(&n), nullptr);
    // Nothing was made: the images must not give back what they never took.
    for (PHOTO_IMAGE* image : {a, b})
        image->width = image->height = 0;
}

}  // namespace
}  // namespace image_buffer_store_test
