#include "mainlib/StationRoot.h"

#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"
#include "glue_vc/Text.h"

#include <cstring>

namespace {

// Freed at unload.
struct StoredText {
    char* text = nullptr;
    ~StoredText() { delete[] text; }
};

StoredText gRegistryRoot;
StoredText gStartingFolder;

}  // namespace

void ReplaceStoredText(char*& slot, const char* text)
{
    char* old = slot;
    slot = StrDup(text);
    delete[] old;
}

void SetRegistryRoot(const char* text)
{
    ReplaceStoredText(gRegistryRoot.text, text);
}

const char* GetRegistryRoot()
{
    return gRegistryRoot.text;
}

void SetStartingFolder(const char* text)
{
    ReplaceStoredText(gStartingFolder.text, text);
}

const char* GetStartingFolder()
{
    return gStartingFolder.text;
}

double GetStationDelay(int kind)
{
    static const int kStationDelayKinds[] = {1, 2, 3, 7, 8};
    const auto* delays = static_cast<const double*>(RegistryValue("Light inertia"));
    for (int i = 0; i < 5; ++i)
        if (kStationDelayKinds[i] == kind)
            return delays ? delays[i] : 0;
    return 0;
}

void CopyObjectText(char* field, int size, const OBJECT* object)
{
    if (!field || size < 1)
        return;
    const char* text = object ? object->getName() : nullptr;
    const size_t n = text ? strnlen(text, static_cast<size_t>(size - 1)) : 0;
    if (n)
        std::memmove(field, text, n);
    field[n] = 0;
}
