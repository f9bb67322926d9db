#include "glue_vc/ByteBuffer.h"

#include <cstdlib>

ByteBuffer::ByteBuffer(int size) : data(nullptr), size(0), spare(0)
{
    if (size > 0) {
        data = std::malloc(static_cast<std::size_t>(size));
        this->size = data ? size : 0;
    }
}

ByteBuffer::~ByteBuffer()
{
    std::free(data);
}
