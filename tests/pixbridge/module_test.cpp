// pixbridge.so as an outside module sees it: loaded from the program folder
// by absolute path, names bound with dlsym, and only the gateway's names
// exported.
#include "ExportList.h"
#include "platform/VersionRecord.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string modulePath = std::string(VT_BIN_DIR) + "/pixbridge.so";

// The defined global symbols of a 64-bit ELF file's dynamic symbol table.
std::set<std::string> definedDynamicSymbols(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> out;
    if (file.size() < sizeof(Elf64_Ehdr))
        return out;
    Elf64_Ehdr eh;
    std::memcpy(&eh, file.data(), sizeof eh);
    if (eh.e_shoff + uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr) > file.size())
        return out;
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    std::memcpy(sections.data(), file.data() + eh.e_shoff, eh.e_shnum * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& s : sections) {
        if (s.sh_type != SHT_DYNSYM || s.sh_link >= sections.size())
            continue;
        const Elf64_Shdr& strings = sections[s.sh_link];
        for (uint64_t k = 0; k < s.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + s.sh_offset + k * sizeof sym, sizeof sym);
            const int binding = ELF64_ST_BIND(sym.st_info);
            if (sym.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK) && sym.st_name)
                out.insert(file.data() + strings.sh_offset + sym.st_name);
        }
    }
    return out;
}

// Kept mapped after dlclose: the threading run time the module pulls in
// keeps a small allocation for the life of the process.
struct Module {
    void* handle = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ~Module()
    {
        if (handle)
            dlclose(handle);
    }
};

}  // namespace

TEST(PixbridgeModule, ReportsItsVersionAndSkipsNullPointers)
{
    Module module;
    ASSERT_NE(module.handle, nullptr) << dlerror();
    using Version = void (*)(int*, int*);
    auto version = reinterpret_cast<Version>(dlsym(module.handle, "GetPixbridgeDllVersion"));
    ASSERT_NE(version, nullptr);
    int major = 0, minor = 0;
    version(&major, &minor);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 14);
    major = minor = 7;
    version(nullptr, &minor);
    version(&major, nullptr);
    version(nullptr, nullptr);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 14);

    platform::FileVersion file;
    ASSERT_TRUE(platform::readFileVersion(modulePath, &file));
    EXPECT_EQ(file.major, 1);
    EXPECT_EQ(file.minor, 14);
    EXPECT_EQ(file.build, 22);
    EXPECT_EQ(file.revision, 0);
}

TEST(PixbridgeModule, ExportsExactlyTheGatewayNames)
{
    const std::vector<std::string> names = gatewayExports();
    std::set<std::string> expected(names.begin(), names.end());
    ASSERT_EQ(firstHalfExports().size(), 141u);
    ASSERT_EQ(expected.size(), 210u);
    expected.insert("GetPixbridgeDllVersion");
    // What the C++ runtime itself puts in every module is not ours.
    std::set<std::string> ours;
    for (const std::string& name : definedDynamicSymbols(modulePath))
        if (name.rfind("_", 0) != 0)
            ours.insert(name);
    EXPECT_EQ(ours, expected);
}

TEST(PixbridgeModule, BindsEveryNameAndRunsThem)
{
    Module module;
    ASSERT_NE(module.handle, nullptr) << dlerror();
    for (const std::string& name : gatewayExports())
        EXPECT_NE(dlsym(module.handle, name.c_str()), nullptr) << name;

    // The bound kit works as the static layer does.
    using SetThreads = int (*)(int);
    using MallocC1 = unsigned char* (*)(int, int, int*);
    using Free = void (*)(void*);
    auto setThreads = reinterpret_cast<SetThreads>(dlsym(module.handle, "ippSetNumThreads"));
    auto allocate = reinterpret_cast<MallocC1>(dlsym(module.handle, "ippiMalloc_8u_C1"));
    auto release = reinterpret_cast<Free>(dlsym(module.handle, "ippiFree"));
    ASSERT_TRUE(setThreads && allocate && release);
    EXPECT_EQ(setThreads(2), 0);
    EXPECT_LT(setThreads(0), 0);
    int step = 0;
    unsigned char* p = allocate(5, 3, &step);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(step, 5);
    release(p);
    release(nullptr);
}
