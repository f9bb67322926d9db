#pragma once
// Cut plug-in binding: the engine's side of the cut plug-in contract.
//
// LoadCuttingPlugin binds one plug-in library: one PLUGIN_CUTTING per
// cutting it serves, one registered prototype PLUGIN_CUT per cutting, and
// alias models for the cuttings it replaces (PluginCutAlias.h). A
// PLUGIN_CUT is a DIAMOND_PRICE whose geometry, parameters, validity and
// information queries come from the plug-in.
//
// Every call into a plug-in runs under the fault guard. A C++ exception or
// a processor fault prints "Error in '<title>:: <call>'\n" as an error
// line; geometry and parameter calls then raise _ErrorState (the fault's,
// or ERROR_CLASS_ENGINE for an exception), validity and information
// queries count as unanswered. After a processor fault the library is
// never called again: each later call fails the same way without calling.
//
// The loader runs on the main thread; model operations on the thread that
// works on the model.

#include "document/ParameterQuery.h"
#include "KavemApi.h"
#include "document/DiamondPrice.h"
#include "cutplugins/skeleton/CuttingContract.h"
#include "mainlib/EngineError.h"
#include "optimise/single/CutSections.h"

#include <atomic>
#include <mutex>
#include <string>

struct DllModule;

// One bound library; kept for the life of the process (a library is never
// unloaded).
struct KAVEM_API PLUGIN_MODULE {
    std::string path;
    DllModule* library = nullptr;
    std::atomic<bool> faulted{false};
    // The processor state of its first fault; fixed once faulted is set.
    PROCESSOR_STATE fault{};
    std::mutex faultLock;
};

// One bound cutting; owned by the loader, shared by the prototype, every
// clone and every alias, kept for the life of the process once a model
// that uses it is registered.
struct KAVEM_API PLUGIN_CUTTING {
    GetCuttingInfoFunction getCuttingInfo;
    CuttingInstanceFunction initDiamond;
    CuttingInstanceFunction initVertex;
    CuttingInstanceFunction isCorrect;
    GetParameterFunction getParameter;
    SetParameterFunction setParameter;
    int32_t cuttingId = 0;
    CuttingClassInfo classInfo{};
    GUID originalClassId{};
    std::string modulePath = "lib";
    PLUGIN_MODULE* module = nullptr;  // null for the default binding

    // The defaults: no answers, no parameters, no geometry, always valid.
    PLUGIN_CUTTING();
    // The cutting's title for messages ("" when it has none).
    const char* title() const { return classInfo.name ? classInfo.name : ""; }
};

// The binding of every PLUGIN_CUT until it is bound to a real cutting.
KAVEM_API PLUGIN_CUTTING& DefaultPluginCutting();

class PLUGIN_CUT;

// (Re)allocates the instance's parameter block for size bytes with one
// pointer-sized owner word behind it. A block of exactly that size (not 0)
// is kept and only the owner word rewritten; otherwise the old block is
// freed and a new one (contents undefined) allocated. A negative size
// counts as 0.
KAVEM_API void AllocateCuttingParameters(int size, CuttingInstance& instance, PLUGIN_CUT* owner);
// Frees the block; the instance then has none.
KAVEM_API void FreeCuttingParameters(CuttingInstance& instance);
// The model whose block it is (the owner word), null for none.
KAVEM_API PLUGIN_CUT* CuttingParameterOwner(const CuttingInstance& instance);

// The services object handed to every plug-in with DC_EngineServices.
KAVEM_API CuttingEngineServices* GetCuttingEngineServices();

// The records of PLUGIN_CUT::query kinds 7, 8 and 18 (kind 1 takes a
// CUT_INFO_RECORD, 10 a CuttingParameterInfo, 11 a CuttingIdList).
enum : int {
    PLUGIN_QUERY_MODEL_INFO = 7,
    PLUGIN_QUERY_SET_MODEL_INFO = 8,
    PLUGIN_QUERY_GIRDLE = 18,
};
// Kinds 7 and 8: words[0] is the record's size in bytes (pointer-sized
// words, so that kind 8 carries the outline's array addresses); 7 fills
// words 1 (points) and 2 (planes) as far as the size reaches, 8 hands
// words 3, 1 and 2 to the plug-in and takes back word 3.
typedef CUT_MODEL_INFO PLUGIN_MODEL_INFO;
// The size that reaches to the end of word k.
constexpr intptr_t PluginModelInfoReach(int k)
{
    return static_cast<intptr_t>(offsetof(PLUGIN_MODEL_INFO, words) + (k + 1) * sizeof(intptr_t));
}
// Kind 18: four words in; word 2 is taken back.
struct PLUGIN_GIRDLE_INFO {
    int32_t words[4];
};

