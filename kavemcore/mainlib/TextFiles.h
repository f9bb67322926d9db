#pragma once
// Text files read by name, and the project list read from one.
//
// Main thread only.

#include "KavemApi.h"

#include <cstdio>

// The file opened for reading as text (a stored name, found in any case);
// null when it cannot be opened or names a drive. The caller closes it.
KAVEM_API FILE* OpenTextFile(const char* path);

// One line of the project list: its first two words.
struct PROJECT_LIST_PAIR {
    char* first;
    char* second;
};

// Reads a project list file: every logical line of two or more words adds
// the pair of its first two words, in file order. The file's pairs replace
// the list (a file without pairs leaves none). 1 when the file was read, 0
// when it cannot be opened (the list stays).
KAVEM_API int LoadProjectListFile(const char* path);
// The pairs ended by a pair of nulls; null while there is no list.
KAVEM_API const PROJECT_LIST_PAIR* GetProjectList();
