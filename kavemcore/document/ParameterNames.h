#pragma once
// Names of cut parameter ids: the contract names of the cut parameter
// table (several names may share an id; a lookup by id finds the first
// row) and the script names used in messages.

#include "KavemApi.h"

#include <cstdint>
#include <vector>

class StringArray;

struct CUTTING_PARAMETER_NAME {
    int32_t id;               // 0 ends the table
    const char* name;
    const char* description;  // display text, or null
};

// The cut parameter table: 242 rows and a closing row of id 0.
KAVEM_API extern const CUTTING_PARAMETER_NAME CuttingParameterNames[];
constexpr int CUTTING_PARAMETER_NAME_COUNT = 242;

// Copies the first name of the id with its terminator into the buffer and
// answers 0; answers the name's length + 1 (nothing copied) when the
// capacity is smaller than that, -1 when no row has the id.
KAVEM_API int LookupCuttingParameter(char* buffer, int capacity, int id);

// Appends every name of the id (and its description, an empty text for
// none) to the lists, in table order; either list may be null. Answers
// the number of rows found.
KAVEM_API int CuttingParameterSynonyms(StringArray* names, StringArray* descriptions, int id);

// The units of appraiser files: the degree sign as byte 0xF8 (code page
// 866) and byte 0xB0 (Windows-1251), "." and "%".
struct PARAMETER_UNIT {
    unsigned char unit;
    double factor;
};
constexpr int PARAMETER_UNIT_COUNT = 4;
KAVEM_API extern const PARAMETER_UNIT ParameterUnits[PARAMETER_UNIT_COUNT];

// Build (on the first call) and free (on the matching last call) the
// case-insensitive look-up tables of ParameterIdOf and UnitFactor; a
// loader of appraiser files holds them while it reads. Main thread only.
KAVEM_API void BeginParameterTables();
KAVEM_API void EndParameterTables();

// The id of a parameter word of an appraiser file: "Unknown_<n>" (any
// case) gives n, "OP_<n>" (any case) 0x10000 + n (n 0 when no number
// follows), any other word its id in the name table ignoring case, 0 when
// absent. Always 0 outside Begin/EndParameterTables.
KAVEM_API int ParameterIdOf(const char* word);
// 1 with the factor of a unit character; 0 (factor untouched) for other
// characters and outside Begin/EndParameterTables.
KAVEM_API int UnitFactor(unsigned char unit, double* factor);

// Parameter word modifiers (flags).
enum : int {
    PARAMETER_FLAG_STARRED = 1,  // "*" after the word
};

// Parses the parameter words of an appraiser line, tokens[from] to
// tokens[count - 1]. Each word gets id ParameterIdOf (0 for an unknown
// word, which keeps its place), scale 1 and flags 0, then its modifiers:
// "*" sets PARAMETER_FLAG_STARRED; "(u)" with a unit u makes the scale
// 1 / factor, "(s)" makes it -1 (values are label numbers), any other
// character changes nothing. The degree sign may be one byte (0xF8 or
// 0xB0) or UTF-8 ("(°)" is then four bytes). Modifiers before the first
// word are ignored. The lists that are given are emptied, then get one
// entry per parameter. Answers the number of parameters.
KAVEM_API int ParseParameterList(const char* const* tokens, int count, int from, std::vector<int32_t>* ids,
                                 std::vector<double>* scales, std::vector<int>* flags);

// The script name of a parameter id ("UpAngle" for 3), null for an id
// without one.
KAVEM_API const char* ParameterScriptName(int id);
