#pragma once
// The cutting registry: one process-wide list, in registration order, of
// the cuttings the engine can plan with. Each entry holds the prototype
// cut model registered under its 16-byte cutting identifier
// (DIAMOND_PRICE::cuttingGuid), the names it was registered under, the
// module it came from, a stored diamond made from it with the copy that
// lists show, and per-appraiser replacements. Stored cut models resolve
// their identifiers here.
//
// Main thread; the registry holds no lock.

#include "KavemApi.h"
#include "cutplugins/skeleton/CuttingContract.h"

#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

class DIAMOND_ENTRY;
class DIAMOND_PRICE;
class DIAMOND_STORAGE;
class OBJECT;
class STREAM;

// Registration flags.
enum : int {
    CUTTING_ALIAS = 1,            // skipped by name lookups and listings
    CUTTING_SHARED_ID = 2,        // identifier not unique: skipped by identifier resolution
    CUTTING_ALLOW_DUPLICATE = 4,  // registered even when the identifier is taken
    CUTTING_MAKE_FIGURE = 8,      // a diamond figure of the new cutting is made
};

// The identifier of cuttings described by their geometry alone; several
// registrations may carry it.
KAVEM_API extern const GUID UserCuttingClassGuid;

// One registration; the registry owns the model, the texts, the stored
// diamonds and the replacements.
struct CUTTING_REGISTRATION {
    DIAMOND_PRICE* model;
    char* name;    // may be null
    char* title;   // may be null
    char* module;  // may be null
    int flags;     // the registration flags & 3
    // (key, replacement) pairs; a key is an appraiser object.
    std::vector<std::pair<const void*, CUTTING_REGISTRATION*>>* replacements;
    DIAMOND_STORAGE* storage;  // null when the model gave no clone
    DIAMOND_STORAGE* shown;    // what lists show; none for replacements
};

// Registers the model under its identifier: the model (the registry owns
// it from then on), or null when refused. Without CUTTING_ALLOW_DUPLICATE
// an identifier that is registered already is refused with the message
// line "Diamond (%s) {...} allways register as (%s) from module %s\n"; the
// caller keeps the refused model. The texts are copied. With
// CUTTING_MAKE_FIGURE a figure of the new cutting is added to the scene.
KAVEM_API DIAMOND_PRICE* RegisterCutting(DIAMOND_PRICE* model, const char* name, const char* title,
                                         const char* module, int flags);
// RegisterCutting with flags 0.
KAVEM_API DIAMOND_PRICE* RegisterExternalCutting(DIAMOND_PRICE* model, const char* name, const char* title,
                                                 const char* module);
// Under the model's cutting name as name and title, module "Kavem.exe".
KAVEM_API DIAMOND_PRICE* RegisterBuiltinCutting(DIAMOND_PRICE* model);
// An ALIAS_CUT of the kind for target (owned by the alias) under the
// identifier and the target's name, registered as ("n/a", "n/a",
// "Kavem.exe", CUTTING_ALIAS). Null (target deleted) when refused.
KAVEM_API DIAMOND_PRICE* RegisterCuttingAlias(DIAMOND_PRICE* target, int kind, const GUID& identifier);
// RegisterBuiltinCutting, then the mirror: an alias of the negated kind
// over the model's cloneCutting, under its identifier and name, flags
// CUTTING_ALIAS | CUTTING_ALLOW_DUPLICATE. The model, or null when refused.
KAVEM_API DIAMOND_PRICE* RegisterCuttingWithMirror(DIAMOND_PRICE* model);
// A replacement of the first entry with the model's identifier (and, when
// the model has a name, that name ignoring case), used while key is the
// current parameter appraiser: the replacement's model (the registry's
// cloneCutting of model; the caller keeps model). Null for an unknown
// cutting or a key that has one.
KAVEM_API DIAMOND_PRICE* AddCuttingReplacement(const void* key, DIAMOND_PRICE* model, const char* name,
                                               const char* title);

