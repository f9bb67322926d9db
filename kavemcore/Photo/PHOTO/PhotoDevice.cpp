/*
 * Takes photos through camera drivers and keeps the list of devices that wrap them. Driver
 * factories are registered by name; a Photo section then picks one, and the driver it makes goes
 * into a listed device. The public photo functions turn an image into a PHOTO_REQUEST for the
 * device, which sets the zoom, works out the frame origin, captures and averages. Calls into a
 * driver go through guard helpers that share the device's faulted flag, so a fault in one call
 * stops the later ones. Separate locks cover the photo in progress, the device list and the settle
 * times.
 */
#include "Photo/PHOTO/PhotoDevice.h"

#include "C/Thread/Mutex.h"
#include "mainlib/DeviceData.h"
#include "Device/DeviceLoaders.h"
#include "Device/EngineDevice.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "mainlib/BusyCursor.h"
#include "Photo/PHOTO/ModuleCamera.h"
#include "Photo/PHOTO/OutsideCalls.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "glue_vc/Assert.h"
#include "glue_vc/Numbers.h"
#include "mainlib/HashTable.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/PhotoImage.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/SystemServices.h"
#include "glue_vc/Text.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The scale is size / 512, so id 5 with 1024 pixels has 2.0. ChooseZoom multiplies by it, so size
// and scale of a row must be changed together.
struct ResolutionRow {
    int id;
    int size;
    double scale;
    const char* name;
};

constexpr ResolutionRow kResolutions[] = {
    {1, 64, 0.125, "SuperSmall (64)"}, {2, 128, 0.25, "Small (128)"},   {3, 256, 0.5, "Half (256)"},
    {4, 512, 1.0, "Standard (512)"},   {5, 1024, 2.0, "Double (1024)"}, {6, 2048, 4.0, "Hi (2048)"},
    {7, 4096, 8.0, "SuperHi (4096)"},
};
constexpr int kResolutionCount = static_cast<int>(sizeof kResolutions / sizeof kResolutions[0]);

// Zoom code of a driver -> factor.
constexpr double kZoomFactors[] = {1.0, 0.5, 0.25};
// Must match the length of kZoomFactors, since ZoomFactor and ChooseZoom bound their indexes with
// it.
constexpr int kZoomCount = 3;

constexpr unsigned long kPhotoLockWait = 1000;  // ms
constexpr const char* kDeviceSource = "PHOTO";
constexpr int kNoDeviceLine = 215;

Mutex gPhotoLock;  // taking a photo and SetPhotoDeviceValue

PtrArray* gDevices = nullptr;  // changed and read under gDevicesMutex
std::mutex gDevicesMutex;
HashTable* gFactories = nullptr;  // case-free names -> PHOTO_DRIVER_FACTORY

std::mutex gSettleMutex;
double gSettleDelay = 0.0;     // the longest delay asked for, microseconds
double gSettleDeadline = 0.0;  // microseconds of GetMicroseconds

int ResolutionIndex(int id)
{
    for (int i = 0; i < kResolutionCount; ++i)
        if (kResolutions[i].id == id)
            return i;
    return -1;
}

// Codes come from outside drivers, so they are range-checked before they index the table. On false
// the factor is left unset and must not be read.
bool ZoomFactor(int code, double* factor)
{
    if (code < 0 || code >= kZoomCount)
        return false;
    *factor = kZoomFactors[code];
    return true;
}

PRINT_FUNCTION Print() { return GetPrintFunction(); }

// A pointer the driver answers, guarded; null without a driver, once it
// faulted or when the call faults.
template <class Ask>
auto AskDriver(PHOTO_DRIVER* driver, bool& faulted, Ask ask) -> decltype(ask(driver))
{
    decltype(ask(driver)) answer = nullptr;
    // A failed call may have left the answer half made, so it is set to null again.
    if (driver && !faulted && !CallOutsideQuietly(faulted, [&answer, driver, &ask] { answer = ask(driver); }))
        answer = nullptr;
    return answer;
}

// Camera calls, guarded; 0 answers as the camera does (0 = done).
int GetCameraInt(bool& faulted, PHOTO_CAMERA* camera, uint32_t id, int* value)
{
    // Starts as a failure, because 0 means done: a call that throws or faults can then never look
    // like a success.
    int result = 1;
    if (!camera || faulted ||
        !CallOutsideQuietly(faulted, [&] { result = camera->getValue(id, CAMERA_VALUE_INT, value); }))
        return 1;
    return result;
}

