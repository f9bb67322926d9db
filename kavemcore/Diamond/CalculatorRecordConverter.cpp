/*
 * Turns a cut model into the payload bytes that follow a calculator record's prefix, and builds a
 * model back from them. A cut travels by identifier, by kind code or as a bare polyhedron. For the
 * first two a describe method decides whether the form applies and a write method emits it, so
 * describing has to come first. The readers either clone a registered cutting and let the clone
 * take in the stream, or wrap a stored polyhedron in a user diamond. The converter keeps nothing
 * between calls.
 */
#include "Diamond/CalculatorRecordConverter.h"

#include "glue_vc/ScopeGuards.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/CrownParameter.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/ImportedCut.h"
#include "document/RecordInput.h"
#include "document/SectionHeaderWord.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// A user diamond, or an imported cut whose prototype is one.
bool IsUserCut(DIAMOND_PRICE* model)
{
    // The parameter is a copy of the caller's pointer, so the caller still holds the imported cut
    // itself. A null model or a null prototype answers false, since dynamic_cast of null gives
    // null.
    if (auto* imported = dynamic_cast<IMPORTED_CUT*>(model)) {
        model = imported->prototype();
    }
    return dynamic_cast<USERDIAMOND*>(model) != nullptr;
}

// The bytes of the Brilliant payload our first writers made: block
// entries 0-12 (entry 7 stored), then D, without a section header.
constexpr int kEarlierBrilliantBytes = (BRILLIANT2_STORED_COUNT + 1) * 8;

// The section word of a parameter block; an earlier Brilliant payload
// begins with a double instead.
bool IsParameterBlockWord(uint32_t word)
{
    // The second test asks for a zero top byte: 0x00020001 passes it, 0x01000000 does not.
    return IsSectionHeaderWord(word) && (word >> 16) < 0x100;
}

// The identifiers under which kinds 273, 274 and 275 are written.
constexpr uint32_t kReplacementWords[3][4] = {
    {0xC51AD814, 0x4D029719, 0x35030DA5, 0x8C9FAFFD},
    {0x25DD8095, 0x4FC15002, 0xAEE1A7BC, 0x7F51B301},
    {0x8EFEFBA8, 0x4E06FF69, 0x5256FC93, 0x6C6FCF87},
};
// Row i of the table belongs to kind 273 + i. ReplacedKindOf and describeCutById both count on
// that, so rows and kinds must stay in step.
constexpr int kFirstReplacedKind = 273;

// Spreads four words over the identifier's fields, low half first: a second word of 0x11223344
// gives data2 = 0x3344 and data3 = 0x1122. The last two words go byte by byte from the low end, so
// the result does not depend on the machine's byte order.
GUID GuidOfWords(const uint32_t (&w)[4])
{
    GUID id{};
    id.data1 = w[0];
    id.data2 = static_cast<uint16_t>(w[1]);
    id.data3 = static_cast<uint16_t>(w[1] >> 16);
    for (int i = 0; i < 4; ++i) {
        id.data4[i] = static_cast<uint8_t>(w[2] >> (8 * i));
        id.data4[4 + i] = static_cast<uint8_t>(w[3] >> (8 * i));
    }
    return id;
}

// The kind written under a replacement identifier; 0 for another one.
int ReplacedKindOf(const GUID& id)
{
    for (int i = 0; i < 3; ++i) {
        if (GuidOfWords(kReplacementWords[i]) == id) {
            return kFirstReplacedKind + i;
        }
    }
    return 0;
}

// Answers 0 for a parameter the model does not supply, so WriteParameterBlock can emit a fixed
// sequence of fields.
double ParameterOr0(DIAMOND_PRICE& model, int id)
{
    double v = 0;
    return model.getValueById(id, &v) ? v : 0.0;
}

void SetParameter(DIAMOND_PRICE& model, int id, double v)
{
    model.setValueById(id, &v);
}

