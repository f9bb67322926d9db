/*
 * Serves the photo station's numbered values: a read or write names an id, and the code finds the
 * matching field in the current zoom, the current holder, the line templates, the scan modes, the
 * registry or the draw flag words. Reads try the per-zoom ids first and then the station-wide
 * ones; writes try actions, then zoom fields, then station fields, with -1 passing an id to the
 * next stage. A successful write is followed by notifications, and for some ids by a settings
 * event. Without a current zoom the object refuses reads and writes alike. The free functions at
 * the end reach the shared object through a locked, reference-counted slot.
 */
#include "Photo/ZoomSystem.h"

#include "Device/StationPose.h"
#include "Device/StationTables.h"
#include "Photo/CameraRefresh.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/HolderProfile.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "glue_vc/Numbers.h"
#include "glue_vc/Print.h"
#include "mainlib/Events.h"
#include "mainlib/ImageMemory.h"
#include "mainlib/StationSettings.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

uint32_t SceneDrawFlags2 = 0;

namespace {

// Guards the gZoomSystem pointer alone; the object's own values and the station tables are not
// covered by it.
std::mutex gZoomSlotLock;
// The slot owns one reference to whatever it points to, taken and dropped in SetZoomSystem.
COUNTED_CALLBACK_LIST* gZoomSystem = nullptr;
// Counted in units of 2^20 bytes; atomic, so it can be changed while another thread is testing a
// photo against it.
std::atomic<int> gPhotoMemoryLimitMb{16};
// While this is null, a write to id 19 skips the loading step.
std::atomic<MARKING_PHOTO_LOADER> gMarkingPhotoLoader{nullptr};

// Pi / 180. Id 68 keeps its angle in degrees, while the holder profile functions are called with
// radians.
constexpr double kZoomRadiansPerDegree = 0.017453292519943295;

// A single option bit: word 1 is SceneDrawFlags, word 2 SceneDrawFlags2.
struct ZoomOptionBit {
    int id;
    int word;
    int bit;
    bool raises;  // event 7953 after a write
};
// Reads and writes both go through this table, so a row is enough to make a bit reachable. Row
// {67, 1, 25, true}, for example, is mask 1 << 25 in SceneDrawFlags. Ids 174 and 190 are stored
// and notified without the settings event.
constexpr ZoomOptionBit kZoomOptionBits[] = {
    {67, 1, 25, true},   {98, 1, 7, true},    {99, 2, 20, true},   {100, 2, 8, true},   {101, 1, 24, true},
    {111, 1, 8, true},   {117, 1, 16, true},  {118, 1, 17, true},  {119, 2, 9, true},   {120, 1, 19, true},
    {122, 1, 20, true},  {124, 2, 0, true},   {126, 2, 5, true},   {128, 2, 6, true},   {130, 2, 15, true},
    {132, 1, 14, true},  {135, 1, 15, true},  {136, 1, 21, true},  {137, 1, 22, true},  {138, 2, 11, true},
    {140, 2, 1, true},   {141, 2, 7, true},   {142, 2, 10, true},  {143, 2, 23, true},  {147, 2, 19, true},
    {148, 2, 22, true},  {149, 1, 13, true},  {174, 2, 16, false}, {190, 2, 12, false}, {206, 1, 30, true},
    {244, 2, 21, true},
};

// Null means the id is no option bit, and the callers then go on to their other ranges.
const ZoomOptionBit* FindZoomOptionBit(int id)
{
    for (const ZoomOptionBit& b : kZoomOptionBits)
        if (b.id == id)
            return &b;
    return nullptr;
}

uint32_t& ZoomOptionWord(int word) { return word == 1 ? SceneDrawFlags : SceneDrawFlags2; }

// Ids raising 7953 besides the option bits.
bool ZoomRaisesSettings(int id) { return (id >= 133 && id <= 134) || id == 139 || id == 144; }

// Dependants notified before the id itself.
constexpr int kZoomLightList[] = {151, 152, 153, 154, 155, 159, 160, 156, 157, 158};
// Id 9 is missing on purpose from its own list, because changed() notifies the id itself last. The
// light ids are per zoom too, but have their own list since a light mode change needs them alone.
constexpr int kZoomZoomList[] = {10, 8,  12, 24, 25, 26, 27, 32, 33, 34, 38, 39, 40, 41, 28, 29, 30, 31,
                                 42, 43, 44, 45, 46, 23, 47, 48, 95, 96, 87, 88, 89, 90, 91, 92, 93, 94,
                                 0,  1,  2,  7,  3,  4,  5,  6,  20, 21, 11, 13, 14, 15, 16, 18, 17};
constexpr int kZoomHolderList[] = {53, 54, 55, 56, 57, 58, 59, 69, 70, 71, 65, 64, 66};
constexpr int kZoomAngleList[] = {69, 70, 71};

// The order here is the order in which listValues hands the ids out; it is not ascending.
constexpr int kZoomListed[] = {9,  8,  0,  1,  2,  3,  4,  5,  6,  7,  20,  21,  10,  11,  12,  13,  14,  15,  16,
                               17, 18, 24, 25, 26, 27, 32, 33, 34, 38, 39, 40,  41,  28,  29,  30,  31,  42,  43,
                               44, 45, 47, 48, 96, 97, 98, 99, 244, 100, 101, 63, 52, 53, 54, 55, 56, 57, 58,
                               59, 60, 62, 64, 65, 66, 79, 81, 77, 78, 68, 69, 70, 71, 190, 201, 202, 143};

// The position in this array is the value of id 201, so the order must follow the scan mode slots,
// and the count in kZoomScanModeChoices must match the number of names.
const char* const kZoomScanModeNames[] = {"LM: Small", "LM: Medium",    "LM: Large",    "LM: High Accuracy",
                                          "NP: Quick", "NP: Optimum",   "NP: Accuracy", "NP: High Accuracy",
                                          "NP: Shifted"};
const PROPERTY_CHOICES kZoomScanModeChoices{9, kZoomScanModeNames};

// Described ids: name, kind, editor, extra (decimals, disabled flag or a
// caption).
struct ZoomDescription {
    int id;
    const char* name;
    int kind;
    int editor;
    intptr_t extra;
};
// The last column holds either a number or a pointer cast to intptr_t: editor 7 rows carry a
// caption and the editor 4 row a choice list. These casts are not constant expressions, which is
// why the table is const and not constexpr.
const ZoomDescription kZoomDescriptions[] = {
    {0, "Z.Magn", 3, 3, 6},          {1, "Z.CameraBase", 3, 3, 2},   {2, "Z.OpticalBase", 3, 3, 2},
    {3, "Z.Flip.X", 3, 3, 4},        {4, "Z.Flip.Y", 3, 3, 4},       {5, "Z.Center.X", 3, 3, 2},
    {6, "Z.Center.Y", 3, 3, 2},      {7, "Z.Level", 2, 2, 0},        {8, "Camera mode", 2, 2, 0},
    {9, "Zoom index", 2, 2, 0},      {10, "Holder index", 2, 2, 0},  {11, "Holder", 6, 16, 0},
    {12, "Photo", 6, 16, 0},         {13, "Plane, X", 3, 3, 3},      {14, "Plane, Y", 3, 3, 3},
    {15, "Plane, Z", 3, 3, 3},       {16, "Plane, D", 3, 3, 3},      {17, "Plane, auto", 3, 3, 3},
    {18, "Dashed line", 2, 2, 0},    {20, "Z.Preview", 2, 2, 0},     {21, "Z.Green Frame", 1, 1, 0},
    {24, "Green left", 2, 2, 0},     {25, "Green right", 2, 2, 0},   {26, "Green top", 2, 2, 0},
    {27, "Green bottom", 2, 2, 0},   {28, "Yellow left", 2, 2, 0},   {29, "Yellow right", 2, 2, 0},
    {30, "Yellow top", 2, 2, 0},     {31, "Yellow bottom", 2, 2, 0}, {32, "Vert Gauge 1", 3, 3, 5},
    {33, "Vert Gauge 2", 3, 3, 5},   {34, "Vert Gauge 3", 3, 3, 5},  {38, "Hor Gauge 1", 3, 3, 5},
    {39, "Hor Gauge 2", 3, 3, 5},    {40, "Hor Gauge 3", 3, 3, 5},   {41, "Express Gauge", 3, 3, 3},
    {42, "Holder left", 2, 2, 0},    {43, "Holder right", 2, 2, 0},  {44, "Holder top", 2, 2, 0},
    {45, "Holder bottom", 2, 2, 0},  {46, "Use 2D-transform for calibration", 1, 1, 0},
    {47, "Autorun count", 2, 2, 0},  {48, "Photolevel Deviation", 2, 2, 0},
    {52, "Holder index", 2, 2, 0},   {53, "Holder", 6, 16, 0},       {54, "Holder Level", 3, 3, 3},
    {55, "Holder Height", 3, 3, 3},  {56, "Plane, x", 3, 3, 3},      {57, "Plane, y", 3, 3, 3},
    {58, "Plane, z", 3, 3, 3},       {59, "Plane, dist", 3, 3, 3},   {60, "Dashed line", 2, 2, 0},
    {62, "Lines", 2, 2, 0},          {63, "Use holder control", 1, 1, 1}, {64, "Use holder hole", 1, 1, 0},
    {65, "Hole size", 3, 3, 3},      {66, "Automatic dist", 3, 3, 4}, {68, "Angle", 2, 2, 0},
    {69, "Left", 3, 3, 4},           {70, "Right", 3, 3, 4},         {71, "Size", 3, 3, 4},
    {77, "Clear", 1, 7, reinterpret_cast<intptr_t>("Level")},
    {78, "Show", 1, 7, reinterpret_cast<intptr_t>("Form")},
    {79, "Holder", 1, 7, reinterpret_cast<intptr_t>("Add new")},
    {81, "Holder", 1, 7, reinterpret_cast<intptr_t>("Remove")},
    {96, "Pixel offset", 3, 3, 3},   {97, "Automatic Background", 1, 1, 0}, {98, "Turbo scanning", 1, 1, 0},
    {99, "Hardware Synchronization", 1, 1, 0}, {100, "Automatic adjust photo times", 1, 1, 0},
    {101, "Mark knifes", 1, 1, 0},   {143, "Vertical Holder Offset Debug Info", 1, 1, 0},
    {149, "Initialization", 1, 1, 0}, {150, "Light mode", 2, 2, 0},  {151, "Rear", 1, 1, 0},
    {152, "Front", 1, 1, 0},         {153, "Dark", 1, 1, 0},         {154, "Brightness", 3, 3, 3},
    {155, "Contrast", 3, 3, 3},      {156, "Rear", 3, 3, 3},         {157, "Front", 3, 3, 3},
    {158, "Dark", 3, 3, 3},          {159, "Gain", 3, 3, 3},         {160, "Shutter", 2, 2, 0},
    {190, "Separate modes", 1, 1, 0},
    {201, "Scan mode...", 2, 4, reinterpret_cast<intptr_t>(&kZoomScanModeChoices)},
    {202, "..with Zoom", 2, 2, 0},   {244, "HW-Synchro calibration", 1, 1, 1},
};

int ZoomOutD(void* out, int type, double v) { return ConvertPropertyValue(out, type, &v, PROPERTY_DOUBLE); }
int ZoomOutI(void* out, int type, int v) { return ConvertPropertyValue(out, type, &v, PROPERTY_INT); }
// The converter gets the address of a full int holding 0 or 1, not the address of a C++ bool.
int ZoomOutB(void* out, int type, bool v)
{
    const int b = v ? 1 : 0;
    return ConvertPropertyValue(out, type, &b, PROPERTY_BOOL);
}
// Hands out the address of the stored characters, not a copy. The text seen through it changes
// with later writes, and the pointer ends with the row that owns it.
int ZoomOutText(void* out, int type, const char* text)
{
    if (type != PROPERTY_TEXT)
        return 1;
    *static_cast<const char**>(out) = text;
    return 0;
}
bool ZoomInD(const void* in, int type, double& v) { return ConvertPropertyValue(&v, PROPERTY_DOUBLE, in, type) == 0; }
bool ZoomInI(const void* in, int type, int& v) { return ConvertPropertyValue(&v, PROPERTY_INT, in, type) == 0; }

// Stores an int within [lo, hi]; false when refused.
bool ZoomStoreI(const void* in, int type, int& field, int lo = INT32_MIN, int hi = INT32_MAX)
{
    int v = 0;
    if (!ZoomInI(in, type, v) || v < lo || v > hi)
        return false;
    field = v;
    return true;
}
// As for ints, the field changes only after the conversion succeeded; no range is applied.
bool ZoomStoreD(const void* in, int type, double& field)
{
    double v = 0;
    if (!ZoomInD(in, type, v))
        return false;
    field = v;
    return true;
}
// A yes/no or 0/1 write into one bit.
bool ZoomStoreBit(const void* in, int type, uint32_t& word, uint32_t bit)
{
    int v = 0;
    if (!ZoomInI(in, type, v) || (v != 0 && v != 1))
        return false;
    word = v ? word | bit : word & ~bit;
    return true;
}
// The size is that of the whole field with its terminator; longer text is cut, not refused.
bool ZoomStoreText(const void* in, int type, char* field, int size)
{
    return CopyTextValue(field, size, in, type) == 0;
}

// The registry row storage of a station value, or null.
char* ZoomRegistryText(const char* key) { return static_cast<char*>(RegistryValue(key)); }

STATION_TABLES& ZoomTables() { return GetStationTables(); }

// The image centre offset follows the current zoom's centre values.
void ZoomKeepCentreOffset(const ZOOM_ENTRY* z)
{
    IMAGE_CENTRE_OFFSET& offset = ImageCentreOffset();
    offset.x = z ? z->centreX : 0;
    offset.y = z ? z->centreY : 0;
}

// Optics kind 0-6 of a zoom.
double& ZoomOptics(ZOOM_ENTRY& z, int kind)
{
    // The order matches value ids 0 to 6, so an id serves directly as the index: id 5 gives
    // centreX. The kind is not checked here; callers must keep it within 0 to 6.
    static double ZOOM_ENTRY::* const kFields[] = {&ZOOM_ENTRY::magnification, &ZOOM_ENTRY::cameraBase,
                                                    &ZOOM_ENTRY::opticalBase,   &ZOOM_ENTRY::flipX,
                                                    &ZOOM_ENTRY::flipY,         &ZOOM_ENTRY::centreX,
                                                    &ZOOM_ENTRY::centreY};
    return z.*kFields[kind];
}

}  // namespace

