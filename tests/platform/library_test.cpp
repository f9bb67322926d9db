#include "platform/Library.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VT_LIBRARY_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_LIBRARY_TEST_LEAK_CHECK 1
#endif
#endif
#ifdef VT_LIBRARY_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

using namespace platform;

TEST(Library, NamesMapToSharedObjects) {
    EXPECT_EQ(moduleFileName("Pomarel.dll"), "Pomarel.so");
    EXPECT_EQ(moduleFileName("Pomarel.DLL"), "Pomarel.so");
    EXPECT_EQ(moduleFileName("Pomarel"), "Pomarel.so");
    EXPECT_EQ(moduleFileName("dir.v2\\Mod"), "dir.v2/Mod.so");
    EXPECT_EQ(moduleFileName("x.so"), "x.so");
}

TEST(Library, MissingLibraryGivesNull) {
    EXPECT_EQ(loadLibraryFrom(TEST_MODULE_DIR, "NoSuchModule.dll"), nullptr);
    EXPECT_NE(lastLibraryError().find("not found"), std::string::npos);
    EXPECT_EQ(loadLibrary(""), nullptr);
    EXPECT_EQ(findSymbol(nullptr, "x"), nullptr);
    freeLibrary(nullptr);
}

TEST(Library, ModuleLoadsAndEntryIsFound) {
    void* h = loadLibraryFrom(TEST_MODULE_DIR, "platform_testmod.dll");
    ASSERT_NE(h, nullptr) << lastLibraryError();
    auto entry = reinterpret_cast<int (*)(int)>(findSymbol(h, "TestEntry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(20), 41);
    EXPECT_EQ(findSymbol(h, "NoSuchEntry"), nullptr);
    freeLibrary(h);
}

// The look-up of a loaded library beside the program answers the loaded
// one, and nothing for a missing file.
TEST(Library, LoadedLibraryIsFoundBesideTheProgram) {
    const char* program = std::getenv("VT_PROGRAM_DIR");
    const std::string kept = program ? program : "";
    setenv("VT_PROGRAM_DIR", TEST_MODULE_DIR, 1);
    EXPECT_EQ(findLoadedLibrary("NoSuchModule.dll"), nullptr);
    EXPECT_EQ(findLoadedLibrary(""), nullptr);
    void* loaded = loadLibrary("platform_testmod.dll");
    ASSERT_NE(loaded, nullptr) << lastLibraryError();
    void* found = findLoadedLibrary("platform_testmod.dll");
    EXPECT_EQ(found, loaded);
    EXPECT_NE(findSymbol(found, "TestEntry"), nullptr);
    freeLibrary(found);
    freeLibrary(loaded);
    if (program)
        setenv("VT_PROGRAM_DIR", kept.c_str(), 1);
    else
        unsetenv("VT_PROGRAM_DIR");
}

TEST(Library, FileThatIsNotALibraryGivesNull) {
    // The test program itself is an executable, not a loadable module name.
    EXPECT_EQ(loadLibraryFrom(TEST_MODULE_DIR, "/dev/null"), nullptr);
}

// A thread whose storage block in a loaded module starts 16 bytes into a page
// (the allocator's chunk header fills the bytes before it): the leak check
// scans the live thread and goes on. A runtime that takes those bytes for a
// header of the C library's faults inside the check.
TEST(Library, LeakCheckScansAThreadWhoseModuleStorageFollowsAChunkHeader) {
#ifndef VT_LIBRARY_TEST_LEAK_CHECK
    GTEST_SKIP() << "needs the leak checker";
#else
    void* h = loadLibraryFrom(TEST_MODULE_DIR, "platform_testmod.dll");
    ASSERT_NE(h, nullptr) << lastLibraryError();
    auto block = reinterpret_cast<void* (*)()>(findSymbol(h, "TestThreadBlock"));
    ASSERT_NE(block, nullptr);
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false, placed = false, release = false;
    std::thread holder;
    for (int attempt = 0; attempt < 1024 && !placed; ++attempt) {
        done = false;
        holder = std::thread([&, attempt] {
            // Chunks of the block's size taken first move it along the page.
            std::vector<void*> spacers;
            for (int i = 0; i < attempt % 64; ++i)
                spacers.push_back(std::malloc(40));
            const auto at = reinterpret_cast<std::uintptr_t>(block());
            for (void* p : spacers)
                std::free(p);
            std::unique_lock<std::mutex> lock(mutex);
            done = true;
            placed = at % 4096 == 16;
            changed.notify_all();
            if (placed)
                changed.wait(lock, [&] { return release; });
        });
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return done; });
        if (!placed) {
            lock.unlock();
            holder.join();
        }
    }
    if (!placed) {
        freeLibrary(h);
        GTEST_SKIP() << "no thread's block started 16 bytes into a page";
    }
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    holder.join();
    freeLibrary(h);
#endif
}