int SetCameraInt(bool& faulted, PHOTO_CAMERA* camera, uint32_t id, int value)
{
    int result = 1;
    if (!camera || faulted ||
        !CallOutsideQuietly(faulted, [&] { result = camera->setValue(id, CAMERA_VALUE_INT, &value); }))
        return 1;
    return result;
}

// After a fault the camera's reference is left as it is, since even release would be a call into
// the driver.
void ReleaseCamera(bool& faulted, PHOTO_CAMERA* camera)
{
    if (camera && !faulted)
        CallOutsideQuietly(faulted, [&] { camera->release(); });
}

// Finds the zoom code whose factor equals base factor times resolution scale. Base code 1 (0.5)
// with resolution 5 (scale 2.0) wants 1.0, which is code 0. Base code 2 (0.25) with resolution 7
// (scale 8.0) wants 2.0, which no code has, so the answer is false and the camera is not set.
bool ChooseZoom(bool& faulted, int& code, int resolution, PHOTO_CAMERA* camera)
{
    const int index = ResolutionIndex(resolution);
    if (index < 0 || !camera)
        return false;
    int base = 0;
    // A camera that does not tell its base zoom counts as code 0, factor 1.0.
    if (GetCameraInt(faulted, camera, CAMERA_BASE_ZOOM, &base) != 0)
        base = 0;
    double baseFactor;
    if (!ZoomFactor(base, &baseFactor))
        return false;
    const double wanted = baseFactor * kResolutions[index].scale;
    for (int c = 0; c < kZoomCount; ++c)
        if (std::fabs(kZoomFactors[c] - wanted) <= 1e-6) {
            // Written before the camera is asked, so the caller sees the matching code even when
            // the answer is false because the camera refused it.
            code = c;
            return SetCameraInt(faulted, camera, CAMERA_ZOOM_SET, c) == 0;
        }
    return false;
}

// Photo requests with the pixels of a PHOTO or PHOTO_IMAGE; false for any
// other object or one without pixels.
bool RequestFor(OBJECT* image, PHOTO_REQUEST* request)
{
    *request = {};
    // The cleared request has no extra shift (dx, dy) and no outputs for the camera state, so
    // photos by way of TakeArea do not read that state.
    request->bitsPerPixel = 8;
    if (!image)
        return false;
    // The type code decides the cast. A PHOTO has no resolution of its own and counts as the
    // standard one, while a PHOTO_IMAGE brings its size and resolution along.
    if (image->getType() == PHOTO_TYPE) {
        request->pixels = static_cast<PHOTO*>(image)->pixels.get();
        request->width = request->height = PHOTO_SIDE;
        request->resolution = STANDARD_PHOTO_RESOLUTION;
    } else if (image->getType() == PHOTO_IMAGE_TYPE) {
        auto* p = static_cast<PHOTO_IMAGE*>(image);
        request->pixels = p->getPixels();
        request->width = p->width;
        request->height = p->height;
        request->resolution = p->resolution;
    }
    return request->pixels != nullptr;
}

void ReportPhotoResult(int result)
{
    switch (result) {
    case PHOTO_TAKEN:
        break;
    case PHOTO_NO_DRIVER:
        Print()("Not photo driver\n");
        break;
    case PHOTO_BAD_RESOLUTION:
        Print()("Invalid resolution\n");
        break;
    case PHOTO_LOCK_TIMEOUT:
        Print()("Invalid action\n");
        break;
    // 0 and unlisted positive results print nothing; other negative codes, such as the driver's
    // own or PHOTO_CAPTURE_FAILED, are printed as numbers.
    default:
        if (result < 0)
            Print()("Photo error %i\n", result);
        break;
    }
}

