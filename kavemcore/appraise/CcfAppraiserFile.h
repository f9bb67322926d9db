#pragma once
// CCF appraiser files and the loadCCFAppraiser command (one or more
// appraisers of versions 1-3 after one another: mass groups, quality
// levels, grade tables, parameter sets, price lists), and the EncodeFile
// and EncodeFolder commands, which encode nothing here.

#include "KavemApi.h"

// loadCCFAppraiser file [/update] [/activelast | /active] [/Decode]: the
// file relative to the script being run; a file that cannot be opened is
// ignored. A line off the grammar ends the file with "Error in line %s\n";
// what was built until then stays registered. Answers 0.
KAVEM_API int LoadCCFAppraiserCommand(int argc, char** argv);
// Create the destination folders and print what would be encoded.
KAVEM_API int EncodeFileCommand(int argc, char** argv);
KAVEM_API int EncodeFolderCommand(int argc, char** argv);
