/*
 * Reads and writes DWORD values under one machine-wide root, reading by a walk over the stored
 * names and writing through a Registry object that lives for one call.
 */
#include "report/MachineRegistry.h"

#include "mainlib/Registry.h"

#include <memory>

namespace {

constexpr int kMachineRoot = 1;
constexpr int kMachineAll = 0;

// Lets unique_ptr hand the object back through FreeRegistry on every return path.
struct MachineRegistryFree {
    void operator()(Registry* r) const { FreeRegistry(r); }
};

}  // namespace

bool ReadMachineRegistryValue(const char* key, const char* name, uint32_t* value)
{
    if (!key || !name || !value)
        return false;
    RegKey open;
    if (open.open(RegRootKey(kMachineRoot), key, REG_RIGHT_READ) != REG_OK)
        return false;
    bool found = false;
    // The first value of exactly that name (case counts) whose data fits in
    // four bytes; a shorter one reads zero-extended.
    for (const std::string& stored : open.valueNames()) {
        if (stored != name)
            continue;
        // The zeroed bytes supply the missing high part: stored bytes 34 12 (hex) read as 0x1234.
        unsigned char bytes[4] = {0, 0, 0, 0};
        uint32_t size = sizeof bytes;
        if (open.readValue(bytes, stored.c_str(), &size) == REG_OK) {
            *value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
            found = true;
            break;
        }
    }
    open.close();
    return found;
}

bool WriteMachineRegistryValue(const char* key, const char* name, uint32_t value)
{
    std::unique_ptr<Registry, MachineRegistryFree> registry(MakeRegistry());
    // The chain fixes the order: the key is created before the value is written into it.
    return registry && key && registry->create(kMachineRoot, key, kMachineAll) && registry->writeDword(value, name);
}
