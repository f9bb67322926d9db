/*
 * Implements the project's figures: crystals, fragments and diamonds, each joining a model with a
 * PLACED_POLYHEDRON that holds placement, colours and mass. The base constructor links a new
 * figure under FiguresRoot, and the derived classes write and read the common figure part after
 * their own data. The placed polyhedron merely points at the model, which the derived figure owns,
 * so placed is deleted first. Moves and value changes travel over the object links to layers,
 * defects and panels, and through FigureModels, which must be installed, to the cutting listeners.
 */
#include "document/Figures.h"
#include "document/FigureCount.h"
#include "glue_vc/HookTable.h"

#include "document/GradingObject.h"
#include "document/DiamondAppraiser.h"
#include "document/DiamondPrice.h"
#include "document/Octahedron.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "document/FigureModels.h"
#include "document/StreamFields.h"
#include "glue_vc/Numbers.h"
#include "glue_vc/Text.h"
#include "mainlib/Events.h"
#include "mainlib/Workspace.h"
#include "document/PricePanels.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

std::atomic<FIGURE_PANELS_REFRESH> gFigurePanelsRefresh{nullptr};

void RefreshFigurePanels(OBJECT* figure)
{
    // Loaded once into a local, so that a hook removed by another thread between test and call
    // cannot turn into a null call.
    if (FIGURE_PANELS_REFRESH refresh = gFigurePanelsRefresh.load())
        refresh(figure);
}

}  // namespace

FIGURE_PANELS_REFRESH SetFigurePanelsRefreshHook(FIGURE_PANELS_REFRESH hook)
{
    return gFigurePanelsRefresh.exchange(hook);
}

namespace {

// Numbers for the next new names, shared by the whole process; the first crystal made is "Crystal
// 0".
int gCrystalCounter = 0;
int gFragmentCounter = 0;

// Dependants stored with a figure: figures and figure-axis objects.
std::vector<OBJECT*> StoredDependants(const OBJECT* object)
{
    // getSize, the written count and the written references all draw on this list, so a changed
    // filter stays consistent within a record.
    std::vector<OBJECT*> out;
    for (OBJECT* d : Dependants(object)) {
        if (IsFigure(d) || d->getType() == WINDOW_CONTROL_TYPE)
            out.push_back(d);
    }
    return out;
}

char* NumberedName(const char* format, int n)
{
    // Enough for the formats used here: "Fragment " is 9 characters, an int at most 11, plus the
    // terminator. The answered copy belongs to the caller, who frees it with delete[].
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return StrDup(text);
}

// A loaded name "<prefix><n>" moves the counter past n, so that new
// figures never take the number of one that was loaded.
void ContinueNumbering(const char* name, const char* prefix, int& counter)
{
    const size_t length = std::strlen(prefix);
    if (!name || std::strncmp(name, prefix, length) != 0)
        return;
    const char* digits = name + length;
    int n = 0;
    const auto [end, ec] = std::from_chars(digits, digits + std::strlen(digits), n);
    // The number must fill the rest of the name: with the counter at 5, "Crystal 12" moves it to
    // 13, while "Crystal 12a" and "Crystal -3" change nothing. INT_MAX is refused because n + 1
    // would overflow.
    if (ec == std::errc() && end != digits && *end == 0 && n >= 0 && n < INT_MAX)
        counter = std::max(counter, n + 1);
}

// Reads a u32 colour count that must be 0 or the side count, and then the
// colours into the placed polyhedron (old palette colours mapped).
void ReadSideColours(STREAM& stream, PLACED_POLYHEDRON& placed, bool oldColours)
{
    const uint32_t n = ReadU32(stream);
    // A placed polyhedron without a polyhedron has no sides, so there just a count of 0 passes.
    if (n != 0 && n != static_cast<uint32_t>(placed.sideCount()))
        ThrowStreamError();
    for (uint32_t i = 0; i < n; ++i) {
        unsigned char b[2];
        stream.read(b, 2);
        // Low byte first: the bytes 0xD2, 0x00 give 210.
        int colour = b[0] | b[1] << 8;
        if (oldColours)
            colour = MapOldPaletteColour(colour);
        placed.setSideColour(static_cast<int>(i), colour);
    }
}

void WriteSideColours(STREAM& stream, const PLACED_POLYHEDRON& placed)
{
    // Without individual colours the count 0 is written, and the reader then leaves every side on
    // the default colour.
    const int n = placed.sideColours ? placed.sideCount() : 0;
    WriteU32(stream, static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i) {
        const unsigned char b[2] = {static_cast<unsigned char>(placed.sideColours[i]),
                                    static_cast<unsigned char>(placed.sideColours[i] >> 8)};
        stream.write(b, 2);
    }
}

int SideColoursSize(const PLACED_POLYHEDRON& placed)
{
    // Must match WriteSideColours byte for byte: six coloured sides take 4 + 12 = 16 bytes.
    return 4 + (placed.sideColours ? 2 * placed.sideCount() : 0);
}

}  // namespace

int MapOldPaletteColour(int colour)
{
    // No result is itself a mapped number, so mapping a colour twice gives the same as mapping it
    // once.
    switch (colour) {
    case 95:
        return 201;
    case 111:
        return 210;
    case 175:
        return 254;
    default:
        return colour;
    }
}

