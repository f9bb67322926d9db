#include "mainlib/StationRoot.h"

#include "mainlib/Text.h"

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
