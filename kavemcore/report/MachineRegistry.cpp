#include "report/MachineRegistry.h"

#include "mainlib/Registry.h"

#include <memory>

namespace {

constexpr int kMachineRoot = 1;
constexpr int kMachineRead = 1;
constexpr int kMachineAll = 0;

struct MachineRegistryFree {
    void operator()(Registry* r) const { FreeRegistry(r); }
};

}  // namespace

bool ReadMachineRegistryValue(const char* key, const char* name, uint32_t* value)
{
    std::unique_ptr<Registry, MachineRegistryFree> registry(MakeRegistry());
    uint32_t v = 0;
    if (!registry || !key || !value || !registry->open(kMachineRoot, key, kMachineRead) ||
        !registry->readDword(&v, name))
        return false;
    *value = v;
    return true;
}

bool WriteMachineRegistryValue(const char* key, const char* name, uint32_t value)
{
    std::unique_ptr<Registry, MachineRegistryFree> registry(MakeRegistry());
    return registry && key && registry->create(kMachineRoot, key, kMachineAll) && registry->writeDword(value, name);
}