uint32_t TagValue(const char* tag)
{
    // Little-endian, so the tag's last character weighs most: "FE01" is 0x31304546 and "FE02"
    // 0x32304546, and versions of one tag compare in order. Four bytes are read; no terminator is
    // needed.
    return LoadLE32(reinterpret_cast<const unsigned char*>(tag));
}

// ---- PLACED_POLYHEDRON ----------------------------------------------------------------------

PLACED_POLYHEDRON::PLACED_POLYHEDRON(POLYHEDRON* polyhedron_, const BASIS& placement_)
    : defaultColour(0), polyhedron(polyhedron_), placement(placement_),
      mass(polyhedron_ ? CaratsFromVolume(polyhedron_->volume(), placement_.scale) : 0.0)
{
}

PLACED_POLYHEDRON::~PLACED_POLYHEDRON()
{
    // The polyhedron is left alone; whoever made it deletes it.
    delete[] sideColours;
    delete[] boneMarks;
}

int PLACED_POLYHEDRON::sideCount() const
{
    return polyhedron ? polyhedron->sideCount : 0;
}

int PLACED_POLYHEDRON::sideColour(int i) const
{
    if (sideColours && i >= 0 && i < sideCount())
        return sideColours[i];
    // An index out of range also ends here instead of failing.
    return defaultColour;
}

void PLACED_POLYHEDRON::setSideColour(int i, int colour)
{
    const int n = sideCount();
    if (i < 0 || i >= n)
        return;
    if (!sideColours) {
        // The first individual colour gives every side its own entry, filled with the default so
        // that the others look unchanged. From then on a new defaultColour no longer shows on the
        // sides until resetColours drops the array.
        sideColours = new uint16_t[n];
        for (int k = 0; k < n; ++k)
            sideColours[k] = static_cast<uint16_t>(defaultColour);
    }
    sideColours[i] = static_cast<uint16_t>(colour);
    // A recoloured side clears the marks of the bones that border it on either hand; other bones
    // keep theirs.
    if (boneMarks) {
        for (int b = 0; b < polyhedron->boneCount; ++b) {
            if (polyhedron->bones[b].firstSide == i || polyhedron->bones[b].secondSide == i)
                boneMarks[b] = 0;
        }
    }
}

int PLACED_POLYHEDRON::boneCount() const
{
    return polyhedron ? polyhedron->boneCount : 0;
}

int PLACED_POLYHEDRON::boneMark(int i) const
{
    return boneMarks && i >= 0 && i < boneCount() ? boneMarks[i] : 0;
}

void PLACED_POLYHEDRON::setBoneMark(int i, int colour)
{
    const int n = boneCount();
    if (i < 0 || i >= n)
        return;
    if (!boneMarks)
        boneMarks = new int16_t[n]();
    boneMarks[i] = static_cast<int16_t>(colour);
}

// Dropping both arrays puts all sides back on one colour and all marks back to 0.
void PLACED_POLYHEDRON::resetColours(int colour)
{
    delete[] sideColours;
    delete[] boneMarks;
    sideColours = nullptr;
    boneMarks = nullptr;
    defaultColour = colour;
}

// ---- FIGURE_ENTRY --------------------------------------------------------------------------

namespace {
// Relaxed order is enough: the counter orders no other data between threads.
std::atomic<int> gLiveFigures{0};
}  // namespace

int LiveFigureCount()
{
    return gLiveFigures.load(std::memory_order_relaxed);
}

FIGURE_ENTRY::FIGURE_ENTRY()
{
    gLiveFigures.fetch_add(1, std::memory_order_relaxed);
    // Runs for every kind of figure, including one made empty by the registry for loading.
    LinkObjects(&FiguresRoot, this);
}

FIGURE_ENTRY::~FIGURE_ENTRY()
{
    gLiveFigures.fetch_sub(1, std::memory_order_relaxed);
    // The derived figures here have already deleted placed and set it to null, so this frees it
    // just for a figure that did not.
    delete placed;
    delete[] name;
}

void FIGURE_ENTRY::setPairs(const FIGURE_ID_PAIR* items, int n)
{
    // The copy is complete before the old array goes, so items may point into the present pairs.
    // Null items or n of 0 or less clear the list.
    std::unique_ptr<FIGURE_ID_PAIR[]> copy;
    if (items && n > 0) {
        copy.reset(new FIGURE_ID_PAIR[static_cast<size_t>(n)]);
        std::copy(items, items + n, copy.get());
    }
    pairs = std::move(copy);
    pairCount = pairs ? n : 0;
}

int FIGURE_ENTRY::getPairs(const FIGURE_ID_PAIR** items, int* n) const
{
    // The answered array stays the figure's and holds until the next setPairs or the figure's end.
    if (items)
        *items = pairs.get();
    if (n)
        *n = pairCount;
    return pairs ? 1 : 0;
}

int FIGURE_ENTRY::getType() const
{
    return FIGURE_ENTRY_TYPE;
}

const char* FIGURE_ENTRY::getName() const
{
    return name;
}

void FIGURE_ENTRY::setName(const char* text)
{
    // Copied before the old name is freed, as text may be the name itself.
    char* copy = StrDup(text);
    delete[] name;
    name = copy;
}

