#pragma once

#include "document/MemoryStream.h"
#include "mainlib/Object.h"

#include <gtest/gtest.h>

#include <vector>

// The bytes an object writes, checked against the size it announces.
inline std::vector<unsigned char> ObjectRecordBytes(OBJECT& object)
{
    MEMORY_STREAM out(64);
    const int size = object.getSize(out);
    object.write(out);
    EXPECT_EQ(static_cast<std::size_t>(size), out.size()) << object.getTypeName();
    return std::vector<unsigned char>(out.data(), out.data() + out.size());
}
