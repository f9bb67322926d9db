#pragma once
// The names of the price list files that the price panels offer, read from
// the price settings file ("PRICE.INI" at engine start-up): the diamond
// price lists ("DiamondPriceList=" lines) with the current one, and the
// crystal price lists ("CrystalPriceList=" lines).
//
// A settings file is read in pieces of at most 79 characters, each piece
// taken as a line: a line that begins with the key (compared without case)
// gives the text after the key, without its line end. Main thread only.

#include "KavemApi.h"

// Replaces the diamond price list names with those of the file, in file
// order; "PRICE.TXT" alone when the file is missing or names none.
KAVEM_API void LoadPriceListNames(const char* path);
KAVEM_API int PriceListCount();
// The name numbered from 1; null outside 1..count.
KAVEM_API const char* PriceListName(int number);
// Makes the list with that number current. When its name equals the
// current name (without case) only the number changes.
KAVEM_API void SelectPriceList(int number);
KAVEM_API int CurrentPriceListNumber();
// The current name; empty before the first selection or for a number
// outside the list.
KAVEM_API const char* CurrentPriceListName();

// Once per process: the crystal price list files of the settings file;
// "TABLE.TXT" alone when it names none. Later calls change nothing.
KAVEM_API void LoadCrystalPriceListNames(const char* path);
// The file numbered from 1; null past the end.
KAVEM_API const char* CrystalPriceListFile(int number);
