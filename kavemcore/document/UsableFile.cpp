#include "document/UsableFile.h"

#include <cstdio>
#include <cstring>

int IsUsableFile(const char* name)
{
    if (!name || !*name)
        return 0;
    FILE* file = std::fopen(name, "rb");
    if (!file)
        return 0;
    char head[4];
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return got == sizeof head && std::memcmp(head, "free", 4) != 0 ? 1 : 0;
}
