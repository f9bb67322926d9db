#pragma once
// A small text writer over a WRITE_STREAM: every item is followed by one
// blank, endl ends the line and flushes the sink. Write results are not
// checked.

#include "Geometry/numeric/streams/Streams.h"
#include "devoru/Devoru.h"

class TEXT_STREAM {
public:
    constexpr explicit TEXT_STREAM(WRITE_STREAM* s) : sink(s) {}

    // The character itself, then the blank.
    TEXT_STREAM& operator<<(char c);
    // "true " or "false " in one write.
    TEXT_STREAM& operator<<(bool b);
    TEXT_STREAM& operator<<(int v);
    TEXT_STREAM& operator<<(unsigned v);
    // Zero (either sign) as "0"; 0.01 <= |x| <= 1e10 in fixed point with
    // three decimals, other values with an exponent; non-finite values as
    // their special texts.
    TEXT_STREAM& operator<<(double x);
    TEXT_STREAM& operator<<(float x) { return *this << static_cast<double>(x); }
    // The components as doubles, each with its blank.
    TEXT_STREAM& operator<<(const DEVORU2& v);
    TEXT_STREAM& operator<<(const DEVORU& v);
    // A null text writes nothing, not even the blank.
    TEXT_STREAM& operator<<(const char* text);
    TEXT_STREAM& operator<<(TEXT_STREAM& (*manipulator)(TEXT_STREAM&)) { return manipulator(*this); }
    // A line feed, then a flush of the sink.
    TEXT_STREAM& endl();

    // Not owned; copies share it.
    WRITE_STREAM* sink;

private:
    void blank();
};

// For stream << "text" << value << endl.
inline TEXT_STREAM& endl(TEXT_STREAM& s)
{
    return s.endl();
}

// The engine's terminal text stream: each line goes whole to the current
// print routine at endl. Lines of different threads never mix.
extern TEXT_STREAM TerminalTextOut;
