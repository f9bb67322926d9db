#pragma once
// Folder listings into engine containers: every entry of a name pattern
// that a filter accepts becomes an object. System entries are never
// listed; folders and ordinary files are.

#include "KavemApi.h"
#include "glue_vc/Files.h"

class Directory;
class OBJECT;
class PtrArray;

// Non-zero accepts the entry (name, attributes, size, engine attributes).
typedef int (*FILE_FILTER)(FIND_RECORD* record);

// For each accepted entry of pattern (a folder and a name with wildcards,
// "\\data\\*.ini"): a new Directory whose path is the folder object's path
// followed by the entry's name, whose display name is the entry's name and
// whose flags are the entry's engine attributes, added through the
// container's add. Answers the number added; 0 with a null filter. The
// caller deletes the objects.
KAVEM_API int CollectFiles(PtrArray* container, FILE_FILTER filter, const char* pattern, const Directory* folder);

// The same listing; each accepted name becomes a new PHOTO_FILE_ENTRY
// linked to owner (it goes with its last link). Answers the number made.
KAVEM_API int CollectFileNames(OBJECT* owner, FILE_FILTER filter, const char* pattern);
