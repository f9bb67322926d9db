/*
 * Keeps a diamond model with its grades, prices, placement and two names as one record, moves it
 * to and from a DIAMOND_ENTRY, and stores it in a stream. The record owns its model and both
 * strings, so copies in either direction clone the model and never share it. getSize, write and
 * read describe the same byte layout and must change together. The label is built from the cut
 * name, rounded mass and price, so those numbers have to be set before setCutName runs.
 */
#include "document/DiamondStorage.h"

#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "document/FigureModels.h"
#include "document/StreamFields.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "document/PricePanels.h"
#include "document/Project.h"

#include <cmath>
#include <cstdio>
#include <string>

DIAMOND_STORAGE::DIAMOND_STORAGE() = default;

// Takes ownership of the model: the destructor deletes it.
DIAMOND_STORAGE::DIAMOND_STORAGE(DIAMOND_PRICE* model_) : model(model_) {}

DIAMOND_STORAGE::~DIAMOND_STORAGE()
{
    delete model;
    delete[] label;
    delete[] cutName;
}

int DIAMOND_STORAGE::getType() const
{
    return DIAMOND_STORAGE_TYPE;
}

const char* DIAMOND_STORAGE::getName() const
{
    return label;
}

void DIAMOND_STORAGE::setName(const char* text)
{
    // Copied before the old label is freed, so text may point into the current label.
    char* copy = StrDup(text);
    delete[] label;
    label = copy;
}

const char* DIAMOND_STORAGE::getTypeName() const
{
    return "DIAMOND_STORAGE";
}

// Also rebuilds the label, a snapshot that later changes of mass or price do not refresh. Rounded
// mass 1.00, price 5000 and name "Round" give "1.00 5000 Round"; in price difference mode the
// price shows as ***.
void DIAMOND_STORAGE::setCutName(const char* text)
{
    char* copy = StrDup(text);
    delete[] cutName;
    cutName = copy;
    char head[96];
    // The added 0.001 lifts values that binary storage holds just under a rounding step: 1.005
    // alone would print as 1.00, with it as 1.01. snprintf cuts a very long price to fit head.
    if (IsPriceDifferenceMode())
        std::snprintf(head, sizeof head, "%.2f *** ", roundedMass + 0.001);
    else
        std::snprintf(head, sizeof head, "%.2f %.0f ", roundedMass + 0.001, price);
    const std::string full = std::string(head) + (cutName ? cutName : "");
    setName(full.c_str());
}

DIAMOND_STORAGE* DIAMOND_STORAGE::clone()
{
    auto* copy = new DIAMOND_STORAGE();
    copyTo(*copy);
    return copy;
}

void DIAMOND_STORAGE::copyTo(DIAMOND_STORAGE& target)
{
    // Without this check a self-copy would delete the model and strings it is about to clone.
    if (&target == this)
        return;
    delete target.model;
    delete[] target.label;
    delete[] target.cutName;
    target.model = model ? model->cloneSelf() : nullptr;
    target.label = StrDup(label);
    target.cutName = StrDup(cutName);
    target.placement = placement;
    target.grade1 = grade1;
    target.grade2 = grade2;
    target.grade3 = grade3;
    target.roundedMass = roundedMass;
    target.price = price;
    target.preset1 = preset1;
    target.preset2 = preset2;
    target.preset3 = preset3;
    target.roundedPrice = roundedPrice;
    target.viewValue = viewValue;
    target.presetFlags = presetFlags;
    target.word12 = word12;
    target.colour = colour;
    target.category = category;
    target.mass = mass;
}

void DIAMOND_STORAGE::assignFromFigure(DIAMOND_ENTRY& figure)
{
    delete model;
    delete[] label;
    delete[] cutName;
    // Cleared because setCutName below deletes both strings again.
    label = cutName = nullptr;
    model = figure.model ? figure.model->cloneSelf() : nullptr;
    grade1 = figure.grade1;
    grade2 = figure.grade2;
    grade3 = figure.grade3;
    roundedMass = figure.roundedMass;
    price = figure.price;
    preset1 = figure.preset1;
    preset2 = figure.preset2;
    preset3 = figure.preset3;
    roundedPrice = figure.roundedPrice;
    viewValue = figure.viewValue;
    presetFlags = figure.presetFlags;
    word12 = figure.word12;
    // An entry that is not placed leaves colour, mass and placement as they were.
    if (figure.placed) {
        colour = figure.placed->defaultColour;
        mass = figure.placed->mass;
        placement = figure.placed->placement;
    }
    // Last, because the label is formatted from the rounded mass and price just taken over.
    setCutName(figure.getName());
}

void DIAMOND_STORAGE::assignToFigure(DIAMOND_ENTRY& figure)
{
    // Changes this record too, not just the figure's placement.
    placement.flags = 0;
    figure.preset1 = preset1;
    figure.preset2 = preset2;
    figure.preset3 = preset3;
    figure.price = price;
    figure.roundedMass = roundedMass;
    figure.roundedPrice = roundedPrice;
    figure.viewValue = viewValue;
    figure.presetFlags = presetFlags;
    figure.word12 = word12;
    // Without a model here the figure keeps its own model and placed polyhedron. Otherwise the
    // placed one is deleted before the model, and the new one is built over the same copy the
    // figure now owns.
    if (model) {
        DIAMOND_PRICE* copy = model->cloneSelf();
        delete figure.placed;
        figure.placed = nullptr;
        delete figure.model;
        figure.model = copy;
        figure.placed = new PLACED_POLYHEDRON(copy, placement);
        figure.placed->resetColours(colour);
    }
    figure.setGradeA(grade1);
    figure.setGradeB(grade2);
    figure.setGradeC(grade3);
    // Passes the bare cut name, not the label, so the mass and price prefix does not pile up over
    // repeated transfers.
    figure.setName(cutName);
}

