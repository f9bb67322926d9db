#pragma once
// RECORD_ARRAY: typed values keyed by calculator ids, in five independent
// maps (integer, double, text, integer list, double list). The array owns
// every value; a pointer a getter hands out stays valid until that entry
// is changed or removed.

#include "KavemApi.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KAVEM_API RECORD_ARRAY {
public:
    RECORD_ARRAY() = default;
    virtual ~RECORD_ARRAY();

    // False when the id is absent or its list is empty.
    virtual bool getDoubleArray(int32_t id, const double** first, int* count);
    // False when absent; an empty list is copied out as it is.
    virtual bool getDoubleArray(int32_t id, std::vector<double>& out);
    virtual bool getIntArray(int32_t id, const int32_t** first, int* count);
    virtual bool getIntArray(int32_t id, std::vector<int32_t>& out);
    virtual bool getString(int32_t id, const char** text);
    virtual bool getString(int32_t id, std::string& out);
    virtual bool getDouble(int32_t id, double* out);
    virtual bool getInt(int32_t id, int32_t* out);
    // Inserted or replaced; a negative count stores nothing and answers
    // false.
    virtual bool setDoubleArray(int32_t id, const double* first, int count);
    virtual bool setDoubleArray(int32_t id, const std::vector<double>& values);
    virtual bool setIntArray(int32_t id, const int32_t* first, int count);
    virtual bool setIntArray(int32_t id, const std::vector<int32_t>& values);
    // Null stores an empty text.
    virtual bool setString(int32_t id, const char* text);
    virtual bool setString(int32_t id, const std::string& text);
    virtual bool setDouble(int32_t id, double value);
    virtual bool setInt(int32_t id, int32_t value);
    virtual void clear();
    // Per id: erased from the first map that holds it, in the order
    // integer, double, text, integer list, double list.
    virtual void removeIds(std::vector<int32_t> ids);
    // Keeps, per listed id, its entry of the first map that holds it (the
    // order of removeIds); everything else goes.
    virtual void keepOnlyIds(std::vector<int32_t> ids);

private:
    std::map<int32_t, int32_t> ints_;
    std::map<int32_t, double> doubles_;
    std::map<int32_t, std::string> texts_;
    std::map<int32_t, std::vector<int32_t>> intLists_;
    std::map<int32_t, std::vector<double>> doubleLists_;
};

// A new empty array; null when memory is exhausted.
KAVEM_API RECORD_ARRAY* MakeRecordArray();
// Null is ignored.
KAVEM_API void ReleaseRecordArray(RECORD_ARRAY* array);
// getDouble times factor: 1; 0 (out untouched) when absent.
KAVEM_API int GetScaledDouble(RECORD_ARRAY* array, double* out, int32_t id, double factor);
