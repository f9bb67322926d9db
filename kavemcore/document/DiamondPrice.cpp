/*
 * Gives a diamond model its parameters, mass, price, cutting identity and attached quality values.
 * Parameter access runs through getValue and setValue, which turn exceptions into the answer 0,
 * down to the ById methods, where millimetre parameters are converted by the size. recalculate
 * rebuilds the geometry, takes the mass from its volume and calls invalidate, which rounds the
 * mass and then asks the price source for a price. The installed services and hook are shared by
 * all models and may be null, so each use tests them first.
 */
#include "document/DiamondPrice.h"
#include "document/ParameterQuery.h"

#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/QualityCodes.h"
#include "document/DiamondAppraiser.h"
#include "document/GradingObject.h"
#include "document/ParameterNames.h"
#include "mainlib/Stream.h"
#include "mainlib/HashTable.h"
#include "glue_vc/Text.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"
#include "mainlib/Workspace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both pointers are borrowed: installing another replaces them, and nothing here deletes them, so
// the owner must keep them alive while they are installed.
DIAMOND_SERVICES* gServices = nullptr;
DIAMOND_HOOK* gHook = nullptr;

constexpr VIEW_FORMAT kDefaultViewFormats[] = {
    {"Standard", 288, 256},
    {"Full", 320, 256},
};
constexpr GUID kNoGuid{};

// mm3 x g/cm3 gives milligrams; 0.005 turns them into carats.
constexpr double kCaratsPerMilligram = 0.005;

// The parameter as messages name it: its script name, else the id.
std::string ParameterLabel(int id)
{
    const char* name = ParameterScriptName(id);
    return name ? std::string(name) : std::to_string(id);
}

const char* PrintableName(const char* name)
{
    return name ? name : "";
}

}  // namespace

void InstallDiamondServices(DIAMOND_SERVICES* services)
{
    gServices = services;
}

DIAMOND_SERVICES* InstalledDiamondServices()
{
    return gServices;
}

// Who frees the value is decided now, not when it was made, so installing or removing services in
// between changes the route it takes.
void ReleaseDiamondValue(QUALITY_CODES* value)
{
    if (!value) {
        return;
    }
    if (gServices) {
        gServices->release(value);
    } else {
        delete value;
    }
}

void InstallDiamondHook(DIAMOND_HOOK* hook)
{
    gHook = hook;
}

DIAMOND_HOOK* InstalledDiamondHook()
{
    return gHook;
}

// ---------------------------------------------------------------------------

DIAMOND_PRICE::DIAMOND_PRICE()
    : viewFormats_(kDefaultViewFormats), viewFormatCount_(2)
{
}

DIAMOND_PRICE::DIAMOND_PRICE(const uint16_t* loops)
    : POLYHEDRON(loops), viewFormats_(kDefaultViewFormats), viewFormatCount_(2)
{
}

DIAMOND_PRICE::DIAMOND_PRICE(const uint16_t* loops, int vertexCount, int boneCount, int sideCount)
    : POLYHEDRON(loops, vertexCount, boneCount, sideCount), viewFormats_(kDefaultViewFormats), viewFormatCount_(2)
{
}

// The view formats are not freed: they are the constant table above or one passed to
// setViewFormats, whose owner must keep it alive as long as the model uses it.
DIAMOND_PRICE::~DIAMOND_PRICE()
{
    releaseValues();
    delete[] cuttingName_;
}

int DIAMOND_PRICE::writeCutFile(int)
{
    return 0;
}

int DIAMOND_PRICE::readCutFile(int)
{
    return 0;
}

// Must agree with writeCut, which writes the value table and nothing else.
int DIAMOND_PRICE::getCutSize(STREAM&)
{
    return valueTableSize();
}

int DIAMOND_PRICE::getCutFileSize()
{
    return 0;
}

int DIAMOND_PRICE::writeCut(STREAM& stream)
{
    writeValueTable(stream);
    return 1;
}

void DIAMOND_PRICE::readCut(STREAM& stream)
{
    readValueTable(stream);
}

// Writes a table of zero sections; sectionsSize answers the length for the same zero, so the two
// have to change together.
void DIAMOND_PRICE::writeSections(STREAM& stream)
{
    stream.writeSectionSizes(0, nullptr);
}