// The parameter block of kind 268 as the registry's older parametric cut
// reads it. Sections: 1 the cut (37, 3, 4, 10, 40, 7, 18, 41, 42, 1, then
// the value table under a header of its own), 2 parameters 79-82; a block
// of three sections is of the new form.
void ReadParameterBlock(RECORD_INPUT& in, uint32_t word, DIAMOND_PRICE& model)
{
    int known = 0;
    // The word has already left the stream, so the size header is completed from it. The number of
    // sections stored then steers the code below.
    const int stored = ReadSectionSizesAfterWord(in, word, 2, &known);
    const bool newForm = stored > 2;
    if (stored > 1) {
        // Section 2 lies in front of section 1, and 82 comes before 81. WriteParameterBlock emits
        // the same order, so the two lists have to change together.
        for (int id : {79, 80, 82, 81}) {
            SetParameter(model, id, in.f64());
        }
    }
    // With no section stored the clone keeps the values of the registered cutting.
    if (stored < 1) {
        return;
    }
    for (int id : {37, 3, 4, 10, 40, 7}) {
        SetParameter(model, id, in.f64());
    }
    SetParameter(model, 18, 1 - in.f64());
    const double y = in.f64();
    // Parameter 7 must be set by now, as the conversion takes it back from the model.
    SetParameter(model, 41, ConvertOldCrownParameter(y, ParameterOr0(model, 7), newForm));
    const double z = in.f64();
    // Undoes the logarithm of WriteParameterBlock and needs parameter 10, set above. With p10 = 0
    // and z = 3 it gives 1 * 2^1 - 1 = 1; writing that 1 gives 2 * log2(2) + 1 = 3 again.
    SetParameter(model, 42, std::hypot(1.0, ParameterOr0(model, 10)) * std::pow(2.0, 0.5 * z - 0.5) - 1);
    SetParameter(model, DIAMOND_PARAMETER_SIZE, in.f64());
    int tables = 0;
    in.readSectionSizes(tables, 1);
    if (tables == 1) {
        model.readValueTable(in);
    }
}

void WriteParameterBlock(STREAM& stream, DIAMOND_PRICE& model)
{
    const int table = model.valueTableSize();
    // Section 1 holds ten doubles, 80 bytes, plus the value table and that table's own header;
    // section 2 holds four doubles, 32 bytes. The empty third section brings the count to 3, which
    // the reader takes as the new form.
    const int sizes[3] = {STREAM::sectionSizesLength(1) + table + 80, 32, 0};
    stream.writeSectionSizes(3, sizes);
    for (int id : {79, 80, 82, 81, 37, 3, 4, 10, 40, 7}) {
        WriteF64(stream, ParameterOr0(model, id));
    }
    const double p7 = ParameterOr0(model, 7);
    const double p10 = ParameterOr0(model, 10);
    WriteF64(stream, 1 - ParameterOr0(model, 18));
    WriteF64(stream, ConvertNewCrownParameter(ParameterOr0(model, 41), p7));
    WriteF64(stream, 2 * std::log2((ParameterOr0(model, 42) + 1) / std::hypot(1.0, p10)) + 1);
    WriteF64(stream, ParameterOr0(model, DIAMOND_PARAMETER_SIZE));
    stream.writeSectionSizes(1, &table);
    model.writeValueTable(stream);
}

// The earlier Brilliant payload, its first word already read.
void ReadEarlierBrilliant(RECORD_INPUT& in, uint32_t word, BRILLIANT_CUT2& brilliant)
{
    // The word used to tell the two layouts apart is the low half of the first double, so it goes
    // back in front of the other 108 of the 112 bytes.
    unsigned char bytes[kEarlierBrilliantBytes];
    StoreLE32(bytes, word);
    in.read(bytes + 4, kEarlierBrilliantBytes - 4);
    double stored[BRILLIANT2_STORED_COUNT];
    for (int i = 0; i < BRILLIANT2_STORED_COUNT; ++i) {
        stored[i] = LoadLEDouble(bytes + 8 * i);
    }
    const double D = LoadLEDouble(bytes + 8 * BRILLIANT2_STORED_COUNT);
    // The star entry is converted with the table entry of the same payload, before both are copied
    // into the block.
    stored[BRILLIANT2_STAR] = LoadedSquareTable(stored[BRILLIANT2_STAR], stored[BRILLIANT2_TABLE], true);
    std::memcpy(brilliant.block(), stored, sizeof stored);
    brilliant.setValueById(DIAMOND_PARAMETER_SIZE, &D);
}

