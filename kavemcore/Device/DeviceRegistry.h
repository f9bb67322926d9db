#pragma once
// The registries through which station devices are found by name: kinds
// of device (classes) and the devices of each, and the users attached to a
// device. Names are heap copies compared exactly.
//
// Main thread only.

#include "KavemApi.h"

class DEVICE;

// A registered kind of device; its devices form a ring.
class KAVEM_API DEVICE_CLASS {
public:
    explicit DEVICE_CLASS(const char* name = nullptr);
    DEVICE_CLASS(const DEVICE_CLASS&) = delete;
    DEVICE_CLASS& operator=(const DEVICE_CLASS&) = delete;
    // Takes every device of the ring off the device list and deletes it,
    // then leaves the registry.
    virtual ~DEVICE_CLASS();

    // Creates the class's default device; 1 when it is there. The base
    // creates nothing and answers 0.
    virtual int create() { return 0; }

    // Pushes the class at the front of the registry (once).
    void add();
    // 0 when it was in the registry and left it, 1 when it was not there.
    int remove();
    void setName(const char* name);
    const char* getName() const { return name_; }
    DEVICE* firstDevice() const { return devices_; }
    // The next class of the registry.
    DEVICE_CLASS* nextClass() const { return next_; }

private:
    friend class DEVICE;
    DEVICE_CLASS* next_ = nullptr;
    DEVICE* devices_ = nullptr;  // ring head
    char* name_ = nullptr;
    bool registered_ = false;
};

class DEVICE_USER;

// A device of a class (null: none); joins its class's ring.
class KAVEM_API DEVICE {
public:
    explicit DEVICE(DEVICE_CLASS* deviceClass, const char* name = nullptr);
    DEVICE(const DEVICE&) = delete;
    DEVICE& operator=(const DEVICE&) = delete;
    // Leaves the device list and its class's ring; its users are detached.
    virtual ~DEVICE();

    // Pushes the device at the front of the device list (once).
    void add();
    // 0 when it was in the list and left it, 1 when it was not there.
    int remove();
    void setName(const char* name);
    const char* getName() const { return name_; }
    DEVICE_CLASS* getClass() const { return class_; }
    DEVICE* nextInClass() const { return ringNext_; }
    // The next device of the device list.
    DEVICE* nextListed() const { return next_; }
    DEVICE_USER* firstUser() const { return users_; }

private:
    friend class DEVICE_CLASS;
    friend class DEVICE_USER;
    DEVICE* next_ = nullptr;
    DEVICE* ringPrev_ = this;
    DEVICE* ringNext_ = this;
    DEVICE_CLASS* class_ = nullptr;
    char* name_ = nullptr;
    DEVICE_USER* users_ = nullptr;  // ring head
    bool listed_ = false;
};

// An attachment to a device with a private buffer of bytes.
class KAVEM_API DEVICE_USER {
public:
    // A buffer of bufferSize bytes (none for 0 or less), zeroed.
    explicit DEVICE_USER(int bufferSize = 0);
    DEVICE_USER(const DEVICE_USER&) = delete;
    DEVICE_USER& operator=(const DEVICE_USER&) = delete;
    // Leaves the ring and frees the buffer.
    virtual ~DEVICE_USER();

    // Joins the device's ring of users as its new head (leaving a ring it
    // was in); null detaches.
    void attach(DEVICE* device);
    DEVICE* getDevice() const { return device_; }
    void* buffer() const { return buffer_; }
    DEVICE_USER* nextUser() const { return next_; }

private:
    friend class DEVICE;
    void detach();
    DEVICE_USER* prev_ = this;
    DEVICE_USER* next_ = this;
    DEVICE* device_ = nullptr;
    void* buffer_ = nullptr;
};

// The first registered class or listed device of that name; null when
// none has it.
KAVEM_API DEVICE_CLASS* FindDeviceClass(const char* name);
KAVEM_API DEVICE* FindDevice(const char* name);