SPIN ComposeSpins(const SPIN& a, const SPIN& b)
{
    SPIN s = a * b;
    // Brought back to unit length after each product, so that rounding does not build up over many
    // moves. A zero spin is left as it is rather than divided by 0.
    const double norm = std::sqrt(s.w * s.w + s.x * s.x + s.y * s.y + s.z * s.z);
    if (norm > 0) {
        s.w /= norm;
        s.x /= norm;
        s.y /= norm;
        s.z /= norm;
    }
    // Components too small to matter become exactly 0.
    for (double* c : {&s.w, &s.x, &s.y, &s.z}) {
        if (std::fabs(*c) < 1e-64)
            *c = 0;
    }
    return s;
}

BASIS MovedPlacement(const BASIS& motion, const BASIS& placement)
{
    BASIS moved = placement;
    moved.spin = ComposeSpins(motion.spin, placement.spin);
    // The old shift is turned and scaled before the motion's own shift is added: without a turn,
    // scale 2 and shift (1,0,0) take (3,0,0) to (7,0,0).
    moved.shift = motion.spin(placement.shift) * motion.scale + motion.shift;
    moved.scale = motion.scale * placement.scale;
    // Flags gather over the moves; bit 1 is set after any of them.
    moved.flags = placement.flags | motion.flags | 1;
    return moved;
}

namespace {

// Wraps an object and a plain function as a mover. The object pointer is borrowed, so the object
// must outlive the mover; release deletes the mover alone.
class FunctionMover final : public PLACEMENT_MOVER {
public:
    FunctionMover(void* object, void (*apply)(void*, const BASIS&)) : object_(object), apply_(apply) {}
    void move(const BASIS& motion) override { apply_(object_, motion); }
    void release() override { delete this; }

private:
    void* object_;
    void (*apply_)(void*, const BASIS&);
};

void MoveFigure(void* figure, const BASIS& motion)
{
    // The pointer must have started as a FIGURE_ENTRY*, as in query below; one taken from another
    // base class would not survive the trip through void*.
    static_cast<FIGURE_ENTRY*>(figure)->move(motion);
}

}  // namespace

int QueryPlacementMover(int id, void** out, void* object, void (*apply)(void* object, const BASIS& motion))
{
    // On 1 the caller holds a new mover and ends it with release(); on 0 out is untouched.
    if (id != QUERY_PLACEMENT_MOVER || !out)
        return 0;
    *out = static_cast<PLACEMENT_MOVER*>(new FunctionMover(object, apply));
    return 1;
}

int FIGURE_ENTRY::query(int id, void** out)
{
    return QueryPlacementMover(id, out, this, &MoveFigure) ? 1 : OBJECT::query(id, out);
}

void FIGURE_ENTRY::move(const BASIS& motion)
{
    if (!placed)
        return;
    BASIS& p = placed->placement;
    // p refers to the stored placement, so the mass below is computed with the new scale.
    p = MovedPlacement(motion, p);
    // Turning and shifting leave the volume alone, so mass, panels and dependants are refreshed
    // just for a change of scale. The move listener hears of each move.
    if (motion.scale != 1.0) {
        placed->mass = placed->polyhedron ? CaratsFromVolume(placed->polyhedron->volume(), p.scale) : 0.0;
        RefreshFigurePanels(this);
        refreshDependants();
    }
    if (moveListener)
        moveListener->figureMoved(this);
}

const char* FIGURE_ENTRY::itemName(int)
{
    return nullptr;
}

int FIGURE_ENTRY::itemIndex(const char*)
{
    return 0;
}

int FIGURE_ENTRY::itemCount()
{
    return 0;
}

void FIGURE_ENTRY::getBasis(BASIS& out) const
{
    out = placed ? placed->placement : BASIS();
}

void FIGURE_ENTRY::setBasisFlags(int flags)
{
    if (placed)
        placed->placement.flags = flags;
}

void FIGURE_ENTRY::update()
{
    updateLayers();
    refreshValues();
    // Comes last, so that listeners find layers and values already renewed. FigureModels throws
    // when no services are installed.
    FigureModels().notifyCuttingListeners(this);
}

void FIGURE_ENTRY::refreshValues() {}

void FIGURE_ENTRY::updateLayers()
{
    for (OBJECT* d : Dependants(this)) {
        if (IsLayer(d))
            static_cast<OBJECT_LAYER*>(d)->update();
    }
}

// Wider than updateLayers: group defects linked to the figure are updated as well.
void FIGURE_ENTRY::refreshDependants()
{
    for (OBJECT* d : Dependants(this)) {
        if (IsLayer(d))
            static_cast<OBJECT_LAYER*>(d)->update();
        else if (IsGroupDefect(d))
            static_cast<GROUP_DEFECT*>(d)->update();
    }
}

int FIGURE_ENTRY::figurePartSize(STREAM& stream)
{
    // Tag 4, name, mass 8, placement, default colour 4, dependant count 4, and 20 for the marks (4
    // + 8 + 8). Must change together with writeFigurePart.
    int size = 4 + stream.sizeofString(name) + 8 + BASIS_RECORD_SIZE + 4 + 4 + 20;
    size += placed ? SideColoursSize(*placed) : 4;
    for (OBJECT* d : StoredDependants(this))
        size += stream.sizeofObjectRef(d);
    return size;
}

