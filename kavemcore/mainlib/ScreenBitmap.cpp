#include "mainlib/ScreenBitmap.h"

#include "C/Thread/Mutex.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ImageMemory.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/HashTable.h"
#include "glue_vc/PtrArray.h"
#include "glue_vc/Text.h"
#include "platform/Paths.h"

#include <set>
#include <string>

#include <sys/stat.h>

namespace {

constexpr int64_t kCacheLimit = 0x100000;
constexpr const char* kDefaultIcon = "System\\defsys.bmp";

// Made on first use and kept for the life of the process (main thread).
HashTable* gCache = nullptr;
HashTable* gIconMap = nullptr;
int64_t gCachedPixels = 0;
// Data names no folder had (a panel's picture the program lacks), not
// looked for again until a bitmap is written.
std::set<std::string> gMissing;
unsigned gMissingSince = 0;

Mutex gDragMutex;

HashTable& Cache()
{
    if (!gCache)
        gCache = new HashTable;
    return *gCache;
}

HashTable& IconMap()
{
    if (!gIconMap)
        gIconMap = new HashTable;
    return *gIconMap;
}

uintptr_t Key(const char* text)
{
    return reinterpret_cast<uintptr_t>(text);
}

int64_t Pixels(const ScreenBitmap* b)
{
    return static_cast<int64_t>(b->width) * b->height;
}

void Destroy(ScreenBitmap* b)
{
    delete[] b->name;
    delete b;  // with its pixels
}

// Drops unused bitmaps, in table order, while the cached pixels are at or
// above the limit. Bitmaps in use stay, so the total may stay above it.
void TrimCache()
{
    if (gCachedPixels < kCacheLimit)
        return;
    HashTable& cache = Cache();
    PtrArray dropped;
    HashTable::Iterator it;
    cache.beginIteration(it);
    uintptr_t key, value;
    while (cache.next(it, &key, &value)) {
        auto* b = reinterpret_cast<ScreenBitmap*>(value);
        if (gCachedPixels >= kCacheLimit && b->referenceCount == 0) {
            gCachedPixels -= Pixels(b);
            dropped.add(b);
        }
    }
    for (int i = 0; i < dropped.getCount(); ++i) {
        auto* b = static_cast<ScreenBitmap*>(dropped.get(i));
        cache.remove(Key(b->name));
        Destroy(b);
    }
}

// The working folder as its device and node, which a stat of "." gives
// without the walk that spells its path.
std::string WorkingFolderIdentity()
{
    struct stat folder {};
    if (::stat(".", &folder) != 0)
        return "?";
    return std::to_string(folder.st_dev) + ':' + std::to_string(folder.st_ino);
}

}  // namespace

ScreenBitmap* LoadScreenBitmap(const char* fileName)
{
    if (!fileName)
        return nullptr;
    HashTable& cache = Cache();
    auto* b = reinterpret_cast<ScreenBitmap*>(cache.lookup(Key(fileName)));
    if (!b) {
        if (gMissingSince != BitmapsWritten()) {
            gMissing.clear();
            gMissingSince = BitmapsWritten();
        }
        const bool dataName = IsDataBitmapName(fileName);
        // A name is looked for in the working and the program's folders: a
        // miss is remembered for those folders only.
        std::string missing;
        if (dataName)
            missing = std::string(fileName) + '\n' + platform::programDir() + '\n' + WorkingFolderIdentity();
        if (dataName && gMissing.count(missing))
            return nullptr;
        GRAY_IMAGE* image = LoadBitmap8(fileName);
        if (!image) {
            if (dataName)
                gMissing.insert(missing);
            return nullptr;
        }
        b = new ScreenBitmap{image->width, image->height, std::unique_ptr<GRAY_IMAGE>(image), StrDup(fileName), 0};
        cache.insert(Key(b->name), reinterpret_cast<uintptr_t>(b));
        gCachedPixels += Pixels(b);
    }
    ++b->referenceCount;
    TrimCache();
    return b;
}

ScreenBitmap* LoadIconBitmap(const char* iconName)
{
    if (!iconName)
        return nullptr;
    HashTable& map = IconMap();
    if (const char* used = reinterpret_cast<const char*>(map.lookup(Key(iconName))))
        return LoadScreenBitmap(used);
    char* name = StrDup(iconName);
    ScreenBitmap* b = LoadScreenBitmap(name);
    const char* used = name;
    if (!b) {
        b = LoadScreenBitmap(kDefaultIcon);
        used = kDefaultIcon;
    }
    map.insert(Key(name), Key(used));
    return b;
}

ScreenBitmap* CreateScreenBitmap(int width, int height)
{
    auto image = std::make_unique<GRAY_IMAGE>(width, height);
    if (!image->data && width > 0 && height > 0)
        return nullptr;
    return new ScreenBitmap{width, height, std::move(image), nullptr, 1};
}

void RetainScreenBitmap(ScreenBitmap* bitmap)
{
    if (bitmap)
        ++bitmap->referenceCount;
}

void ReleaseScreenBitmap(ScreenBitmap* bitmap)
{
    if (!bitmap)
        return;
    if (bitmap->referenceCount-- == 1 && !bitmap->name) {
        Destroy(bitmap);
        return;
    }
    TrimCache();
}

void* IdentityCast(void* pointer)
{
    return pointer;
}

int64_t GetCachedBitmapPixels()
{
    return gCachedPixels;
}

// ---- Drag images -----------------------------------------------------------------

DRAG_IMAGE* MakeDragImage(int width, int height)
{
    auto* image = new GRAY_IMAGE(width, height);
    if (!image->data && width > 0 && height > 0) {
        delete image;
        return nullptr;
    }
    AddImageMemory(image->size);
    return new DRAG_IMAGE{image, 1};
}

void RetainDragImage(DRAG_IMAGE* drag)
{
    if (!drag)
        return;
    MutexLock hold(&gDragMutex, 1);
    ++drag->referenceCount;
}

void ReleaseDragImage(DRAG_IMAGE* drag)
{
    if (!drag)
        return;
    MutexLock hold(&gDragMutex, 1);
    if (--drag->referenceCount > 0)
        return;
    SubtractImageMemory(drag->image->size);
    delete drag->image;
    delete drag;
}
