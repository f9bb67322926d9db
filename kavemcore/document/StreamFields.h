#pragma once
// Little-endian doubles, vectors, planes and placements of document
// records on an engine stream (writers of doubles in RecordInput.h).

#include "document/RecordInput.h"
#include "devoru/Devoru.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"

inline double ReadF64(STREAM& stream)
{
    unsigned char b[8];
    stream.read(b, 8);
    return LoadLEDouble(b);
}

inline DEVORU ReadDevoru(STREAM& stream)
{
    const double x = ReadF64(stream);
    const double y = ReadF64(stream);
    return DEVORU(x, y, ReadF64(stream));
}

inline void WriteDevoru(STREAM& stream, const DEVORU& v)
{
    WriteF64(stream, v.x);
    WriteF64(stream, v.y);
    WriteF64(stream, v.z);
}

// Normal x, y, z and offset.
inline PLANE ReadPlane(STREAM& stream)
{
    const DEVORU n = ReadDevoru(stream);
    return PLANE(n, ReadF64(stream));
}

inline void WritePlane(STREAM& stream, const PLANE& plane)
{
    WriteDevoru(stream, plane.normal);
    WriteF64(stream, plane.d);
}

// The 68-byte placement record.
inline BASIS ReadBasis(STREAM& stream)
{
    unsigned char record[BASIS_RECORD_SIZE];
    stream.read(record, BASIS_RECORD_SIZE);
    return LoadBasisRecord(record);
}

inline void WriteBasis(STREAM& stream, const BASIS& basis)
{
    unsigned char record[BASIS_RECORD_SIZE];
    StoreBasisRecord(record, basis);
    stream.write(record, BASIS_RECORD_SIZE);
}