void FIGURE_ENTRY::writeFigurePart(STREAM& stream)
{
    stream.write("FE03", 4);
    stream.writeString(name);
    // A figure without a placed polyhedron writes zeros and a default placement, so the record
    // keeps one layout.
    WriteF64(stream, placed ? placed->mass : 0.0);
    WriteBasis(stream, placed ? placed->placement : BASIS());
    WriteI32(stream, placed ? placed->defaultColour : 0);
    if (placed)
        WriteSideColours(stream, *placed);
    else
        WriteU32(stream, 0);
    const std::vector<OBJECT*> dependants = StoredDependants(this);
    WriteU32(stream, static_cast<uint32_t>(dependants.size()));
    for (OBJECT* d : dependants)
        stream.writeObjectRef(d);
    WriteI32(stream, markChoice);
    // The second value goes before the first; the reader uses the same order.
    WriteF64(stream, markValue2);
    WriteF64(stream, markValue1);
}

void FIGURE_ENTRY::readFigurePart(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    const uint32_t version = TagValue(tag);
    // Records up to "FE02" carry old palette numbers, for the default colour and the side colours
    // alike.
    const bool oldColours = version <= TagValue("FE02");
    char* text = nullptr;
    stream.readString(text);
    delete[] name;
    name = text;
    const double mass = ReadF64(stream);
    const BASIS placement = ReadBasis(stream);
    int colour = ReadI32(stream);
    if (oldColours)
        colour = MapOldPaletteColour(colour);
    if (placed) {
        placed->mass = mass;
        placed->placement = placement;
        // Clears colours before the new ones are read; with a stored count of 0 the earlier side
        // colours would otherwise stay.
        placed->resetColours(colour);
        ReadSideColours(stream, *placed, oldColours);
    } else {
        PLACED_POLYHEDRON scratch(nullptr, placement);
        ReadSideColours(stream, scratch, oldColours);
    }
    const uint32_t k = ReadU32(stream);
    for (uint32_t i = 0; i < k; ++i) {
        OBJECT* dependant = nullptr;
        stream.readObjectRef(dependant);
        // A reference that gave no object is skipped, and a figure is not made its own child.
        if (dependant && dependant != this)
            LinkParentChild(this, dependant);
    }
    // "FE01" records end before the marks; those members then keep their present values.
    if (version > TagValue("FE01")) {
        markChoice = ReadI32(stream);
        markValue2 = ReadF64(stream);
        markValue1 = ReadF64(stream);
    }
}

int IsFigure(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    // A whole range of type numbers counts as figures, so a new figure kind needs a number within
    // 0x0A00 to 0x0AFF.
    return type >= 0x0A00 && type <= 0x0AFF ? 1 : 0;
}

int IsDiamondEntry(const OBJECT* object)
{
    return object && object->getType() == DIAMOND_ENTRY_TYPE ? 1 : 0;
}

int IsPolyhedronEntry(const OBJECT* object)
{
    return object && object->getType() == POLYHEDRON_ENTRY_TYPE ? 1 : 0;
}

// ---- DIAMOND_ENTRY -------------------------------------------------------------------------

DIAMOND_ENTRY::DIAMOND_ENTRY() = default;

DIAMOND_ENTRY::DIAMOND_ENTRY(DIAMOND_PRICE* model_, PLACED_POLYHEDRON* placed_)
{
    model = model_;
    placed = placed_;
    // Must run before the presets are set, as they start out equal to the grades taken from the
    // model.
    copyFromModel();
    preset1 = grade1;
    preset2 = grade2;
    preset3 = grade3;
    roundedPrice = RoundNearest(price);
    // Bit 4 alone: the third grade follows its preset, the first two do not (see setPresetFlags).
    presetFlags = 4;
    UpdatePricePanels(this);
}

DIAMOND_ENTRY::DIAMOND_ENTRY(DIAMOND_PRICE* model_) : DIAMOND_ENTRY(model_, new PLACED_POLYHEDRON(model_, BASIS()))
{
    // The base constructor has linked the figure under FiguresRoot; this form undoes that and
    // leaves linking to the caller, as ReadOldDiamond does.
    UnlinkObjects(&FiguresRoot, this);
}

DIAMOND_ENTRY::~DIAMOND_ENTRY()
{
    // Done while the model still exists, before anything a panel might show is deleted.
    RemoveFromPricePanels(this);
    delete placed;
    placed = nullptr;
    delete model;
}

int DIAMOND_ENTRY::getType() const
{
    return DIAMOND_ENTRY_TYPE;
}

const char* DIAMOND_ENTRY::getTypeName() const
{
    return "DIAMOND_ENTRY";
}

void DIAMOND_ENTRY::copyFromModel()
{
    if (!model)
        return;
    // The model's own mass replaces the one the placed polyhedron computed from volume.
    if (placed)
        placed->mass = model->mass();
    copyValuesFromModel();
}

void DIAMOND_ENTRY::copyValuesFromModel()
{
    if (!model)
        return;
    roundedMass = model->roundedMass();
    price = model->price();
    grade1 = model->firstGrade();
    grade2 = model->secondGrade();
    grade3 = model->priceGroup();
}

void DIAMOND_ENTRY::takeModel(DIAMOND_PRICE* newModel)
{
    // The placed polyhedron points into the old model, so it goes too. placed stays null
    // afterwards; the caller has to make a new one around the new model.
    delete placed;
    placed = nullptr;
    delete model;
    model = newModel;
}

