#pragma once
// What a camera driver offers the engine's photo devices. Drivers are made
// by factories registered by name (RegisterPhotoDriver); a factory gets
// the key table of the driver's "Photo" section in the device description
// file. Drivers are outside code: the engine calls them under a fault
// guard.

#include <cstdint>

class CALLBACK_LIST;
class HashTable;

// Value types of the camera parameters.
enum : int {
    CAMERA_VALUE_INT = 2,
    CAMERA_VALUE_DOUBLE = 4,
    CAMERA_VALUE_RECORD = 5,
};

// Camera parameters the engine uses.
enum : uint32_t {
    CAMERA_SHIFT_OPTION = 52,  // non-zero: contour points take the contour's edge offset
    CAMERA_OVERLAY = 0x0A100002,
    CAMERA_ZOOM_SET = 0x0A100004,  // both set to the zoom code chosen for a photo
    CAMERA_ZOOM_SET2 = 0x0A100005,
    CAMERA_ZOOM = 0x0A100006,  // the zoom code in force
    CAMERA_BASE_ZOOM = 0x0A100008,
    CAMERA_SENSOR_WIDTH = 0x0A10000C,
    CAMERA_SENSOR_HEIGHT = 0x0A10000D,
    CAMERA_LOADED = 0x0A100019,  // set to 1 when the device is loaded
    CAMERA_OFFSET_X = 0x0A100031,
    CAMERA_OFFSET_Y = 0x0A100032,
    CAMERA_VALUE_1 = 0x0A100033,
    CAMERA_VALUE_2 = 0x0A100034,
    CAMERA_VALUE_3 = 0x0A100035,
    CAMERA_STATE = 0x0A100036,       // read after a photo, as a record
    CAMERA_EXPOSURE_1 = 0x0A100014,  // doubles, answered when the camera is set up for turbo photos
    CAMERA_EXPOSURE_2 = 0x0A100015,
    CAMERA_STREAM = 0x0A10002D,             // int, 0 while photos are triggered
    CAMERA_TRIGGER_MODE = 0x0A10002F,       // int, non-zero: the camera can be triggered
    CAMERA_TRIGGER_ACTION_ID = 0x0A100030,  // record: a CAMERA_TRIGGER_ACTION* or null
};

// What a triggered photo runs: the camera calls run before it captures
// and captures once the motion run started has ended. run only starts the
// motion (it goes to the motor queue) and returns.
class CAMERA_TRIGGER_ACTION {
public:
    virtual int ready() = 0;  // 1
    virtual void reset() = 0;
    virtual void run() = 0;

protected:
    ~CAMERA_TRIGGER_ACTION() = default;
};

// A camera's listener: (argument, parameter id, kind 2 changed).
typedef void (*CAMERA_LISTENER)(void* argument, uint32_t id, int kind);

// The camera of a driver: parameters by id and value type.
class PHOTO_CAMERA {
public:
    // Answer the new reference count.
    virtual int addRef() = 0;
    virtual int release() = 0;
    // 0 when the value was read or taken.
    virtual int getValue(uint32_t id, int type, void* buffer) = 0;
    virtual int setValue(uint32_t id, int type, const void* buffer) = 0;
    // Listeners are told each parameter the camera takes; none by default.
    virtual void addListener(CAMERA_LISTENER listener, void* argument) { (void)listener, (void)argument; }
    virtual void removeListener(CAMERA_LISTENER listener, void* argument) { (void)listener, (void)argument; }

protected:
    ~PHOTO_CAMERA() = default;
};

class PHOTO_DRIVER {
public:
    // The device is done with the driver.
    virtual void release() = 0;
    // The camera with a reference added, or null.
    virtual PHOTO_CAMERA* getCamera() = 0;
    // The frame size to use for a photo of the nominal size.
    virtual int frameSize(int size) = 0;
    // Captures the part (x, y, width, height) of a frame whose origin is
    // (originX, originY) into pixels (imageWidth x imageHeight, rows from
    // the top). 1 on success.
    virtual int capture(unsigned char* pixels, int imageWidth, int imageHeight, int x, int y, int width, int height,
                        int originX, int originY, int bitsPerPixel) = 0;
    // The same straight from the sensor, without the driver's processing.
    virtual int captureDirect(unsigned char* pixels, int imageWidth, int imageHeight, int x, int y, int width,
                              int height, int originX, int originY) = 0;
    // The driver's own settings as a value object, owned by the driver (a
    // counted one is kept by the panels that show it); null when it offers
    // none.
    virtual CALLBACK_LIST* settingsValues() { return nullptr; }

protected:
    ~PHOTO_DRIVER() = default;
};

// Makes a driver from the section's key table; null when it cannot.
typedef PHOTO_DRIVER* (*PHOTO_DRIVER_FACTORY)(HashTable* keys);
