#pragma once
// The cutting registry: one process-wide list, in registration order, of
// the cuttings the engine can plan with. Each entry holds the prototype
// cut model registered under its 16-byte cutting identifier
// (DIAMOND_PRICE::cuttingGuid), the names it was registered under and the
// module it came from. Stored cut models resolve their identifiers here.
//
// Main thread; the registry holds no lock.

#include "KavemApi.h"
#include "cutplugins/skeleton/CuttingContract.h"

class DIAMOND_PRICE;
class OBJECT;
class STREAM;

// Registration flags.
enum : int {
    CUTTING_ALIAS = 1,            // skipped by name lookups and listings
    CUTTING_SHARED_ID = 2,        // identifier not unique: skipped by identifier resolution
    CUTTING_ALLOW_DUPLICATE = 4,  // registered even when the identifier is taken
    CUTTING_MAKE_FIGURE = 8,
};

// One registration; the registry owns the model and the texts.
struct CUTTING_REGISTRATION {
    DIAMOND_PRICE* model;
    char* name;    // may be null
    char* title;   // may be null
    char* module;  // may be null
    int flags;     // the registration flags & 3
};

// Registers the model under its identifier: the model (the registry owns
// it from then on), or null when refused. Without CUTTING_ALLOW_DUPLICATE
// an identifier that is registered already is refused with the message
// line "Diamond (%s) {...} allways register as (%s) from module %s\n"; the
// caller keeps the refused model. The texts are copied.
KAVEM_API DIAMOND_PRICE* RegisterCutting(DIAMOND_PRICE* model, const char* name, const char* title,
                                         const char* module, int flags);
// RegisterCutting with flags 0.
KAVEM_API DIAMOND_PRICE* RegisterExternalCutting(DIAMOND_PRICE* model, const char* name, const char* title,
                                                 const char* module);

// The first entry, in registration order, whose flags OR mask equal
// want and that matches every criterion given: identifier (null:
// any), name ignoring case (null: any), cut kind (0: any). Null when none.
// Masks: (-1, -1) every entry, (-2, -2) without CUTTING_ALIAS, (-3, -3)
// without CUTTING_SHARED_ID.
KAVEM_API CUTTING_REGISTRATION* FindRegistryEntry(const GUID* identifier, const char* name, int kind,
                                                  int mask, int want);
// The registered model (not a copy) of the first entry without
// CUTTING_ALIAS with that identifier (the first entry for null); null when
// none.
KAVEM_API DIAMOND_PRICE* FindCuttingModelById(const GUID* identifier);
KAVEM_API int CuttingRegistrySize();

// The registered model itself (not a copy) of the first entry without
// CUTTING_SHARED_ID whose cut kind is kind (the first such entry for
// kind 0); null when none.
KAVEM_API DIAMOND_PRICE* FindCuttingByKind(int kind);
// A clone (the caller's) of the model of the first entry without
// CUTTING_ALIAS whose cutting name equals name ignoring case (the first
// entry for null); null when none.
KAVEM_API DIAMOND_PRICE* FindCuttingByName(const char* name);
// The same from the entry's own model, replacements ignored.
KAVEM_API DIAMOND_PRICE* FindCuttingModelByName(const char* name);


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

// A new default registered-class Brilliant (BRILLIANT_CUT2) with its
// geometry (the caller's).
KAVEM_API DIAMOND_PRICE* MakeDefaultBrilliantModel();

// Called with its key and a figure after the figure's cut changed.
using CUTTING_LISTENER = void (*)(void* key, OBJECT* figure);
// Adds the listener under key (replacing one stored under it).
KAVEM_API void AddCuttingListener(void* key, CUTTING_LISTENER callback);
// Removes the key's listener; nothing when there is none.
KAVEM_API void RemoveCuttingListener(void* key);
// Calls every listener with the figure when the figure is null or linked to
// the global figure list (FiguresRoot); answers 0.
KAVEM_API int NotifyCuttingListeners(OBJECT* figure);

// Writes the identifier as "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X"
// (no braces) into buffer (at least 37 bytes) and returns buffer.
KAVEM_API char* FormatCuttingId(char* buffer, const GUID& identifier);

// Destroys every entry with its model (library unload).
KAVEM_API void DestroyAllCuttings();
