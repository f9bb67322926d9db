#pragma once
// The sink of the engine's terminal text stream: characters collect in a
// line buffer of the writing thread, and a flush prints that buffer as one
// text through the current print routine and empties it. Safe on any
// thread; a thread's line never mixes with another's.

#include "Geometry/numeric/streams/Streams.h"

class TERMINAL_TEXT_SINK final : public WRITE_STREAM {
public:
    uint32_t write(const void* data, uint32_t size, uint32_t count) override;
    bool putChar(const char* c) override;
    void flush() override;
};

extern TERMINAL_TEXT_SINK TerminalTextSink;
