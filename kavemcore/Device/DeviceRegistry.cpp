/*
 * Finds device classes and devices by name and keeps the links between classes, devices and users
 * consistent as they come and go. Classes and devices are found only after add puts them on a
 * global list, while a device joins its class's ring already on construction. Since add pushes at
 * the front, the latest of several equal names is found. The rings are circular, and a lone member
 * points to itself, so unlinking needs no null checks.
 */
#include "Device/DeviceRegistry.h"

#include <cstdlib>
#include <cstring>

namespace {

DEVICE_CLASS* gDeviceClasses = nullptr;
DEVICE* gDevices = nullptr;

char* DeviceRegistryName(const char* name)
{
    return name ? strdup(name) : nullptr;
}

// Null never matches, not even another null, so unnamed entries cannot be found.
bool DeviceRegistryNameIs(const char* held, const char* name)
{
    return held && name && std::strcmp(held, name) == 0;
}

// Unlinks item from a singly linked list through its next field.
template <class T>
bool DeviceRegistryUnlink(T*& head, T* item, T* T::*next)
{
    // p points at the link that leads to the current item, so removing the head and removing a
    // later item are the same assignment.
    for (T** p = &head; *p; p = &((*p)->*next))
        if (*p == item) {
            *p = item->*next;
            item->*next = nullptr;
            return true;
        }
    return false;
}

}  // namespace

// ---- DEVICE_CLASS -------------------------------------------------------------

DEVICE_CLASS::DEVICE_CLASS(const char* name) : name_(DeviceRegistryName(name)) {}

DEVICE_CLASS::~DEVICE_CLASS()
{
    // The device destructor moves devices_ on, which ends this loop; devices still in the ring
    // must therefore come from new.
    while (DEVICE* d = devices_) {
        d->remove();
        delete d;  // leaves the ring
    }
    remove();
    std::free(name_);
}

void DEVICE_CLASS::add()
{
    if (registered_)
        return;
    next_ = gDeviceClasses;
    gDeviceClasses = this;
    registered_ = true;
}

int DEVICE_CLASS::remove()
{
    if (!registered_ || !DeviceRegistryUnlink(gDeviceClasses, this, &DEVICE_CLASS::next_))
        return 1;
    registered_ = false;
    return 0;
}

void DEVICE_CLASS::setName(const char* name)
{
    // Copied before the old name is freed, so passing the object's own getName() works.
    char* copy = DeviceRegistryName(name);
    std::free(name_);
    name_ = copy;
}

DEVICE_CLASS* FindDeviceClass(const char* name)
{
    for (DEVICE_CLASS* c = gDeviceClasses; c; c = c->nextClass())
        if (DeviceRegistryNameIs(c->getName(), name))
            return c;
    return nullptr;
}

// ---- DEVICE ------------------------------------------------------------------------

DEVICE::DEVICE(DEVICE_CLASS* deviceClass, const char* name) : class_(deviceClass), name_(DeviceRegistryName(name))
{
    if (!class_)
        return;
    // A new device goes in before the head, that is at the ring's tail, so firstDevice stays the
    // earliest one still there.
    if (DEVICE* head = class_->devices_) {
        ringNext_ = head;
        ringPrev_ = head->ringPrev_;
        head->ringPrev_->ringNext_ = this;
        head->ringPrev_ = this;
    } else {
        class_->devices_ = this;
    }
}

DEVICE::~DEVICE()
{
    // Each detach moves users_ on to the next user or to null, so no user is left holding a
    // deleted device.
    while (users_)
        users_->detach();
    remove();
    if (class_) {
        if (class_->devices_ == this)
            class_->devices_ = ringNext_ == this ? nullptr : ringNext_;
        ringPrev_->ringNext_ = ringNext_;
        ringNext_->ringPrev_ = ringPrev_;
        class_ = nullptr;
    }
    std::free(name_);
}

void DEVICE::add()
{
    if (listed_)
        return;
    next_ = gDevices;
    gDevices = this;
    listed_ = true;
}

int DEVICE::remove()
{
    if (!listed_ || !DeviceRegistryUnlink(gDevices, this, &DEVICE::next_))
        return 1;
    listed_ = false;
    return 0;
}

void DEVICE::setName(const char* name)
{
    char* copy = DeviceRegistryName(name);
    std::free(name_);
    name_ = copy;
}

DEVICE* FindDevice(const char* name)
{
    for (DEVICE* d = gDevices; d; d = d->nextListed())
        if (DeviceRegistryNameIs(d->getName(), name))
            return d;
    return nullptr;
}

// ---- DEVICE_USER ----------------------------------------------------------------

DEVICE_USER::DEVICE_USER(int bufferSize)
    : buffer_(bufferSize > 0 ? std::calloc(static_cast<size_t>(bufferSize), 1) : nullptr)
{
}

DEVICE_USER::~DEVICE_USER()
{
    detach();
    std::free(buffer_);
}

void DEVICE_USER::attach(DEVICE* device)
{
    detach();
    if (!device)
        return;
    device_ = device;
    if (DEVICE_USER* head = device->users_) {
        next_ = head;
        prev_ = head->prev_;
        head->prev_->next_ = this;
        head->prev_ = this;
    }
    device->users_ = this;
}

void DEVICE_USER::detach()
{
    if (!device_)
        return;
    if (device_->users_ == this)
        device_->users_ = next_ == this ? nullptr : next_;
    prev_->next_ = next_;
    next_->prev_ = prev_;
    prev_ = next_ = this;
    device_ = nullptr;
}
