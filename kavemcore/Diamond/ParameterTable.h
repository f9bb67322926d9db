#pragma once
// The vocabulary of diamond parameter ids: labels, long names and display
// formats, the labels of ids that set one quantity while keeping another,
// the mark lists of panel rows, the naming of ids in messages and the list
// of the ids a model supports.
//
// Ids: 1-4095 the engine's parameters, 4096-5095 a cut plug-in's own
// (4106-4145 with generic labels), 5097 and 5098 mark-list markers,
// 5100-5106 list structure markers, 65537-65635 optimiser parameters.
// Stored values are fractions for percentages, radians for angles and
// millimetres for lengths.

#include "KavemApi.h"
#include "cutplugins/skeleton/CuttingContract.h"

#include <cstdint>
#include <string>

class DIAMOND_PRICE;

// Ends the fixed id lists (preferred and variant-setter ids).
constexpr int PARAMETER_LIST_END = 4096;
// Mark lists: the row's own parameter, and the end of a list.
constexpr int MARK_LIST_OWN = 5097;
constexpr int MARK_LIST_END = 5098;
constexpr int OPTIMISER_PARAMETER_FIRST = 65537;
constexpr int OPTIMISER_PARAMETER_LAST = 65635;

// Built-in format codes.
enum : int {
    PARAMETER_FORMAT_PERCENT = -2,
    PARAMETER_FORMAT_ANGLE = -3,
    PARAMETER_FORMAT_LENGTH = -4,
    PARAMETER_FORMAT_NUMBER = -5,
    PARAMETER_FORMAT_MAIN_ANGLE = -6,      // angle with the alternative label font
    PARAMETER_FORMAT_SIGNED_FRACTION = -7,  // percentage within -0.99999 .. 0.99999
    PARAMETER_FORMAT_POSITIVE_FRACTION = -8,  // percentage from 0.00001
};

// One row of the parameter table and of the set-variant table.
struct DIAMOND_PARAMETER {
    int32_t id;             // 0 ends the table
    const char* shortName;  // never null
    const char* longName;   // or null
    intptr_t format;        // a format code, or the address of a CuttingParameterFormat
};

// Flags of a CuttingParameterFormat.
enum : uint32_t {
    FORMAT_TYPE_VALID = 1,
    FORMAT_LABEL_FONT_VALID = 2,
    FORMAT_DIGITS_VALID = 4,
    FORMAT_MINIMUM_VALID = 8,
    FORMAT_MAXIMUM_VALID = 16,
};

// Value types of a format.
enum : uint32_t {
    FORMAT_TYPE_PERCENT = 1,
    FORMAT_TYPE_ANGLE = 2,
    FORMAT_TYPE_LENGTH = 3,
    FORMAT_TYPE_NUMBER = 0,  // any other value is a plain number too
};

constexpr uint32_t ALTERNATIVE_LABEL_FONT = 6;

// The record behind a format code; a model or plug-in may point to one of
// its own.
struct CuttingParameterFormat {
    uint32_t flags;
    uint32_t type;
    uint32_t labelFont;
    uint32_t digits;  // decimals shown; 2 when the flag is clear
    double minimum;   // lowest stored value accepted
    double maximum;   // highest stored value accepted
};
static_assert(sizeof(CuttingParameterFormat) == 32);

// Bytes a parameter formatter writes at most, the terminator included.
constexpr int PARAMETER_TEXT_SIZE = 40;

// Formatters take the displayed value (stored value x display factor).
typedef void (*PARAMETER_FORMATTER)(char* out, double value, int digits);
typedef int (*PARAMETER_PARSER)(double* out, const char* text);

// What governs a displayed value.
struct PARAMETER_DISPLAY {
    const CuttingParameterFormat* record;
    uint32_t type;  // FORMAT_TYPE_PERCENT, _ANGLE, _LENGTH or _NUMBER
    double factor;  // stored -> displayed
    PARAMETER_FORMATTER format;
    PARAMETER_PARSER parse;
    int digits;
    bool hasMinimum;
    double minimum;
    bool hasMaximum;
    double maximum;
    bool alternativeLabelFont;
};

// The parameter table (123 rows) and the set-variant table (8 rows), each
// closed by a row of id 0.
KAVEM_API extern const DIAMOND_PARAMETER DiamondParameters[];
KAVEM_API extern const DIAMOND_PARAMETER DiamondParameterVariants[];
// The built-in records of the codes -2 to -8; null for any other code.
KAVEM_API const CuttingParameterFormat* BuiltInParameterFormat(int code);
// The preferred order of ListModelParameters and the variant-setter ids it
// can leave out, each ended by PARAMETER_LIST_END.
KAVEM_API extern const int PreferredParameterIds[];
KAVEM_API extern const int VariantSetterIds[];

// Fills the description of the id from the parameter table: {id, name,
// format, -1}, the name short or (when there is one) long; {id, null, -1,
// -1} for an id not in the table. Answers out.
KAVEM_API CuttingParameterInfo* LookupDiamondParameter(CuttingParameterInfo* out, int id, bool longName);
// The label of a set id: the set-variant table first, then the parameter
// table; the long name, else the short one; null when neither has the id.
KAVEM_API const char* ParameterVariantLabel(int id);
// When list holds -1, sets it to the address of the id's mark list (ids
// ended by MARK_LIST_END); any other value is left alone.
KAVEM_API void ParameterMarkList(intptr_t& list, int id);
// The record governing a value: 0 and -1 take the id's row format (-2 for
// an id not in the table), -2 to -8 the built-in records, any other value
// is the address of a record of the model's own.
KAVEM_API PARAMETER_DISPLAY ResolveParameterFormat(intptr_t format, int id);

// "%.*f%%" of the displayed value + 0.000001, in the C locale; "***%" when
// the text would pass PARAMETER_TEXT_SIZE.
KAVEM_API void FormatPercentValue(char* out, double value, int digits);
// FormatNumber followed by "mm".
KAVEM_API void FormatLengthValue(char* out, double value, int digits);
// FormatNumber followed by the degree sign.
KAVEM_API void FormatAngleValue(char* out, double value, int digits);
// The same of the value rounded half away from zero to the digits (the
// angle rows of the diamond panel): 89.427 with 2 digits gives "89.43".
KAVEM_API void FormatRoundedAngleValue(char* out, double value, int digits);

// A parameter's name for messages: its first contract name when it fits;
// else, with more than 10 bytes of room, "OP_%i" (id - 65536) for
// optimiser ids and "p_%i" for the others; else the empty text. Nothing is
// written for a size of 0 or less.
KAVEM_API void FormatParameterName(char* out, int size, int id);
// FormatParameterName with a buffer of that size, as a string.
KAVEM_API std::string ParameterNameText(int id, int size);
// Every contract name of the id (else the one of FormatParameterName's
// second step) joined by " - ", names that do not fit the room left
// skipped; always terminated when size > 0.
KAVEM_API void FormatParameterNames(char* out, int size, int id);
// The ids the model supports, at most capacity: the model's own list
// (query kind 11) when it answers one, else the ids whose value it gives,
// the preferred ones first, then 1-4095 (without the variant setters when
// leaveOutVariants), then 4096-5095. Answers their number.
KAVEM_API int ListModelParameters(int* out, int capacity, DIAMOND_PRICE* model, bool leaveOutVariants);
// True when the id occurs in the list ended by PARAMETER_LIST_END.
KAVEM_API bool IdListContains(const int* list, int id);
