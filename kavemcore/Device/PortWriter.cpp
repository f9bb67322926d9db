/*
 * Cuts an aligned transfer buffer out of one heap block and uses it for blocking writes to a port
 * device. attach registers, allocates and enables; write raises the pending count, starts the
 * device and sleeps on done_, and onWriteDone lowers the count and wakes it. The mutex guards the
 * count against lost wake-ups, not the buffer contents.
 */
#include "Device/PortWriter.h"

#include "Device/EngineDevice.h"
#include "glue_vc/Print.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>

bool AllocTransferBuffer(TRANSFER_BUFFER* buffer, int payload, const PORT_BUFFER_NEEDS& needs)
{
    buffer->block = buffer->start = buffer->data = nullptr;
    buffer->blockSize = buffer->capacity = buffer->used = 0;
    const int64_t alignment = needs.alignment;
    if (payload < 0 || needs.headerSize < 0 || alignment <= 0 || (alignment & (alignment - 1)))
        return false;
    int64_t size = static_cast<int64_t>(payload) + needs.headerSize;
    if (size < needs.minimumBlockSize)
        size = needs.minimumBlockSize;
    // One alignment pays for rounding the start up, one for rounding the end down, so capacity
    // never falls below payload. With payload 6144, header 16 and alignment 512 the size is 7184;
    // a block at 4112 starts at 4608, has data at 4624, ends at 11264 and holds 6640.
    size += 2 * alignment;
    if (size > INT32_MAX)
        return false;
    unsigned char* block = new (std::nothrow) unsigned char[size];
    if (!block)
        return false;
    const uintptr_t mask = ~static_cast<uintptr_t>(alignment - 1);
    const uintptr_t first = reinterpret_cast<uintptr_t>(block);
    buffer->block = block;
    buffer->blockSize = static_cast<int32_t>(size);
    buffer->start = block + (((first + alignment - 1) & mask) - first);
    buffer->data = buffer->start + needs.headerSize;
    const uintptr_t end = (first + size) & mask;
    buffer->capacity = static_cast<int32_t>(end - reinterpret_cast<uintptr_t>(buffer->data));
    buffer->used = 0;
    return true;
}

void FreeTransferBuffer(TRANSFER_BUFFER* buffer)
{
    // Only block is owned; start and data point into it. The nulls make a second call harmless.
    delete[] buffer->block;
    buffer->block = buffer->start = buffer->data = nullptr;
    buffer->blockSize = buffer->capacity = 0;
}

PORT_WRITER::~PORT_WRITER()
{
    if (port_)
        detach();
}

void PORT_WRITER::attach(PORT_DEVICE* port)
{
    port_ = port;
    if (!port_)
        return;
    if (port_->registerReceiver(this) != 0) {
        port_ = nullptr;
        return;
    }
    PORT_BUFFER_NEEDS needs{};
    port_->bufferNeeds(&needs);
    if (!AllocTransferBuffer(&buffer_, kPayload, needs))
        GetErrorPrintFunction()("Port %s: cannot make a transfer buffer\n", port_->getName() ? port_->getName() : "");
    port_->enable(1);
    pending_.store(0);
}

void PORT_WRITER::detach()
{
    if (port_) {
        port_->enable(0);
        port_->endWork();
        port_->release();
        port_ = nullptr;
    }
    FreeTransferBuffer(&buffer_);
}

bool PORT_WRITER::write(const void* bytes, int count)
{
    if (!port_)
        return false;
    if (count < 0 || !buffer_.data || count > buffer_.capacity) {
        GetErrorPrintFunction()("Port write of %d bytes refused: the buffer holds %d\n", count, buffer_.capacity);
        return false;
    }
    if (count)
        std::memcpy(buffer_.data, bytes, count);
    std::unique_lock<std::mutex> lock(mutex_);
    pending_.fetch_add(1);
    // onWriteDone takes this mutex, so holding it here would deadlock a device that confirms from
    // inside startWrite.
    lock.unlock();
    port_->startWrite(buffer_.start, count, &buffer_);
    lock.lock();
    const auto limit = std::chrono::milliseconds(EngineClockMs(kWriteTimeout));
    // The predicate is tested before sleeping, so a completion that came during startWrite is not
    // missed.
    if (!done_.wait_for(lock, limit, [this] { return pending_.load() <= 0; })) {
        GetErrorPrintFunction()("Port write: the device did not confirm within %g s\n", kWriteTimeout);
        return false;
    }
    return true;
}

int PORT_WRITER::onWriteDone(intptr_t, intptr_t, intptr_t, intptr_t)
{
    int left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        left = pending_.fetch_sub(1) - 1;
    }
    done_.notify_all();
    return left;
}