// Common path of the public photo functions except the raw one. With whole set, the part is the
// full image and the x, y, width and height arguments are ignored.
int TakeArea(OBJECT* image, PhotoDevice* device, int x, int y, int width, int height, bool whole, int waitSettle)
{
    PrepareCamera();
    if (waitSettle)
        WaitPhotoSettle();
    // Without a device given, the first one is held for the photo: a motor
    // arrival may take it while the main thread frees the devices.
    struct Held {
        PhotoDevice* device = nullptr;
        // Gives the reference back on each way out, including the early returns below. It stays
        // null when the caller passed a device, whose lifetime is then the caller's matter.
        ~Held()
        {
            if (device)
                device->release();
        }
    } held;
    if (!device) {
        std::lock_guard<std::mutex> lock(gDevicesMutex);
        if (gDevices && gDevices->getCount() > 0) {
            device = held.device = static_cast<PhotoDevice*>(gDevices->get(0));
            // The reference is added while the list is still locked. FreePhotoDevices detaches the
            // list under the same lock before it releases the devices, so the device is either not
            // found here or lives until held lets go of it.
            device->addRef();
        }
    }
    if (!device) {
        AssertFail(kDeviceSource, kNoDeviceLine);
        return 0;
    }
    PHOTO_REQUEST request;
    if (!RequestFor(image, &request))
        return 0;
    request.x = whole ? 0 : x;
    request.y = whole ? 0 : y;
    request.partWidth = whole ? request.width : width;
    request.partHeight = whole ? request.height : height;
    const int result = device->takePhoto(request);
    ReportPhotoResult(result);
    return result;
}

}  // namespace

// ---- Resolutions ---------------------------------------------------------------------

int FindPhotoResolution(int& index, int id)
{
    // The index handed out counts from 0, unlike the ids: id 4 gives index 3.
    const int i = ResolutionIndex(id);
    if (i < 0)
        return 0;
    index = i;
    return 1;
}

int GetPhotoResolutionSize(int& size, int id)
{
    const int i = ResolutionIndex(id);
    if (i < 0)
        return 0;
    size = kResolutions[i].size;
    return 1;
}

int GetPhotoResolutionScale(double& scale, int id)
{
    const int i = ResolutionIndex(id);
    if (i < 0)
        return 0;
    scale = kResolutions[i].scale;
    return 1;
}

const char* GetPhotoResolutionName(int id)
{
    const int i = ResolutionIndex(id);
    return i < 0 ? nullptr : kResolutions[i].name;
}

// ---- PhotoDevice -------------------------------------------------------------------

PhotoDevice::PhotoDevice()
        : references(0), offsetMode(false), offsetX(0), offsetY(0), shiftX(0), shiftY(0), faulted(false),
          name_(nullptr), driver(nullptr)
{
}

PhotoDevice::~PhotoDevice()
{
    // Attaching null releases the current driver, unless it has faulted.
    attachDriver(nullptr);
    delete[] name_;
}

void PhotoDevice::destroy() { delete this; }

// A new device starts at 0, so whoever creates it must add the first reference. Without it, the
// first addRef and release pair of a photo would delete the device.
int PhotoDevice::addRef() { return ++references; }

int PhotoDevice::release()
{
    // The count is kept in a local because destroy deletes this object, after which the member can
    // no longer be read.
    const int left = --references;
    if (left <= 0)
        destroy();
    return left;
}

const char* PhotoDevice::getName() const { return name_; }

void PhotoDevice::setName(const char* text)
{
    // Copied before the old name is freed, so the text may be the device's own current name.
    char* copy = StrDup(text);
    delete[] name_;
    name_ = copy;
}

void PhotoDevice::attachDriver(PHOTO_DRIVER* newDriver)
{
    if (driver && !faulted) {
        PHOTO_DRIVER* old = driver;
        CallOutsideQuietly(faulted, [old] { old->release(); });
    }
    // The flag is cleared after the old driver's release, which may itself set it. The new driver
    // therefore starts callable whatever happened to the old one.
    driver = newDriver;
    faulted = false;
}

// Answers the camera, not the driver object that getPhotoDriver gives. Callers here pair it with
// ReleaseCamera, which accepts null.
PHOTO_CAMERA* PhotoDevice::getDriver()
{
    return AskDriver(driver, faulted, [](PHOTO_DRIVER* d) { return d->getCamera(); });
}

CALLBACK_LIST* PhotoDevice::driverSettings()
{
    return AskDriver(driver, faulted, [](PHOTO_DRIVER* d) { return d->settingsValues(); });
}

