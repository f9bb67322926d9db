// The settings store's file reader: a store loaded from the input as its
// main file (or, with the first byte odd, as the backup of a missing main
// file), read back, changed and saved once, all in a scratch folder.
#include "FuzzSeeds.h"

#include "platform/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string Folder()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-settings-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    const std::string file = Folder() + "/seed.xml";
    std::filesystem::remove(file);
    {
        platform::RegistryStore store(file);
        store.load();
        store.setString("Software\\Vitrel\\Viewer", "Mode", "stereo <&> \"x\"");
        store.setDword("Software\\Vitrel\\Viewer", "Period", 0xFFFFFFFFu);
        store.setBinary("Software\\Vitrel\\Viewer\\Bars", "State", {0, 1, 0xFE, 0xFF});
        store.createKey("Software\\Vitrel\\Empty\\Deeper");
    }
    const std::string text = VtFuzzReadFile(file);
    VtFuzzWriteSeed(dir, "main", std::string(1, '\0') + text);
    VtFuzzWriteSeed(dir, "backup", std::string(1, '\1') + text);
    std::filesystem::remove_all(Folder());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const std::string folder = Folder();
    const std::string file = folder + "/store.xml";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(data[0] % 2 ? file + ".bak" : file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    }
    platform::RegistryStore store(file);
    store.load();
    for (const std::string& key : store.subKeys("")) {
        for (const std::string& name : store.valueNames(key))
            store.getValue(key, name);
        store.subKeys(key);
    }
    store.setDword("Fuzz", "Runs", 1);
    platform::RegistryStore again(file);
    again.load();
    return 0;
}
