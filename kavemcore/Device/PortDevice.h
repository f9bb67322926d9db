#pragma once
// The interface of a port device that a writer sends bytes through: the
// device's buffer needs, the transfer buffer laid out for them, the notice
// receiver the device reports to and the device's operations. Every port
// device (the simulated station's drop-printer port, test devices) and
// every writer include this header.

#include "Device/DeviceRegistry.h"
#include "KavemApi.h"

#include <cstdint>

// What a device asks of a transfer buffer.
struct PORT_BUFFER_NEEDS {
    int32_t minimumBlockSize;
    int32_t unused;
    int32_t headerSize;
    int32_t alignment;  // a power of two
};

// A transfer buffer: a block whose start is aligned as the device asks and
// whose data lies the device's header size after the start.
struct TRANSFER_BUFFER {
    int32_t reserved;  // neither set nor read by the writer
    unsigned char* block;
    int32_t blockSize;
    unsigned char* start;
    unsigned char* data;
    int32_t capacity;  // bytes from data up to the aligned end of the block
    int32_t used;
};

// Makes the buffer for payload bytes: the block has max(payload + header
// size, minimum block size) + 2 * alignment bytes. False (buffer cleared)
// for an alignment that is no power of two, a negative payload or a size
// that does not fit.
KAVEM_API bool AllocTransferBuffer(TRANSFER_BUFFER* buffer, int payload, const PORT_BUFFER_NEEDS& needs);
// Frees the block and clears the addresses; a cleared buffer is allowed.
KAVEM_API void FreeTransferBuffer(TRANSFER_BUFFER* buffer);

// The receiver of a device's notices. Notices may come from the device's
// own thread. Only the completion of a write means anything to a writer.
class KAVEM_API PORT_NOTICE_RECEIVER {
public:
    virtual ~PORT_NOTICE_RECEIVER() = default;
    virtual int notice0(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
    // A started write is done; answers the writes still pending.
    virtual int onWriteDone(intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int notice2(intptr_t) { return 0; }
    virtual int notice3(intptr_t) { return 0; }
    virtual int notice4(intptr_t, intptr_t) { return 0; }
};

// A port device found by name through the device registry.
class KAVEM_API PORT_DEVICE : public DEVICE {
public:
    using DEVICE::DEVICE;

    // Takes the receiver of the device's notices; 0 when accepted.
    virtual int registerReceiver(PORT_NOTICE_RECEIVER* receiver) = 0;
    // Lets the receiver go: no notice follows.
    virtual void release() = 0;
    // 1 enables, 0 disables.
    virtual void enable(int on) = 0;
    // Sends count bytes of the buffer from start; its completion is
    // reported through onWriteDone.
    virtual void startWrite(unsigned char* start, int count, TRANSFER_BUFFER* buffer) = 0;
    // Ends the device's work.
    virtual void endWork() = 0;
    virtual void bufferNeeds(PORT_BUFFER_NEEDS* needs) = 0;
};