void PhotoDevice::getOffset(int& outX, int& outY)
{
    // The stored offset is set first, so it stands whenever the camera is missing or answers
    // neither pair of values.
    outX = offsetX;
    outY = offsetY;
    if (!offsetMode)
        return;
    PHOTO_CAMERA* camera = getDriver();
    if (!camera)
        return;
    // Read into locals so that a pair of which one half fails never reaches the caller.
    int x = 0, y = 0;
    if (GetCameraInt(faulted, camera, CAMERA_OFFSET_X, &x) == 0 &&
        GetCameraInt(faulted, camera, CAMERA_OFFSET_Y, &y) == 0) {
        outX = x;
        outY = y;
    } else if (GetCameraInt(faulted, camera, CAMERA_SENSOR_WIDTH, &x) == 0 &&
               GetCameraInt(faulted, camera, CAMERA_SENSOR_HEIGHT, &y) == 0) {
        // Centres the standard photo on the sensor: 1280 x 1024 gives (1280 - 512) / 2 = 384 and
        // (1024 - 512) / 2 = 256.
        outX = (x - PHOTO_SIDE) / 2;
        outY = (y - PHOTO_SIDE) / 2;
    }
    ReleaseCamera(faulted, camera);
}

void PhotoDevice::toDriverUnits(double& fracX, double& fracY, double x, double y)
{
    // Splits the shift into whole pixels, which the captures use later, and a signed rest. With x
    // = 10.6 shiftX becomes 11 and the rest -0.4; at zoom factor 0.5 the answer is -0.8.
    shiftX = RoundNearest(x);
    shiftY = RoundNearest(y);
    fracX = x - shiftX;
    fracY = y - shiftY;
    PHOTO_CAMERA* camera = getDriver();
    int code = 0;
    double factor;
    // The rest stays undivided when there is no camera, the zoom cannot be read or its code is not
    // in the table.
    if (camera && GetCameraInt(faulted, camera, CAMERA_ZOOM, &code) == 0 && ZoomFactor(code, &factor)) {
        fracX /= factor;
        fracY /= factor;
    }
    ReleaseCamera(faulted, camera);
}