// The first entry, in registration order, whose flags OR mask equal
// want and that matches every criterion given: identifier (null:
// any), name ignoring case (null: any), cut kind (0: any). Null when none.
// Masks: (-1, -1) every entry, (-2, -2) without CUTTING_ALIAS, (-3, -3)
// without CUTTING_SHARED_ID.
KAVEM_API CUTTING_REGISTRATION* FindRegistryEntry(const GUID* identifier, const char* name, int kind,
                                                  int mask, int want);
// The entry's replacement for the current parameter appraiser, else the
// entry itself (null for null).
KAVEM_API CUTTING_REGISTRATION* ResolveCuttingEntry(CUTTING_REGISTRATION* entry);
// The registered model (not a copy) of the first entry without
// CUTTING_ALIAS with that identifier (the first entry for null); null when
// none. Replacements are ignored.
KAVEM_API DIAMOND_PRICE* FindCuttingModelById(const GUID* identifier);
KAVEM_API int CuttingRegistrySize();
// Entry i in registration order; null outside the registry.
KAVEM_API CUTTING_REGISTRATION* CuttingRegistryEntry(int i);

// The registered model itself (not a copy) of the first entry without
// CUTTING_SHARED_ID whose cut kind is kind (the first such entry for
// kind 0), replacements resolved; null when none.
KAVEM_API DIAMOND_PRICE* FindCuttingByKind(int kind);
// A clone (the caller's) of the model of the first entry without
// CUTTING_ALIAS whose cutting name equals name ignoring case (the first
// entry for null), replacements resolved; null when none.
KAVEM_API DIAMOND_PRICE* FindCuttingByName(const char* name);
// The same from the entry's own model, replacements ignored.
KAVEM_API DIAMOND_PRICE* FindCuttingModelByName(const char* name);
// A new copy (the caller's) of the shown stored diamond of the entry that
// FindCuttingByName would take; a stored diamond of a default Brilliant
// figure when none matches.
KAVEM_API DIAMOND_STORAGE* FindCuttingStorageByName(const char* name);
// FindCuttingStorageByName of the name stored under id + 1
// (SetCuttingIdName); null (the first entry) when id < 0 or none is stored.
KAVEM_API DIAMOND_STORAGE* FindCuttingByIdName(int id);

// Calls fn (stored diamond, user) with the shown stored diamond (else the
// stored diamond) of each resolved entry without CUTTING_ALIAS, stopping
// after the first true; answers the number visited.
using CUTTING_VISITOR = bool (*)(DIAMOND_STORAGE* storage, void* user);
KAVEM_API int ForEachRegisteredCutting(CUTTING_VISITOR fn, void* user);
// Those stored diamonds in groups of one original class identifier
// (first-come order; each of the user-cutting class is a group of its
// own): fn (group, count, user) per group, stopping after the first true;
// answers the number of groups handed out.
using CUTTING_GROUP_VISITOR = bool (*)(DIAMOND_STORAGE** group, int count, void* user);
KAVEM_API int GroupRegisteredCuttings(CUTTING_GROUP_VISITOR fn, void* user);

// A new default registered-class Brilliant (BRILLIANT_CUT2) with its
// geometry (the caller's).
KAVEM_API DIAMOND_PRICE* MakeDefaultBrilliantModel();
// A new default Brilliant object without geometry, not registered.
KAVEM_API DIAMOND_PRICE* NewDefaultBrilliant();
// Stores a copy of the name under id (replacing one stored before).
KAVEM_API void SetCuttingIdName(int id, const char* name);
// The name stored under id; null when none.
KAVEM_API const char* CuttingIdName(int id);
// A new figure linked to the global figure list: of the cutting named
// under id (id > 0; the first cutting when no name is stored), else of
// the default Brilliant. Null when no model could be made.
KAVEM_API DIAMOND_ENTRY* MakeFigureForCutting(int id);
// MakeFigureForCutting (0) showing the first cutting's shown stored
// diamond.
KAVEM_API DIAMOND_ENTRY* MakeFigureOfFirstCutting();
// Applies the registered cut parameters of the figure's cutting to the
// figure's model (values kept, recalculated): 1, else 0.
KAVEM_API int ResetToRegisteredParameters(DIAMOND_ENTRY* figure);
// A figure of the stored diamond (null: the default Brilliant) linked to
// the global figure list, updated, coloured with the next distinct colour
// and named with " %i" of the counter, which it advances. Null when no
// model could be made.
KAVEM_API DIAMOND_ENTRY* MakeFigureFromStorage(DIAMOND_STORAGE* stored);
// The counter of figures made from cuttings (their colour and number).
KAVEM_API int CuttingFigureCount();