int DIAMOND_STORAGE::getSize(STREAM& stream)
{
    // The fixed 148 bytes are the 4-byte tag, thirteen 32-bit integers (52), three doubles (24)
    // and the placement (68).
    int size = 148 + stream.sizeofString(label) + stream.sizeofString(cutName);
    if (!model)
        return size + STREAM::sectionSizesLength(0);
    if (model->storedCutKind() >= 1)
        size += model->getCutSize(stream);
    else
        size += STREAM::sectionSizesLength(1) + FigureModels().cuttingRecordSize(stream, model);
    return size;
}

void DIAMOND_STORAGE::write(STREAM& stream)
{
    const int kind = model ? model->storedCutKind() : 0;
    stream.write("DS03", 4);
    stream.writeString(label);
    stream.writeString(cutName);
    WriteBasis(stream, placement);
    // read() takes these back by position, so the order here is part of the format.
    for (int32_t v : {kind, grade1, grade2, grade3, preset1, preset2, preset3, roundedPrice, viewValue, presetFlags,
                      word12, colour, category})
        WriteI32(stream, v);
    WriteF64(stream, roundedMass);
    WriteF64(stream, price);
    WriteF64(stream, mass);
    if (!model) {
        // No section: read back as the default model.
        stream.writeSectionSizes(0, nullptr);
        return;
    }
    if (kind >= 1) {
        model->writeCut(stream);
    } else {
        // A kind below 1 has no prototype to be found by, so the whole cutting record goes into a
        // single sized section.
        const int sizes[1] = {FigureModels().cuttingRecordSize(stream, model)};
        stream.writeSectionSizes(1, sizes);
        FigureModels().writeCutting(stream, model);
    }
}

void DIAMOND_STORAGE::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    char* text = nullptr;
    stream.readString(text);
    delete[] label;
    label = text;
    text = nullptr;
    stream.readString(text);
    delete[] cutName;
    cutName = text;
    placement = ReadBasis(stream);
    double oldScale = 1.0;
    bool rescaled = false;
    // A placement scale other than 1 is moved into the model's size: at scale 1.5 a size of 6.0
    // becomes 9.0. Scales within 1e-6 of 0 or 1 stay in the placement.
    if (std::fabs(placement.scale) > 1e-6 && std::fabs(placement.scale - 1.0) > 1e-6) {
        oldScale = placement.scale;
        placement.scale = 1.0;
        rescaled = true;
    }
    int32_t v[13];
    for (int32_t& x : v)
        x = ReadI32(stream);
    const int kind = v[0];
    grade1 = v[1];
    grade2 = v[2];
    grade3 = v[3];
    preset1 = v[4];
    preset2 = v[5];
    preset3 = v[6];
    roundedPrice = v[7];
    viewValue = v[8];
    presetFlags = v[9];
    word12 = v[10];
    colour = v[11];
    category = v[12];
    roundedMass = ReadF64(stream);
    price = ReadF64(stream);
    mass = ReadF64(stream);

    delete model;
    model = nullptr;
    if (kind >= 1) {
        if (DIAMOND_PRICE* prototype = FigureModels().findCuttingByKind(kind)) {
            // The prototype belongs to the registry, so the cut record is read into a clone of it.
            model = prototype->cloneSelf();
            model->readCut(stream);
        }
    } else if (TagValue(tag) >= TagValue("DS03")) {
        int sections = 0;
        stream.readSectionSizes(sections, 1);
        if (sections) {
            model = FigureModels().readCutting(stream);
            if (model)
                model->keepStoredKind(kind);
        }
    }
    if (!model)
        model = FigureModels().makeDefaultModel();
    // Tags up to DS01 store colours of the old palette.
    if (TagValue(tag) <= TagValue("DS01"))
        colour = MapOldPaletteColour(colour);
    // Grades and price group go in before the price is worked out again below; grade3 is the price
    // group.
    model->setFirstGrade(grade1);
    model->setSecondGrade(grade2);
    model->setPriceGroup(grade3);
    if (rescaled) {
        // Scaling rebuilds the geometry, so the stored mass and price no longer fit and are
        // replaced by the model's.
        message_printf("Diamond magnifier is not 1 (%.4f)\n", oldScale);
        model->scale(oldScale);
        mass = model->mass();
        roundedMass = model->roundedMass();
        price = model->price();
    } else {
        // The stored mass wins over the one computed from geometry; invalidate then derives the
        // model's rounded mass and price from it, while this record keeps the values read.
        model->restoreMass(mass);
        model->invalidate("All");
    }
}

void DIAMOND_STORAGE::awake()
{
    AddToProjectWhenUnlinked(this);
}

int IsDiamondStorage(const OBJECT* object)
{
    return object && object->getType() == DIAMOND_STORAGE_TYPE ? 1 : 0;
}

// Sort order: other objects first and equal among themselves, then storages by rising category,
// falling price and falling mass. In one category, price 500 against 300 answers -1, so the dearer
// stone comes first.
int CompareDiamondStorages(const OBJECT* a, const OBJECT* b)
{
    const bool sa = IsDiamondStorage(a);
    const bool sb = IsDiamondStorage(b);
    if (!sa)
        return sb ? -1 : 0;
    if (!sb)
        return 1;
    const auto* x = static_cast<const DIAMOND_STORAGE*>(a);
    const auto* y = static_cast<const DIAMOND_STORAGE*>(b);
    if (x->category != y->category)
        return x->category < y->category ? -1 : 1;
    if (x->price != y->price)
        return x->price > y->price ? -1 : 1;
    if (x->mass != y->mass)
        return x->mass > y->mass ? -1 : 1;
    return 0;
}