// The same bit is readable and writable as id 142.
bool IsSceneDrawFlag2Bit10() { return (SceneDrawFlags2 >> 10) & 1; }

// A non-null result carries a reference that the caller must release. It is added under the lock,
// so SetZoomSystem cannot drop the slot's reference between the read of the pointer and the
// addRef.
COUNTED_CALLBACK_LIST* AcquireZoomSystem()
{
    std::lock_guard<std::mutex> lock(gZoomSlotLock);
    if (gZoomSystem)
        gZoomSystem->addRef();
    return gZoomSystem;
}

// The result is borrowed: no reference is added, so it holds only as long as somebody else keeps
// the object alive. An empty slot or an object of another class gives null.
ZOOM_SYSTEM* GetZoomSystem()
{
    std::lock_guard<std::mutex> lock(gZoomSlotLock);
    return dynamic_cast<ZOOM_SYSTEM*>(gZoomSystem);
}

void SetZoomSystem(COUNTED_CALLBACK_LIST* zoomSystem)
{
    COUNTED_CALLBACK_LIST* old;
    {
        std::lock_guard<std::mutex> lock(gZoomSlotLock);
        // The new object is referenced before the old one is released, so installing the object
        // that is already there cannot drop its count to zero in between.
        if (zoomSystem)
            zoomSystem->addRef();
        old = gZoomSystem;
        gZoomSystem = zoomSystem;
    }
    // Released outside the lock, because a last release may run a destructor, and the mutex is not
    // recursive: code reached from there that asks for the zoom system would deadlock.
    if (old)
        old->release();
}

// The local reference brackets the hand-over; once it is released, the slot's reference keeps the
// object.
void CreateZoomSystem()
{
    auto* zoom = new ZOOM_SYSTEM();
    zoom->addRef();
    SetZoomSystem(zoom);
    zoom->release();
}

ZOOM_SYSTEM::ZOOM_SYSTEM() = default;

// Null when the index lies outside the table, as it does with no zooms. The pointer is borrowed
// from the station tables and must not be deleted.
ZOOM_ENTRY* ZOOM_SYSTEM::currentZoom() const
{
    auto& zooms = ZoomTables().zooms;
    return zoom_ >= 0 && zoom_ < static_cast<int>(zooms.size()) ? zooms[zoom_].get() : nullptr;
}

// holder_ becomes -1 when the last holder is removed, so null is an ordinary result here and the
// callers test for it.
HOLDER_ENTRY* ZOOM_SYSTEM::currentHolder() const
{
    auto& holders = ZoomTables().holders;
    return holder_ >= 0 && holder_ < static_cast<int>(holders.size()) ? holders[holder_].get() : nullptr;
}

