#pragma once
// Folder listings into engine containers: every entry of a name pattern
// that a filter accepts becomes an object. System entries are never
// listed; folders and ordinary files are.

#include "KavemApi.h"
#include "glue_vc/Files.h"

#include <functional>

class Directory;
class LinkList;
class PtrArray;

// Non-zero accepts the entry (name, attributes, size, engine attributes).
typedef int (*FILE_FILTER)(FIND_RECORD* record);

// Calls take for every entry of pattern that the filter accepts; answers
// how many (0 with a null filter). The search is closed in every case.
KAVEM_API int ForEachListedFile(FILE_FILTER filter, const char* pattern,
                                const std::function<void(const FIND_RECORD&)>& take);

// For each accepted entry of pattern (a folder and a name with wildcards,
// "\\data\\*.ini"): a new Directory whose path is the folder object's path
// followed by the entry's name, whose display name is the entry's name and
// whose flags are the entry's engine attributes, added through the
// container's add. Answers the number added; 0 with a null filter. The
// caller deletes the objects.
KAVEM_API int CollectFiles(PtrArray* container, FILE_FILTER filter, const char* pattern, const Directory* folder);
// The same objects added to a list of references; the list owns none of
// them.
KAVEM_API int CollectFilesToLinkList(LinkList* list, FILE_FILTER filter, const char* pattern, const Directory* folder);
