#pragma once
// Averaging of camera frames: the first 8-bit frame is copied into a 16-bit
// accumulator, further frames are added to it and the sums are divided by
// the number of frames back into an 8-bit frame. Each buffer holds
// width x height elements in storage order. And the memory counters of the
// engine's memory panel, which always answer 0.

#include "KavemApi.h"

#include <cstdint>

// Every accumulator element becomes the frame byte.
KAVEM_API void CopyFrameTo16(uint16_t* accumulator, const uint8_t* frame, int width, int height);
// Every accumulator element grows by the frame byte, wrapping at 16 bits.
KAVEM_API void AddFrameTo16(uint16_t* accumulator, const uint8_t* frame, int width, int height);
// Every frame byte becomes the low byte of element / divisor. A divisor of
// 0 changes nothing.
KAVEM_API void Average16ToFrame(const uint16_t* accumulator, uint8_t* frame, int width, int height,
                                unsigned divisor);

KAVEM_API unsigned MemoryCounterA();
KAVEM_API unsigned MemoryCounterB();
KAVEM_API unsigned MemoryCounterC();
KAVEM_API unsigned MemoryCounterD();
