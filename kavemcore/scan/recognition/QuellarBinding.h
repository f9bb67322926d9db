#pragma once
// The binding of the outside recognition library, "quellar.dll" (the file
// quellar.so beside the program). The library is never unloaded; its
// entries are found by name or registered by its exportDataQuellar.

#include "KavemApi.h"
#include "scan/recognition/QuellarContract.h"

#include <cstdint>
#include <vector>

class BODY;
class DEVORU2_ARRAY;
struct PLANE;

inline constexpr char QUELLAR_LIBRARY[] = "quellar.dll";

// The heart fit's result record; the caller clears it before the call.
struct HEART_FIT_RESULT {
    int32_t firstContour = 0;
    int32_t firstContourSet = 0;
    int32_t secondContour = 0;
    int32_t secondContourSet = 0;
    double block[5] = {};
    int32_t blockSet = 0;
    uint8_t status = 0;
    uint8_t statusSet = 0;
    double turnAngle = 0;  // degrees
    uint8_t wrongStart = 0;
    std::vector<int> cutContours;
};

// Shows a timed box (title, text, time-out in ms, 0 none); the desktop
// installs it at start-up. Without one the text goes to the terminal.
typedef int (*RECOGNITION_MESSAGE_BOX)(const char* title, const char* text, int timeoutMs);
KAVEM_API void SetRecognitionMessageBoxHook(RECOGNITION_MESSAGE_BOX box);
// Shows text under title in the box without a time-out; without a box (a
// batch run), or when the box cannot be shown, "<title> <text>" goes to
// the terminal.
// While a batch scope lives the text goes to the event log instead.
KAVEM_API void ShowRecognitionMessage(const char* title, const char* text);

// A batch run over files: nobody answers boxes, so the recognition's
// messages are logged. Scopes nest; main thread.
class KAVEM_API RecognitionBatchScope {
public:
    RecognitionBatchScope();
    ~RecognitionBatchScope();
    RecognitionBatchScope(const RecognitionBatchScope&) = delete;
    RecognitionBatchScope& operator=(const RecognitionBatchScope&) = delete;
};

// The library handle, loading it when needed; null when it cannot be
// loaded.
KAVEM_API void* LoadQuellarLibrary();
// Loads the library and lets its exportDataQuellar register its entries;
// silent when the library or the entry is missing. Called once at start.
KAVEM_API void RegisterQuellarExports();
// Empties the registered entries and forgets a faulted library (tests).
KAVEM_API void ClearQuellarEntries();

// Reads a model the library answers (POLYHED1 bytes, size of them) into
// body and joins its twin bones; false, body unchanged, when the bytes are
// no model.
KAVEM_API bool ReadRecognitionModel(const void* data, int64_t size, BODY& body);

// The polished-stone recognition: the model the library writes, read into
// result. Without the library the box "  Not load Quellar.so  \n" under
// "Error !!!" is shown; a missing entry, an exception, a fault, a failed
// call or bytes that are no model fail with a terminal line where named.
KAVEM_API bool CallMakeQuellar(void* projections, void* environment, void* callbacks, BODY& result);
// The rough model from contour polygons (items, count, the holder plane).
KAVEM_API bool CallMakeRoughPYH(const void* items, int count, const PLANE& holder, BODY& result);
// The heart fit of the sample body to the silhouettes; only a registered
// entry is used. The sample receives the fitted model.
KAVEM_API bool CallMakeNonConvexHeart(const void* ranges, int rangeCount, const void* frames, intptr_t unused,
                                      double tolerance, int constant, BODY& sample, HEART_FIT_RESULT& result);
// The point search: first by value, second and third by address, fourth
// kept but not handed over; points receives what the library reports.
KAVEM_API bool CallFindFractVMKPix(intptr_t first, intptr_t second, intptr_t third, intptr_t fourth,
                                   DEVORU2_ARRAY& points);