class KAVEM_API PLUGIN_CUT : public DIAMOND_PRICE {
public:
    // Bound to the default cutting, no block, no geometry.
    PLUGIN_CUT();
    // The same over the topology of a facet table.
    explicit PLUGIN_CUT(const uint16_t* facetTable);
    // Frees the parameter block; the binding is not freed.
    ~PLUGIN_CUT() override;

    // Own block with the source's size and bytes, the source's class info
    // and binding; no vertex array.
    void copyBinding(const PLUGIN_CUT& source);
    // Binds the model to a cutting: class info pointer, binding, a block
    // of the cutting's size (not filled).
    void bind(PLUGIN_CUTTING* cutting);

    // InitVertex on the instance; 0 without a vertex array.
    int initVertex() override;
    // A one-section record: B, the block, the size and the "APD1" table.
    int getCutSize(STREAM& stream) override;
    int writeCut(STREAM& stream) override;
    // A block of another size goes through InitDiamond on a temporary
    // instance; bad input throws the stream error with the model unchanged.
    void readCut(STREAM& stream) override;
    int cutKind() override;
    const GUID* originalCuttingGuid() override;
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;
    int copyCutting(DIAMOND_PRICE* target) override;
    // GetParameter preset to -12345.0; no answer or the sentinel left in
    // place answers through the base.
    int getValueById(int id, double* out) override;
    int setValueById(int id, const double* in) override;
    // 1 when the plug-in answers 1 and, for a cutting whose plug-in builds
    // vertices over a facet table, the stone it builds passes
    // CutModelFault.
    int isCorrect() override;
    int query(void* out, int kind) override;
    // The pages of the lists the plug-in answers (the installed layout
    // service builds them).
    void fillParameterPanel(GENERAL_DIAMOND_PANEL* panel, int view) override;

    PLUGIN_CUTTING* binding() const { return binding_; }
    CuttingInstance& instance() { return instance_; }
    const CuttingInstance& instance() const { return instance_; }

    // The second form of the record (the cutting-file writer's): the
    // "APD1" table sits in a section of its own.
    int getCutSize2();
    void writeCut2(STREAM& stream);
    void readCut2(STREAM& stream);

    // GetCuttingInfo (record, cutting id, code) under the guard.
    int askInfo(void* record, int code);

protected:
    // GetCuttingInfo of the binding under the guard; nonzero when answered.
    // callText names the query in the error line.
    int askPlugin(void* record, int query, const char* callText);
    // Reads a one-section record into the model; second form when split.
    void readRecord(STREAM& stream, bool split);
    // Points the instance's vertex array at the polyhedron's.
    void attachVertices();

    PLUGIN_CUTTING* binding_;
    CuttingInstance instance_{};
};

// Asks the plug-in's GetCuttingInfo (with the binding's cutting id, under
// the guard) and answers what it answers.
class KAVEM_API PluginParameterQuery final : public ParameterQuery {
public:
    explicit PluginParameterQuery(PLUGIN_CUT* cut) : cut_(cut) {}
    int ask(void* record, int code) override;

private:
    PLUGIN_CUT* cut_;
};

// Why the vertices (x, y, z each, vertexCount of them) over the facet
// table (closed loops of indices, 0xFFFF where a loop would begin) are no
// stone; "" when they are one: finite, every edge shared by two loops run
// opposite ways, each loop of positive area and planar, every vertex on
// the inner side of every loop's plane and a positive volume. Planes and
// sides are judged within 1e-9 of the bounding box's diagonal.
KAVEM_API std::string CutModelFault(const uint16_t* facetTable, const double* vertices, int vertexCount);

// Binds the library at path (see above); prints "Import cutting %s (%s)
// from %s.%s%s\n" per registered cutting. A library that cannot be loaded
// or lacks "GetCuttingList" or "GetCuttingInfo" is ignored silently.
KAVEM_API void LoadCuttingPlugin(const char* path);
// The same; answers why nothing of the library was bound ("" when a
// cutting was).
KAVEM_API std::string BindCuttingPlugin(const char* path);
// The console command `LoadCutting` ("name.dll"): the name made full
// against the top of the script path stack (or the program's folder),
// then LoadCuttingPlugin.
KAVEM_API int LoadCuttingCommand(int argc, char** argv);

// The name of a built-in cutting identifier ("Internal Brilliant" ...), or
// the identifier as FormatCuttingId writes it; into buffer (at least 37
// bytes), which is returned.
KAVEM_API char* InternalCuttingName(char* buffer, const GUID& identifier);

// The second form of the plug-in cut record over any model: for a model
// that is not a PLUGIN_CUT the size is 0 and nothing is written or read.
KAVEM_API int PluginCutRecordSize2(STREAM& stream, DIAMOND_PRICE* model);
KAVEM_API void WritePluginCutRecord2(STREAM& stream, DIAMOND_PRICE* model);
KAVEM_API void ReadPluginCutRecord2(STREAM& stream, DIAMOND_PRICE* model);
