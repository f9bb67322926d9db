#pragma once
// Standard methods files: a project file holding optimisation programs and
// one "Algorithm list" object, seven lists of program names, one per group
// of the marking panel's program selectors. Loading one replaces the
// registered programs with the file's and chooses the listed programs in
// the selectors, in list order; without a list the built-in lists are
// used.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <string>
#include <vector>

class MarkingOutPanel;
class OBJECT_COMBO;
class STREAM;

enum : int {
    MARKING_ALGORITHM_LIST_TYPE = 1286,
    MARKING_ALGORITHM_LISTS = 7,
};

// Lists 0 D1->D1, 1 D2->D2, 2 D1->L and D2->L, 3 D1->L+D2, 4 L->D1 and
// L->D2, 5 L->L+D1+D2, 6 "optimizeProgram". Its name is always
// "Algorithm list". Record: a one-section header, then per list a count and
// its counted texts.
class KAVEM_API MARKING_ALGORITHM_LIST : public OBJECT {
public:
    int getType() const override;
    const char* getName() const override;
    void setName(const char* name) override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // A header of no section reads empty lists. A short or bad record
    // throws the stream error and leaves the lists as they were.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    std::vector<std::string> lists[MARKING_ALGORITHM_LISTS];
};

// The seven lists used when a file holds none.
KAVEM_API void FillBuiltinMethodLists(MARKING_ALGORITHM_LIST& list);

// The existing "Method%04i.mmd" files from year (0: the current one) down
// to 2002, newest first, then "Methods.mmd" when it exists (with
// stopAtFirst only the first of them). Answers how many were appended.
KAVEM_API int ListStandardMethodsFiles(std::vector<std::string>& list, bool stopAtFirst, int year = 0);
// The first standard methods file copied into buffer: true when one exists
// and its name is shorter than size.
KAVEM_API bool FindStandardMethodsFile(char* buffer, int size, int year = 0);

// For each name of the list in order: the registered program of that name
// (loaded from the file when missing) chosen as by the user in selector 1,
// then in selector 2 (each when present); a name found neither way prints
// "Methods '%s' could not read from file '%s'.". Answers the number of
// names.
KAVEM_API int SelectMethodsInRows(const char* file, const std::vector<std::string>& names, OBJECT_COMBO* first,
                                  OBJECT_COMBO* second);
// Loads the file into the panel's program selectors; with keepCurrent the
// program chosen in "optimizeProgram" before is chosen there again when
// the file has one of that name (ignoring case). A file that cannot be
// read as a project, or a load while a run of the panel or one of its
// linked programs is in progress, says so and keeps the registered
// programs: 0. Else 1.
KAVEM_API int LoadStandardMethodsFile(MarkingOutPanel* panel, const char* file, bool keepCurrent);
// The newest standard methods file, or "Method2002.mmd", without keeping
// the current program.
KAVEM_API int LoadDefaultStandardMethods(MarkingOutPanel* panel);

// `LoadStandardMethods` [/file name] [/ignorecurrent] [/savecurrent].
KAVEM_API int LoadStandardMethodsCommand(int argc, char** argv);
// Registers type 1286 ("Algorithm list").
KAVEM_API void RegisterMarkingAlgorithmListType();
