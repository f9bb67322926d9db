/*
 * Gathers text in a string per thread until a flush prints it with a single call; the string is
 * created on a thread's first use.
 */
#include "Geometry/numeric/streams/TerminalTextSink.h"

#include "glue_vc/Print.h"

#include <string>

constinit TERMINAL_TEXT_SINK TerminalTextSink;

namespace {

std::string& LineBuffer()
{
    thread_local std::string line;
    return line;
}

} // namespace

uint32_t TERMINAL_TEXT_SINK::write(const void* data, uint32_t size, uint32_t count)
{
    if (!data || size == 0 || count == 0)
        return 0;
    LineBuffer().append(static_cast<const char*>(data), static_cast<size_t>(size) * count);
    return count;
}

bool TERMINAL_TEXT_SINK::putChar(const char* c)
{
    if (!c)
        return false;
    LineBuffer().push_back(*c);
    return true;
}

void TERMINAL_TEXT_SINK::flush()
{
    std::string& line = LineBuffer();
    // Printed through "%s", so a percent sign in the text stays plain text.
    GetPrintFunction()("%s", line.c_str());
    line.clear();
}