// Called after a store. The centre offset is brought up to date first, so listeners that read it
// already see the new one; then come the dependent ids, and the changed id itself last.
void ZOOM_SYSTEM::changed(int id)
{
    if (id == 5 || id == 6 || id == 9)
        ZoomKeepCentreOffset(currentZoom());
    // The parameter is generic because the lists are arrays of different lengths.
    auto each = [this](const auto& list) {
        for (int d : list)
            notify(d, 2);
    };
    switch (id) {
    // Brightness, shutter and the other light values are kept per zoom, so a zoom change alters
    // them as well.
    case 9:
        each(kZoomZoomList);
        each(kZoomLightList);
        break;
    case 52:
        each(kZoomHolderList);
        break;
    case 68:
        each(kZoomAngleList);
        break;
    case 150:
        each(kZoomLightList);
        break;
    // Ids 200 and 201 are two views of one selector, and 202 reads the zoom stored for the
    // selected slot.
    case 200:
    case 201:
        notify(202, 2);
        notify(201, 2);
        break;
    // Id 23 tells whether a transformation is present, so it follows id 22.
    case 22:
        notify(23, 2);
        break;
    // Id 164 is worked out from the selector (163) and the custom count (165); 167 below depends
    // on 166 and 168 in the same way.
    case 163:
    case 165:
        notify(164, 2);
        break;
    case 166:
    case 168:
        notify(167, 2);
        break;
    case 207:
        notify(204, 2);
        break;
    default:
        break;
    }
    notify(id, 2);
}

// The capacity is the room in ids on entry and the number written on return. A short array gets
// the beginning of the list: capacity 3 yields 9, 8, 0. A null ids array yields a count of 0.
int ZOOM_SYSTEM::listValues(int* ids, int* capacity)
{
    if (!capacity)
        return 1;
    int n = 0;
    for (int id : kZoomListed) {
        if (n >= *capacity || !ids)
            break;
        ids[n++] = id;
    }
    *capacity = n;
    return 0;
}

// Answers for one id per call. The name, and an extra that is a pointer, refer to static data and
// must not be freed; an id without a row gives 1.
int ZOOM_SYSTEM::describeValues(int id, int count, PROPERTY_DESCRIPTOR* d)
{
    if (count != 1 || !d)
        return 1;
    for (const ZoomDescription& z : kZoomDescriptions)
        if (z.id == id) {
            d->id = id;
            d->name = z.name;
            d->type = z.kind;
            d->editKind = z.editor;
            d->extra = z.extra;
            return 0;
        }
    return 1;
}

int ZOOM_SYSTEM::getValue(int id, int type, void* out)
{
    ZOOM_ENTRY* z = currentZoom();
    // The current zoom is required for station-wide ids as well, so with no zoom in the tables
    // nothing can be read.
    if (!out || !z || id < 0 || id >= ZOOM_VALUE_LIMIT)
        return 1;
    // Zero is success and 1 a refusal, both final; only a negative result sends the id on to the
    // station-wide reads.
    const int r = readZoom(id, type, out, *z);
    return r >= 0 ? r : readStation(id, type, out);
}

// Per-zoom and per-holder reads; -1 for an id answered elsewhere.
int ZOOM_SYSTEM::readZoom(int id, int type, void* out, ZOOM_ENTRY& z)
{
    HOLDER_ENTRY* h = currentHolder();
    const int lm = lightMode_;
    if (id >= 0 && id <= 6)
        return ZoomOutD(out, type, ZoomOptics(z, id));
    if (id >= 13 && id <= 16)
        return ZoomOutD(out, type, z.plane[id - 13]);
    if (id >= 24 && id <= 27)
        return ZoomOutI(out, type, z.greenFrame[id - 24]);
    if (id >= 28 && id <= 31)
        return ZoomOutI(out, type, z.yellowFrame[id - 28]);
    if (id >= 32 && id <= 34)
        return ZoomOutD(out, type, z.verticalGauges[id - 32]);
    // These flags are stored inverted: a set bit reads as 0. Id 36 tests bit 4, so the value is 1
    // while bit 4 is clear.
    if (id >= 35 && id <= 37)
        return ZoomOutI(out, type, (z.flags >> (id - 32)) & 1 ? 0 : 1);
    if (id >= 38 && id <= 40)
        return ZoomOutD(out, type, z.horizontalGauges[id - 38]);
    if (id >= 42 && id <= 45)
        return ZoomOutI(out, type, z.holderFrame[id - 42]);
    if (id >= 56 && id <= 58)
        return h ? ZoomOutD(out, type, h->plane[id - 56]) : 1;
    if (id >= 87 && id <= 94)
        return ZoomOutD(out, type, z.further[id - 87]);
    // Light mode 3 can be selected but has no values of its own. Letting it through would reach
    // into the neighbouring bits: id 151 with mode 3 would test bit 3, which belongs to id 152 in
    // mode 0.
    if (id >= 151 && id <= 160 && lm > 2)
        return 1;
    switch (id) {
    case 7: return ZoomOutD(out, type, z.level);
    case 8: return ZoomOutI(out, type, z.cameraMode);
    // Zooms are numbered from 1 outside and from 0 inside; the holder index of id 52 is zero-based
    // on both sides.
    case 9: return ZoomOutI(out, type, zoom_ + 1);
    case 10: return ZoomOutI(out, type, z.flags & 1);
    case 11: return ZoomOutText(out, type, z.holderName);
    case 12: return ZoomOutText(out, type, z.photoFile);
    case 17: return ZoomOutD(out, type, z.planeAuto);
    case 18: return ZoomOutI(out, type, z.dashedLine);
    case 20: return ZoomOutI(out, type, z.preview);
    case 21: return ZoomOutB(out, type, (z.flags >> 8) & 1);
    // The map is lent out; the zoom entry goes on owning it, and a later write to this id may
    // delete it.
    case 22:
        if (type != PROPERTY_POINTER)
            return 1;
        *static_cast<DISTORTION_MAP**>(out) = z.photoTransform.get();
        return 0;
    case 23: return ZoomOutI(out, type, z.photoTransform ? 1 : 0);
    case 41: return ZoomOutD(out, type, z.expressGauge);
    case 46: return ZoomOutB(out, type, (z.flags >> 1) & 1);
    case 47: return ZoomOutI(out, type, z.autorunCount);
    case 48: return ZoomOutI(out, type, z.levelDeviation);
    case 51: {
        if (type != PROPERTY_POINTER)
            return 1;
        // The record works both ways: the caller fills in the one-based zoom number and the flags,
        // and only the fields asked for by flag 1 or 2 are written. The zoom need not be the
        // current one.
        auto* rec = static_cast<ZOOM_SIZE_RECORD*>(out);
        auto& zooms = ZoomTables().zooms;
        if (rec->zoom < 1 || rec->zoom > static_cast<int>(zooms.size()))
            return 1;
        if (rec->flags & 1)
            rec->zoomSize = zooms[rec->zoom - 1]->zoomSize;
        if (rec->flags & 2)
            rec->cameraBase = zooms[rec->zoom - 1]->cameraBase;
        return 0;
    }
    case 52: return ZoomOutI(out, type, holder_);
    case 53: return h ? ZoomOutText(out, type, h->name) : 1;
    case 54: return h ? ZoomOutD(out, type, h->level) : 1;
    case 55: return h ? ZoomOutD(out, type, h->height) : 1;
    case 59: return h ? ZoomOutD(out, type, h->planeDistance) : 1;
    case 60: return h ? ZoomOutI(out, type, h->dashedLine) : 1;
    case 61: {
        const auto* station = static_cast<const int32_t*>(RegistryValue("Dashed line"));
        // The current holder's own setting comes first, then the registry value, and 5 if there is
        // neither.
        return ZoomOutI(out, type, h ? h->dashedLine : station ? *station : 5);
    }
    case 62: return h ? ZoomOutI(out, type, h->lines) : 1;
    case 63: return ZoomOutB(out, type, options_ & 1);
    case 64: return h ? ZoomOutB(out, type, h->holeFlag & 1) : 1;
    case 65: return h ? ZoomOutD(out, type, h->holeSize) : 1;
    case 66: return h ? ZoomOutD(out, type, h->automaticDistance) : 1;
    case 68: return ZoomOutD(out, type, angle_);
    case 69:
    case 70:
        return h ? ZoomOutD(out, type, HolderMeanAt(*h, angle_ * kZoomRadiansPerDegree, id == 70)) : 1;
    case 71: {
        if (!h)
            return 1;
        // The size is the difference between what ids 70 and 69 report at this same angle.
        const double a = angle_ * kZoomRadiansPerDegree;
        return ZoomOutD(out, type, HolderMeanAt(*h, a, true) - HolderMeanAt(*h, a, false));
    }
    // The caller's double carries the angle in and the mean out. It is passed on unconverted and
    // so must be in radians, unlike the degrees of id 68.
    case 72:
    case 73:
        if (!h || type != PROPERTY_DOUBLE)
            return 1;
        *static_cast<double*>(out) = HolderMeanAt(*h, *static_cast<double*>(out), id == 73);
        return 0;
    case 75: {
        if (!h || type != PROPERTY_POINTER)
            return 1;
        // The caller supplies an array of at least four doubles; elements 2 and 3 go first into
        // the call, 0 and 1 last.
        auto* rec = static_cast<double*>(out);
        HolderEdgesAt(*h, rec[2], rec[3], rec[0], rec[1]);
        return 0;
    }
    // For these action ids a read tells whether the action has a holder to work on; adding one
    // (79) needs none.
    case 77:
    case 78:
    case 81: return ZoomOutB(out, type, h != nullptr);
    case 79: return ZoomOutB(out, type, true);
    case 86: {
        if (type != PROPERTY_POINTER)
            return 1;
        auto* rec = static_cast<HOLDER_INDEX_RECORD*>(out);
        auto& holders = ZoomTables().holders;
        // The size field tells how much of the record the caller really has. The later fields are
        // filled only when that size covers them, so a caller with a shorter record is not
        // overwritten.
        if (rec->size < 8 || rec->index < 0 || rec->index >= static_cast<int>(holders.size()))
            return 1;
        HOLDER_ENTRY& e = *holders[rec->index];
        if (rec->size >= static_cast<int>(offsetof(HOLDER_INDEX_RECORD, name) + sizeof(rec->name)))
            rec->name = e.name;
        if (rec->size >= static_cast<int>(sizeof(HOLDER_INDEX_RECORD)))
            rec->plane = e.plane;
        return 0;
    }
    case 95: return ZoomOutI(out, type, (z.flags & 4) ? 4 : 0);
    case 96: return ZoomOutD(out, type, z.pixelOffset);
    case 150: return ZoomOutI(out, type, lm);
    case 151:
    case 152:
    // The flags hold three light modes per id, side by side: id 152 in mode 1 is bit 1 + 3 * 1 =
    // 4.
    case 153: return ZoomOutB(out, type, (z.lightFlags >> (lm + 3 * (id - 151))) & 1);
    case 154: return ZoomOutD(out, type, z.brightness[lm]);
    case 155: return ZoomOutD(out, type, z.contrast[lm]);
    case 156: return ZoomOutD(out, type, z.rearLevel[lm]);
    case 157: return ZoomOutD(out, type, z.frontLevel[lm]);
    case 158: return ZoomOutD(out, type, z.darkLevel[lm]);
    case 159: return ZoomOutD(out, type, z.gain[lm]);
    case 160: return ZoomOutI(out, type, z.shutter[lm]);
    default: return -1;
    }
}

