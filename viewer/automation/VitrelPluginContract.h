#pragma once
// The contract between the viewer and its plug-ins: the entry points a
// plug-in library exports (plain extern "C" names), the factories and
// objects it hands the host, the automation root it receives, and the
// records that cross with host events and messages. Plug-ins include this
// header only.

#include "viewer/automation/BlwInterface.h"
#include "viewer/automation/SerializableVitContract.h"

#include <cstdint>

class wxWindow;

// ---- Objects of the IVitrelAuto family --------------------------------------

class IVitrelAuto {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual int GetVersion() = 0;

protected:
    virtual ~IVitrelAuto() = default;
};

// The automation root as plug-ins see it.
class IVitrelAutomation : public IVitrelAuto {
public:
    // A host service by identifier; out is borrowed (no reference added).
    virtual bool GetInterface(const GUID& id, void** out) = 0;
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }
};

// The main window's face: its window, read on the GUI thread.
constexpr GUID IID_IVitrelMainWindow = MakeGuid("{93E8061F-1392-4CF5-BBBF-C147B446DCBD}");

class IVitrelMainWindow : public IVitrelAuto {
public:
    // The application's main window when the face was made (null: none).
    virtual wxWindow* GetHwnd() = 0;
};

// ---- Model faces: polyhedra, outlines, inclusions and photos ------------------

class CONFORM;
struct DEVORU;
class IPhotoItem;
class POLYHEDRON;  // the engine's polyhedron

// An owning handle on an engine polyhedron handed to a plug-in.
class IPolyhedronPtr {
public:
    virtual POLYHEDRON* Get() = 0;
    virtual POLYHEDRON* GetPolyhedron() { return Get(); }
    // Frees the polyhedron as its maker must and deletes the handle.
    virtual void Destroy() = 0;

protected:
    virtual ~IPolyhedronPtr() = default;
};

// A planar outline of (x, y) points handed to a plug-in, which releases it.
class IPolygon2d {
public:
    virtual int GetCount() = 0;
    // Point index as two doubles; callers stay below the count.
    virtual const double* GetPoint(int index) = 0;
    virtual const double* GetPointAt(int index) { return GetPoint(index); }
    virtual void Release() = 0;

protected:
    virtual ~IPolygon2d() = default;
};

