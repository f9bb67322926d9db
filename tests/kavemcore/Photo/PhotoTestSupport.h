#pragma once
// Shared pieces of the photo tests: a print routine that records what it
// is given, camera drivers whose behaviour each test sets, and the photo
// device loaded over a test's own driver.

#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "TempFolder.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace photo_test {

// Records the print routine's output while it lives.
class PrintCapture {
public:
    PrintCapture() : saved_(GetPrintFunction())
    {
        std::lock_guard<std::mutex> lock(mutex());
        text().clear();
        SetPrintFunction(&PrintCapture::print);
    }
    ~PrintCapture() { SetPrintFunction(saved_ == &PrintNothing ? nullptr : saved_); }
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

    std::string printed() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return text();
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::string& text()
    {
        static std::string t;
        return t;
    }
    static int print(const char* format, ...)
    {
        char buffer[512];
        va_list arguments;
        va_start(arguments, format);
        const int n = std::vsnprintf(buffer, sizeof buffer, format, arguments);
        va_end(arguments);
        std::lock_guard<std::mutex> lock(mutex());
        text() += buffer;
        return n;
    }

    PRINT_FUNCTION saved_;
};

// A camera whose parameters are a map; ids absent from it cannot be read.
class TestCamera : public PHOTO_CAMERA {
public:
    int addRef() override { return ++references; }
    int release() override { return --references; }
    int getValue(uint32_t id, int type, void* buffer) override
    {
        if (id == CAMERA_STATE && type == CAMERA_VALUE_RECORD) {
            if (!stateReadable)
                return 1;
            std::memcpy(buffer, &state, sizeof state);
            return 0;
        }
        auto v = values.find(id);
        if (v == values.end())
            return 1;
        *static_cast<int*>(buffer) = v->second;
        return 0;
    }
    int setValue(uint32_t id, int, const void* buffer) override
    {
        const int value = *static_cast<const int*>(buffer);
        written.push_back({id, value});
        values[id] = value;
        return 0;
    }

    int references = 1;
    std::map<uint32_t, int> values;
    std::vector<std::pair<uint32_t, int>> written;
    bool stateReadable = true;
    int state = 0x5A5A;
};

struct CaptureCall {
    int x, y, width, height, originX, originY, bitsPerPixel;
};

// Captures fill the image with the value onCapture answers for the call
// (1-based), or fail with the code it answers as a negative number.
class TestDriver : public PHOTO_DRIVER {
public:
    void release() override { released = true; }
    PHOTO_CAMERA* getCamera() override
    {
        if (!hasCamera)
            return nullptr;
        camera.addRef();
        return &camera;
    }
    int frameSize(int size) override { return size + frameExtra; }
    int capture(unsigned char* pixels, int imageWidth, int imageHeight, int x, int y, int width, int height,
                int originX, int originY, int bitsPerPixel) override
    {
        ++captures;
        calls.push_back({x, y, width, height, originX, originY, bitsPerPixel});
        const int value = onCapture ? onCapture(captures) : 1;
        if (value < 0)
            return value;
        std::memset(pixels, value, static_cast<size_t>(imageWidth) * imageHeight);
        return 1;
    }
    int captureDirect(unsigned char* pixels, int imageWidth, int imageHeight, int x, int y, int width, int height,
                      int originX, int originY) override
    {
        ++directCaptures;
        calls.push_back({x, y, width, height, originX, originY, 0});
        std::memset(pixels, 77, static_cast<size_t>(imageWidth) * imageHeight);
        return 1;
    }
    CALLBACK_LIST* settingsValues() override { return settings; }

    TestCamera camera;
    bool hasCamera = true;
    int frameExtra = 0;
    std::function<int(int call)> onCapture;
    int captures = 0;
    int directCaptures = 0;
    std::vector<CaptureCall> calls;
    bool released = false;
    CALLBACK_LIST* settings = nullptr;  // not owned
};

// Reads the "Photo" block of the device file at path (its lines after the
// "Device=" line): the device list's current device from then on.
inline void LoadPhotoDeviceFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return;
    char* buffer = nullptr;
    int capacity = 0;
    LoadPhotoDeviceBlock(buffer, capacity, file);
    delete[] buffer;
    std::fclose(file);
}

// A camera of double and int values (none at first), every write refused
// while refuse is set; its listeners are told on the writing thread, or
// by tell from any thread.
class ValueCamera : public PHOTO_CAMERA {
public:
    int addRef() override { return ++references; }
    int release() override { return --references; }
    int getValue(uint32_t id, int type, void* buffer) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto v = values.find(id);
        if (v == values.end())
            return 1;
        if (type == CAMERA_VALUE_INT)
            *static_cast<int*>(buffer) = static_cast<int>(v->second);
        else
            *static_cast<double*>(buffer) = v->second;
        return 0;
    }
    int setValue(uint32_t id, int type, const void* buffer) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (refuse)
                return 1;
            values[id] =
                type == CAMERA_VALUE_INT ? *static_cast<const int*>(buffer) : *static_cast<const double*>(buffer);
        }
        tell(id);
        return 0;
    }
    void addListener(CAMERA_LISTENER listener, void* argument) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        listeners.push_back({listener, argument});
        heard.push_back({listener, argument});
    }
    void removeListener(CAMERA_LISTENER listener, void* argument) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (size_t i = 0; i < listeners.size(); ++i)
            if (listeners[i].first == listener && listeners[i].second == argument) {
                listeners.erase(listeners.begin() + static_cast<long>(i));
                return;
            }
    }
    void tell(uint32_t id)
    {
        std::vector<std::pair<CAMERA_LISTENER, void*>> now;
        {
            std::lock_guard<std::mutex> lock(mutex);
            now = listeners;
        }
        for (auto& l : now)
            l.first(l.second, id, 2);
    }
    void put(uint32_t id, double value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        values[id] = value;
    }

    std::mutex mutex;
    std::map<uint32_t, double> values;
    std::vector<std::pair<CAMERA_LISTENER, void*>> listeners;
    std::vector<std::pair<CAMERA_LISTENER, void*>> heard;  // every listener ever added
    std::atomic<int> references{1};
    bool refuse = false;
};

// A driver of the camera given as CAMERA whose captures give nothing.
template <class CAMERA>
class CameraDriver : public PHOTO_DRIVER {
public:
    void release() override {}
    PHOTO_CAMERA* getCamera() override
    {
        camera.addRef();
        return &camera;
    }
    int frameSize(int size) override { return size; }
    int capture(unsigned char*, int, int, int, int, int, int, int, int, int) override { return 0; }
    int captureDirect(unsigned char*, int, int, int, int, int, int, int, int) override { return 0; }
    CAMERA camera;
};

// The driver the photo device loaded by LoadOwnPhotoDevice is made of;
// the test's, null when none.
inline PHOTO_DRIVER*& OwnPhotoDriver()
{
    static PHOTO_DRIVER* driver = nullptr;
    return driver;
}

// Registers the driver under the version and loads a device block naming
// it from a file of its own: the current photo device from then on.
inline void LoadOwnPhotoDevice(PHOTO_DRIVER* driver, const char* version)
{
    OwnPhotoDriver() = driver;
    RegisterPhotoDriver(version, [](HashTable*) { return OwnPhotoDriver(); });
    vt_test::TempFolder folder;
    LoadPhotoDeviceFile(folder.write("Drivers.ini", std::string("BeginData\n  Version= ") + version + "\nEndData\n"));
    ASSERT_NE(GetPhotoDevice(), nullptr) << version;
}

}  // namespace photo_test