// Station-wide reads.
int ZOOM_SYSTEM::readStation(int id, int type, void* out)
{
    STATION_TABLES& t = ZoomTables();
    // Tested before the ranges below, because the even ids from 122 to 130 are option bits lying
    // between the odd autosave folder ids.
    if (const ZoomOptionBit* b = FindZoomOptionBit(id))
        return ZoomOutI(out, type, (ZoomOptionWord(b->word) >> b->bit) & 1);
    // Stays null when no valid scan mode is selected; ids 208 to 243 are then refused.
    SCAN_MODE_ENTRY* m = t.currentScanMode >= 0 && t.currentScanMode < static_cast<int>(t.scanModes.size())
                             ? t.scanModes[t.currentScanMode].get()
                             : nullptr;
    if (id >= 208 && id <= 243) {
        if (!m)
            return 1;
        // Ids 228 to 243 form groups of four: long text, short text, further text and an on/off
        // bit. Id 234 is 6 past the start, so group 1, slot 2, the further text. The fourth of
        // each group (231, 235, 239, 243) is left to the switch below.
        if (id >= 228 && id <= 243 && id != 231 && id != 235 && id != 239 && id != 243) {
            const int group = (id - 228) / 4, slot = (id - 228) % 4;
            const char* text = slot == 0 ? m->longTexts[group] : slot == 1 ? m->shortTexts[group] : m->moreTexts[group];
            return ZoomOutText(out, type, text);
        }
        const uint32_t o = m->options;
        switch (id) {
        case 208: return ZoomOutB(out, type, m->enabled != 0);
        case 209: return ZoomOutText(out, type, m->name);
        case 210: return ZoomOutB(out, type, o & 1);
        case 211: return ZoomOutText(out, type, m->longText);
        case 212: return ZoomOutText(out, type, m->shortText);
        case 213: return ZoomOutB(out, type, (o >> 1) & 1);
        case 214: return ZoomOutI(out, type, (o >> 2) & 7);
        // Stored one higher than reported, so that -1 fits an unsigned three-bit field: raw 0
        // reads as -1 and raw 5 as 4.
        case 221: return ZoomOutI(out, type, static_cast<int>((o >> 11) & 7) - 1);
        case 222: return ZoomOutI(out, type, (o >> 14) & 15);
        case 223: {
            const int k = (o >> 14) & 15;
            // The field can hold up to 15, so the index is checked against the number of names.
            return k < ScanAlgorithmNameCount ? ZoomOutText(out, type, ScanAlgorithmNames[k]) : 1;
        }
        case 224: return ZoomOutB(out, type, (o >> 18) & 1);
        // Covers bits 19 and 20 together, which are ids 226 and 227: the result is 1 when either
        // of them is on.
        case 225: return ZoomOutI(out, type, (o >> 19) & 3 ? 1 : 0);
        case 226:
        case 227: return ZoomOutB(out, type, (o >> (id - 207)) & 1);
        case 231:
        case 235:
        case 239:
        // The four group bits follow one another from bit 22: id 239 is bit 22 + 8 / 4 = 24.
        case 243: return ZoomOutB(out, type, (o >> (22 + (id - 231) / 4)) & 1);
        default:
            // Ids 215 to 220 are bits 5 to 10 of the options.
            if (id >= 215 && id <= 220)
                return ZoomOutB(out, type, (o >> (id - 210)) & 1);
            return 1;
        }
    }
    if (id >= 121 && id <= 131 && id % 2 == 1) {
        char* texts = ZoomRegistryText("Autosave folders");
        // The folders lie in one block, STATION_TEXT_MAX characters apart: id 125 is row 2, at
        // offset 2 * STATION_TEXT_MAX.
        return texts ? ZoomOutText(out, type, texts + STATION_TEXT_MAX * ((id - 121) / 2)) : 1;
    }
    if (id >= 191 && id <= 199)
        return ZoomOutI(out, type, t.scanModeZooms[id - 191]);
    switch (id) {
    // A constant answer; no write stage takes this id, so setting it is refused.
    case 97: return ZoomOutI(out, type, 1);
    case 102: return ZoomOutI(out, type, static_cast<int>(t.templates.size()));
    case 103: return ZoomOutI(out, type, template_);
    case 104: {
        if (type != PROPERTY_POINTER)
            return 1;
        auto* rec = static_cast<ZOOM_TEMPLATE_RECORD*>(out);
        if (rec->size < 8 || rec->index < 0 || rec->index >= static_cast<int>(t.templates.size()))
            return 1;
        // The template is lent, not handed over: the table keeps ownership, while writing this id
        // gives a template to the table.
        if (rec->size >= static_cast<int>(sizeof(ZOOM_TEMPLATE_RECORD)))
            rec->templ = t.templates[rec->index].get();
        return 0;
    }
    case 110: return ZoomOutI(out, type, static_cast<int>(t.steps.size()));
    case 112: {
        if (type != PROPERTY_POINTER)
            return 1;
        auto* rec = static_cast<ZOOM_STEP_RECORD*>(out);
        if (rec->size < 8 || rec->index < 0 || rec->index >= static_cast<int>(t.steps.size()))
            return 1;
        // A record of 8 bytes only has its index checked; 16 bytes add the key and 24 the value.
        if (rec->size >= 16)
            rec->key = t.steps[rec->index].key;
        if (rec->size >= 24)
            rec->value = t.steps[rec->index].value;
        return 0;
    }
    case 113: return ZoomOutD(out, type, t.stepFallback);
    case 114: return ZoomOutD(out, type, t.identicalThickness);
    case 115: {
        auto* rec = static_cast<ZOOM_STEP_RECORD*>(out);
        // The type is tested first, so the record is not read through when the argument is of some
        // other kind.
        if (type != PROPERTY_POINTER || rec->size < static_cast<int>(sizeof(ZOOM_STEP_RECORD)))
            return 1;
        // Bit 8 is option id 111. While it is off, one thickness applies whatever the key.
        if (!((SceneDrawFlags >> 8) & 1)) {
            rec->value = t.identicalThickness;
            return 0;
        }
        rec->value = t.stepFallback;
        // Takes the first step whose key is not below the one asked for, so the outcome depends on
        // the order of the table. With keys 1.0 and 2.0, asking for 1.5 gives the second value,
        // and 2.5 runs past the end and keeps the fallback.
        for (const STEP_TABLE_ENTRY& e : t.steps)
            if (e.key >= rec->key) {
                rec->value = e.value;
                break;
            }
        return 0;
    }
    case 133:
    case 134: {
        const auto* seconds = static_cast<const double*>(RegistryValue(id == 133 ? "Turn off pump time" : "Warm up pump time"));
        return seconds ? ZoomOutD(out, type, *seconds) : 1;
    }
    case 139: {
        const auto* v = static_cast<const int32_t*>(RegistryValue("SimpContourVers"));
        return v ? ZoomOutI(out, type, *v) : 1;
    }
    // A two-bit field at bits 17 and 18, with values 0 to 3, and therefore not in the option bit
    // table.
    case 144: return ZoomOutI(out, type, (SceneDrawFlags2 >> 17) & 3);
    case 145:
    case 146: {
        char* grades = ZoomRegistryText("Yellow/Red inclusion");
        // The two texts lie 12 characters apart in one registry value.
        return grades ? ZoomOutText(out, type, grades + 12 * (id - 145)) : 1;
    }
    case 163:
    case 166: return ZoomOutI(out, type, t.countSelector[id == 166]);
    case 164: {
        static const int kCounts[] = {400, 200, 100, 50, 20};
        const int s = t.countSelector[0];
        // Selector 2 gives 100; 5, the highest a write accepts, lies past the fixed counts and
        // picks the custom one.
        return ZoomOutI(out, type, s >= 0 && s < 5 ? kCounts[s] : t.customCount[0]);
    }
    case 167: {
        static const int kCounts[] = {360, 180, 90, 20};
        const int s = t.countSelector[1];
        return ZoomOutI(out, type, s >= 0 && s < 4 ? kCounts[s] : t.customCount[1]);
    }
    case 165:
    case 168: return ZoomOutI(out, type, t.customCount[id == 168]);
    case 169: return ZoomOutText(out, type, t.imageFolder);
    case 170: return ZoomOutText(out, type, t.photoBase);
    case 171: return ZoomOutText(out, type, t.photoPath);
    case 172: return ZoomOutI(out, type, t.photoCounter);
    case 173: return ZoomOutI(out, type, t.photoFileType);
    case 175: return ZoomOutI(out, type, t.choice175);
    case 185: return ZoomOutI(out, type, t.cameraSync);
    // Gives the selector as a value id: slot 4 reads as 195, the very id under which that slot's
    // zoom is stored.
    case 200: return ZoomOutI(out, type, 191 + t.scanModeSelector);
    case 201: return ZoomOutI(out, type, t.scanModeSelector);
    case 202: return ZoomOutI(out, type, t.scanModeZooms[t.scanModeSelector]);
    case 204: return ZoomOutI(out, type, t.currentScanMode);
    case 205: {
        char* folder = ZoomRegistryText("Output folders");
        return folder ? ZoomOutText(out, type, folder) : 1;
    }
    default: return 1;
    }
}