// 1. Take the photo lock (1000 ms at most). 2. Count a photo in progress.
// 3. Choose the zoom for the target's resolution; f = the factor of the
// zoom in force. 4. Frame size s from the resolution, as the driver
// adjusts it. 5. Origin round(shift * f + (s / 2 - image size / 2) + d).
// 6. Frames to average n: below 1 the driver captures straight into the
// image; otherwise up to n captures (stopping at the first that fails)
// are averaged in a temporary image, which the photo filters convert
// before it is copied into the target. 7. The camera state into the
// request's value. A photo that no capture produced fails with the
// driver's code.
int PhotoDevice::takePhoto(const PHOTO_REQUEST& request)
{
    if (!request.pixels || request.width <= 0 || request.height <= 0)
        return 0;
    MutexLock lock(&gPhotoLock, 0);
    if (!lock.lock(kPhotoLockWait))
        return PHOTO_LOCK_TIMEOUT;
    // Tested once the lock is held, because the photo waited for may have faulted the driver in
    // the meantime.
    if (!driver || faulted)
        return PHOTO_NO_DRIVER;
    ChangeCameraBusyCount(1);
    // Its destructor takes the count down again on each way out, so it stays balanced even if
    // something below throws.
    struct BusyEnd {
        ~BusyEnd() { ChangeCameraBusyCount(-1); }
    } busyEnd;

    PHOTO_DRIVER* const d = driver;
    PHOTO_CAMERA* camera = getDriver();
    int result = PHOTO_TAKEN;
    try {
        double f = 1.0;
        if (camera) {
            int code = 0;
            // A zoom that cannot be chosen does not fail the photo. The origin is worked out with
            // the zoom read back from the camera below, not with the code asked for.
            if (ChooseZoom(faulted, code, request.resolution, camera))
                SetCameraInt(faulted, camera, CAMERA_ZOOM_SET2, code);
            int inForce = 0;
            double factor;
            if (GetCameraInt(faulted, camera, CAMERA_ZOOM, &inForce) == 0 && ZoomFactor(inForce, &factor))
                f = factor;
        }
        // An unknown resolution id leaves s at 512, since GetPhotoResolutionSize does not touch
        // its output then.
        int s = PHOTO_SIDE;
        GetPhotoResolutionSize(s, request.resolution);
        CallOutside(faulted, [&s, d] { s = d->frameSize(s); });
        // Scales the shift by the zoom in force and centres the image in the frame. With shiftX
        // 10, f 0.5, s 1024, width 512 and dx 0 this is 5 + (512 - 256) = 261. Both halves are
        // integer divisions.
        const int x0 = RoundNearest(shiftX * f + (s / 2 - request.width / 2) + request.dx);
        const int y0 = RoundNearest(shiftY * f + (s / 2 - request.height / 2) + request.dy);

        const int n = PhotoAveragingFrames;
        if (n < 1) {
            CallOutside(faulted, [&] {
                result = d->capture(request.pixels, request.width, request.height, request.x, request.y,
                                    request.partWidth, request.partHeight, x0, y0, request.bitsPerPixel);
            });
            // A single shot goes through the chain as the averaged ones do.
            if (result == 1 && request.bitsPerPixel == 8 && PhotoFilterChain().anyEnabled()) {
                // The request has bare pixels but the filters work on a PHOTO_IMAGE, so the shot
                // is copied out, converted and copied back. If the image cannot be allocated, the
                // exception ends in PHOTO_CAPTURE_FAILED below.
                PHOTO_IMAGE frame;
                if (!frame.resize(request.width, request.height))
                    throw std::bad_alloc();
                const size_t count = static_cast<size_t>(request.width) * request.height;
                std::memcpy(frame.getPixels(), request.pixels, count);
                ConvertPhotoImage(&frame, PhotoFilterChain());
                std::memcpy(request.pixels, frame.getPixels(), count);
            }
        } else {
            // Captures go to this image, so the caller's pixels stay as they were when no capture
            // succeeds or one throws.
            PHOTO_IMAGE frame;
            if (!frame.resize(request.width, request.height))
                throw std::bad_alloc();
            const size_t count = static_cast<size_t>(request.width) * request.height;
            // One sum per pixel, left empty for a single frame, which needs no averaging. 32 bits
            // hold the doubled sums of four million frames of value 255.
            std::vector<int32_t> sums(n > 1 ? count : 0, 0);
            unsigned char* const pixels = frame.getPixels();
            int captures = 0;
            while (captures < n) {
                int r = 0;
                CallOutside(faulted, [&] {
                    r = d->capture(pixels, request.width, request.height, request.x, request.y, request.partWidth,
                                   request.partHeight, x0, y0, request.bitsPerPixel);
                });
                // A failure after some good captures ends the loop and the photo is averaged from
                // those. With no good capture at all, the driver's code becomes the result.
                if (r != 1) {
                    if (captures == 0)
                        result = r;
                    break;
                }
                ++captures;
                if (n > 1)
                    for (size_t i = 0; i < count; ++i)
                        sums[i] += pixels[i];
            }
            if (captures > 0) {
                // Divides by the captures made, not by n, and rounds to nearest with halves up.
                // Three captures of 10, 11 and 11 sum to 32, and (64 + 3) / 6 = 11; two of 10 and
                // 11 give (42 + 2) / 4 = 11.
                if (n > 1)
                    for (size_t i = 0; i < count; ++i)
                        pixels[i] = static_cast<unsigned char>((2 * sums[i] + captures) / (2 * captures));
                if (PhotoFilterChain().anyEnabled())
                    ConvertPhotoImage(&frame, PhotoFilterChain());
                std::memcpy(request.pixels, frame.getPixels(), count);
                result = PHOTO_TAKEN;
            }
        }
    } catch (const _ErrorState& error) {
        // If this was a processor fault, CallOutside has already set faulted, so the camera calls
        // below are skipped.
        ReportException(error);
        Print()("Error in get photo\n");
        result = PHOTO_CAPTURE_FAILED;
    } catch (...) {
        Print()("Error in get photo\n");
        result = PHOTO_CAPTURE_FAILED;
    }

    // The state is read even after a failed capture, but not after a fault. resultFlag is written
    // only when a value buffer was given, and is 0 when there was no camera to ask.
    if (request.value) {
        int read = 1;
        if (camera && !faulted)
            CallOutsideQuietly(faulted,
                               [&] { read = camera->getValue(CAMERA_STATE, CAMERA_VALUE_RECORD, request.value); });
        if (request.resultFlag)
            *request.resultFlag = read == 0 ? 1 : 0;
    }
    ReleaseCamera(faulted, camera);
    return result;
}

