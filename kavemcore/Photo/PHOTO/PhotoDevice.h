#pragma once
// Photo devices: the cameras of the station, each wrapping a driver made
// by a registered driver factory from a "Photo" section of the device
// description file; the photo resolutions; taking photos (averaged over
// several frames, after a settle time); the photo filter chain.
//
// The device list is made and filled on the main thread; photos are
// taken on the main thread and on worker threads, one at a time under the
// photo lock. Drivers are outside code: every call into one runs under a
// fault guard, and a driver that faulted is not called again.

#include <atomic>
#include "KavemApi.h"

#include <cstdint>
#include <cstdio>

class CALLBACK_LIST;
class CAMERA_TRIGGER_ACTION;
class HashTable;
struct MotorTarget;
class OBJECT;
class PHOTO_CAMERA;
class PHOTO_DRIVER;
class ViewChannelTable;

typedef PHOTO_DRIVER* (*PHOTO_DRIVER_FACTORY)(HashTable* keys);

// ---- Resolutions ---------------------------------------------------------------

// The table: id 1 "SuperSmall (64)" ... 4 "Standard (512)" ... 7
// "SuperHi (4096)", each with its size in pixels and its scale against the
// standard photo. Each answers 1 for an id of the table, else 0 with the
// output untouched.
KAVEM_API int FindPhotoResolution(int& index, int id);
KAVEM_API int GetPhotoResolutionSize(int& size, int id);
KAVEM_API int GetPhotoResolutionScale(double& scale, int id);
// The name of an id of the table, or null.
KAVEM_API const char* GetPhotoResolutionName(int id);

// ---- Devices ---------------------------------------------------------------------

// The result codes of a photo.
enum : int {
    PHOTO_TAKEN = 1,
    PHOTO_NO_DRIVER = -1,
    PHOTO_BAD_RESOLUTION = -2,
    PHOTO_LOCK_TIMEOUT = -3,
    PHOTO_CAPTURE_FAILED = -100,  // the driver threw or faulted during the capture
};

// What to photograph: the target image (rows from the top), the wanted
// part of the frame, an extra shift of the origin, and two optional
// outputs: the camera state read after the photo (value), and whether it
// could be read (resultFlag).
struct PHOTO_REQUEST {
    unsigned char* pixels;
    int width;
    int height;
    int bitsPerPixel;  // 8
    int resolution;    // id in the resolution table
    int x;
    int y;
    int partWidth;
    int partHeight;
    double dx;
    double dy;
    int* resultFlag;
    void* value;
};

class KAVEM_API PhotoDevice {
public:
    // No driver, no name, reference count 0, offsets 0.
    PhotoDevice();
    // Gives the driver back.
    virtual ~PhotoDevice();
    // Deletes the device.
    virtual void destroy();
    // Answer the new count; release destroys the device at 0.
    virtual int addRef();
    virtual int release();
    virtual const char* getName() const;
    // Keeps a copy (null: none).
    virtual void setName(const char* text);

    // Takes the driver (null: none). The device gives it back when it goes.
    void attachDriver(PHOTO_DRIVER* newDriver);
    // The driver's camera with a reference added (the caller releases it);
    // null without a driver or camera.
    PHOTO_CAMERA* getDriver();
    // The driver's settings value object; null without a driver, when it
    // offers none or once it faulted.
    CALLBACK_LIST* driverSettings();
    // In offset mode the driver's offset: its offset parameters, else the
    // sensor's excess over 512 halved; otherwise, or when the driver gives
    // none, the stored offset.
    void getOffset(int& outX, int& outY);
    // Keeps round(x), round(y) as the current shift and answers the
    // remainders, divided by the driver's zoom factor when it has one.
    void toDriverUnits(double& fracX, double& fracY, double x, double y);
    // Takes a photo (see PhotoDevice.cpp). PHOTO_TAKEN, or a negative
    // code: PHOTO_NO_DRIVER, PHOTO_LOCK_TIMEOUT when the photo lock was
    // not had within 1000 ms, PHOTO_CAPTURE_FAILED, or the driver's code;
    // 0 for a target without pixels.
    int takePhoto(const PHOTO_REQUEST& request);
    // The driver's direct capture of the part into the image's pixels,
    // with the origin (dx, dy) moved by the current shift.
    // PHOTO_NO_DRIVER without a driver.
    int captureRaw(OBJECT* image, int x, int y, int partWidth, int partHeight, int dx, int dy);
    // True once the driver faulted; it is not called again.
    bool driverFaulted() const { return faulted; }
    PHOTO_DRIVER* getPhotoDriver() const { return driver; }