// Returns 0 or 1 only. The three stages are tried in turn, and a stage that does not know the id
// answers -1 without having changed anything. Several actions call back into this function to
// select or recompute, so it must stay re-entrant.
int ZOOM_SYSTEM::setValue(int id, int type, const void* in)
{
    ZOOM_ENTRY* z = currentZoom();
    if (!in || !z || id < 0 || id >= ZOOM_VALUE_LIMIT)
        return 1;
    int r = writeAction(id, type, in, *z);
    if (r < 0)
        r = writeZoom(id, type, in, *z);
    if (r < 0)
        r = writeStation(id, type, in);
    if (r != 0)
        return 1;
    const ZoomOptionBit* bit = FindZoomOptionBit(id);
    // Raised after the store and its notifications, so handlers of the event find the new value in
    // place.
    if ((bit && bit->raises) || ZoomRaisesSettings(id))
        RaiseEvent(ZOOM_EVENT_SETTINGS, nullptr);
    return 0;
}

// Plain per-zoom and per-holder stores, notified here; -1 for an id
// written elsewhere, 1 when refused.
int ZOOM_SYSTEM::writeZoom(int id, int type, const void* in, ZOOM_ENTRY& z)
{
    HOLDER_ENTRY* h = currentHolder();
    const int lm = lightMode_;
    bool ok = false;
    if (id >= 0 && id <= 6)
        ok = ZoomStoreD(in, type, ZoomOptics(z, id));
    else if (id >= 13 && id <= 16)
        ok = ZoomStoreD(in, type, z.plane[id - 13]);
    else if (id >= 24 && id <= 27)
        ok = ZoomStoreI(in, type, z.greenFrame[id - 24]);
    else if (id >= 28 && id <= 31)
        ok = ZoomStoreI(in, type, z.yellowFrame[id - 28]);
    else if (id >= 32 && id <= 34)
        ok = ZoomStoreD(in, type, z.verticalGauges[id - 32]);
    else if (id >= 35 && id <= 37) {
        int v = 0;
        // Inverted like the read: 0 sets the bit, and any other number clears it.
        if ((ok = ZoomInI(in, type, v)))
            z.flags = v == 0 ? z.flags | (1u << (id - 32)) : z.flags & ~(1u << (id - 32));
    } else if (id >= 38 && id <= 40)
        ok = ZoomStoreD(in, type, z.horizontalGauges[id - 38]);
    else if (id >= 42 && id <= 45)
        ok = ZoomStoreI(in, type, z.holderFrame[id - 42]);
    else if (id >= 56 && id <= 58)
        ok = h && ZoomStoreD(in, type, h->plane[id - 56]);
    else if (id >= 87 && id <= 94)
        ok = ZoomStoreD(in, type, z.further[id - 87]);
    else if (id >= 151 && id <= 160) {
        if (lm > 2)
            return 1;
        if (id <= 153)
            ok = ZoomStoreBit(in, type, z.lightFlags, 1u << (lm + 3 * (id - 151)));
        else if (id == 160) {
            // Storing a shutter also sets bit 9 + mode, above the nine on/off bits, to record that
            // this mode has had its shutter written.
            if ((ok = ZoomStoreI(in, type, z.shutter[lm])))
                z.lightFlags |= 1u << (9 + lm);
        } else {
            // The order follows ids 154 to 159 and must stay so: id 157 picks index 3, the front
            // level.
            double* fields[] = {z.brightness, z.contrast, z.rearLevel, z.frontLevel, z.darkLevel, z.gain};
            ok = ZoomStoreD(in, type, fields[id - 154][lm]);
        }
    } else {
        switch (id) {
        case 7: {
            double v = 0;
            // The limit keeps the number inside the range of a 32-bit int before it is rounded;
            // NaN fails the comparison and is refused too.
            if ((ok = ZoomInD(in, type, v) && std::fabs(v) < 2e9))
                z.level = RoundNearest(v);
            break;
        }
        case 8: ok = ZoomStoreI(in, type, z.cameraMode, 0, 10); break;
        case 11: ok = ZoomStoreText(in, type, z.holderName, sizeof(z.holderName)); break;
        case 12: ok = ZoomStoreText(in, type, z.photoFile, sizeof(z.photoFile)); break;
        case 17: ok = ZoomStoreD(in, type, z.planeAuto); break;
        case 18: ok = ZoomStoreI(in, type, z.dashedLine); break;
        case 20: ok = ZoomStoreI(in, type, z.preview); break;
        case 41: ok = ZoomStoreD(in, type, z.expressGauge); break;
        case 46: ok = ZoomStoreBit(in, type, z.flags, 2); break;
        case 47: ok = ZoomStoreI(in, type, z.autorunCount); break;
        case 48: ok = ZoomStoreI(in, type, z.levelDeviation); break;
        case 53: ok = h && ZoomStoreText(in, type, h->name, sizeof(h->name)); break;
        case 54: ok = h && ZoomStoreD(in, type, h->level); break;
        case 55: ok = h && ZoomStoreD(in, type, h->height); break;
        case 59: ok = h && ZoomStoreD(in, type, h->planeDistance); break;
        case 60: ok = h && ZoomStoreI(in, type, h->dashedLine); break;
        // At least one line is required; zero and negative counts are refused.
        case 62: ok = h && ZoomStoreI(in, type, h->lines, 1); break;
        case 63: ok = ZoomStoreBit(in, type, options_, 1); break;
        case 64: ok = h && ZoomStoreBit(in, type, h->holeFlag, 1); break;
        case 65: ok = h && ZoomStoreD(in, type, h->holeSize); break;
        case 66: ok = h && ZoomStoreD(in, type, h->automaticDistance); break;
        case 95: ok = ZoomStoreBit(in, type, z.flags, 4); break;
        case 96: ok = ZoomStoreD(in, type, z.pixelOffset); break;
        default: return -1;
        }
    }
    if (!ok)
        return 1;
    changed(id);
    return 0;
}

