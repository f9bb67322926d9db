#pragma once
// Parameter appraiser files and the loadParsAppraiser command: "[Appraiser]"
// blocks with their version, title and serial number, then the sections
// of the version up to "[end]".

#include "KavemApi.h"

// The command: loadParsAppraiser file [/update] [/info] [/active |
// /activelast]. The file is taken relative to the script being run (the
// program folder outside scripts); a file that cannot be opened is
// ignored without a message. Answers 0.
KAVEM_API int LoadParsAppraiserCommand(int argc, char** argv);