// One inclusion of the open model. Every face is counted; children and
// parts come as new faces. A photo item serves as the camera of the
// projections (its pose and vertical scale).
class IAutomation3DInclusion : public IVitrelAuto {
public:
    virtual POLYHEDRON* GetInclusionPolyhedron() = 0;
    virtual bool Reserved5() { return false; }
    virtual int Reserved6() { return 0; }
    virtual int GetContourCount() = 0;
    // The inclusion's outline seen by the camera through a facet of the
    // stone (through-block: through the facet's block); null with status.
    virtual IPolygon2d* ProjectWithCamera(IPhotoItem* camera, int facet, int* status, bool throughBlock) = 0;
    virtual IPolygon2d* ProjectContourView(int contour, int* status, bool throughBlock, int facet) = 0;
    virtual bool IsContourVisible(int contour) = 0;
    virtual IPolygon2d* GetContourPolygon(int contour) = 0;
    virtual CONFORM* GetContourTransform(int contour) = 0;
    virtual double GetContourScale(int contour) = 0;
    virtual bool GetContourData(int contour, void* buffer, uint32_t* length) = 0;
    virtual int GetContourFacet(int contour) = 0;
    virtual int GetContourHeaderValue(int contour) = 0;
    virtual int Reserved17(void*, void*, void*, void*, void*, void*, void*, void*, void*) { return 0; }
    virtual bool Reserved18(void*, void*, void*, void*, void*) { return false; }
    virtual int Reserved19() { return 0; }
    virtual int Reserved20() { return 0; }
    virtual bool Reserved21() { return false; }
    virtual int Reserved22() { return 0; }
    virtual int Reserved23() { return 0; }
    virtual const GUID* GetTypeId() = 0;
    virtual bool SetTypeId(const GUID* id) = 0;
    virtual bool SetUserData(const void* data, uint32_t length) = 0;
    virtual bool GetUserData(void* destination, uint32_t* length) = 0;
    virtual int GetChildCount() = 0;
    virtual IAutomation3DInclusion* GetChild(int index) = 0;
    virtual int Reserved30() { return 0; }
    virtual bool Reserved31() { return false; }
    virtual bool Reserved32() { return false; }
    virtual int GetActiveContourIndex() = 0;
    virtual bool SetActiveContourIndex(int index) = 0;
    // The photo number in the low 16 bits.
    virtual uint32_t GetContourPhotoNumber(int contour) = 0;
    virtual const char* GetName() = 0;
    virtual bool SetName(const char* text) = 0;
    virtual const char* GetAppraisalText() = 0;
    virtual int Reserved39() { return 0; }
    virtual bool Reserved40() { return false; }
    virtual bool MakeCurrent() = 0;
    virtual bool SetContourTransform(int contour, const CONFORM* transform) = 0;
    virtual bool SetContourScale(int contour, double scale) = 0;
    virtual int Reserved44() { return 0; }
    virtual const GUID* GetContourPhotoId(int contour) = 0;
    virtual int GetGeometryState() = 0;
    virtual int GetPartCount() = 0;
    virtual IAutomation3DInclusion* GetPart(int index) = 0;
    virtual const GUID* GetInstanceId() = 0;
    virtual POLYHEDRON* GetPolyhedron() = 0;
    virtual bool Reserved51() { return false; }
    virtual int GetAllocationStatus() = 0;
    virtual bool Reserved53() { return false; }
    // Binary parameters by 16-byte id; a null destination asks the length.
    virtual bool SetCustomParameter(const GUID* id, const void* data, uint32_t length) = 0;
    virtual bool GetCustomParameter(const GUID* id, void* destination, uint32_t* length) = 0;
    virtual int Reserved56() { return 0; }
    virtual bool Reserved57() { return false; }
    virtual bool GetPolyhedra(POLYHEDRON*** list, int* count) = 0;
    virtual CONFORM* GetConform() = 0;
    virtual bool Reserved60() { return false; }
    virtual bool SetSpecialModel(const GUID* id, const POLYHEDRON* model, bool saveToFile) = 0;
    virtual bool GetSpecialModel(const GUID* id, POLYHEDRON** model) = 0;
    virtual int GetAuxCode() = 0;
    virtual bool SetAuxCode(int code) = 0;
    virtual double GetRangeLow() = 0;
    virtual bool SetRangeValue(double value) = 0;
    virtual bool IsMarked() = 0;
    virtual bool SetMarked(bool marked) = 0;
    virtual double GetRangeHigh() = 0;
    virtual bool SetRange(double low, double high) = 0;
    virtual double GetWeight() = 0;
    virtual bool SetWeight(double weight) = 0;
    virtual bool IsHidden() = 0;
    virtual bool SetHidden(bool hidden) = 0;
    virtual bool IsInAlternateSet() = 0;
    virtual bool SetInAlternateSet(bool alternate) = 0;
    virtual IPolygon2d* ProjectToView(int facet, const CONFORM* view, double scale, int* status, bool throughBlock) = 0;
};

constexpr GUID IID_IVitrelInclusionAutomation = MakeGuid("{02E27044-C4D9-4B4E-A93E-A3A8277F7FDD}");

// The inclusions of the open model.
class IVitrelInclusionAutomation : public IVitrelAuto {
public:
    // The stone's polyhedron (not counted); null without a model.
    virtual POLYHEDRON* GetStonePolyhedron() = 0;
    virtual double GetRefractiveIndex() = 0;
    virtual int Reserved6() { return 0; }
    virtual int GetInclusionCount() = 0;
    // A new counted face, or null; -1 is the current inclusion.
    virtual IAutomation3DInclusion* GetInclusion(int index) = 0;
    virtual int Reserved9() { return 0; }
    // A new handle on the intersection, or null.
    virtual IPolyhedronPtr* IntersectPolyhedra(const POLYHEDRON* first, const POLYHEDRON* second) = 0;
    virtual bool ProjectPoint(const DEVORU* point, IPhotoItem* camera, int facet, double* x, double* y, int* status,
                              bool throughBlock) = 0;
    virtual bool ClearCurrentInclusion() = 0;
    virtual bool Reserved13() { return false; }
    virtual int Reserved14() { return 0; }
    virtual POLYHEDRON* GetRoughPolyhedron() = 0;
    virtual bool SetBatchMode(bool on) = 0;
    virtual bool RemoveInclusions(int count, const int* indexes) = 0;
    virtual bool UnmarkAll() = 0;
    virtual bool MarkInclusions(int count, const int* indexes) = 0;
    virtual bool UnmarkInclusions(int count, const int* indexes) = 0;
    virtual POLYHEDRON* GetModelPolyhedron() = 0;
};