// Station-wide stores, notified here.
int ZOOM_SYSTEM::writeStation(int id, int type, const void* in)
{
    STATION_TABLES& t = ZoomTables();
    bool ok = false;
    SCAN_MODE_ENTRY* m = t.currentScanMode >= 0 && t.currentScanMode < static_cast<int>(t.scanModes.size())
                             ? t.scanModes[t.currentScanMode].get()
                             : nullptr;
    // Gives false without a current scan mode, which ends in a refusal.
    auto scanBit = [&](int bit) { return m && ZoomStoreBit(in, type, m->options, 1u << bit); };
    if (const ZoomOptionBit* b = FindZoomOptionBit(id))
        ok = ZoomStoreBit(in, type, ZoomOptionWord(b->word), 1u << b->bit);
    else if (id >= 121 && id <= 131 && id % 2 == 1) {
        char* texts = ZoomRegistryText("Autosave folders");
        ok = texts && ZoomStoreText(in, type, texts + STATION_TEXT_MAX * ((id - 121) / 2), STATION_TEXT_MAX);
    } else if (id >= 191 && id <= 199)
        ok = ZoomStoreI(in, type, t.scanModeZooms[id - 191]);
    else if (id >= 215 && id <= 220)
        ok = scanBit(id - 210);
    else if (id >= 228 && id <= 243 && id != 231 && id != 235 && id != 239 && id != 243) {
        const int group = (id - 228) / 4, slot = (id - 228) % 4;
        // Without a scan mode ok stays false. The short texts have room for 80 characters with the
        // terminator, the other two kinds for STATION_TEXT_MAX.
        if (m)
            ok = slot == 1 ? ZoomStoreText(in, type, m->shortTexts[group], 80)
                           : ZoomStoreText(in, type, slot == 0 ? m->longTexts[group] : m->moreTexts[group],
                                           STATION_TEXT_MAX);
    } else {
        switch (id) {
        // Only an index of an existing template is accepted; with no templates each write is
        // refused.
        case 103: ok = ZoomStoreI(in, type, template_, 0, static_cast<int>(t.templates.size()) - 1); break;
        case 112: {
            if (type != PROPERTY_POINTER)
                return 1;
            const auto* rec = static_cast<const ZOOM_STEP_RECORD*>(in);
            if (rec->size < 8 || rec->index < 0 || rec->index >= static_cast<int>(t.steps.size()))
                return 1;
            // As in the read, only the fields the caller's record covers are copied; the others
            // keep their table value.
            if (rec->size >= 16)
                t.steps[rec->index].key = rec->key;
            if (rec->size >= 24)
                t.steps[rec->index].value = rec->value;
            ok = true;
            break;
        }
        case 113: ok = ZoomStoreD(in, type, t.stepFallback); break;
        case 114: ok = ZoomStoreD(in, type, t.identicalThickness); break;
        case 133:
        case 134: {
            auto* seconds = static_cast<double*>(RegistryValue(id == 133 ? "Turn off pump time" : "Warm up pump time"));
            double v = 0;
            // The registry pointer is tested before anything else. The turn-off time must be at
            // least 1, while the warm-up time has no lower limit.
            if ((ok = seconds && ZoomInD(in, type, v) && (id == 134 || v >= 1)))
                *seconds = v;
            break;
        }
        case 139: {
            auto* v = static_cast<int32_t*>(RegistryValue("SimpContourVers"));
            int s = 0;
            if ((ok = v && ZoomStoreI(in, type, s, 0, 1)))
                *v = s;
            break;
        }
        case 144: {
            int v = 0;
            // The number is checked in a local first, since anything above 3 would spill into bit
            // 19, which is option id 147. Writing 2 clears bits 17 and 18 and then sets bit 18.
            if ((ok = ZoomStoreI(in, type, v, 0, 3)))
                SceneDrawFlags2 = (SceneDrawFlags2 & ~(3u << 17)) | (static_cast<uint32_t>(v) << 17);
            break;
        }
        case 145:
        case 146: {
            char* grades = ZoomRegistryText("Yellow/Red inclusion");
            ok = grades && ZoomStoreText(in, type, grades + 12 * (id - 145), ZOOM_GRADE_TEXT_MAX + 1);
            break;
        }
        // One more than the number of fixed counts, because the top value stands for the custom
        // count: 5 here and 4 for id 166.
        case 163: ok = ZoomStoreI(in, type, t.countSelector[0], 0, 5); break;
        case 166: ok = ZoomStoreI(in, type, t.countSelector[1], 0, 4); break;
        case 165:
        case 168: ok = ZoomStoreI(in, type, t.customCount[id == 168], 1); break;
        case 175: ok = ZoomStoreI(in, type, t.choice175, 176, 182); break;
        case 185: ok = ZoomStoreI(in, type, t.cameraSync); break;
        case 200: {
            int v = 0;
            // The mirror of the read: 195 is stored as slot 4.
            if ((ok = ZoomStoreI(in, type, v, 191, 199)))
                t.scanModeSelector = v - 191;
            break;
        }
        case 201: ok = ZoomStoreI(in, type, t.scanModeSelector, 0, SCAN_MODE_SLOTS - 1); break;
        case 202: ok = ZoomStoreI(in, type, t.scanModeZooms[t.scanModeSelector]); break;
        case 204: ok = ZoomStoreI(in, type, t.currentScanMode, 0, static_cast<int>(t.scanModes.size()) - 1); break;
        case 205: {
            char* folder = ZoomRegistryText("Output folders");
            ok = folder && ZoomStoreText(in, type, folder, STATION_TEXT_MAX);
            break;
        }
        case 209: ok = m && ZoomStoreText(in, type, m->name, 80); break;
        case 210: ok = scanBit(0); break;
        case 211: ok = m && ZoomStoreText(in, type, m->longText, STATION_TEXT_MAX); break;
        case 212: ok = m && ZoomStoreText(in, type, m->shortText, 80); break;
        case 213: ok = scanBit(1); break;
        case 214: {
            int v = 0;
            // The three-bit field is cleared before the new value is put in, otherwise old bits
            // would mix with it: 1 over 2 would leave 3.
            if ((ok = m && ZoomStoreI(in, type, v, 1, 4)))
                m->options = (m->options & ~(7u << 2)) | (static_cast<uint32_t>(v) << 2);
            break;
        }
        case 221: {
            int v = 0;
            // Shifted up by one before storing, so -1 becomes 0 and 4 becomes 5, which still fits
            // three bits.
            if ((ok = m && ZoomStoreI(in, type, v, -1, 4)))
                m->options = (m->options & ~(7u << 11)) | (static_cast<uint32_t>(v + 1) << 11);
            break;
        }
        case 222: {
            int v = 0;
            // Bounded by the number of names and also by the 16 values that four bits can hold.
            if ((ok = m && ZoomStoreI(in, type, v, 0, std::min(ScanAlgorithmNameCount, 16) - 1)))
                m->options = (m->options & ~(15u << 14)) | (static_cast<uint32_t>(v) << 14);
            break;
        }
        case 224: ok = scanBit(18); break;
        case 226:
        case 227: ok = scanBit(id - 207); break;
        case 231:
        case 235:
        case 239:
        case 243: ok = scanBit(22 + (id - 231) / 4); break;
        // This is the last stage, so an id not known here is refused instead of passed on.
        default: return 1;
        }
    }
    if (!ok)
        return 1;
    changed(id);
    return 0;
}