// Reads a stored cutting reference: a section-size header, then section 2
// (the identifier, a u32 byte count and that many bytes of the model's
// section data) and section 1 (the identifier, a u32 byte count and the
// model's cut data); newer sections are skipped. The registered model of
// the identifier (aliases included, shared identifiers not) is cloned, the
// clone takes its data through DIAMOND_PRICE::command kinds 2 and 1, each
// within its byte count, and command kind 0 then gives the model to use.
// A new model owned by the caller; null when the identifier is not
// registered ("Cutting '%s' with uid={%s} and original uid={%s} could not
// be loaded.\nSource module '%s' required.\n" as a message line, both
// data blocks skipped) or when the conversion gives none. Short or bad
// input throws the stream error.
KAVEM_API DIAMOND_PRICE* ReadCutting(STREAM& stream);

// Writes a stored cutting reference of the model: a header of five
// sections, then section 5 (a u32 count of form records, none written
// here), 4 (module and cutting name as stream texts; the module of the
// model's registry entry, empty when it is not registered), 3 (the
// model's class identifier), 2 (identifier, u32 size, the model's
// writeSections) and 1 (identifier, u32 size, the model's writeCut). A
// class identifier of zeros is reported ("Write Null Cutting UID.\n") and
// written anyway.
KAVEM_API void WriteCutting(STREAM& stream, DIAMOND_PRICE* model);
// The bytes WriteCutting writes for the model.
KAVEM_API int CuttingRecordSize(STREAM& stream, DIAMOND_PRICE* model);

// Called with its key and a figure after the figure's cut changed.
using CUTTING_LISTENER = void (*)(void* key, OBJECT* figure);
// Adds the listener under key (replacing one stored under it).
KAVEM_API void AddCuttingListener(void* key, CUTTING_LISTENER callback);
// Removes the key's listener; nothing when there is none.
KAVEM_API void RemoveCuttingListener(void* key);
// Calls every listener with the figure when the figure is null or linked to
// the global figure list (FiguresRoot); answers 0.
KAVEM_API int NotifyCuttingListeners(OBJECT* figure);

// Identifier text: "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X"
// (upper case, no braces) into a buffer of at least 37 bytes.
enum : int { CUTTING_ID_TEXT_SIZE = 37 };
template <size_t N>
    requires(N >= CUTTING_ID_TEXT_SIZE)
char* FormatCuttingId(char (&buffer)[N], const GUID& id)
{
    std::snprintf(buffer, N, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", id.data1, id.data2, id.data3,
                  id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6],
                  id.data4[7]);
    return buffer;
}
// The inverse: hexadecimal digits read greedily up to each field's width
// (8, 4, 4, then eight bytes of 2, each byte after an optional '-'), one
// separator skipped after each of the first three fields; a field without
// digits is 0, fields after the end of the text are 0. No braces.
KAVEM_API GUID ParseCuttingId(const char* text);

// A cutting identifier as its 16 stored bytes (u32, u16, u16, 8 bytes,
// little-endian).
KAVEM_API void WriteCuttingGuid(STREAM& stream, const GUID& id);
KAVEM_API GUID ReadCuttingGuid(STREAM& stream);

// The console commands `RemoveCutting` ("[Name | -uid ...]") and
// `CopyCutting` ("[SrcName | -uid ...] DstName UID").
KAVEM_API int RemoveCuttingCommand(int argc, char** argv);
KAVEM_API int CopyCuttingCommand(int argc, char** argv);

// Destroys every entry with its model and the models of removed entries
// (library unload).
KAVEM_API void DestroyAllCuttings();