// ---- Recognition of a diamond, served by a plug-in --------------------------

// A plug-in registers its recognition service under this identifier; the
// diamond automation asks the root for it when a plug-in asks a diamond
// for its recognition texts. The host registers none of its own.
constexpr GUID IID_IRecognitionResultService = MakeGuid("{CA052DF6-F79E-4594-BC53-A1353F63082C}");

// The texts of one recognition result.
class IRecognitionTexts : public IBlwInterface {
public:
    // Text number (0-based); the pointer stays valid while the result lives.
    virtual const char* GetText(int number) = 0;
};

class IRecognitionResultService : public IBlwInterface {
public:
    // The result for a diamond's polyhedron (which stays the caller's), or
    // null. The caller adds its own reference to the result it keeps.
    virtual IRecognitionTexts* Recognize(const POLYHEDRON* polyhedron) = 0;
};

constexpr GUID IID_IVitrelPhotoCollection = MakeGuid("{B5B67962-65DA-4FDC-B4FB-A50BF81C12C3}");

// The photo sets of the open document, read afresh on every call; -1 as a
// set is the current set.
class IVitrelPhotoCollection : public IVitrelAuto {
public:
    virtual int GetSetCount() = 0;
    virtual int GetPhotoCount(int set) = 0;
    // Not counted; null out of range.
    virtual IPhotoItem* GetPhoto(int photo, int set) = 0;
    virtual int GetCurrentSetIndex() = 0;
    virtual int GetCurrentPhotoIndex() = 0;
    virtual IPhotoItem* GetCurrentPhoto() = 0;
    virtual int GetCurrentPhotoIndexAgain() { return GetCurrentPhotoIndex(); }
    virtual bool SelectPhoto(int photo, int set) = 0;
    virtual bool SelectPhotoById(const GUID* id) = 0;
    virtual int GetPhotoIndex(const GUID* id, int set) = 0;
    virtual GUID* GetPhotoId(GUID* out, int photo, int set) = 0;
    virtual IPhotoItem* FindPhoto(const GUID* id, int set, int* index) = 0;
};

constexpr GUID IID_IVitrelPhotoManager = MakeGuid("{4437C042-D982-4666-8A3A-84FE6627D1AD}");

// Edits the photo sets of the open document; -1 as a set is the current
// set. File results: 0 done, 1 no document or no such set, 2 nothing to do
// (no path, an unreadable file, an empty set, no photo files), 3 a save
// format outside 1 to 4, 4 the folder could not be made or the save failed.
class IVitrelPhotoManager : public IVitrelAuto {
public:
    virtual int GetSetCount() = 0;
    virtual int GetCurrentSetIndex() = 0;
    virtual bool SetCurrentSet(int set) = 0;
    virtual bool AddSet(int ignored, const char* name) = 0;
    virtual bool DeleteSet(int set) = 0;
    // Valid until the next call of the face; null for a missing set.
    virtual const char* GetSetName(int set) = 0;
    virtual bool SetSetName(int set, const char* name) = 0;
    virtual void AddFiles(const char* const* paths, int count, int* results) = 0;
    virtual int AddFile(const char* path) = 0;
    virtual int ImportFolder(const char* folder) = 0;
    // The caller's bytes stay the caller's.
    virtual bool LoadPhotoData(int set, int photo, const void* data, unsigned size) = 0;
    virtual bool LoadPhotoDataAlt(int set, int photo, const void* data, unsigned size) = 0;
    virtual bool SetPhotoPose(int set, int photo, const CONFORM* pose, const char* description, const char* second) = 0;
    virtual bool DeletePhoto(int set, int photo) = 0;
    // format 1, 3, 4 JPEG, 2 BMP.
    virtual int SaveSet(const char* folder, int set, int format) = 0;
    virtual int AddFileToSet(int set, const char* path) = 0;
    virtual void AddFilesToSet(int set, const char* const* paths, int count, int* results) = 0;
};