// Actions and writes with effects beyond the store; -1 for other ids.
int ZOOM_SYSTEM::writeAction(int id, int type, const void* in, ZOOM_ENTRY& z)
{
    STATION_TABLES& t = ZoomTables();
    HOLDER_ENTRY* h = currentHolder();
    int r = writeZoomAction(id, type, in, z, t);
    if (r == -1)
        r = writeHolderAction(id, type, in, t, h);
    if (r == -1)
        r = writeTemplateAction(id, type, in, t);
    if (r == -1)
        r = writeStationAction(id, type, in, t);
    return r;
}

// Zoom actions: the current zoom, its photo, camera frame, photo
// transformation and sizes.
int ZOOM_SYSTEM::writeZoomAction(int id, int type, const void* in, ZOOM_ENTRY& z, STATION_TABLES& t)
{
    int v = 0;
    switch (id) {
    case 9:
        if (!ZoomStoreI(in, type, v, 1, static_cast<int>(t.zooms.size())))
            return 1;
        zoom_ = v - 1;
        changed(9);
        return 0;
    // Writing 0 loads the zoom's photo and resets the holder camera basis; other numbers only
    // notify.
    case 19:
        if (!ZoomInI(in, type, v))
            return 1;
        if (v == 0) {
            // The pointer is read once into a local, so a loader removed by another thread
            // meanwhile cannot turn the tested pointer into null before the call.
            if (MARKING_PHOTO_LOADER loader = gMarkingPhotoLoader.load())
                loader(z.photoFile);
            ResetHolderCameraBasis();
        }
        changed(19);
        return 0;
    case 21:
        if (!ZoomInI(in, type, v))
            return 1;
        if (v) {
            PhotoFrameSettingsRef frames;
            if (frames.attach()) {
                const PHOTO_FRAME& f = frames.getFrame1();
                // The flag goes on only together with a fresh copy of frame 1; switching it off
                // leaves the copied numbers in place.
                z.flags |= 1u << 8;
                z.greenCamera[0] = f.left;
                z.greenCamera[1] = f.top;
                z.greenCamera[2] = f.right;
                z.greenCamera[3] = f.bottom;
            }
        } else {
            z.flags &= ~(1u << 8);
        }
        changed(21);
        return 0;
    case 22: {
        if (type != PROPERTY_POINTER)
            return 1;
        // On success the zoom takes ownership of the given map, so the caller must not delete it.
        // A null pointer removes the present transformation.
        DISTORTION_MAP* given = *static_cast<DISTORTION_MAP* const*>(in);
        // Handing back the map already in use must stop here: going on would install the pointer
        // and then delete the very same map.
        if (given == z.photoTransform.get()) {
            notify(22, 2);
            return 0;
        }
        DISTORTION_MAP* old = z.photoTransform.release();
        z.photoTransform.reset(given);
        delete old;
        GetPrintFunction()("Set new phototransformation into Zoom %i: %p. Old %p was removed\n", zoom_ + 1,
                           static_cast<void*>(given), static_cast<void*>(old));
        changed(22);
        return 0;
    }
    case 51: {
        if (type != PROPERTY_POINTER)
            return 1;
        const auto* rec = static_cast<const ZOOM_SIZE_RECORD*>(in);
        if (rec->zoom < 1 || rec->zoom > static_cast<int>(t.zooms.size()))
            return 1;
        // Addresses any zoom by its one-based number, not just the current one. Each part that was
        // stored is notified under its own id, 49 or 50, before 51 itself.
        ZOOM_ENTRY& target = *t.zooms[rec->zoom - 1];
        if (rec->flags & 1) {
            target.zoomSize = rec->zoomSize;
            notify(49, 2);
        }
        if (rec->flags & 2) {
            target.cameraBase = rec->cameraBase;
            notify(50, 2);
        }
        notify(51, 2);
        return 0;
    }
    default:
        return -1;
    }
}

// Holder actions: the current holder, the angle, the holder profile
// and the holder list.
int ZOOM_SYSTEM::writeHolderAction(int id, int type, const void* in, STATION_TABLES& t, HOLDER_ENTRY* h)
{
    int v = 0;
    switch (id) {
    case 52:
        if (!ZoomStoreI(in, type, holder_, 0, static_cast<int>(t.holders.size()) - 1))
            return 1;
        changed(52);
        return 0;
    case 68: {
        double a = 0;
        if (!ZoomInD(in, type, a))
            return 1;
        // An angle within 0.1 of -360 doubles as a print command: -359.95 prints the holder
        // profile. The angle is stored in that case too.
        if (h && std::fabs(a + 360) <= 0.1)
            PrintHolderProfile(*h);
        angle_ = a;
        changed(68);
        return 0;
    }
    case 74: {
        if (!h || type != PROPERTY_POINTER)
            return 1;
        const auto* rec = static_cast<const HOLDER_POINTS_RECORD*>(in);
        if (!SetHolderCurvePoints(h, rec->levels, rec->left, rec->right, rec->count))
            return 1;
        notify(74, 2);
        return 0;
    }
    case 76:
        if (!h || type != PROPERTY_POINTER || !AddAzimuthSample(*h, *static_cast<const AZIMUTH_SAMPLE_RECORD*>(in)))
            return 1;
        notify(76, 2);
        return 0;
    case 77:
    case 78:
        // The range 0 to 0 turns the write into a plain trigger: zero is accepted and any other
        // number refused.
        if (!h || !ZoomStoreI(in, type, v, 0, 0))
            return 1;
        if (id == 77)
            ClearHolderProfile(h);
        else if (POLYHEDRON_ENTRY* form = MakeHolderForm(*h))
            AnnounceObjectCreated(form);
        notify(id, 2);
        return 0;
    case 79: {
        if (!ZoomStoreI(in, type, v, 0, 0))
            return 1;
        t.holders.push_back(std::make_unique<HOLDER_ENTRY>());
        const int last = static_cast<int>(t.holders.size()) - 1;
        // The holder is appended first, since id 52 checks the index against the table. Going
        // through setValue notifies the holder ids, so listeners switch to the new holder before
        // hearing of 79.
        setValue(52, PROPERTY_INT, &last);
        notify(81, 2);
        notify(79, 2);
        return 0;
    }
    case 81:
        if (!ZoomStoreI(in, type, v, 0, 0))
            return 1;
        if (h) {
            // From here on h points to a deleted entry and must not be used.
            t.holders.erase(t.holders.begin() + holder_);
            // The index normally stays and now names the next holder. If the last of three was
            // removed, 2 becomes 1; if the sole holder was removed, 0 becomes -1, which stands for
            // no holder.
            if (holder_ >= static_cast<int>(t.holders.size()))
                --holder_;
            if (holder_ >= 0) {
                const int now = holder_;
                setValue(52, PROPERTY_INT, &now);
            }
        }
        notify(81, 2);
        return 0;
    case 84:
    case 85:
        if (!ZoomStoreI(in, type, v, 0, 0))
            return 1;
        if (id == 84)
            ComputeHolderFrames();
        else
            ResetHolderCameraBasis();
        notify(id, 2);
        return 0;
    default:
        return -1;
    }
}