namespace {

// The second grade a read of the entry gives back: a read refreshes the
// model's grades from the default grading module, so its answer, when it
// gives one, is what is stored; else the entry's own grade.
int DiamondEntryGradeAsRead(const DIAMOND_ENTRY& entry)
{
    DIAMOND_SERVICES* services = InstalledDiamondServices();
    DiamondAppraiser* grading = services ? services->defaultPriceSource() : nullptr;
    int value = 0;
    if (!grading || !entry.model || !grading->gradeValue(value, GRADE_CLARITY, entry.model))
        return entry.grade2;
    // Stored one lower than the grading's answer: 3 is written as 2. Missing services, model or
    // answer fall back to grade2.
    return value - 1;
}

}  // namespace

int DIAMOND_ENTRY::getSize(STREAM& stream)
{
    DiamondEntryGradeAsRead(*this);  // the grading's records made before the model is sized
    // 28 is the tag and the six integers that write puts before the model: 4 + 6 * 4. The branches
    // below have to mirror those in write.
    int size = figurePartSize(stream) + 28;
    if (!model)
        return size + STREAM::sectionSizesLength(0);
    if (model->storedCutKind() <= 0)
        size += STREAM::sectionSizesLength(1) + FigureModels().cuttingRecordSize(stream, model);
    else
        size += model->getCutSize(stream);
    return size;
}

void DIAMOND_ENTRY::write(STREAM& stream)
{
    const int kind = model ? model->storedCutKind() : 0;
    stream.write("DE02", 4);
    WriteI32(stream, kind);
    WriteI32(stream, preset3);
    WriteI32(stream, DiamondEntryGradeAsRead(*this));
    WriteI32(stream, grade3);
    WriteI32(stream, viewValue);
    WriteI32(stream, presetFlags);
    if (!model) {
        // No section: read back as the default model.
        stream.writeSectionSizes(0, nullptr);
    } else if (kind <= 0) {
        // The section's length is written ahead of its contents, so it has to be known before
        // writeCutting runs.
        const int sizes[1] = {FigureModels().cuttingRecordSize(stream, model)};
        stream.writeSectionSizes(1, sizes);
        FigureModels().writeCutting(stream, model);
    } else {
        model->writeCut(stream);
    }
    writeFigurePart(stream);
}

void DIAMOND_ENTRY::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    const int kind = ReadI32(stream);
    int32_t w[5];
    for (int32_t& v : w)
        v = ReadI32(stream);
    preset3 = w[0];
    // Drops the old model and placement first, so that the tests below see a model just when this
    // record supplied one.
    takeModel(nullptr);
    if (kind >= 1) {
        if (DIAMOND_PRICE* prototype = FigureModels().findCuttingByKind(kind)) {
            // The registered model serves as a pattern: its clone reads the cut's data, and the
            // registry's own object is not changed.
            model = prototype->cloneSelf();
            model->readCut(stream);
        }
    } else if (TagValue(tag) >= TagValue("DE02")) {
        int sections = 0;
        stream.readSectionSizes(sections, 1);
        if (sections) {
            model = FigureModels().readCutting(stream);
            if (model)
                model->keepStoredKind(kind);
            else
                model = FigureModels().makeDefaultModel();
        }
    }
    if (!model) {
        // No model at all: the default Brilliant; the rest stays unread.
        model = FigureModels().makeDefaultModel();
        placed = new PLACED_POLYHEDRON(model, BASIS());
        copyFromModel();
        return;
    }
    // Must exist before readFigurePart, which otherwise discards the mass, placement and colour it
    // reads.
    placed = new PLACED_POLYHEDRON(model, BASIS());
    readFigurePart(stream);
    model->setFirstGrade(w[0]);
    model->setSecondGrade(w[1]);
    model->setPriceGroup(w[2]);
    model->setPriceSource(nullptr);
    // Comes after the grades and price group are set, so that the values copied below rest on
    // them.
    model->recalculate();
    viewValue = w[3];
    presetFlags = w[4];
    // Overrides the mass read with the figure part by that of the recalculated model.
    copyFromModel();
}

void DIAMOND_ENTRY::awake()
{
    UpdatePricePanels(this);
}

void DIAMOND_ENTRY::move(const BASIS& motion)
{
    BASIS rest = motion;
    if (model && placed && motion.scale != 1.0) {
        const double factor = motion.scale;
        // A diamond's scale goes into the model's own size instead of its placement. Scaling by 2
        // doubles the model and turns shift (3,0,0) into (6,0,0), the same place the plain formula
        // gives before turn and shift.
        model->scale(factor);
        placed->mass = model->mass();
        RefreshFigurePanels(this);
        for (OBJECT* d : Dependants(this)) {
            if (IsLayer(d))
                static_cast<OBJECT_LAYER*>(d)->scale(factor);
        }
        updateLayers();
        copyFromModel();
        placed->placement.shift = placed->placement.shift * factor;
        placed->placement.flags = 4;
        // Taken out of the motion so that the base move does not scale again or recompute the mass
        // from volume.
        rest.scale = 1.0;
    }
    FIGURE_ENTRY::move(rest);
    FigureModels().notifyCuttingListeners(this);
}

const char* DIAMOND_ENTRY::itemName(int i)
{
    if (!model)
        return nullptr;
    if (i == 1)
        return model->cuttingName();
    return nullptr;
}

int DIAMOND_ENTRY::itemIndex(const char* text)
{
    if (model && text && model->cuttingName() && std::strcmp(text, model->cuttingName()) == 0)
        return 1;
    return 0;
}

int DIAMOND_ENTRY::itemCount()
{
    return 1;
}

namespace {

DIAMOND_PANEL_OPENER gDiamondPanelOpener = nullptr;

}  // namespace

