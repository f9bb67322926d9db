#include "mainlib/FileLists.h"

#include "mainlib/FolderObjects.h"
#include "mainlib/PtrArray.h"

namespace {

// Folders and ordinary files; system entries are skipped.
constexpr uint32_t kAllowance = 0x30;

}  // namespace

int ForEachListedFile(FILE_FILTER filter, const char* pattern, const std::function<void(const FIND_RECORD&)>& take)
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

int CollectFiles(PtrArray* container, FILE_FILTER filter, const char* pattern, const Directory* folder)
{
    if (!container)
        return 0;
    return ForEachListedFile(filter, pattern, [&](const FIND_RECORD& record) {
        Directory* entry = new Directory;
        entry->setPath(folder ? folder->getPath() : nullptr);
        entry->changeDir(record.data.name);
        entry->setName(record.data.name);
        entry->setFlags(static_cast<int>(record.attributes));
        container->add(entry);
    });
}