// Bypasses the photo lock, zoom choice, averaging and filters of takePhoto. The origin takes the
// whole-pixel shift as it is, without the zoom factor or centring.
int PhotoDevice::captureRaw(OBJECT* image, int x, int y, int partWidth, int partHeight, int dx, int dy)
{
    PHOTO_REQUEST target;
    if (!RequestFor(image, &target))
        return 0;
    if (!driver || faulted)
        return PHOTO_NO_DRIVER;
    PHOTO_DRIVER* const d = driver;
    int result = 0;
    const int originX = dx + shiftX;
    const int originY = dy + shiftY;
    try {
        CallOutside(faulted, [&] {
            result = d->captureDirect(target.pixels, target.width, target.height, x, y, partWidth, partHeight, originX,
                                      originY);
        });
    } catch (const _ErrorState& error) {
        ReportException(error);
        Print()("Error in get photo\n");
        result = PHOTO_CAPTURE_FAILED;
    } catch (...) {
        Print()("Error in get photo\n");
        result = PHOTO_CAPTURE_FAILED;
    }
    return result;
}

// ---- The device list ------------------------------------------------------------------

void InitPhotoDevices()
{
    {
        std::lock_guard<std::mutex> lock(gDevicesMutex);
        if (!gDevices)
            gDevices = new PtrArray;
    }
    RegisterDeviceLoader("Photo", LoadPhotoDeviceBlock);
    RegisterModuleCameraDriver();
}

int LoadPhotoDeviceBlock(char*& buffer, int& capacity, FILE* file)
{
    HashTable* table = nullptr;
    if (!ReadDeviceDataBlock(table, buffer, capacity, file)) {
        FreeDeviceDataTable(table);
        return 0;
    }
    char driverName[256] = "";
    PHOTO_DRIVER* newDriver = nullptr;
    bool faulted = false;
    // Factories must be registered before the device file is read. A missing version, an unknown
    // name or a factory that fails leaves newDriver null, which is printed below while loading
    // goes on.
    if (ScanTableValue(table, "Version=", "%s", static_cast<int>(sizeof driverName), driverName) >= 1 && gFactories) {
        const auto factory =
            reinterpret_cast<PHOTO_DRIVER_FACTORY>(gFactories->lookup(reinterpret_cast<uintptr_t>(driverName)));
        if (factory)
            CallOutsideQuietly(faulted, [&] { newDriver = factory(table); });
        if (faulted)
            newDriver = nullptr;
    }
    if (newDriver) {
        auto* device = new PhotoDevice;
        // This is the list's reference, given back by FreePhotoDevices.
        device->addRef();
        device->attachDriver(newDriver);
        {
            std::lock_guard<std::mutex> lock(gDevicesMutex);
            // Makes the list again when a section is read after FreePhotoDevices has taken it
            // away.
            if (!gDevices)
                gDevices = new PtrArray;
            gDevices->add(device);
        }
        int x = 0, y = 0;
        // An answer of 0 or more is enough here, so numbers that were not read stay 0. They serve
        // as the fallback for a camera that gives no offset.
        if (ScanTableValue(table, "InternalPhotoOffset=", "%i%i", &x, &y) >= 0) {
            device->offsetMode = true;
            device->offsetX = x;
            device->offsetY = y;
        } else if (ScanTableValue(table, "PhotoOffset=", "%i%i", &x, &y) == 2) {
            device->offsetMode = false;
            device->offsetX = x;
            device->offsetY = y;
        } else {
            device->offsetMode = true;
            device->offsetX = device->offsetY = 0;
        }
        char name[256];
        if (ScanTableValue(table, "Name=", "%s", static_cast<int>(sizeof name), name) >= 1)
            device->setName(name);
        // May be null; the two helpers below then do nothing, and the device stays in the list
        // without the loaded mark.
        PHOTO_CAMERA* camera = device->getDriver();
        SetCameraInt(device->faulted, camera, CAMERA_LOADED, 1);
        ReleaseCamera(device->faulted, camera);
        Print()("Photo device (%s) was loaded successfuly.\n", driverName);
        UpdateZoomState();
    } else {
        Print()("Photo device. Cannot create driver <%s>.\n", driverName);
    }
    FreeDeviceDataTable(table);
    return 1;
}

