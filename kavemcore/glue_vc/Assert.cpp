#include "glue_vc/Assert.h"

#include "sysdeck/Assert.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kModule = "glue_vc";

}  // namespace

int AssertFailed(int condition, const char* file, int line)
{
    if (condition) {
        return condition;
    }
    char text[80];
    std::snprintf(text, sizeof text, "assertion failed: file %s, line %d\n", file ? file : "", line);
    return DoAssert(text);
}

int AssertFail(const char* file, int line)
{
    return AssertFailed(0, file, line);
}

int AssertGlueUnsupported()
{
    return AssertFail(kModule, 171);
}

int AssertGlueUnsupported2()
{
    AssertFail(kModule, 174);
    return 0;
}

int AssertGlueUnsupported3()
{
    AssertFail(kModule, 177);
    return 0;
}

int AssertGlueUnsupported4()
{
    AssertFail(kModule, 216);
    return 0;
}

void CheckedCopy(void* destination, const void* source, std::size_t size, int flagA, int flagB)
{
    AssertFailed(flagA, kModule, 204);
    AssertFailed(flagB, kModule, 205);
    if (size > 0) {
        std::memcpy(destination, source, size);
    }
}
