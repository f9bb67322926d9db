#pragma once
// The station's zoom system: the one global value object of the camera
// side (current zoom, camera mode, holder, azimuth angle, light mode, the
// per-zoom and per-holder settings of the station tables, scan modes and
// station options), read and written by value id and type. Every accepted
// write notifies its dependent ids, then itself, with (id, 2); writes of
// station option bits also raise event 7953. Without a current zoom, and
// for ids of 245 and above, every read and write is refused (1).
//
// Main thread.

#include "KavemApi.h"
#include "document/PropertySet.h"

#include <cstdint>

class DRAW_LINE_TEMPLATE;
struct HOLDER_ENTRY;
struct STATION_TABLES;
struct ZOOM_ENTRY;

// The station's second option word; the first is SceneDrawFlags
// (Photo/ScenePanels.h). The zoom system reads and writes bits of both.
KAVEM_API extern uint32_t SceneDrawFlags2;
// Bit 10 of SceneDrawFlags2 (value 142).
KAVEM_API bool IsSceneDrawFlag2Bit10();

enum : int {
    ZOOM_VALUE_OPTICS_LEVEL = 7,
    ZOOM_VALUE_ZOOM = 9,               // 1-based current zoom
    ZOOM_VALUE_PHOTO_TRANSFORM = 22,   // pointer to a DISTORTION_MAP, owned
    ZOOM_VALUE_HAS_TRANSFORM = 23,
    ZOOM_VALUE_SIZE_AND_BASE = 51,     // ZOOM_SIZE_RECORD
    ZOOM_VALUE_HOLDER = 52,            // current holder index
    ZOOM_VALUE_HOLDER_LEVEL = 54,
    ZOOM_VALUE_HOLDER_HEIGHT = 55,
    ZOOM_VALUE_HOLDER_LINES = 62,
    ZOOM_VALUE_HOLDER_CONTROL = 63,
    ZOOM_VALUE_ANGLE = 68,
    ZOOM_VALUE_HOLDER_POINTS = 74,     // HOLDER_POINTS_RECORD
    ZOOM_VALUE_EDGES_AT = 75,          // double[4]: left, right, level, angle
    ZOOM_VALUE_ADD_SAMPLE = 76,        // AZIMUTH_SAMPLE_RECORD
    ZOOM_VALUE_CLEAR_PROFILE = 77,
    ZOOM_VALUE_SHOW_FORM = 78,
    ZOOM_VALUE_ADD_HOLDER = 79,
    ZOOM_VALUE_REMOVE_HOLDER = 81,
    ZOOM_VALUE_HOLDER_RECORD = 86,     // HOLDER_INDEX_RECORD
    ZOOM_VALUE_TEMPLATE_COUNT = 102,
    ZOOM_VALUE_TEMPLATE = 103,
    ZOOM_VALUE_TEMPLATE_RECORD = 104,  // ZOOM_TEMPLATE_RECORD
    ZOOM_VALUE_STEP_RECORD = 112,      // ZOOM_STEP_RECORD
    ZOOM_VALUE_STEP_FALLBACK = 113,
    ZOOM_VALUE_IDENTICAL_LAYER = 114,
    ZOOM_VALUE_LAYER_FOR_WEIGHT = 115, // ZOOM_STEP_RECORD: key in, value out
    ZOOM_VALUE_RESET_STEPS = 116,
    ZOOM_VALUE_PART_STATUS = 144,      // int 0-3: option 2 bits 17-18
    ZOOM_VALUE_GREEN_GRADE = 145,      // text, at most 11 characters ("VS1")
    ZOOM_VALUE_YELLOW_GRADE = 146,     // text, at most 11 characters ("I1")
    ZOOM_VALUE_NO_SLIDER_SNAP = 147,   // int 0/1: option 2 bit 19
    ZOOM_VALUE_OPTION2_BIT22 = 148,    // int 0/1: option 2 bit 22
    ZOOM_VALUE_LIGHT_MODE = 150,       // 0-2, 3 the camera's defaults
    ZOOM_VALUE_PHOTO_PATH = 171,
    ZOOM_VALUE_PHOTO_FILE_TYPE = 173,
    ZOOM_VALUE_ANNOUNCE_SCAN_MODE = 207,
    ZOOM_VALUE_LIMIT = 245,
    ZOOM_GRADE_TEXT_MAX = 11,
    ZOOM_EVENT_SETTINGS = 7953,
};