class IVitrelCustomPanel : public IVitrelAuto {
public:
    virtual int Reserved() { return 0; }
    virtual const GUID* GetGuid() = 0;
    virtual wxWindow* GetWnd() = 0;
    virtual void OnEvent(int code, intptr_t parameter) = 0;
};

class I2DSceneDraw;
class I3DSceneDraw;
class ISceneContext;
class IVitrelContextMenu;
class IVitrelCustomTool;

// Window messages as scene tools receive them, under the numbers of the
// Windows messages of the same names.
enum : uint32_t {
    VT_WM_KEYDOWN = 256,
    VT_WM_KEYUP = 257,
    VT_WM_MOUSEMOVE = 512,
    VT_WM_LBUTTONDOWN = 513,
    VT_WM_LBUTTONUP = 514,
    VT_WM_LBUTTONDBLCLK = 515,
    VT_WM_MOUSEWHEEL = 522,
    VT_WM_MOUSELEAVE = 675,
    VT_WM_SETCURSOR = 32,
};

// How a scene tool draws: in two dimensions over a photo, in three into
// the view's translucent figures. The objects live for the call only.
class IVitrelCustomDraw {
public:
    virtual int GetVersion() = 0;
    virtual void Draw2D(I2DSceneDraw* draw) = 0;
    virtual void Draw3D(I3DSceneDraw* draw) = 0;

protected:
    virtual ~IVitrelCustomDraw() = default;
};

// The input a scene tool is offered before the viewer handles it; each
// operation answers true when it consumed the input. The host never calls
// GetVersion.
class IVitrelCustomInput {
public:
    virtual int GetVersion() = 0;
    // x, y in the scene's logical coordinates; extra the wheel delta's
    // address for the wheel, else null.
    virtual bool OnMouse(uint32_t message, uint32_t flags, int x, int y, ISceneContext* context, void* extra) = 0;
    virtual bool OnKey(uint32_t message, uint32_t key, uint32_t repeat, uint32_t flags) = 0;
    virtual bool OnSetCursor(uint32_t message) = 0;

protected:
    virtual ~IVitrelCustomInput() = default;
};

// A scene tool's entries of the scene's context menu. The four integers
// are the pop-up's client position (x, y), the key flags and the scene
// index. The host never calls GetVersion.
class IVitrelCustomMenu {
public:
    virtual int GetVersion() = 0;
    virtual bool FillContextMenu(int x, int y, int flags, int scene, IVitrelContextMenu* menu) = 0;

protected:
    virtual ~IVitrelCustomMenu() = default;
};

// The scene's context menu as the scene-tool face fills it: the entries
// added next belong to this face and tool (the menu keeps a reference to
// the tool).
class IVitrelContextMenu {
public:
    virtual void BeginToolEntries(IVitrelCustomMenu* face, IVitrelCustomTool* tool) = 0;

protected:
    virtual ~IVitrelContextMenu() = default;
};

class IVitrelCustomTool : public IVitrelAuto {
public:
    virtual int GetKind() = 0;
    virtual const GUID* GetGuid() = 0;
    virtual void OnEvent(int code, intptr_t parameter) = 0;
    virtual IVitrelCustomDraw* GetCustomDraw() { return nullptr; }
    virtual IVitrelCustomInput* GetInput() { return nullptr; }
    virtual IVitrelCustomMenu* GetMenu() { return nullptr; }
    virtual const char* GetName() = 0;
};

// ---- Scene manager face -----------------------------------------------------------

constexpr GUID IID_IVitrelSceneManager = MakeGuid("{57880A14-B033-4AC1-969E-0FE1BDE25607}");

// Held by a plug-in: stereo output is off while any blocker lives.
class IStereoBlocker : public IVitrelAuto {
public:
    // The eye the photo drawing draws first (0 left, 1 right).
    virtual void SetPaintMode(int mode) = 0;
};

// Held by a plug-in: the stereo command is disabled while any lives.
class IStereoSwitchBlocker : public IVitrelAuto {};

