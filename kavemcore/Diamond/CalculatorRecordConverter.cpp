#include "Diamond/CalculatorRecordConverter.h"

#include "Diamond/BrilliantCut2.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/ImportedCut.h"
#include "Diamond/PluginCut.h"
#include "document/RecordInput.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/Stream.h"

#include <cstring>
#include <memory>

namespace {

// A user diamond, or an imported cut whose prototype is one.
bool IsUserCut(DIAMOND_PRICE* model)
{
    if (auto* imported = dynamic_cast<IMPORTED_CUT*>(model)) {
        model = imported->prototype();
    }
    return dynamic_cast<USERDIAMOND*>(model) != nullptr;
}

constexpr int kBrilliantBytes = (BRILLIANT2_STORED_COUNT + 1) * 8;

// The section of n bytes written by the writer, framed by its u32 size.
template <class Size, class Write>
void WriteSized(STREAM& stream, Size size, Write write)
{
    WriteU32(stream, static_cast<uint32_t>(size()));
    write();
}

}  // namespace

DIAMOND_PRICE* CALCULATOR_RECORD_CONVERTER::readCutById(const GUID& identifier, uint32_t, const char*,
                                                        STREAM& stream)
{
    DIAMOND_PRICE* registered = FindCuttingModelById(&identifier);
    if (!registered) {
        return nullptr;
    }
    std::unique_ptr<DIAMOND_PRICE> model(registered->cloneSelf());
    if (!model) {
        return nullptr;
    }
    RECORD_INPUT in(stream);
    if (auto* brilliant = dynamic_cast<BRILLIANT_CUT2*>(model.get())) {
        double stored[BRILLIANT2_STORED_COUNT];
        for (double& v : stored) {
            v = in.f64();
        }
        const double D = in.f64();
        stored[BRILLIANT2_STAR] = LoadedSquareTable(stored[BRILLIANT2_STAR], stored[BRILLIANT2_TABLE], true);
        std::memcpy(brilliant->block(), stored, sizeof stored);
        brilliant->setValueById(DIAMOND_PARAMETER_SIZE, &D);
        brilliant->recalculate();
        return model.release();
    }
    if (!dynamic_cast<PLUGIN_CUT*>(model.get())) {
        return nullptr;
    }
    // The model that each command answers becomes the model, as in the
    // stored cutting reference.
    DIAMOND_PRICE* current = model.release();
    try {
        for (int kind : {1, 2}) {
            const uint32_t size = in.count(1);
            RECORD_INPUT part(in, size);
            if (current) {
                current = current->command(kind, &part, static_cast<int>(size));
            }
            part.skipRest();
        }
    } catch (...) {
        delete current;
        throw;
    }
    if (current) {
        current = current->command(0, nullptr, 0);
    }
    if (current) {
        current->recalculate();
    }
    return current;
}

bool CALCULATOR_RECORD_CONVERTER::describeCutById(DIAMOND_PRICE* model, GUID* identifier, uint32_t* flags,
                                                  std::string* name)
{
    if (!model || !(model->cutKind() == BRILLIANT2_KIND || dynamic_cast<PLUGIN_CUT*>(model))) {
        return false;
    }
    *identifier = *model->cuttingGuid();
    *flags = 0;
    *name = model->cuttingName() ? model->cuttingName() : "";
    return true;
}

void CALCULATOR_RECORD_CONVERTER::writeCutById(STREAM& stream, DIAMOND_PRICE* model)
{
    if (auto* brilliant = dynamic_cast<BRILLIANT_CUT2*>(model)) {
        unsigned char bytes[kBrilliantBytes];
        for (int i = 0; i < BRILLIANT2_STORED_COUNT; ++i) {
            double v = brilliant->entry(i);
            if (i == BRILLIANT2_STAR) {
                v = StoredSquareTable(v, brilliant->entry(BRILLIANT2_TABLE));
            }
            StoreLEDouble(bytes + 8 * i, v);
        }
        StoreLEDouble(bytes + 8 * BRILLIANT2_STORED_COUNT, brilliant->size());
        stream.write(bytes, kBrilliantBytes);
        return;
    }
    WriteSized(stream, [&] { return model->getCutSize(stream); }, [&] { model->writeCut(stream); });
    WriteSized(stream, [&] { return model->sectionsSize(stream); }, [&] { model->writeSections(stream); });
}

DIAMOND_PRICE* CALCULATOR_RECORD_CONVERTER::readCutByKind(uint32_t code, uint32_t, STREAM& stream)
{
    if (code != USER_DIAMOND_KIND_CODE) {
        return nullptr;
    }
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
    return formToModel(readPolyhedron(stream));
}

bool CALCULATOR_RECORD_CONVERTER::describeCutByKind(DIAMOND_PRICE* model, uint32_t* code, uint32_t* flags)
{
    if (!IsUserCut(model)) {
        return false;
    }
    *code = USER_DIAMOND_KIND_CODE;
    *flags = 1;
    return true;
}

void CALCULATOR_RECORD_CONVERTER::writeCutByKind(STREAM& stream, DIAMOND_PRICE* model)
{
    stream.write("CUT1", 4);
    WriteU32(stream, 0);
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
    std::unique_ptr<POLYHEDRON> form(polyhedron);
    std::unique_ptr<USERDIAMOND> diamond(form ? userDiamondOfForm(*form) : nullptr);
    if (!diamond) {
        return nullptr;
    }
    diamond->setCutting(id ? *id : *USERDIAMOND::cuttingGuidOfClass(), name ? name : "Imported");
    return WrapAsImportedCut(diamond.release());
}

USERDIAMOND* CALCULATOR_RECORD_CONVERTER::userDiamondOfForm(POLYHEDRON& polyhedron)
{
    const CONVEX_BONE_FLAGS* flags = polyhedron.convexBoneFlags();
    auto diamond = std::make_unique<USERDIAMOND>();
    if (!diamond->setFromPolyhedron(&polyhedron, nullptr, flags && flags->allConvex != 0, false, true)) {
        return nullptr;
    }
    return diamond.release();
}