// Line template actions: add, copy, new, remove, clear, the made ones.
int ZOOM_SYSTEM::writeTemplateAction(int id, int type, const void* in, STATION_TABLES& t)
{
    switch (id) {
    case 104: {
        if (type != PROPERTY_POINTER)
            return 1;
        const auto* rec = static_cast<const ZOOM_TEMPLATE_RECORD*>(in);
        if (rec->size < static_cast<int>(sizeof(ZOOM_TEMPLATE_RECORD)) || !rec->templ)
            return 1;
        // The table takes ownership of the template, which from then on must not be deleted by the
        // caller. It becomes the current one at once.
        t.templates.emplace_back(rec->templ);
        template_ = static_cast<int>(t.templates.size()) - 1;
        notify(104, 2);
        return 0;
    }
    case 105:
    case 106: {
        const bool copy = id == 105;
        // Copying needs a current template, whereas a new empty one can be made from an empty
        // list.
        if (copy && (template_ < 0 || template_ >= static_cast<int>(t.templates.size())))
            return 1;
        // The clone is made before the table grows, and its index is then selected through id 103
        // so that the selection is announced as well.
        t.templates.emplace_back(copy ? t.templates[template_]->clone() : new DRAW_LINE_TEMPLATE());
        const int last = static_cast<int>(t.templates.size()) - 1;
        setValue(103, PROPERTY_INT, &last);
        notify(id, 2);
        return 0;
    }
    case 107:
        if (template_ < 0 || template_ >= static_cast<int>(t.templates.size()))
            return 1;
        t.templates.erase(t.templates.begin() + template_);
        // After the last entry is removed the index steps back by one, but it stops at 0 and never
        // becomes negative, even for an empty list.
        if (template_ >= static_cast<int>(t.templates.size()) && template_ != 0)
            --template_;
        notify(107, 2);
        return 0;
    case 108:
        if (t.templates.empty())
            return 1;
        t.templates.clear();
        template_ = 0;
        notify(108, 2);
        return 0;
    case 109: {
        struct Made {
            const char* name;
            int ids[4];
        };
        // Value ids to be switched to 1 in each made template; the zeros only fill up the row and
        // are skipped.
        static const Made kMade[] = {
            {"Layer: Both lines", {35, 0, 0, 0}}, {"Diamond 1", {2, 3, 6, 4}}, {"Diamond 2", {10, 11, 14, 12}}};
        for (const Made& made : kMade) {
            auto templ = std::make_unique<DRAW_LINE_TEMPLATE>();
            // The values object comes with a reference that is given back below. A template
            // without one is dropped, and the loop goes on with the next.
            COUNTED_CALLBACK_LIST* values = templ->runtimeObject();
            if (!values)
                continue;
            const int one = 1;
            for (int k : made.ids)
                if (k)
                    values->setValue(k, PROPERTY_INT, &one);
            values->release();
            SetObjectName(templ.get(), made.name);
            // The made templates are appended, so existing ones stay and repeating the action adds
            // another set.
            t.templates.push_back(std::move(templ));
        }
        template_ = 0;
        notify(109, 2);
        return 0;
    }
    default:
        return -1;
    }
}

// Station actions: step table, light mode, brightness and contrast,
// photo names.
int ZOOM_SYSTEM::writeStationAction(int id, int type, const void* in, STATION_TABLES& t)
{
    int v = 0;
    switch (id) {
    case 116:
        if (!ZoomInI(in, type, v) || v == 0)
            return 1;
        ResetStepTable(t);
        notify(116, 2);
        return 0;
    case 150:
        if (!ZoomStoreI(in, type, lightMode_, 0, 3))
            return 1;
        changed(150);
        return 0;
    case 161:
    case 162: {
        double d = 0;
        if (!ZoomInD(in, type, d))
            return 1;
        // Fills every light mode of every zoom, not just the current pair, and so the write is not
        // an ordinary per-zoom store.
        for (auto& e : t.zooms)
            for (double& field : id == 161 ? e->brightness : e->contrast)
                field = d;
        notify(id, 2);
        return 0;
    }
    case 169:
    case 170:
        if (!ZoomStoreText(in, type, id == 169 ? t.imageFolder : t.photoBase, STATION_TEXT_MAX))
            return 1;
        // The path depends on folder, base name, counter and file type, so a change of any of them
        // composes it anew. Id 171 ignores its argument; v is passed because setValue refuses a
        // null pointer.
        setValue(171, PROPERTY_INT, &v);
        notify(id, 2);
        return 0;
    case 171: {
        static_assert(static_cast<int>(PHOTO_NAME_MAX) <= static_cast<int>(STATION_TEXT_MAX), "a composed name fits the photo path");
        const std::string path = PhotoSeriesPath(t.imageFolder, t.photoBase, t.photoCounter, t.photoFileType);
        // With no path composed the write is refused and the former path stays.
        if (path.empty())
            return 1;
        // The extra byte copies the terminating zero; the assertion above ensures that the field
        // has room for it.
        std::memcpy(t.photoPath, path.c_str(), path.size() + 1);
        notify(171, 2);
        return 0;
    }
    case 172:
    case 173:
        // The counter may be zero or more; the file type must be 2 or 3.
        if (!(id == 172 ? ZoomStoreI(in, type, t.photoCounter, 0) : ZoomStoreI(in, type, t.photoFileType, 2, 3)))
            return 1;
        setValue(171, PROPERTY_INT, &v);
        notify(id, 2);
        return 0;
    case 207:
        notify(204, 2);
        notify(207, 2);
        return 0;
    default:
        return -1;
    }
}

// Borrowed like GetZoomSystem's result: null without a zoom system or a valid current zoom, and
// not to be kept across changes of the tables.
ZOOM_ENTRY* GetCurrentZoomEntry()
{
    ZOOM_SYSTEM* zoom = GetZoomSystem();
    return zoom ? zoom->currentZoom() : nullptr;
}

// Writes straight into the current zoom by kind, 0 to 6 for the optics and 7 for the level. Unlike
// setValue it notifies nobody and raises no event, so a caller who needs listeners informed must
// use SetZoomValueDouble.
bool SetZoomRecordValue(double value, int kind)
{
    ZOOM_ENTRY* z = GetCurrentZoomEntry();
    if (!z || kind < 0 || kind > 7)
        return false;
    if (kind == 7) {
        // Written as a negated comparison so that NaN is refused along with values too large to
        // round.
        if (!(std::fabs(value) < 2e9))
            return false;
        z->level = RoundNearest(value);
    } else {
        ZoomOptics(*z, kind) = value;
        // changed() is not run on this path, so the centre offset has to be updated here.
        if (kind == 5 || kind == 6)
            ZoomKeepCentreOffset(z);
    }
    return true;
}

// Uses the same kinds as SetZoomRecordValue; on failure the caller's value is left untouched.
bool GetZoomOpticsValue(double* value, int kind)
{
    ZOOM_ENTRY* z = GetCurrentZoomEntry();
    if (!z || !value || kind < 0 || kind > 7)
        return false;
    *value = kind == 7 ? z->level : ZoomOptics(*z, kind);
    return true;
}

// Holds its own reference during the call, so replacing the zoom system from another thread or
// from a listener cannot destroy it midway.
bool SetZoomValueDouble(double value, int id)
{
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom)
        return false;
    const bool ok = zoom->setValue(id, PROPERTY_DOUBLE, &value) == 0;
    zoom->release();
    return ok;
}

namespace {

double ZoomReadDouble(int id, double fallback)
{
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    double v = fallback;
    // Set back to the fallback after a refusal, so the result does not depend on what the failed
    // read left in v.
    if (zoom && zoom->getValue(id, PROPERTY_DOUBLE, &v) != 0)
        v = fallback;
    if (zoom)
        zoom->release();
    return v;
}

}  // namespace

// The file type is read as a double and cut to an int; 3 is returned when there is no zoom system
// or no current zoom.
int GetPhotoFileType() { return static_cast<int>(ZoomReadDouble(ZOOM_VALUE_PHOTO_FILE_TYPE, 3)); }
// Without a current holder the read is refused and this gives 0, the same as a real level of 0;
// the height below behaves alike.
double GetHolderLevel() { return ZoomReadDouble(ZOOM_VALUE_HOLDER_LEVEL, 0); }
double GetHolderHeight() { return ZoomReadDouble(ZOOM_VALUE_HOLDER_HEIGHT, 0); }

bool PhotoMemoryFits(int64_t bytes)
{
    // Widened to 64 bits before the shift, since 2048 shifted by 20 would already overflow an int.
    // The default of 16 gives 16777216 bytes.
    const int64_t limit = static_cast<int64_t>(gPhotoMemoryLimitMb.load()) << 20;
    // Subtracts the memory in use from the limit instead of adding it to bytes, so a huge request
    // cannot overflow the sum and appear to fit. Negative sizes are refused.
    return bytes >= 0 && limit - GetImageMemory() >= bytes;
}

// A negative limit is kept as 0, which leaves no room for any photo of one byte or more.
void SetPhotoMemoryLimit(int megabytes) { gPhotoMemoryLimitMb = megabytes < 0 ? 0 : megabytes; }

// The argument points to a text pointer, not to the characters themselves. Returns 0 when copied
// and 1 when refused; a refused call leaves the field alone.
int CopyTextValue(char* field, int size, const void* argument, int kind)
{
    if (kind != PROPERTY_TEXT || !argument || !field || size < 1)
        return 1;
    const char* text = *static_cast<const char* const*>(argument);
    if (!text)
        return 1;
    // Looks at no more than size - 1 characters, so longer text is cut and one byte stays free for
    // the zero: a field of 80 keeps 79 characters.
    const size_t n = strnlen(text, static_cast<size_t>(size - 1));
    // The source may lie inside the destination, for instance when a pointer obtained from a read
    // is written back to the same id, so the copy must allow overlap.
    std::memmove(field, text, n);
    field[n] = 0;
    return 0;
}

void SetMarkingPhotoLoader(MARKING_PHOTO_LOADER loader) { gMarkingPhotoLoader = loader; }