// The generic parameter block of a kind-0 cutting: its cut record and its
// sections, each after its u32 size. The model each command answers
// becomes the model.
DIAMOND_PRICE* ReadGenericBlock(RECORD_INPUT& in, DIAMOND_PRICE* model)
{
    DIAMOND_PRICE* current = model;
    {
        // The guard captures current by reference, so once a command has answered another model,
        // that one is deleted on a throw.
        const OnThrow undoOnThrow([&] { delete current; });
        for (int kind : {1, 2}) {
            const uint32_t size = in.count(1);
            RECORD_INPUT part(in, size);
            if (current) {
                current = current->command(kind, &part, static_cast<int>(size));
            }
            // A command may leave bytes of its part unread; skipping them puts the input at the
            // next size. A null model skips its parts too.
            part.skipRest();
        }
    }
    return current ? current->command(0, nullptr, 0) : nullptr;
}

void WriteGenericBlock(STREAM& stream, DIAMOND_PRICE& model)
{
    // Each size goes out ahead of its bytes, because ReadGenericBlock cuts its parts by it.
    WriteU32(stream, static_cast<uint32_t>(model.getCutSize(stream)));
    model.writeCut(stream);
    WriteU32(stream, static_cast<uint32_t>(model.sectionsSize(stream)));
    model.writeSections(stream);
}

// The sign is dropped here, which is why lookups by kind try the code and then its negative.
int KindOf(DIAMOND_PRICE& model)
{
    return std::abs(model.cutKind());
}

bool ConvertsItself(int kind)
{
    // 276 converts itself like the others but has no replacement row, so it is written under its
    // own identifier.
    return kind >= 273 && kind <= 276;
}

// The model a conversion command answers; when it answers another one,
// that takes the model's place (the command disposes of its own).
std::unique_ptr<DIAMOND_PRICE> Converted(std::unique_ptr<DIAMOND_PRICE> model, int code, STREAM& in)
{
    DIAMOND_PRICE* converted = model->command(code, &in, 0);
    if (converted != model.get()) {
        // The command has already disposed of the old model, so it is let go before reset, which
        // would otherwise delete it a second time. A null answer gives a null result, which the
        // callers test.
        model.release();
        model.reset(converted);
    }
    return model;
}

// The cuts stored by kind code: their own cut record, except the kind
// that converts itself.
constexpr int kConvertedByKind = 267;

