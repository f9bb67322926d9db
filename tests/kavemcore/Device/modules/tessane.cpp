// A stand-in for the outside simplification library. It logs every call;
// its result is the source itself. TESSANE_TEST_MODE chooses what else it
// does: "refuse" hands out no interface, "null2" has no result for the
// tolerance 0.03, "throw" throws in simplify, "crash" faults there.

#include "Device/PolyhedronSimplifier.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#define TESSANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string gLog;

bool Mode(const char* name)
{
    const char* mode = std::getenv("TESSANE_TEST_MODE");
    return mode && std::strcmp(mode, name) == 0;
}

void Log(const std::string& call)
{
    gLog += call;
    gLog += ';';
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

class Simplifier final : public IPolyhedronSimplifier {
public:
    void reserved0() override {}
    void Release() override { Log("Release"); }
    void reserved2() override {}
    void setSource(POLYHEDRON* source) override
    {
        Log("setSource");
        source_ = source;
    }
    void reserved4() override {}
    void setParameter(double value) override { Log("setParameter " + Number(value)); }
    void reserved6() override {}
    void reserved7() override {}
    void simplify(double tolerance) override
    {
        Log("simplify " + Number(tolerance));
        if (Mode("throw"))
            throw std::runtime_error("simplify");
        if (Mode("crash"))
            *static_cast<volatile int*>(nullptr) = 1;
        result_ = Mode("null2") && tolerance == 0.03 ? nullptr : source_;
    }
    void finish() override { Log("finish"); }
    POLYHEDRON* result() override { return result_; }

private:
    POLYHEDRON* source_ = nullptr;
    POLYHEDRON* result_ = nullptr;
};

Simplifier gSimplifier;

class Station final : public SIMPLIFIER_STATION {
public:
    void reserved0() override {}
    void Release() override {}
    void reserved2() override {}
    unsigned char query(const GUID& iid, void** out) override
    {
        Log("query");
        if (Mode("refuse") || !(iid == IID_IPolyhedronSimplifier))
            return 0;
        *out = static_cast<IPolyhedronSimplifier*>(&gSimplifier);
        return 1;
    }
};

Station gStation;

}  // namespace

TESSANE_EXPORT SIMPLIFIER_STATION* MakeStation()
{
    Log("MakeStation");
    return &gStation;
}

// The calls since the last look, and the log emptied.
TESSANE_EXPORT const char* TessaneTestLog()
{
    static std::string taken;
    taken.swap(gLog);
    gLog.clear();
    return taken.c_str();
}
