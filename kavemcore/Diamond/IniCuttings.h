#pragma once
// Cuttings described by an ini file that names a GemCad ASCII design
// ("[FileNames] SourceFile", "[General] CuttingName", "ShortName",
// "FixedCut"), and the import of a GemCad design chosen in the file
// browser.

#include "KavemApi.h"

// Reads the ini file and its design, makes a user diamond of the design
// (adjustable unless FixedCut is non-zero) and registers it as an imported
// cutting (name ShortName, title CuttingName, module the design's path).
// Every failure registers nothing; one is silent here unless the design
// was read and is no stone, which prints one error line saying why.
KAVEM_API void ImportIniCutting(const char* path);

// The console command `LoadINICutting` ("file"): the file named relative to
// the script on top of the path stack (or the program's folder); a failure
// prints one error line naming the file and why.
KAVEM_API int LoadIniCuttingCommand(int argc, char** argv);

// The file browser's accept step of "Import cutting from GemCad ascii
// format (ASC)...": registers the design at path as a cutting named after
// the file (without folder and last extension), with a figure. False (the
// browser stays open, nothing registered) when the design cannot be read
// or is no stone, with a line saying why.
KAVEM_API bool AcceptGemCadImport(const char* path);