void DIAMOND_PRICE::readSections(STREAM& stream)
{
    int count = 0;
    stream.readSectionSizes(count, 0);
}

int DIAMOND_PRICE::sectionsSize(STREAM&)
{
    return STREAM::sectionSizesLength(0);
}

// Kinds 1 and 2 dereference stream, which must not be null for them. Kinds 8 to 10 answer null,
// and any other kind just answers the model.
DIAMOND_PRICE* DIAMOND_PRICE::command(int kind, STREAM* stream, int)
{
    switch (kind) {
    case 1:
        readCut(*stream);
        return this;
    case 2:
        readSections(*stream);
        return this;
    case 8:
    case 9:
    case 10:
        return nullptr;
    default:
        return this;
    }
}

const GUID* DIAMOND_PRICE::cuttingGuid()
{
    return &cuttingId_;
}

const char* DIAMOND_PRICE::cuttingName()
{
    return cuttingName_;
}

void DIAMOND_PRICE::setCutting(const GUID& guid, const char* name)
{
    cuttingId_ = guid;
    // The copy is made first: name may be the current one.
    char* copy = StrDup(name);
    delete[] cuttingName_;
    cuttingName_ = copy;
}

const GUID* DIAMOND_PRICE::originalCuttingGuid()
{
    return &kNoGuid;
}

void DIAMOND_PRICE::fillParameterPanel(GENERAL_DIAMOND_PANEL* panel, int view)
{
    if (gHook) {
        gHook->fill(this, panel, view);
    }
}

int DIAMOND_PRICE::getValue(int id, double* out)
{
    // An exception ends as a message and the answer 0, the same answer as for an unknown id, so
    // callers have one failure to test for.
    try {
        return getValueById(id, out);
    } catch (...) {
        GetPrintFunction()("Error in %s::getValue. Parameter: %s\n", PrintableName(cuttingName_),
                           ParameterLabel(id).c_str());
        return 0;
    }
}

int DIAMOND_PRICE::setValue(int id, const double* in)
{
    // No parameter of a stone is infinite or not a number.
    if (!in || !std::isfinite(*in)) {
        return 0;
    }
    try {
        return setValueById(id, in);
    } catch (...) {
        GetPrintFunction()("Error in %s::setValue. Parameter %s (%.3f)\n", PrintableName(cuttingName_),
                           ParameterLabel(id).c_str(), in ? *in : 0.0);
        return 0;
    }
}

// Sets the parameters in repeated passes, because one may be accepted only after another has been
// set. With B depending on A and the order B, A, the first pass sets A and the second sets B.
int DIAMOND_PRICE::setValues(const int32_t* ids, const double* values, int n)
{
    std::vector<int> left;
    for (int i = 0; i < n; ++i)
        left.push_back(i);
    // Starting one above the size lets the first pass run. After that a pass that sets nothing
    // ends the loop, so there are at most n passes.
    for (size_t before = left.size() + 1; !left.empty() && left.size() < before;) {
        before = left.size();
        std::erase_if(left, [&](int i) { return setValue(ids[i], &values[i]) != 0; });
    }
    double known = 0;
    // A leftover parameter counts as a failure only if the model can read it; ids it does not know
    // are passed over. The answer is 1 when no known parameter was refused.
    return std::none_of(left.begin(), left.end(), [&](int i) { return getValue(ids[i], &known) != 0; }) ? 1 : 0;
}

