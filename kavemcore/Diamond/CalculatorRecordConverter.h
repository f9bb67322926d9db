#pragma once
// The payload converter of calculator-compatible records: the cut model
// after each record's prefix, in three forms.
//
// Payload layouts (little-endian):
// - by identifier, chosen by the cut's kind (sign ignored):
//   kind 0, the generic parameter block (flags 1): u32 n1, the n1 bytes of
//   the model's writeCut, u32 n2, the n2 bytes of its writeSections; read
//   only when flags & 3 is 1;
//   kind 268, the parameter block: a section-size header of 3 sections
//   (sizes 8 + value table + 80, 32, 0), parameters 79, 80, 82, 81, then
//   37, 3, 4, 10, 40, 7, 1 - p18, p41 stored (ConvertNewCrownParameter),
//   2 log2((p42 + 1) / hypot(1, p10)) + 1, p1, then a header of 1 section
//   and the "APD1" value table. Fewer sections read as older blocks: 2
//   converts p41 by the old rule, 1 lacks 79-82. A Brilliant payload of
//   our earlier form (13 block entries and D, no header) still reads;
//   kinds 273-276: the cut's own conversion (command 4 writes, 3 reads);
//   273, 274 and 275 are written under replacement identifiers, which
//   read back through the registered cut of their kind;
// - by kind code: 257, 258, 260-264, 266 and 271 the cut's own record
//   (writeCut, read back by the registered cut of that kind), 267 its
//   conversion (command 6 writes, 5 reads); 416, the user diamond: "CUT1",
//   u32 0, the "POL1" record of its polyhedron, f64 1.0, "APD1", u32 0;
// - 3D form: the "POL1" record of the model's polyhedron.
// Readers take at most the bytes their stream holds and throw the stream
// error on short or bad input; a model is handed out only when read whole.

#include "KavemApi.h"
#include "cutplugins/skeleton/CuttingContract.h"

#include <string>

class DIAMOND_PRICE;
class POLYHEDRON;
class STREAM;
class USERDIAMOND;

enum : int { USER_DIAMOND_KIND_CODE = 416 };

class KAVEM_API CALCULATOR_RECORD_CONVERTER {
public:
    // The clone of the cutting registered (aliases skipped) under the
    // identifier, which reads the payload, recalculated; null for an
    // unknown identifier, a kind this converter does not write, or a
    // kind-0 payload whose flags & 3 is not 1.
    DIAMOND_PRICE* readCutById(const GUID& identifier, uint32_t flags, const char* name, STREAM& stream);
    // Kinds 0 (not user cuts), 268 and 273-276.
    bool describeCutById(DIAMOND_PRICE* model, GUID* identifier, uint32_t* flags, std::string* name);
    void writeCutById(STREAM& stream, DIAMOND_PRICE* model);
    // Code 416: the user cut of the stored polyhedron (the price data after
    // it is passed over), null when the payload does not read; the codes
    // of cuts stored by kind: the registered cut of that kind (else of the
    // negated kind) reading its record, recalculated; null for other codes.
    DIAMOND_PRICE* readCutByKind(uint32_t code, uint32_t flags, STREAM& stream);
    // The user diamond, and an imported cut over one: 416; the cuts stored
    // by kind: their kind; flags 1.
    bool describeCutByKind(DIAMOND_PRICE* model, uint32_t* code, uint32_t* flags);
    void writeCutByKind(STREAM& stream, DIAMOND_PRICE* model);
    // The user cut of a 3D form; null when it does not read.
    DIAMOND_PRICE* readForm(STREAM& stream);
    bool canWriteForm(DIAMOND_PRICE* model) { return model != nullptr; }
    void writeForm(STREAM& stream, DIAMOND_PRICE* model);
    // The stored polyhedron (the caller's); null when it does not read.
    POLYHEDRON* readPolyhedron(STREAM& stream);
    // Consumes the polyhedron: an imported cut over a user diamond set from
    // it (adjustable when its bones are all convex, placement kept), named
    // by id and name when given (the user-cutting class and "Imported"
    // otherwise); null for null or a polyhedron the user diamond refuses.
    DIAMOND_PRICE* formToModel(POLYHEDRON* polyhedron, const GUID* id = nullptr, const char* name = nullptr);
    // The user diamond set from the polyhedron as formToModel sets it (the
    // caller's); null when refused.
    static USERDIAMOND* userDiamondOfForm(POLYHEDRON& polyhedron);
};
