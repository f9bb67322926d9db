#pragma once
// Small system services of the engine: full names of files beside the
// program or beside a reference file.
//
// Names keep their stored form ("System\\Project.ini"); the program folder
// is the folder of the running program (platform::programDir).

#include "KavemApi.h"

// True for a name that begins with two backslashes (a network path), has a
// colon as its second character (a drive path) or begins with "/" (a Linux
// path). A single leading backslash is not absolute.
KAVEM_API bool IsAbsolutePath(const char* name);

// Writes the full form of name into destination (capacity bytes with the
// terminator):
// - an absolute name is copied;
// - any other name goes into the folder of the reference (itself made full
//   this way first and cut at its last separator) or, without a reference,
//   into the program folder, joined with a backslash.
// False, with destination untouched, for a null name or a result that does
// not fit.
KAVEM_API bool MakeModuleRelativePath(char* destination, const char* reference, const char* name, int capacity);