// Sets a parameter but takes the write back when it would spoil a stone that was sound. block must
// cover the count doubles the write can change, since only these and size_ are restored. If the
// write is refused, or the stone was already incorrect, the plain answer of setValue is returned
// with no further test.
int DIAMOND_PRICE::setValueKeepingStone(int id, const double* in, double* block, int count)
{
    const bool wasCorrect = isCorrect() == 1;
    const std::vector<double> kept(block, block + count);
    const double size = size_;
    // The qualified name runs this class's version, so a derived setValue can call this method
    // without recursing into itself.
    const int answer = DIAMOND_PRICE::setValue(id, in);
    if (!answer || !wasCorrect)
        return answer;
    // A size is judged by the stone it builds alone: any finite one above
    // zero whose mass is a number above zero.
    const bool correct = id == DIAMOND_PARAMETER_SIZE || isCorrect() == 1;
    std::string fault = correct ? builtStoneFault() : std::string();
    if (correct && fault.empty())
        return answer;
    // The old stone can be judged only with its old values in place, so the new ones are saved
    // first in case they have to go back in.
    const std::vector<double> wrote(block, block + count);
    const double wroteSize = size_;
    std::copy(kept.begin(), kept.end(), block);
    size_ = size;
    // A stone that was no sound one before is not held to it.
    if (correct && !builtStoneFault().empty()) {
        std::copy(wrote.begin(), wrote.end(), block);
        size_ = wroteSize;
        return answer;
    }
    // fault is empty when isCorrect turned the values down before a trial stone was built; that
    // refusal prints nothing here.
    if (!fault.empty())
        refuseWrite(id, *in, fault);
    return 0;
}

// Answers an empty string for a sound stone, else the reason it is not. All tests run on a clone,
// so this model does not change. The clone is used as cloneSelf returns it, without a recalculate,
// so it must come with its vertices and mass already built.
std::string DIAMOND_PRICE::builtStoneFault()
{
    std::unique_ptr<DIAMOND_PRICE> trial(cloneSelf());
    if (!trial)
        return "it builds no stone";
    char text[160];
    const double mass = trial->mass();
    if (!std::isfinite(mass) || !(mass > 0)) {
        std::snprintf(text, sizeof text, "the stone's mass would be %g ct", mass);
        return text;
    }
    // Every side faces away from the vertex centre: the pyramid it spans
    // with the centre has a volume of its sign.
    const DEVORU centre = trial->vertexCentre();
    // The tolerance grows with the stone, so a side whose pyramid is nearly flat is not refused
    // over rounding: at 200 mm3 a pyramid may be negative by up to 2e-7 mm3.
    const double tolerance = 1e-9 * std::fabs(trial->volume());
    for (int j = 0; j < trial->sideCount; ++j) {
        const uint16_t* loop = trial->sides[j].loop;
        const int n = SideLoopLength(loop) - 1;
        double pyramid = 0;
        // The side is cut into a fan of triangles from loop[0]: n = 4 gives k = 1 and 2, the
        // triangles 0-1-2 and 0-2-3. Each term is a cross product dotted with the third edge, six
        // times a signed tetrahedron volume, hence the division by 6 below.
        for (int k = 1; k + 1 < n; ++k) {
            const DEVORU a = trial->vertices[loop[0]] - centre;
            pyramid += (a & (trial->vertices[loop[k]] - centre)) | (trial->vertices[loop[k + 1]] - centre);
        }
        if (pyramid / 6 < -tolerance) {
            std::snprintf(text, sizeof text, "side %d of the stone would face inwards", j);
            return text;
        }
    }
    return "";
}

void DIAMOND_PRICE::refuseWrite(int id, double value, const std::string& why)
{
    GetPrintFunction()("%s: %s = %g refused: %s\n", PrintableName(cuttingName_), ParameterLabel(id).c_str(), value,
                       why.c_str());
}

// The millimetre forms are the relative value times the size: a girdle of 0.03 on a size of 5
// reads 0.15. The relative value is asked through getValue, so where it is unknown the millimetre
// form answers 0 too.
int DIAMOND_PRICE::getValueById(int id, double* out)
{
    double v = 0;
    switch (id) {
    case DIAMOND_PARAMETER_SIZE:
        *out = size_;
        return 1;
    case DIAMOND_PARAMETER_CULET_MM:
        if (!getValue(DIAMOND_PARAMETER_CULET, &v)) {
            return 0;
        }
        *out = v * size_;
        return 1;
    case DIAMOND_PARAMETER_GIRDLE_MM:
        if (!getValue(DIAMOND_PARAMETER_GIRDLE, &v)) {
            return 0;
        }
        *out = v * size_;
        return 1;
    case DIAMOND_PARAMETER_SYMMETRY_STEP:
        *out = 360.0;
        return 1;
    default:
        return 0;
    }
}

