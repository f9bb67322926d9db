#include "Geometry/QualityCodes.h"

#include "mainlib/Stream.h"

#include <algorithm>
#include <vector>

QUALITY_CODES::QUALITY_CODES(const QUALITY_CODES& other)
{
    if (other.values_ && other.count() > 0) {
        int n = other.count();
        values_ = new int32_t[static_cast<size_t>(n)];
        std::copy(other.values_, other.values_ + n, values_);
    }
}

QUALITY_CODES::~QUALITY_CODES()
{
    delete[] values_;
}

void QUALITY_CODES::setValues(const int32_t* source)
{
    delete[] values_;
    values_ = nullptr;
    int n = count();
    if (n <= 0)
        return;
    values_ = new int32_t[static_cast<size_t>(n)]();
    if (source)
        std::copy(source, source + n, values_);
}

int QUALITY_CODES::value4() const
{
    int out = 0;
    get(out, 4);
    return out;
}

int QUALITY_CODES::byteSize() const
{
    return count() * 4;
}

bool QUALITY_CODES::get(int& out, int key) const
{
    int p = position(key);
    if (p <= 0 || p > count() || !values_)
        return false;
    out = values_[p - 1];
    return true;
}

bool QUALITY_CODES::set(int value, int key)
{
    int p = position(key);
    if (p <= 0 || p > count() || !values_)
        return false;
    values_[p - 1] = value;
    return true;
}

void QUALITY_CODES::read(STREAM& stream)
{
    const int n = count();
    std::vector<int32_t> values(n > 0 ? static_cast<size_t>(n) : 0);
    for (int32_t& v : values)
        v = ReadI32(stream);
    setValues(values.data());
}

void QUALITY_CODES::write(STREAM& stream) const
{
    for (int i = 0; i < count(); ++i)
        WriteI32(stream, values_ ? values_[i] : 0);
}