int IsGeneralDiamondPanel(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    return type == GENERAL_DIAMOND_PANEL_TYPE || type == GENERAL_DIAMOND_PANEL_TYPE2 ? 1 : 0;
}

std::vector<DIAMOND_PANEL_NOTICES*> LinkedDiamondPanels(const OBJECT* object)
{
    std::vector<DIAMOND_PANEL_NOTICES*> panels;
    if (!object)
        return panels;
    LINK_LOCK lock;
    // Panels are gathered under the lock and called by the users of this list after it is
    // released. An object with a panel's type number but without the notice interface is left out.
    for (OBJECT_LINK* link = FindLinked(object, &IsGeneralDiamondPanel); link;
         link = FindNextLinked(&IsGeneralDiamondPanel, link))
        if (auto* panel = dynamic_cast<DIAMOND_PANEL_NOTICES*>(link->target()))
            panels.push_back(panel);
    return panels;
}

void SetDiamondPanelOpener(DIAMOND_PANEL_OPENER opener)
{
    gDiamondPanelOpener = opener;
}

const HookEntry kHookDiamondPanelOpener("DiamondPanelOpener", [] { return gDiamondPanelOpener != nullptr; });

void DIAMOND_ENTRY::setName(const char* text)
{
    FIGURE_ENTRY::setName(text);
    for (DIAMOND_PANEL_NOTICES* panel : LinkedDiamondPanels(this))
        panel->updateTitle(name);
}

void DIAMOND_ENTRY::openPanel(int x, int y, int view)
{
    if (view <= 0 || !gDiamondPanelOpener)
        return;
    // View 1 is the cutting itself and view v from 2 on is the model's format v - 1: with 3
    // formats, views 1 to 4 can be opened.
    if (view >= 2 && (!model || view - 1 > model->viewFormatCount()))
        return;
    gDiamondPanelOpener(this, x, y, view);
}

int DIAMOND_ENTRY::panelViewNumber(const char* text) const
{
    if (!model || !text)
        return 0;
    const char* cutting = model->cuttingName();
    if (cutting && std::strcmp(cutting, text) == 0)
        return 1;
    const int k = model->findViewFormat(text);
    // The reverse of openPanel's numbering: format k is view k + 1, and 0 means no such view. The
    // cutting name is tried first and wins over a format of the same name.
    return k > 0 ? k + 1 : 0;
}

void DIAMOND_ENTRY::setGradeA(int value)
{
    // An unchanged grade stops here, so neither model nor panels are troubled. After a change,
    // price and roundedMass keep their old copies until copyValuesFromModel runs.
    if (value == grade1)
        return;
    grade1 = value;
    if (model)
        model->setFirstGrade(value);
    for (DIAMOND_PANEL_NOTICES* panel : LinkedDiamondPanels(this))
        panel->refreshColour();
}

void DIAMOND_ENTRY::setGradeB(int value)
{
    if (value == grade2)
        return;
    grade2 = value;
    if (model)
        model->setSecondGrade(value);
    for (DIAMOND_PANEL_NOTICES* panel : LinkedDiamondPanels(this))
        panel->refreshClarity();
}

void DIAMOND_ENTRY::setGradeC(int value)
{
    if (value == grade3)
        return;
    grade3 = value;
    if (model) {
        model->setPriceGroup(value);
        // The model's price has to be worked out again, as it depends on the group just set.
        model->invalidate("Price");
    }
    for (DIAMOND_PANEL_NOTICES* panel : LinkedDiamondPanels(this))
        panel->setQualityValue(value);
}

void DIAMOND_ENTRY::setPresetC(int value)
{
    // Stored even when bit 4 is off, so that switching the bit on later finds the latest preset.
    preset3 = value;
    if (!(presetFlags & 4))
        return;
    if (GradingObject* appraiser = FigureModels().optimizationAppraiser())
        setGradeC(RoundNearest(FigureModels().presetPrice(appraiser, value, model)));
}

void DIAMOND_ENTRY::refreshValues()
{
    int value = 0;
    GradingObject* appraiser = FigureModels().optimizationAppraiser();
    // Without an appraiser, a model or an answer the preset falls back to 0.
    if (!appraiser || !model || !appraiser->query(value, 9, model))
        value = 0;
    setPresetC(value);
    // Follows setPresetC because that may change the price group, and with it the price copied
    // here.
    copyValuesFromModel();
}

void DIAMOND_ENTRY::update()
{
    if (model && placed)
        placed->mass = model->mass();
    updateLayers();
    refreshValues();
    if (model && placed)
        placed->mass = model->mass();
    FigureModels().notifyCuttingListeners(this);
    for (DIAMOND_PANEL_NOTICES* panel : LinkedDiamondPanels(this))
        panel->reloadRows();
}

void DIAMOND_ENTRY::setPresetFlags(int flags)
{
    if (flags == presetFlags)
        return;
    presetFlags = flags;
    // Each bit just switched or kept on pulls its grade to the preset: going from 4 to 5 sets the
    // first and third and leaves the second. Clearing a bit leaves the grade where it is.
    if (flags & 1)
        setGradeA(preset1);
    if (flags & 2)
        setGradeB(preset2);
    if (flags & 4)
        setGradeC(preset3);
    for (DIAMOND_PANEL_NOTICES* panel : LinkedDiamondPanels(this))
        panel->setQualityFlags(flags);
}