int DIAMOND_PRICE::setValueById(int id, const double* in)
{
    double v = 0;
    switch (id) {
    case DIAMOND_PARAMETER_SIZE:
        // A size is a finite number above zero; any other keeps the one
        // there is.
        if (!std::isfinite(*in) || !(*in > 0)) {
            return 0;
        }
        size_ = *in;
        return 1;
    case DIAMOND_PARAMETER_CULET_MM:
        if (!std::isfinite(*in)) {
            return 0;
        }
        // Stored as a proportion, so a later change of size changes the millimetres with it. A
        // size of zero would make v infinite or NaN, which setValue refuses.
        v = *in / size_;
        return setValue(DIAMOND_PARAMETER_CULET, &v);
    case DIAMOND_PARAMETER_GIRDLE_MM:
        if (!std::isfinite(*in)) {
            return 0;
        }
        v = *in / size_;
        return setValue(DIAMOND_PARAMETER_GIRDLE, &v);
    default:
        return 0;
    }
}

int DIAMOND_PRICE::getValueRecord(DIAMOND_VALUE_RECORD* record)
{
    return record->byteSize >= 8 ? getValue(record->id, &record->data) : 0;
}

int DIAMOND_PRICE::setValueRecord(const DIAMOND_VALUE_RECORD* record)
{
    return record->byteSize >= 8 ? setValue(record->id, &record->data) : 0;
}

// An installed parameter appraiser comes before the price source; the answer is null when there is
// neither.
QUALITY_BOUNDS_TABLE* DIAMOND_PRICE::appraisalValue()
{
    if (GradingObject* appraiser = gServices ? gServices->currentParameterAppraiser() : nullptr) {
        return appraiser->tableFor(this);
    }
    DiamondAppraiser* source = priceSource();
    return source ? source->gradeTable(this) : nullptr;
}

int DIAMOND_PRICE::isCorrect()
{
    return size_ > 1e-6 ? 1 : 0;
}

// Answers 0 when the query was met and 1 when it was not, the reverse of getValue and setValue.
int DIAMOND_PRICE::query(void* out, int kind)
{
    switch (kind) {
    case DIAMOND_QUERY_SYMMETRY: {
        CUT_INFO_RECORD record{};
        // This class does not answer the info query itself, so unless a derived class does, the
        // result is 1 and out is not written.
        const int result = query(&record, DIAMOND_QUERY_SYMMETRY_INFO);
        if (result == 0) {
            *static_cast<int*>(out) = static_cast<int>(record.words[2]);
        }
        return result;
    }
    case DIAMOND_QUERY_CALL_STATISTICS:
        PrintDiamondCallStatistics(*this, 1.0);
        return 0;
    default:
        return 1;
    }
}

// ---------------------------------------------------------------------------

void DIAMOND_PRICE::recalculate()
{
    // The order matters: planes and volume are taken from the new vertices, and the mass must be
    // in place before invalidate rounds and prices it. The steps after it drop or renew data
    // derived from the old geometry.
    initVertex();
    computeSidePlanes();
    // At a density of 3.5 g/cm3, 100 mm3 weigh 350 mg, which is 1.75 carats.
    mass_ = GetDiamondDensity() * volume() * kCaratsPerMilligram;
    invalidate("All");
    releaseFacetDescription();
    releaseSideGrid();
    refreshBoneGeometry();
    staleClips();
}

void DIAMOND_PRICE::scale(double factor)
{
    const double size = factor * size_;
    setValue(DIAMOND_PARAMETER_SIZE, &size);
    // Reads back the size the model settled on, since setValue may refuse the new one; a factor of
    // zero, for example, leaves the old size and the model is rebuilt with that.
    getValue(DIAMOND_PARAMETER_SIZE, &size_);
    recalculate();
}

// Recomputes at once what the name covers; null or an unknown name does nothing. The rounded mass
// comes before the price because DiamondAppraiser::price multiplies by it.
void DIAMOND_PRICE::invalidate(const char* what)
{
    if (!what) {
        return;
    }
    const bool all = std::strcmp(what, "All") == 0;
    if (all || std::strcmp(what, "Mass") == 0) {
        // Rounds down unless the mass is within 0.15 of a hundredth below the next one: 1.238
        // gives floor(123.95) and so 1.23, while 1.239 gives floor(124.05) and so 1.24.
        roundedMass_ = std::floor(mass_ * 100 + 0.15) * 0.01;
        // A stone too light to reach the first hundredth keeps its exact
        // mass: it is priced as what it weighs, not as nothing.
        if (roundedMass_ <= 0 && mass_ > 0)
            roundedMass_ = mass_;
    }
    if (all || std::strcmp(what, "Price") == 0) {
        // Without a source the price keeps its last value.
        if (DiamondAppraiser* source = priceSource()) {
            price_ = source->price(this);
        }
    }
}

