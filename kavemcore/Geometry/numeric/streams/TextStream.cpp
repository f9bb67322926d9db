// The text writer and the engine's terminal text stream.
#include "Geometry/numeric/streams/TextStream.h"

#include "Geometry/numeric/streams/NumberWriters.h"
#include "Geometry/numeric/streams/TerminalTextSink.h"

#include <cmath>

// Set up at compile time, so it already points at its sink while the initializers of other static
// objects run.
constinit TEXT_STREAM TerminalTextOut(&TerminalTextSink);

void TEXT_STREAM::blank()
{
    const char c = ' ';
    sink->putChar(&c);
}

TEXT_STREAM& TEXT_STREAM::operator<<(char c)
{
    sink->putChar(&c);
    blank();
    return *this;
}

TEXT_STREAM& TEXT_STREAM::operator<<(bool b)
{
    WriteText(*sink, b ? "true " : "false ");
    return *this;
}

TEXT_STREAM& TEXT_STREAM::operator<<(int v)
{
    WriteInt(*sink, v, 1, false);
    blank();
    return *this;
}

TEXT_STREAM& TEXT_STREAM::operator<<(unsigned v)
{
    WriteUnsigned(*sink, v, 1, false);
    blank();
    return *this;
}

TEXT_STREAM& TEXT_STREAM::operator<<(double x)
{
    const double a = std::fabs(x);
    // Non-finite values are sorted out first: a NaN fails both range tests and an infinity is
    // above 1e10, so either would end up in WriteExponent. Of the finite values, 0.01 is still
    // written in fixed point, while 0.0099 gets an exponent.
    if (ClassifyDouble(x) != DOUBLE_FINITE)
        WriteFixed(*sink, x, 3, false);
    else if (x == 0)
        WriteText(*sink, "0");
    else if (a >= 0.01 && a <= 1e10)
        WriteFixed(*sink, x, 3, false);
    else
        WriteExponent(*sink, x, 3, false);
    blank();
    return *this;
}

TEXT_STREAM& TEXT_STREAM::operator<<(const DEVORU2& v)
{
    return *this << v.x << v.y;
}

TEXT_STREAM& TEXT_STREAM::operator<<(const DEVORU& v)
{
    return *this << v.x << v.y << v.z;
}

TEXT_STREAM& TEXT_STREAM::operator<<(const char* text)
{
    if (!text)
        return *this;
    WriteText(*sink, text);
    blank();
    return *this;
}

TEXT_STREAM& TEXT_STREAM::endl()
{
    const char c = '\n';
    sink->putChar(&c);
    // The line feed has to be in the sink before the flush; added afterwards it would open the
    // next line's text.
    sink->flush();
    return *this;
}