// Records of kind 5. Those that begin with their size are read and written
// only as far as the size covers.
struct ZOOM_SIZE_RECORD {      // 51: flag bit 0 the size, bit 1 the base
    int32_t size;
    int32_t zoom;  // 1-based
    uint32_t flags;
    double zoomSize;
    double cameraBase;
};
struct HOLDER_INDEX_RECORD {   // 86, read
    int32_t size;
    int32_t index;
    const char* name;    // written when the size covers it
    const double* plane; // x, y, z; written when the size covers it
};
struct ZOOM_TEMPLATE_RECORD {  // 104
    int32_t size;
    int32_t index;
    DRAW_LINE_TEMPLATE* templ;  // written to the list: it takes it
};
struct ZOOM_STEP_RECORD {      // 112 by index; 115 by key
    int32_t size;
    int32_t index;
    double key;
    double value;
};
struct HOLDER_POINTS_RECORD {  // 74, write
    int32_t count;
    const double* levels;
    const double* left;
    const double* right;
};
struct AZIMUTH_SAMPLE_RECORD { // 76, write
    const double* angle;  // radians
    int32_t leftCount;
    int32_t rightCount;
    const double* leftLevels;
    const double* rightLevels;
    const double* leftValues;
    const double* rightValues;
};

class KAVEM_API ZOOM_SYSTEM : public COUNTED_CALLBACK_LIST {
public:
    // Current zoom, holder, angle, option flags and template 0; light
    // mode 3.
    ZOOM_SYSTEM();

    // 0 with the value converted to the kind; 1 when refused. Texts only
    // to kind 6 (a pointer to the stored text), records only to kind 5
    // (the buffer is the record).
    int getValue(int id, int type, void* out) override;
    // 0 when stored (its dependants, then the id, notified); 1 when
    // refused, nothing changed.
    int setValue(int id, int type, const void* in) override;
    // The ids of the values panel, as many as *capacity takes; answers 0.
    int listValues(int* ids, int* capacity);
    // 1 unless count is 1 and the id has a description.
    int describeValues(int id, int count, PROPERTY_DESCRIPTOR* description);
    int listIds(int* ids, int* count) override { return listValues(ids, count); }
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override { return describeValues(id, kind, out); }

    ZOOM_ENTRY* currentZoom() const;
    HOLDER_ENTRY* currentHolder() const;
    int currentZoomIndex() const { return zoom_; }

private:
    int readZoom(int id, int type, void* out, ZOOM_ENTRY& z);
    int writeZoom(int id, int type, const void* in, ZOOM_ENTRY& z);
    int readStation(int id, int type, void* out);
    int writeStation(int id, int type, const void* in);
    int writeAction(int id, int type, const void* in, ZOOM_ENTRY& z);
    // The groups of writeAction; -1 for ids of other groups.
    int writeZoomAction(int id, int type, const void* in, ZOOM_ENTRY& z, STATION_TABLES& t);
    int writeHolderAction(int id, int type, const void* in, STATION_TABLES& t, HOLDER_ENTRY* h);
    int writeTemplateAction(int id, int type, const void* in, STATION_TABLES& t);
    int writeStationAction(int id, int type, const void* in, STATION_TABLES& t);
    // Notifies the dependants of id, then id.
    void changed(int id);

    int zoom_ = 0;
    int holder_ = 0;
    double angle_ = 0;
    uint32_t options_ = 0;
    int template_ = 0;
    int lightMode_ = 3;
};

// Puts a new zoom system into the slot (start-up).
KAVEM_API void CreateZoomSystem();
// The zoom system with one reference taken for the caller (who gives it
// back through release), or null while the slot is empty.
KAVEM_API COUNTED_CALLBACK_LIST* AcquireZoomSystem();
// The zoom system without a reference; null while the slot is empty.
KAVEM_API ZOOM_SYSTEM* GetZoomSystem();
// Puts a zoom system into the slot, taking one reference on it, and
// releases the one held before; null empties the slot.
KAVEM_API void SetZoomSystem(COUNTED_CALLBACK_LIST* zoomSystem);

// The current zoom entry; null without a zoom system or zoom.
KAVEM_API ZOOM_ENTRY* GetCurrentZoomEntry();
// Optics value kind 0-6 (magnification ... centre Y) and 7 (the level)
// of the current zoom: store as given, the level rounded; false without a
// current zoom or for another kind.
KAVEM_API bool SetZoomRecordValue(double value, int kind);
KAVEM_API bool GetZoomOpticsValue(double* value, int kind);
// setValue (id, double) on the global zoom system; false without one or
// when refused.
KAVEM_API bool SetZoomValueDouble(double value, int id);
// Value 173; 3 (.jpg) without a zoom system or when refused.
KAVEM_API int GetPhotoFileType();
// Values 54 and 55; 0 when refused.
KAVEM_API double GetHolderLevel();
KAVEM_API double GetHolderHeight();
// True when the photo memory limit (megabytes, 16 at load) holds the
// bytes in use plus these.
KAVEM_API bool PhotoMemoryFits(int64_t bytes);
KAVEM_API void SetPhotoMemoryLimit(int megabytes);
// A text argument (kind 6) copied into the field, at most size - 1
// characters and terminated: 0; anything else 1.
KAVEM_API int CopyTextValue(char* field, int size, const void* argument, int kind);

// Loads an image file into the marking panel's photo: the marking code
// installs it at load; without it value 19 loads nothing.
using MARKING_PHOTO_LOADER = void (*)(const char* fileName);
KAVEM_API void SetMarkingPhotoLoader(MARKING_PHOTO_LOADER loader);
