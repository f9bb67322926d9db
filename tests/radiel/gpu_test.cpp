/*
 * Checks the parts of the graphics probe and the facade that can be tested without a particular
 * card. Vendor parsing runs on plain strings and on a made-up sysfs tree; the probe itself runs
 * once with an X display and once, in a child process, without. The facade is then driven through
 * its GUI calls, and the built shared library is opened to see which names it exports. Tests that
 * need a display or the library file skip themselves when it is absent.
 */
#include <gtest/gtest.h>

#include "platform/GlxContext.h"
#include "platform/Paths.h"
#include "radiel/IRadiel.h"
#include "radiel/core/GpuProbe.h"
#include "radiel/core/Gui.h"

#include <GL/glx.h>
#undef None
#undef Bool
#undef Status

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

TEST(VendorTest, VendorIdFromTheDeviceText)
{
    // Hex digits count in either case, but there must be four of them: "VEN_10" gives 0, just like
    // a text with no VEN_ part.
    const std::pair<const char*, uint32_t> cases[] = {
        {"PCI\\VEN_10DE&DEV_1234", 0x10DE}, {"PCI\\VEN_1ab8", 0x1AB8}, {"PCI\\DEV_1234", 0},
        {"PCI\\VEN_10", 0},                 {"", 0},
    };
    for (const auto& [text, id] : cases)
        EXPECT_EQ(radiel::ParseVendorId(text), id) << text;
}

TEST(VendorTest, TheBootDisplayCardOfSysfs)
{
    // The tree is removed first because a card1 left by an earlier run would already answer the
    // first check.
    const fs::path root = fs::path(platform::tempDir()) / "radiel-sysfs";
    fs::remove_all(root);
    auto card = [&root](const char* name, const char* bootVga, const char* vendor) {
        fs::create_directories(root / name / "device");
        std::ofstream(root / name / "device" / "boot_vga") << bootVga << "\n";
        std::ofstream(root / name / "device" / "vendor") << vendor << "\n";
    };
    EXPECT_EQ(radiel::BootDisplayDeviceId(root.string()), "");
    card("card0", "0", "0x8086");
    // card0 says 0 in boot_vga, so having a vendor is not enough to be chosen.
    EXPECT_EQ(radiel::BootDisplayDeviceId(root.string()), "");
    card("card1", "1", "0x10de");
    // The vendor file holds "0x10de" and a newline; the result drops the prefix and the newline
    // and has upper-case digits, a form ParseVendorId reads back.
    EXPECT_EQ(radiel::BootDisplayDeviceId(root.string()), "PCI\\VEN_10DE");
    EXPECT_EQ(radiel::ParseVendorId(radiel::BootDisplayDeviceId(root.string())), 0x10DEu);
}

TEST(GpuProbeTest, SupportedUnderTheVirtualDisplayAndTheCallersContextStays)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    platform::OffscreenGlx own;
    std::string error;
    ASSERT_TRUE(own.Create(8, 8, error)) << error;
    const GLXContext before = glXGetCurrentContext();
    EXPECT_EQ(Radiel()->CheckGPUSupport(0), 0);
    EXPECT_EQ(glXGetCurrentContext(), before);
    EXPECT_TRUE(own.IsCurrent());
}

TEST(GpuProbeDeathTest, WithoutADisplayNotSupported)
{
    // This style starts the test binary anew for the child, so no context or display connection of
    // an earlier test is carried into it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            const int32_t r = Radiel()->CheckGPUSupport(0);
            std::exit(r == 2 && glXGetCurrentContext() == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

// A GUI with a long text for every key.
class Talker : public CDummyGUI {
public:
    bool QueryText(char* out, const char*, int32_t key) override
    {
        // "text 42 of some length" takes 23 bytes with its terminator, more than the 8 the caller
        // below offers, so the facade has to cut the text.
        std::snprintf(out, 260, "text %d of some length", key);
        return true;
    }
};

}  // namespace

TEST(FacadeGuiTest, SetAndQueryTheGui)
{
    IRadiel* r = Radiel();
    EXPECT_EQ(r->GetGUI(), CDummyGUI::Instance());
    char buffer[8] = "same";
    EXPECT_EQ(r->QueryGUIText(buffer, sizeof buffer, 1), 0);
    EXPECT_STREQ(buffer, "same");
    // A null GUI is refused with 2 and the one in place stays.
    EXPECT_EQ(r->SetGUI(nullptr), 2);
    EXPECT_EQ(r->GetGUI(), CDummyGUI::Instance());
    auto* talker = new Talker();
    EXPECT_EQ(r->SetGUI(talker), 0);
    EXPECT_EQ(talker->count, 1);
    EXPECT_EQ(r->QueryGUIText(buffer, sizeof buffer, 42), 1);
    EXPECT_STREQ(buffer, "text 42");  // cut to the buffer
    EXPECT_EQ(r->ShowGUIDialog(3), 1);
    EXPECT_EQ(r->ProcessGUIMessage(1, 2), 0);
    EXPECT_EQ(r->SetGUI(CDummyGUI::Instance()), 0);  // gives the talker back
    EXPECT_EQ(r->CreateHDRExData(nullptr, nullptr), 2);
}

TEST(ExportTest, TheSharedLibraryExportsItsTwoEntries)
{
    const std::string path = platform::joinPath(platform::programDir(), "Radiel.so");
    if (!fs::exists(path))
        GTEST_SKIP() << "no " << path;
    // RTLD_LOCAL keeps the library's Radiel apart from the one linked into this test; the entries
    // are reached only through the handle.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using VersionFn = bool (*)(int&, int&, int&);
    using FacadeFn = IRadiel* (*)();
    auto version = reinterpret_cast<VersionFn>(dlsym(library, "RadielVersion"));
    auto facade = reinterpret_cast<FacadeFn>(dlsym(library, "Radiel"));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(facade, nullptr);
    int major = 0, minor = 0, build = 0;
    EXPECT_TRUE(version(major, minor, build));
    // 31 * 10000 + 1 * 100 + 31 = 310131, that is 31.1.31; GetVersion gives the major part alone.
    EXPECT_EQ(major * 10000 + minor * 100 + build, 310131);
    ASSERT_NE(facade(), nullptr);
    EXPECT_EQ(facade(), facade());
    EXPECT_EQ(facade()->GetVersion(), 31);
    EXPECT_EQ(dlsym(library, "_ZN10CDummyGUI8InstanceEv"), nullptr);

    // The dynamic symbol table names nothing else of ours.
    if (FILE* nm = popen(("nm -D --defined-only '" + path + "' 2>/dev/null").c_str(), "r")) {
        char line[512];
        std::string others;
        int names = 0;
        while (std::fgets(line, sizeof line, nm)) {
            std::string name = line;
            // The symbol name is what follows the last space of an nm line, as in "address T
            // Radiel".
            name = name.substr(name.find_last_of(' ') + 1);
            name.erase(name.find_last_not_of("\n") + 1);
            ++names;
            if (name != "Radiel" && name != "RadielVersion")
                others += name + " ";
        }
        pclose(nm);
        // popen succeeds even if the shell finds no nm, so no output at all means nothing was
        // checked, not that the library is at fault.
        if (names > 0) {
            EXPECT_EQ(others, "");
        }
    }
    // The library stays loaded: its facade lives until the process ends.
}
