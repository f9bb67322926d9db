#include "glue_vc/Hooks.h"
#include "glue_vc/HookTable.h"

#include <mutex>
#include <vector>

int StubReturnZero()
{
    return 0;
}

void StubNoOp() {}

void* NoOpConstruct(void* object)
{
    return object;
}

void NoOpDestruct(void*) {}

unsigned char InPortByte(unsigned short)
{
    return 0;
}

void OutPortByte(unsigned short, unsigned char) {}

// ---- The table of hooks -------------------------------------------------------------

namespace {

struct HookRow {
    const char* name;
    HOOK_PROBE installed;
};

std::mutex& HookLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<HookRow>& HookRows()
{
    static std::vector<HookRow> rows;
    return rows;
}

}  // namespace

void RegisterHook(const char* name, HOOK_PROBE installed)
{
    std::lock_guard<std::mutex> hold(HookLock());
    HookRows().push_back({name, installed});
}

void ForEachHook(void (*visit)(const char*, bool, void*), void* context)
{
    std::vector<HookRow> rows;
    {
        std::lock_guard<std::mutex> hold(HookLock());
        rows = HookRows();
    }
    for (const HookRow& row : rows)
        visit(row.name, row.installed && row.installed(), context);
}