// Reading and describing share this list, so a kind that can be described is also accepted when
// read.
bool StoredByKind(int kind)
{
    switch (kind) {
    case 257:
    case 258:
    case 260:
    case 261:
    case 262:
    case 263:
    case 264:
    case 266:
    case 267:
    case 271:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Finds the registered cutting, clones it and lets the clone's kind choose the payload layout. The
// registry's own model is never filled. Outside kind 0 the unique_ptr frees the clone on an early
// return or a stream error.
DIAMOND_PRICE* CALCULATOR_RECORD_CONVERTER::readCutById(const GUID& identifier, uint32_t flags, const char*,
                                                        STREAM& stream)
{
    DIAMOND_PRICE* registered = FindCuttingModelById(&identifier);
    if (!registered) {
        // A replacement identifier names its cut by kind.
        if (const int kind = ReplacedKindOf(identifier)) {
            registered = FindCuttingByKind(kind);
            registered = registered ? registered : FindCuttingByKind(-kind);
        }
    }
    if (!registered) {
        return nullptr;
    }
    std::unique_ptr<DIAMOND_PRICE> model(registered->cloneSelf());
    if (!model) {
        return nullptr;
    }
    RECORD_INPUT in(stream);
    const int kind = KindOf(*model);
    if (kind == 0) {
        // Only the two low bits count: flags 1 and 5 pass, 0, 2 and 3 do not.
        if ((flags & 3) != 1) {
            return nullptr;
        }
        // Ownership passes to ReadGenericBlock, whose answer may be another model or null.
        DIAMOND_PRICE* read = ReadGenericBlock(in, model.release());
        if (read) {
            read->recalculate();
        }
        return read;
    }
    if (kind == 268) {
        // This word settles the layout. The earlier payload is accepted only when the clone really
        // is a BRILLIANT_CUT2, as its block is overwritten directly.
        const uint32_t word = in.u32();
        auto* brilliant = dynamic_cast<BRILLIANT_CUT2*>(model.get());
        if (IsParameterBlockWord(word)) {
            ReadParameterBlock(in, word, *model);
        } else if (brilliant) {
            ReadEarlierBrilliant(in, word, *brilliant);
        } else {
            ThrowStreamError();
        }
    } else if (ConvertsItself(kind)) {
        model = Converted(std::move(model), 3, in);
        if (!model) {
            return nullptr;
        }
    } else {
        return nullptr;
    }
    model->recalculate();
    return model.release();
}

bool CALCULATOR_RECORD_CONVERTER::describeCutById(DIAMOND_PRICE* model, GUID* identifier, uint32_t* flags,
                                                  std::string* name)
{
    // User cuts are refused here and go by kind code 416 or as a 3D form. The outputs are set only
    // when the answer is true.
    if (!model || IsUserCut(model) || *model->originalCuttingGuid() == UserCuttingClassGuid) {
        return false;
    }
    const int kind = KindOf(*model);
    if (kind != 0 && kind != 268 && !ConvertsItself(kind)) {
        return false;
    }
    *identifier = *model->cuttingGuid();
    // The row is kind - 273, so 274 takes row 1.
    if (kind >= kFirstReplacedKind && kind < kFirstReplacedKind + 3) {
        *identifier = GuidOfWords(kReplacementWords[kind - kFirstReplacedKind]);
    }
    *flags = kind == 0 ? 1 : 0;
    *name = model->cuttingName() ? model->cuttingName() : "";
    return true;
}

void CALCULATOR_RECORD_CONVERTER::writeCutById(STREAM& stream, DIAMOND_PRICE* model)
{
    const int kind = KindOf(*model);
    if (kind == 0) {
        WriteGenericBlock(stream, *model);
    } else if (kind == 268) {
        WriteParameterBlock(stream, *model);
    } else if (ConvertsItself(kind)) {
        model->command(4, &stream, 0);
    }
}

DIAMOND_PRICE* CALCULATOR_RECORD_CONVERTER::readCutByKind(uint32_t code, uint32_t, STREAM& stream)
{
    const int kind = static_cast<int>(code);
    // The code is checked against the list before the registry is asked, so a registered kind
    // outside the list still answers null.
    if (code != USER_DIAMOND_KIND_CODE) {
        if (!StoredByKind(kind)) {
            return nullptr;
        }
        DIAMOND_PRICE* registered = FindCuttingByKind(kind);
        registered = registered ? registered : FindCuttingByKind(-kind);
        std::unique_ptr<DIAMOND_PRICE> model(registered ? registered->cloneSelf() : nullptr);
        if (!model) {
            return nullptr;
        }
        RECORD_INPUT in(stream);
        // 267 also passes StoredByKind, so it is told apart here: its command may answer another
        // model, while readCut fills the clone in place.
        if (kind == kConvertedByKind) {
            model = Converted(std::move(model), 5, in);
            if (!model) {
                return nullptr;
            }
        } else {
            model->readCut(in);
        }
        model->recalculate();
        return model.release();
    }
    // A short prefix or a wrong tag answers null instead of throwing. The number after the tag is
    // read only to step over it.
    try {
        RECORD_INPUT in(stream);
        char tag[4];
        in.read(tag, 4);
        if (std::memcmp(tag, "CUT1", 4) != 0) {
            return nullptr;
        }
        in.u32();
    } catch (...) {
        return nullptr;
    }
    // A null from readPolyhedron passes through formToModel as null.
    return formToModel(readPolyhedron(stream));
}

bool CALCULATOR_RECORD_CONVERTER::describeCutByKind(DIAMOND_PRICE* model, uint32_t* code, uint32_t* flags)
{
    if (!model) {
        return false;
    }
    // The user test comes first, so a user cut gets 416 whatever its cutKind answers.
    if (IsUserCut(model)) {
        *code = USER_DIAMOND_KIND_CODE;
    } else if (StoredByKind(KindOf(*model))) {
        *code = static_cast<uint32_t>(KindOf(*model));
    } else {
        return false;
    }
    *flags = 1;
    return true;
}

void CALCULATOR_RECORD_CONVERTER::writeCutByKind(STREAM& stream, DIAMOND_PRICE* model)
{
    if (!IsUserCut(model)) {
        const int kind = KindOf(*model);
        // This test has to precede StoredByKind, which is true for 267 as well.
        if (kind == kConvertedByKind) {
            model->command(6, &stream, 0);
        } else if (StoredByKind(kind)) {
            model->writeCut(stream);
        }
        return;
    }
    stream.write("CUT1", 4);
    WriteU32(stream, 0);
    // For an imported cut this is its own polyhedron, not its prototype's. The qualified name
    // picks POLYHEDRON's write over one in a derived class.
    model->POLYHEDRON::write(stream);
    WriteF64(stream, 1.0);
    stream.write("APD1", 4);
    WriteU32(stream, 0);
}

DIAMOND_PRICE* CALCULATOR_RECORD_CONVERTER::readForm(STREAM& stream)
{
    return formToModel(readPolyhedron(stream));
}

void CALCULATOR_RECORD_CONVERTER::writeForm(STREAM& stream, DIAMOND_PRICE* model)
{
    model->POLYHEDRON::write(stream);
}

POLYHEDRON* CALCULATOR_RECORD_CONVERTER::readPolyhedron(STREAM& stream)
{
    // The unique_ptr drops a half-read polyhedron when the read throws. One without sides counts
    // as not read.
    auto polyhedron = std::make_unique<POLYHEDRON>();
    try {
        RECORD_INPUT in(stream);
        polyhedron->POLYHEDRON::read(in);
    } catch (...) {
        return nullptr;
    }
    if (polyhedron->sideCount == 0) {
        return nullptr;
    }
    return polyhedron.release();
}

DIAMOND_PRICE* CALCULATOR_RECORD_CONVERTER::formToModel(POLYHEDRON* polyhedron, const GUID* id, const char* name)
{
    // Taking ownership at once frees the polyhedron on every path, refused or not; a caller must
    // not touch it afterwards.
    std::unique_ptr<POLYHEDRON> form(polyhedron);
    std::unique_ptr<USERDIAMOND> diamond(form ? userDiamondOfForm(*form) : nullptr);
    if (!diamond) {
        return nullptr;
    }
    diamond->setCutting(id ? *id : *USERDIAMOND::cuttingGuidOfClass(), name ? name : "Imported");
    // The set-up recalculated the stone.
    return WrapAsImportedCut(diamond.release(), true);
}

USERDIAMOND* CALCULATOR_RECORD_CONVERTER::userDiamondOfForm(POLYHEDRON& polyhedron)
{
    // The flags may be null; the stone is then set as not all convex.
    const CONVEX_BONE_FLAGS* flags = polyhedron.convexBoneFlags();
    auto diamond = std::make_unique<USERDIAMOND>();
    if (!diamond->setFromPolyhedron(&polyhedron, nullptr, flags && flags->allConvex != 0, false, true)) {
        return nullptr;
    }
    return diamond.release();
}