DiamondAppraiser* DIAMOND_PRICE::priceSource()
{
    if (priceSource_) {
        return priceSource_;
    }
    return gServices ? gServices->defaultPriceSource() : nullptr;
}

// A null source puts the model back on the default one, which is then asked for the grades.
int DIAMOND_PRICE::setPriceSource(DiamondAppraiser* source)
{
    priceSource_ = source;
    DiamondAppraiser* asked = priceSource();
    if (!asked) {
        return 0;
    }
    int result = 0;
    // Axes 1 and 2 are GRADE_COLOUR and GRADE_CLARITY. Appraisers count grades from 1 and the
    // model from 0, hence value - 1; a grade that gets no answer stays as it was.
    for (int axis = 1; axis <= 2; ++axis) {
        int value = 0;
        result = asked->gradeValue(value, axis, this);
        if (result) {
            (axis == 1 ? firstGrade_ : secondGrade_) = value - 1;
        }
    }
    return result;
}

void DIAMOND_PRICE::setViewFormats(const VIEW_FORMAT* table, int count)
{
    viewFormats_ = table;
    // A null table forces the count to 0, so the range checks in the lookups keep it from being
    // read.
    viewFormatCount_ = table ? count : 0;
}

const char* DIAMOND_PRICE::viewFormatName(int i) const
{
    return i >= 1 && i <= viewFormatCount_ ? viewFormats_[i - 1].name : nullptr;
}

// Formats are numbered from 1 in all these methods, which leaves 0 free to mean not found.
int DIAMOND_PRICE::findViewFormat(const char* name) const
{
    if (!name) {
        return 0;
    }
    for (int i = 0; i < viewFormatCount_; ++i) {
        if (viewFormats_[i].name && std::strcmp(viewFormats_[i].name, name) == 0) {
            return i + 1;
        }
    }
    return 0;
}

int DIAMOND_PRICE::viewFormatSize(int* width, int* height, int i) const
{
    if (i < 1 || i > viewFormatCount_) {
        return 0;
    }
    *width = viewFormats_[i - 1].width;
    *height = viewFormats_[i - 1].height;
    return 1;
}

// The kept kind counts only while the reference's own test holds for this model; a reference
// without a test counts as not holding.
int DIAMOND_PRICE::storedCutKind()
{
    const KEPT_CUTTING_REFERENCE* kept = keptReference_.get();
    if (kept && kept->holds && kept->holds(this, *kept))
        return kept->kind;
    return cutKind();
}

void DIAMOND_PRICE::keepStoredKind(int kind)
{
    if (!keptReference_ || keptReference_->kind == kind)
        return;
    // copyValues shares the record between models, so it is replaced by a changed copy; a write in
    // place would alter the kind of the other models as well.
    auto copy = std::make_shared<KEPT_CUTTING_REFERENCE>(*keptReference_);
    copy->kind = kind;
    keptReference_ = std::move(copy);
}

// Copies identity, size, mass, grades and price but no geometry. The attached values are cloned,
// so each model owns its own.
void DIAMOND_PRICE::copyValues(DIAMOND_PRICE& target, const DIAMOND_PRICE& source)
{
    // Without this test a self-copy would release the values it is about to clone.
    if (&target == &source) {
        return;
    }
    target.setCutting(source.cuttingId_, source.cuttingName_);
    target.keptReference_ = source.keptReference_;
    target.size_ = source.size_;
    target.mass_ = source.mass_;
    target.firstGrade_ = source.firstGrade_;
    target.secondGrade_ = source.secondGrade_;
    target.priceGroup_ = source.priceGroup_;
    target.roundedMass_ = source.roundedMass_;
    target.price_ = source.price_;
    target.priceSource_ = source.priceSource_;

    target.releaseValues();
    if (!source.values_) {
        return;
    }
    HashTable::Iterator it;
    source.values_->beginIteration(it);
    uintptr_t value = 0;
    while (source.values_->next(it, nullptr, &value)) {
        target.attachValue(reinterpret_cast<const QUALITY_CODES*>(value)->clone());
    }
}

