/*
 * Keeps one map per value type and lets each public method pick its map, while three templates do
 * the lookups and list copies. A setter touches just the map of its own type, so one id can hold
 * an integer and a double at once, and a getter sees the entry of its own type alone. removeIds
 * and keepOnlyIds are where the maps are ranked against each other. No method takes a lock.
 */
#include "Diamond/RecordArray.h"

#include <new>

namespace {

// Leaves out untouched when the id is absent, so a caller may preset a default.
template <class Map, class Value>
bool Find(const Map& map, int32_t id, Value& out)
{
    const auto it = map.find(id);
    if (it == map.end()) {
        return false;
    }
    out = it->second;
    return true;
}

// Hands out a pointer into the stored vector, not a copy. An empty list counts as absent here,
// while Find reports it as present.
template <class T>
bool FirstOf(const std::map<int32_t, std::vector<T>>& map, int32_t id, const T** first, int* count)
{
    const auto it = map.find(id);
    if (it == map.end() || it->second.empty()) {
        return false;
    }
    *first = it->second.data();
    *count = static_cast<int>(it->second.size());
    return true;
}

// A count of 0 is accepted even with a null pointer and stores an empty list; a refused call
// leaves the old entry in place.
template <class T>
bool Store(std::map<int32_t, std::vector<T>>& map, int32_t id, const T* first, int count)
{
    if (count < 0 || (count > 0 && !first)) {
        return false;
    }
    map[id] = std::vector<T>(first, first + count);
    return true;
}

}  // namespace

RECORD_ARRAY::~RECORD_ARRAY() = default;

bool RECORD_ARRAY::getDoubleArray(int32_t id, const double** first, int* count)
{
    return FirstOf(doubleLists_, id, first, count);
}

bool RECORD_ARRAY::getDoubleArray(int32_t id, std::vector<double>& out)
{
    return Find(doubleLists_, id, out);
}

bool RECORD_ARRAY::getIntArray(int32_t id, const int32_t** first, int* count)
{
    return FirstOf(intLists_, id, first, count);
}

bool RECORD_ARRAY::getIntArray(int32_t id, std::vector<int32_t>& out)
{
    return Find(intLists_, id, out);
}

bool RECORD_ARRAY::getString(int32_t id, const char** text)
{
    const auto it = texts_.find(id);
    if (it == texts_.end()) {
        return false;
    }
    *text = it->second.c_str();
    return true;
}

bool RECORD_ARRAY::getString(int32_t id, std::string& out)
{
    return Find(texts_, id, out);
}

// out must point to a double even when the id may be absent, since it is dereferenced before the
// lookup.
bool RECORD_ARRAY::getDouble(int32_t id, double* out)
{
    return Find(doubles_, id, *out);
}

bool RECORD_ARRAY::getInt(int32_t id, int32_t* out)
{
    return Find(ints_, id, *out);
}

bool RECORD_ARRAY::setDoubleArray(int32_t id, const double* first, int count)
{
    return Store(doubleLists_, id, first, count);
}

bool RECORD_ARRAY::setDoubleArray(int32_t id, const std::vector<double>& values)
{
    doubleLists_[id] = values;
    return true;
}

bool RECORD_ARRAY::setIntArray(int32_t id, const int32_t* first, int count)
{
    return Store(intLists_, id, first, count);
}

bool RECORD_ARRAY::setIntArray(int32_t id, const std::vector<int32_t>& values)
{
    intLists_[id] = values;
    return true;
}

bool RECORD_ARRAY::setString(int32_t id, const char* text)
{
    texts_[id] = text ? text : "";
    return true;
}

bool RECORD_ARRAY::setString(int32_t id, const std::string& text)
{
    texts_[id] = text;
    return true;
}

bool RECORD_ARRAY::setDouble(int32_t id, double value)
{
    doubles_[id] = value;
    return true;
}

bool RECORD_ARRAY::setInt(int32_t id, int32_t value)
{
    ints_[id] = value;
    return true;
}

void RECORD_ARRAY::clear()
{
    ints_.clear();
    doubles_.clear();
    texts_.clear();
    intLists_.clear();
    doubleLists_.clear();
}

void RECORD_ARRAY::removeIds(std::vector<int32_t> ids)
{
    for (int32_t id : ids) {
        // The chain stops at the first map that erased something. With id 7 held as integer and
        // double, one mention of 7 removes the integer and a second mention the double.
        if (ints_.erase(id) || doubles_.erase(id) || texts_.erase(id) || intLists_.erase(id)) {
            continue;
        }
        doubleLists_.erase(id);
    }
}

void RECORD_ARRAY::keepOnlyIds(std::vector<int32_t> ids)
{
    // The survivors are copied into a temporary array and swapped back, so pointers handed out
    // earlier end here even for a kept id. A repeated id changes nothing, because insert ignores a
    // key already there.
    RECORD_ARRAY kept;
    for (int32_t id : ids) {
        if (auto it = ints_.find(id); it != ints_.end()) {
            kept.ints_.insert(*it);
        } else if (auto d = doubles_.find(id); d != doubles_.end()) {
            kept.doubles_.insert(*d);
        } else if (auto t = texts_.find(id); t != texts_.end()) {
            kept.texts_.insert(*t);
        } else if (auto il = intLists_.find(id); il != intLists_.end()) {
            kept.intLists_.insert(*il);
        } else if (auto dl = doubleLists_.find(id); dl != doubleLists_.end()) {
            kept.doubleLists_.insert(*dl);
        }
    }
    clear();
    ints_.swap(kept.ints_);
    doubles_.swap(kept.doubles_);
    texts_.swap(kept.texts_);
    intLists_.swap(kept.intLists_);
    doubleLists_.swap(kept.doubleLists_);
}

RECORD_ARRAY* MakeRecordArray()
{
    return new (std::nothrow) RECORD_ARRAY();
}

void ReleaseRecordArray(RECORD_ARRAY* array)
{
    delete array;
}

int GetScaledDouble(RECORD_ARRAY* array, double* out, int32_t id, double factor)
{
    double v = 0;
    // The product goes to out alone and the stored value stays: 0.5 with factor 100 gives 50.
    if (!array || !array->getDouble(id, &v)) {
        return 0;
    }
    *out = v * factor;
    return 1;
}
