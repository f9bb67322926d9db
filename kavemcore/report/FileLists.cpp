#include "report/FileLists.h"

#include "Photo/PhotoFileList.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/PtrArray.h"

namespace {

// Folders and ordinary files; system entries are skipped.
constexpr uint32_t kAllowance = 0x30;

// Calls take(record) for every entry of the pattern that the filter
// accepts; answers how many. The search is closed in every case.
template <typename Take>
int ForEachAccepted(FILE_FILTER filter, const char* pattern, Take take)
{
    if (!filter)
        return 0;
    FIND_RECORD record{};
    int count = 0;
    for (int end = FindFirst(&record, pattern, kAllowance); end == 0; end = FindNext(&record)) {
        if (filter(&record)) {
            take(record);
            ++count;
        }
    }
    FindClose(&record);
    return count;
}

}  // namespace

int CollectFiles(PtrArray* container, FILE_FILTER filter, const char* pattern, const Directory* folder)
{
    if (!container)
        return 0;
    return ForEachAccepted(filter, pattern, [&](const FIND_RECORD& record) {
        Directory* entry = new Directory;
        entry->setPath(folder ? folder->getPath() : nullptr);
        entry->changeDir(record.data.name);
        entry->setName(record.data.name);
        entry->setFlags(static_cast<int>(record.attributes));
        container->add(entry);
    });
}

int CollectFileNames(OBJECT* owner, FILE_FILTER filter, const char* pattern)
{
    if (!owner)
        return 0;
    return ForEachAccepted(filter, pattern, [&](const FIND_RECORD& record) {
        LinkObjects(owner, new PHOTO_FILE_ENTRY(record.data.name));
    });
}