// Takes ownership of value. The key is its value4(), and a value already stored under that key is
// released.
void DIAMOND_PRICE::attachValue(QUALITY_CODES* value)
{
    if (!value) {
        return;
    }
    if (!values_) {
        values_ = new HashTable();
        values_->useIntKeys();
    }
    // Going through intptr_t extends the sign, so -1 becomes a key of all ones. findValue converts
    // the same way, and the two must stay alike or negative keys would not be found.
    const auto key = static_cast<uintptr_t>(static_cast<intptr_t>(value->value4()));
    auto* previous = reinterpret_cast<QUALITY_CODES*>(values_->insert(key, reinterpret_cast<uintptr_t>(value)));
    // Attaching the same object twice must not release it, since the table still holds it.
    if (previous != value) {
        ReleaseDiamondValue(previous);
    }
}

QUALITY_CODES* DIAMOND_PRICE::findValue(int key) const
{
    if (!values_) {
        return nullptr;
    }
    return reinterpret_cast<QUALITY_CODES*>(values_->lookup(static_cast<uintptr_t>(static_cast<intptr_t>(key))));
}

void DIAMOND_PRICE::releaseValues()
{
    HashTable* table = values_;
    // Detached before the releases start, so anything they call finds no table here instead of one
    // with freed entries.
    values_ = nullptr;
    if (!table) {
        return;
    }
    // The table holds the values as plain integers, so they have to be released one by one before
    // it goes.
    table->forEach(
        [](uintptr_t, uintptr_t value, void*) { ReleaseDiamondValue(reinterpret_cast<QUALITY_CODES*>(value)); },
        nullptr);
    delete table;
}

// ---------------------------------------------------------------------------

void PrintDiamondCallStatistics(DIAMOND_PRICE& model, double seconds)
{
    // Runs on a clone, so the model itself is not rebuilt. Each of the four operations is repeated
    // for the given seconds, so the call blocks for about four times that long.
    DIAMOND_PRICE* test = model.cloneSelf();
    if (!test) {
        return;
    }
    // Counts the calls of one operation repeated until the time is up.
    auto timed = [seconds](auto&& call) {
        int count = 0;
        const double end = GetMicroseconds() * 1e-6 + seconds;
        while (GetMicroseconds() * 1e-6 < end) {
            call();
            ++count;
        }
        return count;
    };
    const int initVertexCalls = timed([test] { test->initVertex(); });
    const int recalculations = timed([test] { test->recalculate(); });
    const int selfClones = timed([test] { delete test->cloneSelf(); });
    const int cuttingClones = timed([test] { delete test->cloneCutting(); });
    GetPrintFunction()("During 1 second diamond %s called\n\tInitvertex %i\n\tGenerate %i\n\tcloneSelf %i\n\t"
                       "clonecutting %i\n",
                       PrintableName(test->cuttingName()), initVertexCalls, recalculations, selfClones, cuttingClones);
    delete test;
}

// The angles are zero for a null model or a side out of range. Otherwise the model is rebuilt
// first, which also renews its mass and price.
void SideFacetAngles(DIAMOND_PRICE* model, int side, double& offset, double& inclination, double& azimuth)
{
    offset = inclination = azimuth = 0;
    if (!model || side < 0 || side >= model->sideCount)
        return;
    model->recalculate();
    if (side >= model->sideCount)
        return;  // the rebuilt model has fewer sides
    FacetAngles(offset, inclination, azimuth, model->sides[side].plane);
}

int ModelParameterQuery::ask(void* record, int code)
{
    if (!model_ || (code != DC_ParameterInfo && code != DC_ParameterList))
        return 0;
    const int kind = code == DC_ParameterInfo ? DIAMOND_QUERY_PARAMETER_INFO : DIAMOND_QUERY_PARAMETER_LIST;
    // query answers 0 for success, so the answer is turned round: 1 means the record was filled.
    return model_->query(record, kind) == 0 ? 1 : 0;
}