std::vector<OBJECT*> Dependants(const OBJECT* object)
{
    // A copy of the links, so that callers can run updates on the targets without holding the
    // lock. object must not be null.
    std::vector<OBJECT*> out;
    LINK_LOCK lock;
    for (OBJECT_LINK* link = object->firstLink(); link; link = link->next()) {
        if (link->kind() == LINK_TO_CHILD && link->target())
            out.push_back(link->target());
    }
    return out;
}

std::vector<OBJECT*> LinkTargets(const OBJECT* object)
{
    std::vector<OBJECT*> out;
    LINK_LOCK lock;
    for (OBJECT_LINK* link = object->firstLink(); link; link = link->next())
        if (OBJECT* target = link->target())
            out.push_back(target);
    return out;
}

// ---- OCTAHEDRON_ENTRY ----------------------------------------------------------------------

OCTAHEDRON_ENTRY::OCTAHEDRON_ENTRY() = default;

OCTAHEDRON_ENTRY::OCTAHEDRON_ENTRY(OCTAHEDRON* model_)
{
    model = model_;
    placed = new PLACED_POLYHEDRON(model, BASIS());
    // Naming happens in this constructor alone; a crystal made empty for loading uses up no number
    // and gets its name from the record.
    name = NumberedName("Crystal %i", gCrystalCounter++);
}

OCTAHEDRON_ENTRY::~OCTAHEDRON_ENTRY()
{
    delete placed;
    placed = nullptr;
    delete model;
}

int OCTAHEDRON_ENTRY::getType() const
{
    return OCTAHEDRON_ENTRY_TYPE;
}

const char* OCTAHEDRON_ENTRY::getTypeName() const
{
    return "OCTAHEDRON_ENTRY";
}

int OCTAHEDRON_ENTRY::getSize(STREAM& stream)
{
    // 68 is the tag and eight 8-byte face distances: 4 + 64.
    return figurePartSize(stream) + 68;
}

void OCTAHEDRON_ENTRY::write(STREAM& stream)
{
    stream.write("OE01", 4);
    for (int k = 0; k < 8; ++k)
        WriteF64(stream, model ? model->faceDistances()[k] : 0.0);
    writeFigurePart(stream);
}

void OCTAHEDRON_ENTRY::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    // All distances are read before the old model is deleted, so a stream error among them leaves
    // the crystal as it was.
    double d[8];
    for (double& v : d)
        v = ReadF64(stream);
    delete placed;
    placed = nullptr;
    delete model;
    model = new OCTAHEDRON(d);
    placed = new PLACED_POLYHEDRON(model, BASIS());
    readFigurePart(stream);
    // After loading "Crystal 12" the next new crystal is at least number 13.
    ContinueNumbering(name, "Crystal ", gCrystalCounter);
}

const char* OCTAHEDRON_ENTRY::itemName(int i)
{
    return i == 1 ? "CRYSTAL" : nullptr;
}

int OCTAHEDRON_ENTRY::itemIndex(const char* text)
{
    return text && std::strcmp(text, "CRYSTAL") == 0 ? 1 : 0;
}

int OCTAHEDRON_ENTRY::itemCount()
{
    return 1;
}

// ---- POLYHEDRON_ENTRY ----------------------------------------------------------------------

FRAGMENT_PULL::~FRAGMENT_PULL()
{
    delete savedPlaced;
    delete savedPolyhedron;
}

namespace {

void OnPullDropped(void* key, void*)
{
    // The key is the figure itself, as registered by listen.
    static_cast<POLYHEDRON_ENTRY*>(key)->dropPull();
}

}  // namespace

POLYHEDRON_ENTRY::POLYHEDRON_ENTRY()
{
    listen();
}

POLYHEDRON_ENTRY::POLYHEDRON_ENTRY(POLYHEDRON* model_)
{
    model = model_;
    placed = new PLACED_POLYHEDRON(model, BASIS());
    name = NumberedName("Fragment %i", gFragmentCounter++);
    listen();
}

void RenumberClashingFragments(const std::vector<OBJECT*>& added)
{
    // The added figures may already hang under FiguresRoot; leaving them out of the taken names
    // keeps each from clashing with itself.
    const std::unordered_set<const OBJECT*> fresh(added.begin(), added.end());
    std::set<std::string> taken;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            if (OBJECT* t = l->target(); t && !fresh.count(t) && t->getName())
                taken.insert(t->getName());
    }
    constexpr char kPrefix[] = "Fragment ";
    for (OBJECT* object : added) {
        auto* figure = dynamic_cast<FIGURE_ENTRY*>(object);
        if (!figure || !figure->name)
            continue;
        // Other names may repeat; just "Fragment ..." names are changed. With "Fragment 3" present
        // and the counter at 7, an added "Fragment 3" becomes "Fragment 7".
        if (std::strncmp(figure->name, kPrefix, sizeof kPrefix - 1) == 0 && taken.count(figure->name)) {
            delete[] figure->name;
            figure->name = NumberedName("Fragment %i", gFragmentCounter++);
        }
        // Recorded so that two added figures sharing a name clash as well: the first keeps it, the
        // second is renumbered.
        taken.insert(figure->name);
    }
}

POLYHEDRON_ENTRY::~POLYHEDRON_ENTRY()
{
    // Removed before anything is deleted, so that no event reaches a figure half taken apart.
    RemoveEventListener(EVENT_FRAGMENT_PULL_DROPPED, this);
    delete pull;
    delete placed;
    placed = nullptr;
    delete model;
}

