#pragma once
// Small system services of the engine: full names of files beside the
// program or beside a reference file.
//
// Names keep their stored form ("System\\Project.ini"); the program folder
// is the folder of the running program (platform::programDir).

#include "KavemApi.h"

#include <cstdint>
#include <string>

// True for a name that begins with two backslashes (a network path), has a
// colon as its second character (a drive path) or begins with "/" (a Linux
// path). A single leading backslash is not absolute.
KAVEM_API bool IsAbsolutePath(const char* name);

// Writes the full form of name into destination (capacity bytes with the
// terminator):
// - an absolute name is copied;
// - any other name goes into the folder of the reference (itself made full
//   this way first and cut at its last separator) or, without a reference,
//   into the program folder, joined with a slash (a backslash after a
//   folder with a drive).
// False, with destination untouched, for a null name or a result that does
// not fit.
KAVEM_API bool MakeModuleRelativePath(char* destination, const char* reference, const char* name, int capacity);

// Where a file that a command reads by name is: a rooted name as it is
// (found in any case); a relative one in the working folder first, then
// beside the reference (a full file name, e.g. the running batch) when
// there is one, then in the program folder and the data folder. Answers
// the Linux path found, or empty with *tried naming the folders a relative
// name was looked for in ("/w, /opt/bin and /d"; empty for a rooted one).
KAVEM_API std::string FindCommandInput(const char* name, const char* reference, std::string* tried);

// Where a file that a command writes by name goes: a rooted name as it is,
// a relative one beside the reference when there is one, otherwise in the
// working folder. Slashes only; empty for an empty name or a drive.
KAVEM_API std::string CommandOutputPath(const char* name, const char* reference);

// The program folder (no separator at its end) with its terminator;
// answers its length, or capacity when it does not fit (nothing written).
KAVEM_API int GetExeFolder(char* destination, int capacity);

// The report command's form: a non-empty name that begins with a separator
// or has a colon second is copied; any other goes behind the program folder
// and a slash. Answers the full text's length, or capacity when it does
// not fit; the destination is terminated either way (then holding as much
// as fits).
KAVEM_API int MakeExeRelativePath(char* destination, int capacity, const char* name);

// Places path beside reference (a full file name): an empty path, one with
// a drive, a network path ("\\\\srv" or "//srv", separators in any mix) and
// a Linux path ("/x") stay as they are; any other becomes the reference's
// drive and folder, then the path's own folder, name and extension, so that
// "T\\a.rtf" beside "C:\\R\\def.ini" is "C:\\R\\T\\a.rtf".
KAVEM_API void ResolvePathBeside(std::string& path, const char* reference);
// ResolvePathBeside with the program's own file name as the reference.
KAVEM_API void MakeProgramRelative(std::string& path);
// Where a report definition's file is: the path is upper-cased; one that
// begins with "REPORT\\" lies in the program folder, any other beside the
// definition file.
KAVEM_API void ResolveReportPath(std::string& path, const char* definition);

// Removes a file (not a folder); true when it was removed.
KAVEM_API bool DeletePath(const char* name);

// Object linking is not offered here: both answer 0 and do nothing.
KAVEM_API int StartOle();
KAVEM_API int StopOle();
// Drive letters name nothing here: no drive is present.
KAVEM_API uint32_t GetDriveMask();
KAVEM_API bool IsWindows9x();
