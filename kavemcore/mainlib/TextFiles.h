#pragma once
// Text files read by name, and the project list read from one.
//
// Main thread only.

#include "KavemApi.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The file opened for reading as text (a stored name, found in any case);
// null when it cannot be opened or names a drive. The caller closes it.
KAVEM_API FILE* OpenTextFile(const char* path);

// Why the file a command names cannot be read whole: empty when it is a
// regular file (found in any case, its name then in *found) of at most
// limit bytes, and not empty unless allowEmpty; otherwise the reason,
// such as "there is no such file".
KAVEM_API std::string FileReadProblem(const char* name, uintmax_t limit, bool allowEmpty,
                                      std::string* found = nullptr);
// FileReadProblem of the file FindCommandInput finds for name (beside the
// running batch among the places), printed as the one line "<command>:
// cannot read <name>: <reason>"; a missing file names the folders looked
// in. True when the file can be read; its path is then in *found.
KAVEM_API bool CheckCommandFile(const char* command, const char* name, uintmax_t limit, bool allowEmpty,
                                std::string* found = nullptr);
// True when the bytes hold no control character other than tab, CR, LF
// and form feed: what a text file a user writes holds.
KAVEM_API bool LooksLikeText(const std::string& bytes);
// CheckCommandFile, then the whole file judged by LooksLikeText: one line
// "... it is not a text file" when it holds other bytes.
KAVEM_API bool CheckCommandTextFile(const char* command, const char* name, uintmax_t limit, bool allowEmpty,
                                    std::string* found = nullptr);
// CheckCommandFile for a text file read whole: its bytes in *text, or the
// one line saying why not (it cannot be read or is no text).
KAVEM_API bool ReadCommandTextFile(const char* command, const char* name, uintmax_t limit, std::string* text);

// The file as CheckCommandFile lets it through, opened as text; null, the
// reason printed, otherwise. The caller closes it.
KAVEM_API FILE* OpenCommandTextFile(const char* command, const char* name, uintmax_t limit, bool allowEmpty);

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
// LoadProjectListFile for a command: a file that cannot be read, is no
// text or holds no pair keeps the list and prints the one line saying why.
KAVEM_API int LoadProjectListChecked(const char* command, const char* path);
// The pairs ended by a pair of nulls; null while there is no list.
KAVEM_API const PROJECT_LIST_PAIR* GetProjectList();