int RegisterPhotoDriver(const char* name, PHOTO_DRIVER_FACTORY factory)
{
    if (!name)
        return 1;
    if (!gFactories) {
        // Made on first use, so drivers can be registered before InitPhotoDevices runs.
        gFactories = new HashTable;
        gFactories->useNoCaseKeys();
    }
    const auto key = reinterpret_cast<uintptr_t>(name);
    if (gFactories->contains(key))
        gFactories->insert(key, reinterpret_cast<uintptr_t>(factory));
    else
        gFactories->insert(reinterpret_cast<uintptr_t>(StrDup(name)), reinterpret_cast<uintptr_t>(factory));
    return 1;
}

// Adds no reference. A caller that can overlap with FreePhotoDevices has to hold the device
// itself, as TakeArea does.
PhotoDevice* GetPhotoDevice()
{
    std::lock_guard<std::mutex> lock(gDevicesMutex);
    return gDevices ? static_cast<PhotoDevice*>(gDevices->get(0)) : nullptr;
}

// The routine runs without gDevicesMutex held, so it may call GetPhotoDevice. A stop at the last
// device and a full pass give the same answer: with three devices both are 3.
int ForEachPhotoDevice(bool (*routine)(PhotoDevice* device, void* argument), void* argument)
{
    const int count = gDevices ? gDevices->getCount() : 0;
    for (int i = 0; i < count; ++i)
        if (routine && routine(static_cast<PhotoDevice*>(gDevices->get(i)), argument))
            return i + 1;
    return count;
}

void FreePhotoDevices()
{
    PtrArray* devices;
    {
        // The list is detached under the lock and its devices are released outside it, so no
        // driver code runs while the mutex is held. A device held by a photo in progress lives on
        // until that photo releases it.
        std::lock_guard<std::mutex> lock(gDevicesMutex);
        devices = gDevices;
        gDevices = nullptr;
    }
    if (!devices)
        return;
    for (int i = 0; i < devices->getCount(); ++i)
        static_cast<PhotoDevice*>(devices->get(i))->release();
    delete devices;
}

// ---- Camera values ------------------------------------------------------------------------

namespace {

int SetDeviceValue(int value, PhotoDevice* device, uint32_t id)
{
    if (!device)
        device = GetPhotoDevice();
    if (!device)
        return 0;
    PHOTO_CAMERA* camera = device->getDriver();
    if (!camera)
        return 0;
    // Turns the camera's 0 for done into the 1 that callers of these functions expect.
    const int done = SetCameraInt(device->faulted, camera, id, value) == 0 ? 1 : 0;
    ReleaseCamera(device->faulted, camera);
    return done;
}

}  // namespace

int SetPhotoDeviceValue(int value, PhotoDevice* device)
{
    // Shares the lock with takePhoto, so this value cannot change in the middle of a photo.
    MutexLock lock(&gPhotoLock, 0);
    if (!lock.lock(kPhotoLockWait))
        return 0;
    return SetDeviceValue(value, device, CAMERA_VALUE_1);
}

int SetPhotoDeviceValue2(int value, PhotoDevice* device) { return SetDeviceValue(value, device, CAMERA_VALUE_2); }

int SetPhotoDeviceValue3(int value, PhotoDevice* device) { return SetDeviceValue(value, device, CAMERA_VALUE_3); }

bool CameraShiftOption()
{
    PhotoDevice* device = GetPhotoDevice();
    PHOTO_CAMERA* camera = device ? device->getDriver() : nullptr;
    if (!camera)
        return false;
    int value = 0;
    const bool on = GetCameraInt(device->faulted, camera, CAMERA_SHIFT_OPTION, &value) == 0 && value != 0;
    ReleaseCamera(device->faulted, camera);
    return on;
}

bool ChoosePhotoZoom(int& code, int resolution, PHOTO_CAMERA* camera)
{
    // Only a bare camera is given, so a fault stops the remaining calls of this choice but is not
    // recorded on a device.
    bool faulted = false;
    return ChooseZoom(faulted, code, resolution, camera);
}

bool ChoosePhotoZoomForCurrent(int& code, int resolution)
{
    PhotoDevice* device = GetPhotoDevice();
    PHOTO_CAMERA* camera = device ? device->getDriver() : nullptr;
    if (!camera) {
        // Code 0 is factor 1.0, which fits no resolution but the standard one.
        code = 0;
        return resolution == STANDARD_PHOTO_RESOLUTION;
    }
    const bool chosen = ChooseZoom(device->faulted, code, resolution, camera);
    ReleaseCamera(device->faulted, camera);
    return chosen;
}