void POLYHEDRON_ENTRY::listen()
{
    AddEventListener(EVENT_FRAGMENT_PULL_DROPPED, this, &OnPullDropped);
}

void POLYHEDRON_ENTRY::dropPull()
{
    // Discards the saved state without putting it back; the present model stays.
    delete pull;
    pull = nullptr;
}

int POLYHEDRON_ENTRY::getType() const
{
    return POLYHEDRON_ENTRY_TYPE;
}

const char* POLYHEDRON_ENTRY::getTypeName() const
{
    return "POLYHEDRON_ENTRY";
}

int POLYHEDRON_ENTRY::getSize(STREAM& stream)
{
    // 8 is the tag and the flag that tells whether a pull follows.
    int size = figurePartSize(stream) + 8 + (model ? model->getSize(stream) : 0);
    if (pull && pull->savedPolyhedron && pull->savedPlaced)
        size += pull->savedPolyhedron->getSize(stream) + SideColoursSize(*pull->savedPlaced) - 4 + 120;
    return size;
}

void POLYHEDRON_ENTRY::write(STREAM& stream)
{
    stream.write("PE02", 4);
    if (model)
        model->write(stream);
    writeFigurePart(stream);
    // The same test as in getSize; a pull missing either saved part is stored as no pull.
    const bool withPull = pull && pull->savedPolyhedron && pull->savedPlaced;
    WriteU32(stream, withPull ? 1 : 0);
    if (!withPull)
        return;
    pull->savedPolyhedron->write(stream);
    WriteF64(stream, pull->savedPlaced->mass);
    WriteBasis(stream, pull->savedPlaced->placement);
    WriteI32(stream, pull->savedPlaced->defaultColour);
    WriteSideColours(stream, *pull->savedPlaced);
    WriteI32(stream, pull->side);
    WriteF64(stream, pull->p1);
    WriteF64(stream, pull->p2);
    WriteF64(stream, pull->p3);
    WriteF64(stream, pull->p4);
}

void POLYHEDRON_ENTRY::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    dropPull();
    delete placed;
    placed = nullptr;
    delete model;
    model = new POLYHEDRON();
    model->read(stream);
    placed = new PLACED_POLYHEDRON(model, BASIS());
    readFigurePart(stream);
    ContinueNumbering(name, "Fragment ", gFragmentCounter);
    // "PE01" records end with the figure part, without even the pull flag.
    if (TagValue(tag) <= TagValue("PE01"))
        return;
    if (ReadU32(stream) == 0)
        return;
    // Hung on the figure at once, so that its destructor frees what was read so far if the stream
    // fails.
    pull = new FRAGMENT_PULL();
    pull->savedPolyhedron = new POLYHEDRON();
    pull->savedPolyhedron->read(stream);
    pull->savedPlaced = new PLACED_POLYHEDRON(pull->savedPolyhedron, BASIS());
    // Replaces the mass that the constructor computed for an unmoved polyhedron.
    pull->savedPlaced->mass = ReadF64(stream);
    pull->savedPlaced->placement = ReadBasis(stream);
    pull->savedPlaced->defaultColour = ReadI32(stream);
    ReadSideColours(stream, *pull->savedPlaced, false);
    pull->side = ReadI32(stream);
    pull->p1 = ReadF64(stream);
    pull->p2 = ReadF64(stream);
    pull->p3 = ReadF64(stream);
    pull->p4 = ReadF64(stream);
}

const char* POLYHEDRON_ENTRY::itemName(int i)
{
    return i == 1 ? "FRAGMENT" : nullptr;
}

int POLYHEDRON_ENTRY::itemIndex(const char* text)
{
    return text && std::strcmp(text, "FRAGMENT") == 0 ? 1 : 0;
}

int POLYHEDRON_ENTRY::itemCount()
{
    return 0;
}

// ---- Figures of older project records -----------------------------------------------------

FIGURE_ENTRY* MakeOldCrystal(const double* distances)
{
    return new OCTAHEDRON_ENTRY(new OCTAHEDRON(distances));
}

FIGURE_ENTRY* ReadOldFragment(STREAM& stream)
{
    // Held by a unique_ptr until the fragment takes it, so a failed read does not leak it.
    auto polyhedron = std::make_unique<POLYHEDRON>();
    polyhedron->readFileForm(stream);
    return new POLYHEDRON_ENTRY(polyhedron.release());
}

FIGURE_ENTRY* ReadOldDiamond(int kind, const int32_t* grades, int fd)
{
    DIAMOND_PRICE* prototype = FigureModels().findCuttingByKind(kind);
    if (!prototype)
        return nullptr;
    std::unique_ptr<DIAMOND_PRICE> model(prototype->cloneSelf());
    if (!model)
        return nullptr;
    model->readCutFile(fd);
    // Must precede the constructor below, which copies mass, price and grades out of the model.
    model->recalculate();
    auto* diamond = new DIAMOND_ENTRY(model.release());
    // This constructor leaves the diamond unlinked, so it is put under FiguresRoot here.
    LinkObjects(&FiguresRoot, diamond);
    // Set after construction, so the presets keep the model's grades while the diamond takes the
    // three from the old record.
    diamond->setGradeA(grades[0]);
    diamond->setGradeB(grades[1]);
    diamond->setGradeC(grades[2]);
    return diamond;
}