    std::atomic<int> references;
    bool offsetMode;  // ask the driver for the offset
    int offsetX;      // the stored offset
    int offsetY;
    int shiftX;  // the current whole-pixel shift
    int shiftY;
    bool faulted;  // the driver faulted: it is not called again

private:
    char* name_;
    PHOTO_DRIVER* driver;
};

// Makes the device list and registers LoadPhotoDeviceBlock as the reader
// of "Photo" sections (start-up).
KAVEM_API void InitPhotoDevices();
// Reads a "Photo" section (the lines after its "Device=" line): its data
// block, the driver named by "Version=", the offsets ("InternalPhotoOffset=",
// "PhotoOffset=") and "Name=". A driver whose factory is missing is
// reported and loading goes on. 0 when the block cannot be read, else 1.
KAVEM_API int LoadPhotoDeviceBlock(char*& buffer, int& capacity, FILE* file);
// Stores the factory under the name (any case), replacing an earlier one.
// Answers 1.
KAVEM_API int RegisterPhotoDriver(const char* name, PHOTO_DRIVER_FACTORY factory);
// The current device (the first of the list); null when there is none.
KAVEM_API PhotoDevice* GetPhotoDevice();
// routine (device, argument) for each device in order until one answers
// true; answers that position + 1, or the count (a null routine only
// counts).
KAVEM_API int ForEachPhotoDevice(bool (*routine)(PhotoDevice* device, void* argument), void* argument);
// Releases every device and deletes the list.
KAVEM_API void FreePhotoDevices();

// Under the photo lock (waiting at most 1000 ms), sets camera parameter
// 0x0A100033 of the device (null: the current one); 1 when done.
KAVEM_API int SetPhotoDeviceValue(int value, PhotoDevice* device);
// Parameters 0x0A100034 and 0x0A100035, without the lock.
KAVEM_API int SetPhotoDeviceValue2(int value, PhotoDevice* device);
KAVEM_API int SetPhotoDeviceValue3(int value, PhotoDevice* device);

// Whether the current device's camera answers its shift option
// (CAMERA_SHIFT_OPTION) with a non-zero int; false without one.
KAVEM_API bool CameraShiftOption();

// Sets the zoom code (0x0A100004) whose factor is the base zoom's factor
// times the resolution's scale; code gets it. True when every step
// succeeded.
KAVEM_API bool ChoosePhotoZoom(int& code, int resolution, PHOTO_CAMERA* camera);
// The same with the current device's camera; without one the code is 0
// and the answer true only for the standard resolution.
KAVEM_API bool ChoosePhotoZoomForCurrent(int& code, int resolution);

// ---- Taking photos -----------------------------------------------------------------
//
// Each lets the station prepare the camera first and, when asked, waits
// for the settle time. Without a photo device they raise the assertion box
// and answer 0. The outcome is printed through the print function ("Not
// photo driver", "Invalid resolution", "Invalid action", "Photo error %i").
// Images are PHOTO or PHOTO_IMAGE objects. They answer 1 for a taken
// photo, else the photo's code (0 for an image without pixels).

// The whole image, with the device (null: the current one).
KAVEM_API int TakePhoto(OBJECT* image, PhotoDevice* device, int waitSettle);
// The standard area (0, 0, 512, 512).
KAVEM_API int TakeFullPhoto(OBJECT* image, int waitSettle);
KAVEM_API int TakePhotoArea(int x, int y, int width, int height, OBJECT* image, int waitSettle);
// The standard area by the driver's direct capture.
KAVEM_API int TakeFullPhotoRaw(OBJECT* image);

// ---- Settle time after motor moves ----------------------------------------------

// Remembers delay (microseconds) when it is longer than the one remembered
// and puts the settle deadline 2 s ahead.
KAVEM_API void SetPhotoSettleTime(double delay);
// Deadline = now + the remembered delay, which becomes 0.
KAVEM_API void StartPhotoSettle();
// Sleeps until the deadline (whole milliseconds, rounded) when it is ahead.
KAVEM_API void WaitPhotoSettle();
// The deadline, microseconds on GetMicroseconds' clock.
KAVEM_API double GetPhotoSettleDeadline();

// ---- Photo filters ------------------------------------------------------------------

// The conversions run over every averaged photo before it reaches the
// caller's image, when any of them is enabled.
KAVEM_API ViewChannelTable& PhotoFilterChain();

// ---- Triggered photos ---------------------------------------------------------------

// A trigger action (camera parameter 0x0A100030) whose run starts the
// move of the motors to a copy of the targets on the motor queue and
// returns; the caller frees it with FreeMotorTriggerAction once the camera
// no longer holds it.
KAVEM_API CAMERA_TRIGGER_ACTION* MakeMotorTriggerAction(const MotorTarget* targets, int count);
KAVEM_API void FreeMotorTriggerAction(CAMERA_TRIGGER_ACTION* action);
