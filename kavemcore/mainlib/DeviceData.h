#pragma once
// Key/value blocks of the device description file and the engine's other
// ini-like files, and the scanf-like reading of their values.
//
// A block is a "BeginData" line, data lines and an "EndData" line (both
// words in any case). The key of a data line is its first word as written
// ("Version="); the value is the rest of the line from its second word
// (an opening double quote kept) up to and including the line end.

#include <cstdarg>
#include <cstdio>

class HashTable;
class TextReader;

// Reads a block from file into a new table with case-free text keys,
// owning copies of keys and values (a key alone on its line has no value;
// a later line with the same key replaces the value). table is set to null
// first. The first logical line is consumed in every case. Returns 0 at
// the end of the file or when that line's first word is not "BeginData";
// 1 after "EndData"; 0 when the file ends before "EndData" or a line whose
// first word is "EndDevice" comes first (the table read so far stays in
// table; that line stays in the buffer). buffer and capacity are the caller's line
// buffer, as for ReadLogicalLine; lines, when given, counts the lines read.
int ReadDeviceDataBlock(HashTable*& table, char*& buffer, int& capacity, FILE* file, int* lines = nullptr);

// The same over a reader's lines (readLine, currentLine).
int ReadDeviceDataBlockFromReader(HashTable*& table, TextReader& reader);

// Writes the block: indent "BeginData", then per entry indent, two blanks,
// the key, a blank and the value (a key alone without the blank), then
// indent "EndData", each line ending in "\n". Entries come sorted by key.
// The addresses HWData_Interface adds (the "__..._Interface" keys) are
// left out. Nothing without a table or writer.
typedef int (*DEVICE_DATA_WRITER)(void* target, const char* text);
void WriteDeviceDataBlock(const HashTable* table, const char* indent, DEVICE_DATA_WRITER writeText, void* target);
void WriteDeviceDataBlock(const HashTable* table, const char* indent, FILE* file);

// Frees every key and value, then the table; sets the holder to null.
// A null table is accepted.
void FreeDeviceDataTable(HashTable*& table);

// ScanValueText on the value of key (found without regard to case); -1
// when the table, the key or its value is missing.
int ScanTableValue(const HashTable* table, const char* key, const char* format, ...);

// The value under key (found without regard to case): its length, the
// value copied into buffer when one is given; -2 when the length is not
// below capacity (buffer untouched); -1 without table, key or value.
int GetTableText(char* buffer, int capacity, const HashTable* table, const char* key);

// Only the format "s" (any case): the value under key (added, as an owned
// copy, when missing) becomes text followed by "\n". 1; -1 for another
// format or a null table.
int SetTableText(HashTable* table, const char* key, const char* format, const char* text);

// Fills the arguments from the words of text in the order of the
// conversions in format, one word per conversion, until the words run out:
//   %d %i (any case)    int*: decimal (blanks, sign, blanks, digits); a word
//                       without digits leaves the int unchanged
//   %e %f %g (any case) double*: sign, digits, fraction, no exponent; a word
//                       without digits gives 0.0
//   %x %X               int*: the first 8 characters as hexadecimal digits,
//                       other characters counting as 0
//   %s                  int capacity, char* buffer: the word; a word that
//                       does not fit (length >= capacity) is refused: the
//                       buffer stays unchanged and the scan stops there
//   %t                  int capacity n, char* buffer: the whole raw text
//                       cut to n - 1 bytes; uses no word
//   %af (any case)      double* array, int* count (may be null), int max:
//                       up to max words as doubles, count gets how many
// Other characters after '%' are skipped and take no argument. Returns the
// number of words used.
int ScanValueText(const char* text, const char* format, ...);
int ScanValueTextV(const char* text, const char* format, va_list args);