// Scene tools, object visibility, busy marks and stereo blockers.
class IVitrelSceneManager : public IVitrelAuto {
public:
    // False for null or a tool already listed; the tool hears event 2.
    virtual bool AddSceneTool(IVitrelCustomTool* tool, int unused) = 0;
    // False for null or a tool not listed; the tool hears event 3.
    virtual bool RemoveSceneTool(IVitrelCustomTool* tool) = 0;
    virtual bool Refresh() = 0;
    virtual bool BeginBusy() = 0;
    virtual bool EndBusy() = 0;
    virtual bool RefreshScenes(int parameter) = 0;
    // Count 0: the caller adds the first reference.
    virtual IStereoBlocker* CreateStereoBlocker() = 0;
    virtual bool IsStereoActive() = 0;
    virtual IStereoSwitchBlocker* CreateStereoSwitchBlocker() = 0;
    // key: an automation object the host registered (a diamond's).
    virtual bool SetObjectVisibility(const void* key, int state) = 0;
    // -1 for a key that does not resolve.
    virtual int GetObjectVisibility(const void* key) = 0;
    virtual int IsObjectHidden(const void* key) = 0;
};

class IFVitrelCustomPanel {
public:
    // Null for an id the factory does not know.
    virtual IVitrelCustomPanel* Create(const GUID* id, wxWindow* parent, IVitrelAutomation* root) = 0;
    virtual int GetCount() = 0;
    virtual const GUID* GetGuid(int index) = 0;
    virtual int Reserved() { return 0; }
    virtual ~IFVitrelCustomPanel() = default;
};

class IFVitrelCustomTool {
public:
    // A new tool holding one reference for the caller, or null.
    virtual IVitrelCustomTool* Create(const GUID* id, IVitrelAutomation* root) = 0;
    virtual int GetCount() = 0;
    virtual const GUID* GetGuid(int index) = 0;
    virtual int Reserved() { return 0; }
    virtual const char* GetName(int index) = 0;
    virtual ~IFVitrelCustomTool() = default;
};

// ---- Records ------------------------------------------------------------------

// A window message offered to PreTranslateMessage before the viewer
// dispatches it; message is the GUI toolkit's event type.
struct VitrelMessageRecord {
    wxWindow* window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uint32_t time;
    int32_t x, y;
};

// The rendering panel's message to its host scene view (1034), processed
// at once as a wxCommandEvent of this fixed type: its int is 17 (open the
// view's context menu at the record's screen point; the client data is a
// VitrelPanelMenuRecord, or null for (10, 10)), 18 (a click in the panel)
// or 19 (the panel was made; its extra long is 1 when the panel has a GPU
// renderer). The scene view answers nothing else.
constexpr int kVitrelPanelMessageEvent = 0x56540000 + 1034;
enum : int { kPanelContextMenu = 17, kPanelClicked = 18, kPanelCreated = 19 };

struct VitrelPanelMenuRecord {
    int32_t kind = 1;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t gpuRenderer = 0;
    int32_t reserved = 0;
};

// The value of the registration message: an interface to register.
struct VitrelInterfaceRecord {
    GUID id;
    IBlwInterface* object;
};

// Sent on channel 2 with the address of a VitrelInterfaceRecord.
constexpr GUID MESSAGE_REGISTER_INTERFACE = MakeGuid("{B96566C3-4B1B-4C78-8325-567BA8175753}");
// RegisterInterface under this id appends to the root's listener list.
constexpr GUID IID_LISTENER = MakeGuid("{E681D882-B6E8-4A54-BDCC-A6D57BA056C7}");

// ---- Entry points ---------------------------------------------------------

extern "C" {
typedef int (*RegisterVitrelModuleEntry)(IVitrelAutomation* root);
typedef int (*DeregisterVitrelModuleEntry)(IVitrelAutomation* root);
typedef IFVitrelCustomPanel* (*GetPanelFactoryEntry)();
typedef IFVitrelCustomTool* (*GetToolFactoryEntry)();
typedef int (*GetActionEntry)(const GUID* action);
// 1: the message was handled and is not dispatched.
typedef int (*PreTranslateMessageEntry)(VitrelMessageRecord* message);
}

#define VITREL_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

