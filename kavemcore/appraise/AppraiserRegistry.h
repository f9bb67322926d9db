#pragma once
// The process-wide registries of loaded appraisers, each with its current
// entry: diamond appraisers (the current one prices every diamond),
// parameter appraisers (with the current and the optimisation appraiser)
// and symmetry appraisers. Used from the main thread only.
//
// Name lookups skip leading blanks of the wanted text and of each name,
// count the characters that match from the start (case-sensitive) and
// answer the entry with the largest count, the first on ties; a count of 0
// never matches, so a prefix selects an appraiser.

#include "KavemApi.h"

class DiamondAppraiser;
class GradingObject;

// Called with its argument when a registry lets go of an entry.
typedef void (*APPRAISER_RELEASE)(void* argument);

// --- Diamond appraisers. Registration and removal happen in the
// appraiser's constructor and destructor.

KAVEM_API int DiamondAppraiserCount();
// Null when the index is negative or not below the count.
KAVEM_API DiamondAppraiser* DiamondAppraiserAt(int index);
// Its index; 0 when it is not in the list.
KAVEM_API int IndexOfDiamondAppraiser(const DiamondAppraiser* appraiser);
// Makes the entry at index current when it exists and answers it; null
// leaves the current one unchanged.
KAVEM_API DiamondAppraiser* SelectDiamondAppraiser(int index);
KAVEM_API DiamondAppraiser* CurrentDiamondAppraiser();
KAVEM_API DiamondAppraiser* FindDiamondAppraiser(const char* text);
// Deletes every diamond appraiser, the current one first while there is
// one, and frees the list.
KAVEM_API void DestroyAllDiamondAppraisers();

// Inside the DiamondAppraiser constructor and destructor.
KAVEM_API void RegisterDiamondAppraiser(DiamondAppraiser* appraiser);
KAVEM_API void DeregisterDiamondAppraiser(DiamondAppraiser* appraiser);

// --- Parameter appraisers. The registry owns its entries, not the
// appraisers.

// Appends an entry; the appraiser becomes the current parameter appraiser
// and the optimisation appraiser where either is unset. Answers its index.
KAVEM_API int AddParameterAppraiser(GradingObject* appraiser, APPRAISER_RELEASE release, void* argument);
// Removes every entry of the appraiser, calling each release callback;
// a current or optimisation appraiser removed gives way to the first
// remaining entry (null when none).
KAVEM_API void RemoveParameterAppraiser(GradingObject* appraiser);
KAVEM_API int ParameterAppraiserCount();
KAVEM_API GradingObject* ParameterAppraiserAt(int index);
// -1 when absent.
KAVEM_API int IndexOfParameterAppraiser(const GradingObject* appraiser);
// Index of the current parameter appraiser, -1 when none.
KAVEM_API int CurrentParameterAppraiserIndex();
KAVEM_API GradingObject* CurrentParameterAppraiser();
// No check that the appraiser is registered.
KAVEM_API void SetCurrentParameterAppraiser(GradingObject* appraiser);
KAVEM_API GradingObject* OptimizationAppraiser();
KAVEM_API void SetOptimizationAppraiserValue(GradingObject* appraiser);
KAVEM_API GradingObject* FindParameterAppraiser(const char* text);
// Calls every release callback and empties the list; no current or
// optimisation appraiser remains.
KAVEM_API void DestroyAllParameterAppraisers();

// --- Symmetry appraisers.

// Appends an entry; it becomes current when none is. Answers its index.
KAVEM_API int AddSymmetryAppraiser(GradingObject* appraiser, APPRAISER_RELEASE release, void* argument);
// Removes the first entry of the appraiser, calling its release callback;
// a current one removed gives way to the first remaining entry (or null).
KAVEM_API void RemoveSymmetryAppraiser(GradingObject* appraiser);
KAVEM_API GradingObject* SymmetryAppraiserAt(int index);
KAVEM_API GradingObject* FindSymmetryAppraiser(const char* text);
KAVEM_API int SymmetryAppraiserCount();
KAVEM_API GradingObject* CurrentSymmetryAppraiser();
KAVEM_API void SetCurrentSymmetryAppraiser(GradingObject* appraiser);
// Calls every release callback and empties the list.
KAVEM_API void DestroyAllSymmetryAppraisers();

// --- Holds. While an appraiser is held, the release callbacks of its
// removed entries wait; the end of the last hold calls them. Both are safe
// from any thread.
KAVEM_API void HoldAppraiser(const GradingObject* appraiser);
KAVEM_API void EndAppraiserHold(const GradingObject* appraiser);

// The appraiser selection commands; a name that matches no loaded
// appraiser changes nothing and is told in one line.
// `SetPriceList`: the matching diamond appraiser becomes current; a price
// list of exactly that name the installed hook knows (the crystal price
// lists `loadPriceList` loads) comes before an appraiser whose name only
// begins like it.
KAVEM_API int SetPriceListCommand(int argc, char** argv);
// Takes the named price list that is no diamond appraiser; true when
// there was one.
using NAMED_PRICE_LIST_HOOK = bool (*)(const char* name);
KAVEM_API void InstallNamedPriceListHook(NAMED_PRICE_LIST_HOOK hook);
// `SetParsAppraiser`: the matching parameter appraiser becomes the
// current parameter appraiser and the optimisation appraiser.
KAVEM_API int SetParsAppraiserCommand(int argc, char** argv);
// `SetOptimizationAppraiser`: only the optimisation appraiser.
KAVEM_API int SetOptimizationAppraiserCommand(int argc, char** argv);
