#include "mainlib/FileLists.h"

#include "mainlib/FolderObjects.h"
#include "mainlib/LinkList.h"
#include "glue_vc/PtrArray.h"

namespace {

// Folders and ordinary files; system entries are skipped.
constexpr uint32_t kAllowance = 0x30;

// The object of one listed entry: the folder's path followed by the
// entry's name, the name as its display name, its engine attributes.
Directory* FileListsEntry(const FIND_RECORD& record, const Directory* folder)
{
    Directory* entry = new Directory;
    entry->setPath(folder ? folder->getPath() : nullptr);
    entry->changeDir(record.data.name);
    entry->setName(record.data.name);
    entry->setFlags(static_cast<int>(record.attributes));
    return entry;
}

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
    return ForEachListedFile(filter, pattern,
                             [&](const FIND_RECORD& record) { container->add(FileListsEntry(record, folder)); });
}

int CollectFilesToLinkList(LinkList* list, FILE_FILTER filter, const char* pattern, const Directory* folder)
{
    if (!list)
        return 0;
    return ForEachListedFile(filter, pattern,
                             [&](const FIND_RECORD& record) { list->add(FileListsEntry(record, folder)); });
}
