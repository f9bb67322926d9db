/*
 * Keeps numbers, texts and arrays in separate maps by value type, so one id can hold a value in
 * several of them at once. Getters return false for an absent id and leave the output untouched.
 * Some copy the value out, while the pointer getters lend storage that the maps still own.
 */
#include "gemrender/diamond/StorageDiamondParameters.h"

namespace gemrender {

namespace {

template <class Map, class Value>
bool lookUp(const Map& map, int32_t id, Value& out)
{
    const auto it = map.find(id);
    if (it == map.end())
        return false;
    out = it->second;
    return true;
}

// The stored elements, failing for an absent or empty array.
template <class T>
bool elements(const std::map<int32_t, std::vector<T>>& map, int32_t id, const T*& items, int32_t& count)
{
    const auto it = map.find(id);
    if (it == map.end() || it->second.empty())
        return false;
    items = it->second.data();
    count = int32_t(it->second.size());
    return true;
}

// Null items or a count of zero or less give an empty vector.
template <class T>
std::vector<T> copyOf(const T* items, int32_t count)
{
    return items && count > 0 ? std::vector<T>(items, items + count) : std::vector<T>();
}

}  // namespace

bool CStorageDiamondParameters::GetRealArray(int32_t id, const double*& items, int32_t& count) const
{
    return elements(reals_, id, items, count);
}

// Unlike GetRealArray, succeeds with an empty vector when the id holds an empty array.
bool CStorageDiamondParameters::GetRealDevoru(int32_t id, std::vector<double>& out) const
{
    return lookUp(reals_, id, out);
}

bool CStorageDiamondParameters::GetIntArray(int32_t id, const int32_t*& items, int32_t& count) const
{
    return elements(ints_, id, items, count);
}

bool CStorageDiamondParameters::GetIntDevoru(int32_t id, std::vector<int32_t>& out) const
{
    return lookUp(ints_, id, out);
}

bool CStorageDiamondParameters::GetTextPointer(int32_t id, const char*& text) const
{
    const auto it = texts_.find(id);
    if (it == texts_.end())
        return false;
    text = it->second.c_str();
    return true;
}

bool CStorageDiamondParameters::GetText(int32_t id, std::string& out) const { return lookUp(texts_, id, out); }

bool CStorageDiamondParameters::GetReal(int32_t id, double& out) const { return lookUp(real_, id, out); }

bool CStorageDiamondParameters::GetInt(int32_t id, int32_t& out) const { return lookUp(int_, id, out); }

// An empty input still leaves an entry under the id. The copy is complete before the old array is
// replaced, so items may point into that array.
void CStorageDiamondParameters::SetRealArray(int32_t id, const double* items, int32_t count)
{
    reals_[id] = copyOf(items, count);
}

void CStorageDiamondParameters::SetIntArray(int32_t id, const int32_t* items, int32_t count)
{
    ints_[id] = copyOf(items, count);
}

}  // namespace gemrender
