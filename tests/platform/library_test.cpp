#include "platform/Library.h"

#include <gtest/gtest.h>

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

TEST(Library, FileThatIsNotALibraryGivesNull) {
    // The test program itself is an executable, not a loadable module name.
    EXPECT_EQ(loadLibraryFrom(TEST_MODULE_DIR, "/dev/null"), nullptr);
}