// ---- Taking photos ---------------------------------------------------------------------

int TakePhoto(OBJECT* image, PhotoDevice* device, int waitSettle)
{
    return TakeArea(image, device, 0, 0, 0, 0, true, waitSettle);
}

int TakeFullPhoto(OBJECT* image, int waitSettle)
{
    // Asks for a fixed 512 x 512 part whatever the size of the image, where TakePhoto takes the
    // image's own size.
    return TakeArea(image, nullptr, 0, 0, PHOTO_SIDE, PHOTO_SIDE, false, waitSettle);
}

int TakePhotoArea(int x, int y, int width, int height, OBJECT* image, int waitSettle)
{
    return TakeArea(image, nullptr, x, y, width, height, false, waitSettle);
}

int TakeFullPhotoRaw(OBJECT* image)
{
    // Goes straight to captureRaw, without the camera preparation and settle wait of TakeArea.
    PhotoDevice* device = GetPhotoDevice();
    if (!device) {
        AssertFail(kDeviceSource, kNoDeviceLine);
        return 0;
    }
    const int result = device->captureRaw(image, 0, 0, PHOTO_SIDE, PHOTO_SIDE, 0, 0);
    ReportPhotoResult(result);
    return result;
}

// ---- Settle time ------------------------------------------------------------------------

void SetPhotoSettleTime(double delay)
{
    std::lock_guard<std::mutex> lock(gSettleMutex);
    // Of several motors the slowest one counts: delays of 3000 and 5000 leave 5000.
    if (delay > gSettleDelay)
        gSettleDelay = delay;
    // A provisional deadline of 2,000,000 microseconds ahead, which holds photos back until
    // StartPhotoSettle replaces it with the real one.
    gSettleDeadline = GetMicroseconds() + 2e6;
}

void StartPhotoSettle()
{
    std::lock_guard<std::mutex> lock(gSettleMutex);
    // Uses the remembered delay before it is cleared, so the next move starts collecting from 0.
    // With 5000 remembered, the deadline is 5 ms from now.
    gSettleDeadline = GetMicroseconds() + gSettleDelay;
    gSettleDelay = 0.0;
}

void WaitPhotoSettle()
{
    double left;
    {
        // Locked just for the reading; sleeping under the lock would block threads that set a new
        // deadline. A rest of 2400 microseconds sleeps 2 ms, one of 400 sleeps 0.
        std::lock_guard<std::mutex> lock(gSettleMutex);
        left = gSettleDeadline - GetMicroseconds();
    }
    if (left > 0)
        SleepMs(static_cast<unsigned int>(RoundNearest(left / 1000.0)));
}

double GetPhotoSettleDeadline()
{
    std::lock_guard<std::mutex> lock(gSettleMutex);
    return gSettleDeadline;
}

ViewChannelTable& PhotoFilterChain()
{
    // Built on the first call and shared by all devices, so a change made through the reference
    // affects the photos that follow.
    static ViewChannelTable chain;
    return chain;
}

namespace {

// Keeps its own copy of the targets, so the caller's array may go once the constructor returns.
// Null targets give an empty list.
class MotorTriggerAction final : public CAMERA_TRIGGER_ACTION {
public:
    MotorTriggerAction(const MotorTarget* targets, int count)
    {
        for (int i = 0; targets && i < count; ++i)
            targets_.add(targets[i].motor, targets[i].position);
    }
    int ready() override { return 1; }
    void reset() override {}
    void run() override { EngineMove(targets_.data(), targets_.count(), false, nullptr, nullptr, nullptr); }

private:
    MotorTargetList targets_;
};

}  // namespace

CAMERA_TRIGGER_ACTION* MakeMotorTriggerAction(const MotorTarget* targets, int count)
{
    return new MotorTriggerAction(targets, count);
}

// The cast is valid only for actions from MakeMotorTriggerAction, not for other kinds of trigger
// action; null is allowed.
void FreeMotorTriggerAction(CAMERA_TRIGGER_ACTION* action) { delete static_cast<MotorTriggerAction*>(action); }
