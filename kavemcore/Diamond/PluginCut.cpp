// Plug-in cut models and their cut record, little-endian:
//   section-size header of one section (its size 4 + B + 8 + A), B (u32),
//   the B bytes of the parameter block, the size (double), the "APD1"
//   table (A bytes).
// The second form puts the "APD1" table in a one-section record of its own
// after the size; its outer section is 4 + B + 8 + 8 + A bytes.

#include "Diamond/PluginCut.h"

#include "Diamond/CuttingRegistry.h"
#include "Diamond/PluginCalls.h"
#include "document/RecordInput.h"
#include "document/ParameterNames.h"
#include "mainlib/Stream.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Workspace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

static_assert(sizeof(DEVORU) == 3 * sizeof(double));

namespace {

constexpr VIEW_FORMAT kPluginViewFormats[] = {
    {"Standard", 288, 256},
    {"Full", 432, 256},
};
constexpr double kNoValue = -12345.0;
constexpr double kNoValueTolerance = 1e-6;
constexpr int kCutKind = 0;

// ---- The default binding ------------------------------------------------------

int32_t NoInfo(void*, int32_t, int32_t)
{
    return 0;
}

int32_t Refuse(CuttingInstance*, int32_t)
{
    return 0;
}

int32_t Accept(CuttingInstance*, int32_t)
{
    return 1;
}

int32_t NoGetParameter(double*, const int32_t*, int32_t, CuttingInstance*, int32_t)
{
    return 0;
}

int32_t NoSetParameter(const double*, const int32_t*, int32_t, CuttingInstance*, int32_t)
{
    return 0;
}

// ---- Engine services ------------------------------------------------------------

int32_t ServicesVersion()
{
    return 1;
}

double ServicesRefractiveIndex(CuttingInstance*)
{
    return GetRefractiveIndex();
}

double ServicesDensity(CuttingInstance*)
{
    return GetDiamondDensity();
}

bool ServicesMass(double* out, CuttingInstance* instance)
{
    PLUGIN_CUT* owner = instance ? CuttingParameterOwner(*instance) : nullptr;
    if (!owner) {
        return false;
    }
    *out = owner->mass();
    return true;
}

double ServicesRoundMass(double mass, CuttingInstance*)
{
    return std::floor(mass * 100 + 0.15) * 0.01;
}

const CuttingEngineServicesTable kServicesTable = {
    &ServicesVersion, &ServicesRefractiveIndex, &ServicesDensity, &ServicesMass, &ServicesRoundMass,
};
CuttingEngineServices gServices{&kServicesTable};

// ---- Call texts -------------------------------------------------------------------

// "GetParameter (DC_Diameter)", or with "p_<id>" when the id has no name.
std::string ParameterCallText(const char* call, int id)
{
    char name[64];
    std::string text = std::string(call) + " (";
    if (LookupCuttingParameter(name, sizeof name, id) == 0) {
        text += name;
    } else {
        text += "p_" + std::to_string(id);
    }
    return text + ")";
}

// ---- The stone check ---------------------------------------------------------------

constexpr int kFacetTableEnd = 0xFFFF;
constexpr int kFacetTableLimit = 65536;

struct StonePoint {
    double x, y, z;
};
StonePoint Minus(StonePoint a, StonePoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot3(StonePoint a, StonePoint b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
StonePoint Cross3(StonePoint a, StonePoint b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The loops of a facet table; empty when a loop is not closed, has fewer
// than three corners or the end mark is missing within the limit.
std::vector<std::vector<int>> FacetLoops(const uint16_t* table)
{
    std::vector<std::vector<int>> loops;
    int at = 0;
    while (at < kFacetTableLimit && table[at] != kFacetTableEnd) {
        std::vector<int> loop{table[at++]};
        while (at < kFacetTableLimit && table[at] != kFacetTableEnd && table[at] != loop.front()) {
            loop.push_back(table[at++]);
        }
        if (at >= kFacetTableLimit || table[at] != loop.front() || loop.size() < 3) {
            return {};
        }
        ++at;
        loops.push_back(std::move(loop));
    }
    if (at >= kFacetTableLimit) {
        return {};
    }
    return loops;
}

// The largest index of a facet table plus one; 0 for a table that is no
// table of loops.
int FacetTableVertexCount(const uint16_t* table)
{
    int count = 0;
    for (const std::vector<int>& loop : FacetLoops(table)) {
        for (int index : loop) {
            count = std::max(count, index + 1);
        }
    }
    return count;
}

// ---- Record fields ------------------------------------------------------------------

int SectionMarker(STREAM& stream, int size)
{
    stream.writeSectionSizes(1, &size);
    return STREAM::sectionSizesLength(1);
}

}  // namespace

// ---- Failed calls -------------------------------------------------------------------

void PluginCallFailed(PLUGIN_MODULE* module, const char* who, const char* callText, bool rethrow,
                      const _ErrorState* error, const char* reason)
{
    if (callText && reason && *reason) {
        error_printf("Error in '%s:: %s': %s\n", who ? who : "", callText, reason);
    } else if (callText) {
        error_printf("Error in '%s:: %s'\n", who ? who : "", callText);
    }
    const bool fault = error && error->code == ERROR_PROCESSOR_FAULT;
    const void* details = error ? error->details : nullptr;
    if (fault && module) {
        std::lock_guard<std::mutex> hold(module->faultLock);
        if (!module->faulted.load(std::memory_order_relaxed)) {
            if (details) {
                module->fault = *static_cast<const PROCESSOR_STATE*>(details);
            }
            module->faulted.store(true, std::memory_order_release);
        }
        details = &module->fault;
    }
    if (rethrow) {
        throw error ? _ErrorState(error->code, details) : _ErrorState(ERROR_CLASS_ENGINE);
    }
    if (fault) {
        ReportException(_ErrorState(ERROR_PROCESSOR_FAULT, details));
    }
}

// ---- Bindings and parameter blocks --------------------------------------------------

PLUGIN_CUTTING::PLUGIN_CUTTING()
    : getCuttingInfo(&NoInfo), initDiamond(&Refuse), initVertex(&Refuse), isCorrect(&Accept),
      getParameter(&NoGetParameter), setParameter(&NoSetParameter)
{
}

PLUGIN_CUTTING& DefaultPluginCutting()
{
    // Kept for the process: models bound to it may outlive every static.
    static PLUGIN_CUTTING* binding = new PLUGIN_CUTTING;
    return *binding;
}

void AllocateCuttingParameters(int size, CuttingInstance& instance, PLUGIN_CUT* owner)
{
    size = std::max(size, 0);
    if (!(instance.parameterBlock && instance.parameterBlockBytes == size && size != 0)) {
        FreeCuttingParameters(instance);
        instance.parameterBlock = new unsigned char[static_cast<size_t>(size) + sizeof owner];
        instance.parameterBlockBytes = size;
    }
    std::memcpy(static_cast<unsigned char*>(instance.parameterBlock) + size, &owner, sizeof owner);
}

void FreeCuttingParameters(CuttingInstance& instance)
{
    delete[] static_cast<unsigned char*>(instance.parameterBlock);
    instance.parameterBlock = nullptr;
    instance.parameterBlockBytes = 0;
}

PLUGIN_CUT* CuttingParameterOwner(const CuttingInstance& instance)
{
    if (!instance.parameterBlock || instance.parameterBlockBytes < 0) {
        return nullptr;
    }
    PLUGIN_CUT* owner = nullptr;
    std::memcpy(&owner, static_cast<const unsigned char*>(instance.parameterBlock) + instance.parameterBlockBytes,
                sizeof owner);
    return owner;
}

CuttingEngineServices* GetCuttingEngineServices()
{
    return &gServices;
}

// ---- PLUGIN_CUT ---------------------------------------------------------------------

PLUGIN_CUT::PLUGIN_CUT() : binding_(&DefaultPluginCutting())
{
    setViewFormats(kPluginViewFormats, 2);
}

PLUGIN_CUT::PLUGIN_CUT(const uint16_t* facetTable) : DIAMOND_PRICE(facetTable), binding_(&DefaultPluginCutting())
{
    setViewFormats(kPluginViewFormats, 2);
}

PLUGIN_CUT::~PLUGIN_CUT()
{
    FreeCuttingParameters(instance_);
}

void PLUGIN_CUT::copyBinding(const PLUGIN_CUT& source)
{
    const int size = source.instance_.parameterBlockBytes;
    AllocateCuttingParameters(size, instance_, this);
    if (size > 0 && instance_.parameterBlock != source.instance_.parameterBlock) {
        std::memcpy(instance_.parameterBlock, source.instance_.parameterBlock, static_cast<size_t>(size));
    }
    instance_.classInfo = source.instance_.classInfo;
    binding_ = source.binding_;
    instance_.vertices = nullptr;
}

void PLUGIN_CUT::bind(PLUGIN_CUTTING* cutting)
{
    binding_ = cutting;
    instance_.classInfo = &cutting->classInfo;
    AllocateCuttingParameters(cutting->classInfo.parameterBlockBytes, instance_, this);
}

void PLUGIN_CUT::attachVertices()
{
    instance_.vertices = vertices ? &vertices[0].x : nullptr;
}

int PLUGIN_CUT::askPlugin(void* record, int query, const char* callText)
{
    int answer = 0;
    PLUGIN_CUTTING& b = *binding_;
    if (!CallCutting(b, callText, false, [&] { answer = b.getCuttingInfo(record, b.cuttingId, query); })) {
        return 0;
    }
    return answer;
}

int PluginParameterQuery::ask(void* record, int code)
{
    if (!cut_ || !cut_->binding())
        return 0;
    return cut_->askInfo(record, code);
}

void PLUGIN_CUT::fillParameterPanel(GENERAL_DIAMOND_PANEL* panel, int view)
{
    PluginParameterQuery query(this);
    if (DIAMOND_HOOK* hook = InstalledDiamondHook())
        hook->buildPages(panel, &query, this, view);
}

int PLUGIN_CUT::askInfo(void* record, int code)
{
    return askPlugin(record, code, code == DC_ParameterInfo ? "CuttingInfo (DC_ParameterInfo)"
                                                             : "CuttingInfo (DC_ParameterList)");
}

int PLUGIN_CUT::initVertex()
{
    if (!instance_.vertices) {
        return 0;
    }
    int result = 0;
    PLUGIN_CUTTING& b = *binding_;
    CallCutting(b, "InitVertex", true, [&] { result = b.initVertex(&instance_, b.cuttingId); });
    return result;
}

int PLUGIN_CUT::cutKind()
{
    return kCutKind;
}

const GUID* PLUGIN_CUT::originalCuttingGuid()
{
    return &binding_->originalClassId;
}

DIAMOND_PRICE* PLUGIN_CUT::cloneSelf()
{
    const uint16_t* facets = binding_->classInfo.facetTable;
    std::unique_ptr<PLUGIN_CUT> clone(facets ? new PLUGIN_CUT(facets) : new PLUGIN_CUT);
    clone->copyBinding(*this);
    clone->attachVertices();
    copyValues(*clone, *this);
    clone->recalculate();
    return clone.release();
}

DIAMOND_PRICE* PLUGIN_CUT::cloneCutting()
{
    auto* clone = new PLUGIN_CUT;
    clone->copyBinding(*this);
    copyValues(*clone, *this);
    return clone;
}

int PLUGIN_CUT::copyCutting(DIAMOND_PRICE* target)
{
    auto* other = dynamic_cast<PLUGIN_CUT*>(target);
    if (!target || target->cutKind() != cutKind() || !other) {
        return 0;
    }
    // The target's vertex array must be of this cutting's topology: the
    // plug-in writes every vertex of its facet table.
    if (other->binding_->classInfo.facetTable != binding_->classInfo.facetTable) {
        return 0;
    }
    if (other == this) {
        return 1;
    }
    other->copyBinding(*this);
    other->attachVertices();
    copyValues(*other, *this);
    return 1;
}

int PLUGIN_CUT::getValueById(int id, double* out)
{
    double local = kNoValue;
    const int32_t ids[1] = {id};
    int result = 0;
    PLUGIN_CUTTING& b = *binding_;
    CallCutting(b, [id] { return ParameterCallText("GetParameter", id); }, true,
                [&] { result = b.getParameter(&local, ids, 1, &instance_, b.cuttingId); });
    if (result && std::fabs(local - kNoValue) >= kNoValueTolerance) {
        *out = local;
        return 1;
    }
    return DIAMOND_PRICE::getValueById(id, out);
}

int PLUGIN_CUT::setValueById(int id, const double* in)
{
    const double value = *in;
    // Whatever a plug-in would store, a stone's size is a number above zero.
    if (!std::isfinite(value) || (id == DIAMOND_PARAMETER_SIZE && value <= 0)) {
        return 0;
    }
    const int32_t ids[1] = {id};
    int result = 0;
    PLUGIN_CUTTING& b = *binding_;
    // A write that leaves no stone the engine calls valid, where there was
    // one, is refused and the block put back.
    std::vector<unsigned char> before;
    const bool wasCorrect = instance_.parameterBlock && instance_.parameterBlockBytes > 0 && isCorrect() == 1;
    if (wasCorrect) {
        const auto* block = static_cast<const unsigned char*>(instance_.parameterBlock);
        before.assign(block, block + instance_.parameterBlockBytes);
    }
    const double size = DIAMOND_PRICE::size();
    CallCutting(b, [id] { return ParameterCallText("SetParameter", id); }, true,
                [&] { result = b.setParameter(&value, ids, 1, &instance_, b.cuttingId); });
    if (!result && !DIAMOND_PRICE::setValueById(id, in))
        return 0;
    if (!wasCorrect)
        return 1;
    unsigned char* block = static_cast<unsigned char*>(instance_.parameterBlock);
    if (isCorrect() != 1) {
        std::memcpy(block, before.data(), before.size());
        setSizeValue(size);
        return 0;
    }
    const std::string fault = builtStoneFault();
    if (fault.empty())
        return 1;
    const std::vector<unsigned char> wrote(block, block + before.size());
    const double wroteSize = DIAMOND_PRICE::size();
    std::memcpy(block, before.data(), before.size());
    setSizeValue(size);
    // A stone that was no sound one before is not held to it.
    if (!builtStoneFault().empty()) {
        std::memcpy(block, wrote.data(), wrote.size());
        setSizeValue(wroteSize);
        return 1;
    }
    refuseWrite(id, value, fault);
    return 0;
}

int PLUGIN_CUT::isCorrect()
{
    int result = 0;
    PLUGIN_CUTTING& b = *binding_;
    if (!CallCutting(b, "IsCorrect", false, [&] { result = b.isCorrect(&instance_, b.cuttingId); })) {
        return 0;
    }
    if (result != 1) {
        return 0;
    }
    // Whatever the plug-in answers, the stone it builds must be one.
    const uint16_t* facets = b.classInfo.facetTable;
    if (!facets || b.initVertex == &Refuse || !instance_.parameterBlock) {
        return 1;
    }
    const int count = FacetTableVertexCount(facets);
    if (count <= 0) {
        return 0;
    }
    std::vector<double> built(static_cast<size_t>(count) * 3, 0.0);
    CuttingInstance scratch = instance_;
    scratch.vertices = built.data();
    int made = 0;
    if (!CallCutting(b, "InitVertex", false, [&] { made = b.initVertex(&scratch, b.cuttingId); }) || made != 1) {
        return 0;
    }
    return CutModelFault(facets, built.data(), count).empty() ? 1 : 0;
}

int PLUGIN_CUT::query(void* out, int kind)
{
    PLUGIN_CUTTING& b = *binding_;
    int answered = 0;
    switch (kind) {
    case DIAMOND_QUERY_SYMMETRY_INFO: {
        auto* record = static_cast<CUT_INFO_RECORD*>(out);
        auto take = [record](int32_t w0, int32_t flag, int32_t symmetry, int32_t w3) {
            record->words[0] = w0;
            record->words[1] = flag ? 1 : 0;
            record->words[2] = symmetry;
            record->words[3] = w3;
        };
        CuttingOptimizationInfo1 info1{0, 0, 0, 0, &instance_};
        if (CallCutting(b, "CuttingInfo (DC_OptimizationInfo1)", false,
                        [&] { answered = b.getCuttingInfo(&info1, b.cuttingId, DC_OptimizationInfo1); })) {
            take(info1.optionWord0, info1.optionFlag, info1.symmetry, info1.optionWord3);
        }
        if (!answered) {
            CuttingOptimizationInfo info{0, 0, 0, 0};
            if (CallCutting(b, "CuttingInfo (DC_OptimizationInfo)", false,
                            [&] { answered = b.getCuttingInfo(&info, b.cuttingId, DC_OptimizationInfo); })) {
                take(info.optionWord0, info.optionFlag, info.symmetry, info.optionWord3);
            }
        }
        break;
    }
    case PLUGIN_QUERY_MODEL_INFO: {
        auto* record = static_cast<PLUGIN_MODEL_INFO*>(out);
        CuttingOptimizationModelInfo info{static_cast<int32_t>(sizeof info), &instance_, 0, 0};
        if (CallCutting(b, "CuttingInfo (DC_OptimizationModelInfo)", false,
                        [&] { answered = b.getCuttingInfo(&info, b.cuttingId, DC_OptimizationModelInfo); })) {
            const intptr_t size = record->words[0];
            if (size >= PluginModelInfoReach(1)) {
                record->words[1] = info.points;
            }
            if (size >= PluginModelInfoReach(2)) {
                record->words[2] = info.planes;
            }
        }
        break;
    }
    case PLUGIN_QUERY_SET_MODEL_INFO: {
        auto* record = static_cast<PLUGIN_MODEL_INFO*>(out);
        const intptr_t size = record->words[0];
        CuttingSetOptimizationModelInfo info{static_cast<int32_t>(sizeof info),
                                             &instance_,
                                             {size >= PluginModelInfoReach(3) ? record->words[3] : 0,
                                              size >= PluginModelInfoReach(1) ? record->words[1] : 0,
                                              size >= PluginModelInfoReach(2) ? record->words[2] : 0}};
        if (CallCutting(b, "CuttingInfo (DC_OptimizationModelInfo)", false,
                        [&] { answered = b.getCuttingInfo(&info, b.cuttingId, DC_SetOptimizationModelInfo); }) &&
            answered && size >= PluginModelInfoReach(3)) {
            record->words[3] = info.values[0];
        }
        break;
    }
    case DIAMOND_QUERY_PARAMETER_INFO:
        answered = askPlugin(out, DC_ParameterInfo, "CuttingInfo (DC_ParameterInfo)");
        break;
    case DIAMOND_QUERY_PARAMETER_LIST:
        answered = askPlugin(out, DC_ParameterList, "CuttingInfo (DC_ParameterList)");
        break;
    case PLUGIN_QUERY_GIRDLE: {
        auto* record = static_cast<PLUGIN_GIRDLE_INFO*>(out);
        CuttingGirdleStructure info{{record->words[0], record->words[1], record->words[2], record->words[3]},
                                    &instance_};
        answered = askPlugin(&info, DC_GirdleStructure, "CuttingInfo (DC_GirdleStructure)");
        if (answered) {
            record->words[2] = info.words[2];
        }
        break;
    }
    default:
        break;
    }
    return answered ? 0 : DIAMOND_PRICE::query(out, kind);
}

// ---- The cut record --------------------------------------------------------------

int PLUGIN_CUT::getCutSize(STREAM&)
{
    return valueTableSize() + 8 + instance_.parameterBlockBytes + 12;
}

int PLUGIN_CUT::writeCut(STREAM& stream)
{
    const int blockBytes = instance_.parameterBlockBytes;
    SectionMarker(stream, 4 + blockBytes + 8 + valueTableSize());
    WriteU32(stream, static_cast<uint32_t>(blockBytes));
    if (blockBytes > 0) {
        stream.write(instance_.parameterBlock, blockBytes);
    }
    WriteF64(stream, size());
    writeValueTable(stream);
    return 1;
}

int PLUGIN_CUT::getCutSize2()
{
    return valueTableSize() + 8 + 8 + instance_.parameterBlockBytes + 12;
}

void PLUGIN_CUT::writeCut2(STREAM& stream)
{
    const int blockBytes = instance_.parameterBlockBytes;
    const int table = valueTableSize();
    SectionMarker(stream, 4 + blockBytes + 8 + 8 + table);
    WriteU32(stream, static_cast<uint32_t>(blockBytes));
    if (blockBytes > 0) {
        stream.write(instance_.parameterBlock, blockBytes);
    }
    WriteF64(stream, size());
    SectionMarker(stream, table);
    writeValueTable(stream);
}

void PLUGIN_CUT::readCut(STREAM& stream)
{
    readRecord(stream, false);
}

void PLUGIN_CUT::readCut2(STREAM& stream)
{
    readRecord(stream, true);
}

void PLUGIN_CUT::readRecord(STREAM& stream, bool split)
{
    RECORD_INPUT in(stream);
    const std::vector<uint32_t> sections = ReadSectionHeader(in, 1);
    if (sections.empty()) {
        return;
    }
    RECORD_INPUT section(in, sections[0]);
    const uint32_t storedBytes = section.count(1);
    std::vector<unsigned char> stored;
    section.items(stored, storedBytes, 1, [](const unsigned char* p) { return *p; });
    const double storedSize = section.f64();

    // The block the model will take, made before anything changes.
    const int ownBytes = instance_.parameterBlockBytes;
    std::vector<unsigned char> block;
    if (storedBytes == static_cast<uint32_t>(ownBytes)) {
        block = std::move(stored);
    } else {
        // The plug-in converts the stored block on a temporary instance
        // whose class info states the stored size.
        CuttingClassInfo info = instance_.classInfo ? *instance_.classInfo : CuttingClassInfo{};
        info.parameterBlockBytes = static_cast<int32_t>(storedBytes);
        CuttingInstance temporary{};
        AllocateCuttingParameters(std::max<int>(static_cast<int>(storedBytes), ownBytes), temporary, nullptr);
        std::copy(stored.begin(), stored.end(), static_cast<unsigned char*>(temporary.parameterBlock));
        temporary.classInfo = &info;
        int converted = 0;
        PLUGIN_CUTTING& b = *binding_;
        if (CallCutting(b, static_cast<const char*>(nullptr), false, [&] { converted = b.initDiamond(&temporary, b.cuttingId); }) &&
            converted) {
            const auto* p = static_cast<const unsigned char*>(temporary.parameterBlock);
            block.assign(p, p + ownBytes);
        }
        FreeCuttingParameters(temporary);
    }

    // The values wait until the whole record has been read.
    PENDING_VALUES values;
    if (split) {
        const std::vector<uint32_t> tableSections = ReadSectionHeader(section, 1);
        if (!tableSections.empty()) {
            RECORD_INPUT table(section, tableSections[0]);
            readValueTable(table, values);
            table.skipRest();
        }
    } else {
        readValueTable(section, values);
    }
    section.skipRest();

    attachValues(values);
    if (!block.empty() && static_cast<int>(block.size()) == ownBytes) {
        std::memcpy(instance_.parameterBlock, block.data(), block.size());
    }
    setSizeValue(storedSize);
}

// ---- The second form over any model ------------------------------------------------

int PluginCutRecordSize2(STREAM&, DIAMOND_PRICE* model)
{
    auto* cut = dynamic_cast<PLUGIN_CUT*>(model);
    return cut ? cut->getCutSize2() : 0;
}

void WritePluginCutRecord2(STREAM& stream, DIAMOND_PRICE* model)
{
    if (auto* cut = dynamic_cast<PLUGIN_CUT*>(model)) {
        cut->writeCut2(stream);
    }
}

void ReadPluginCutRecord2(STREAM& stream, DIAMOND_PRICE* model)
{
    if (auto* cut = dynamic_cast<PLUGIN_CUT*>(model)) {
        cut->readCut2(stream);
    }
}

// ---- Built-in cutting names -----------------------------------------------------------

namespace {

struct InternalName {
    GUID id;
    const char* name;
};

constexpr uint8_t kTail[8] = {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33};

constexpr GUID Family(uint32_t first)
{
    return GUID{first, 0x1C29, 0x11D4, {kTail[0], kTail[1], kTail[2], kTail[3], kTail[4], kTail[5], kTail[6], kTail[7]}};
}

const InternalName kInternalNames[] = {
    {Family(0xFE6BC6E6), "Internal Brilliant"},
    {Family(0xFE6BC6EC), "Internal Emerald"},
    {{0xC51AD814, 0x9719, 0x4D02, {0xA5, 0x0D, 0x03, 0x35, 0xFD, 0xAF, 0x9F, 0x8C}}, "Internal SquareEmerald"},
    {{0x7E9CA5C6, 0xACCD, 0x4851, {0xB3, 0x9A, 0x2B, 0xA1, 0xAB, 0x10, 0x5C, 0x78}}, "Internal Princess3s"},
    {Family(0xFE6BC6F0), "Internal Princess"},
    {Family(0xFE6BC6E5), "Internal Baget"},
    {{0x25DD8095, 0x5002, 0x4FC1, {0xBC, 0xA7, 0xE1, 0xAE, 0x01, 0xB3, 0x51, 0x7F}}, "Internal SquareBaget"},
    {Family(0xFE6BC6EE), "Internal Oval"},
    {Family(0xFE6BC6EF), "Internal Pear"},
    {Family(0xFE6BC6ED), "Internal Marquise"},
    {{0xC3A527D4, 0x1198, 0x4CEF, {0xBD, 0x65, 0x82, 0x44, 0x29, 0xDD, 0xCF, 0x8C}}, "Internal Heart"},
    {{0x8EFEFBA8, 0xFF69, 0x4E06, {0x93, 0xFC, 0x56, 0x52, 0x87, 0xCF, 0x6F, 0x6C}}, "Internal SquareRadiant"},
    {{0x6C2C8945, 0x8300, 0x433E, {0xA1, 0x97, 0xE1, 0x39, 0xE9, 0x4E, 0x5B, 0xCE}}, "Internal Radiant"},
    {Family(0xFE6BC6E9), "Internal Flanders"},
    {Family(0xFE6BC6EA), "Internal Happy8"},
};

}  // namespace

char* InternalCuttingName(char* buffer, const GUID& identifier)
{
    for (const InternalName& entry : kInternalNames) {
        if (entry.id == identifier) {
            std::snprintf(buffer, 37, "%s", entry.name);
            return buffer;
        }
    }
    char text[CUTTING_ID_TEXT_SIZE];
    std::snprintf(buffer, CUTTING_ID_TEXT_SIZE, "%s", FormatCuttingId(text, identifier));
    return buffer;
}

// ---- The stone check ----------------------------------------------------------------

std::string CutModelFault(const uint16_t* facetTable, const double* vertices, int vertexCount)
{
    if (!facetTable || !vertices || vertexCount <= 0) {
        return "no facet table or no vertices";
    }
    const std::vector<std::vector<int>> loops = FacetLoops(facetTable);
    if (loops.empty()) {
        return "the facet table has no closed loops";
    }
    const auto point = [vertices](int i) {
        return StonePoint{vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]};
    };
    std::vector<std::pair<int, int>> edges;
    std::vector<bool> used(static_cast<size_t>(vertexCount), false);
    for (const std::vector<int>& loop : loops) {
        for (size_t i = 0; i < loop.size(); ++i) {
            if (loop[i] >= vertexCount) {
                return "vertex " + std::to_string(loop[i]) + " is beyond the vertices";
            }
            used[static_cast<size_t>(loop[i])] = true;
            edges.emplace_back(loop[i], loop[(i + 1) % loop.size()]);
        }
    }
    // Closed: each edge once each way.
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size(); ++i) {
        const auto [from, to] = edges[i];
        const bool repeated = i + 1 < edges.size() && edges[i + 1] == edges[i];
        if (repeated || !std::binary_search(edges.begin(), edges.end(), std::make_pair(to, from))) {
            return "edge " + std::to_string(from) + "-" + std::to_string(to) + " is not shared by two loops";
        }
    }
    StonePoint low{0, 0, 0}, high{0, 0, 0};
    bool first = true;
    for (int i = 0; i < vertexCount; ++i) {
        if (!used[static_cast<size_t>(i)]) {
            continue;
        }
        const StonePoint p = point(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            return "vertex " + std::to_string(i) + " is not finite";
        }
        low = first ? p : StonePoint{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = first ? p : StonePoint{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        first = false;
    }
    const StonePoint span = Minus(high, low);
    const double diameter = std::sqrt(Dot3(span, span));
    const double tolerance = 1e-9 * diameter;
    double volume = 0;
    char text[160];
    for (size_t f = 0; f < loops.size(); ++f) {
        const std::vector<int>& loop = loops[f];
        // Newell's normal and the loop's centroid.
        StonePoint normal{0, 0, 0}, centre{0, 0, 0};
        for (size_t i = 0; i < loop.size(); ++i) {
            const StonePoint a = point(loop[i]);
            const StonePoint b = point(loop[(i + 1) % loop.size()]);
            normal = {normal.x + (a.y - b.y) * (a.z + b.z), normal.y + (a.z - b.z) * (a.x + b.x),
                      normal.z + (a.x - b.x) * (a.y + b.y)};
            centre = {centre.x + a.x, centre.y + a.y, centre.z + a.z};
        }
        const double length = std::sqrt(Dot3(normal, normal));
        // Twice the loop's area against the square of the diameter.
        if (!(length > 1e-12 * diameter * diameter)) {
            return "loop " + std::to_string(f) + " has no area";
        }
        normal = {normal.x / length, normal.y / length, normal.z / length};
        const double corners = static_cast<double>(loop.size());
        centre = {centre.x / corners, centre.y / corners, centre.z / corners};
        for (int index : loop) {
            const double off = std::fabs(Dot3(normal, Minus(point(index), centre)));
            if (off > tolerance) {
                std::snprintf(text, sizeof text, "loop %zu is not planar: vertex %d lies %.3g off its plane", f,
                              index, off);
                return text;
            }
        }
        for (int i = 0; i < vertexCount; ++i) {
            if (!used[static_cast<size_t>(i)]) {
                continue;
            }
            const double outside = Dot3(normal, Minus(point(i), centre));
            if (outside > tolerance) {
                std::snprintf(text, sizeof text, "not convex: vertex %d lies %.3g outside loop %zu", i, outside, f);
                return text;
            }
        }
        const StonePoint a = point(loop[0]);
        for (size_t i = 1; i + 1 < loop.size(); ++i) {
            volume += Dot3(a, Cross3(point(loop[i]), point(loop[i + 1]))) / 6;
        }
    }
    if (!(volume > 0)) {
        std::snprintf(text, sizeof text, "the volume %.3g is not positive", volume);
        return text;
    }
    return "";
}
