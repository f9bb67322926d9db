#pragma once
// Observer lists and typed, named property sets through which engine work
// (optimisation runs, reports, tools) publishes and receives its settings.
//
// Value types: 1 bool (int 0/1), 2 int, 3 float, 4 double, 5 pointer,
// 6 text (a pointer to a zero-terminated text); 0 no value.

#include "KavemApi.h"

#include <cstdint>
#include <vector>

enum : int {
    PROPERTY_NONE = 0,
    PROPERTY_BOOL = 1,
    PROPERTY_INT = 2,
    PROPERTY_FLOAT = 3,
    PROPERTY_DOUBLE = 4,
    PROPERTY_POINTER = 5,
    PROPERTY_TEXT = 6,
};

// Converts source (of sourceType) into destination (of destinationType):
// 0 on success, 1 when the pair does not convert (destination unchanged).
KAVEM_API int ConvertPropertyValue(void* destination, int destinationType, const void* source, int sourceType);

struct PROPERTY_DESCRIPTOR {
    int id = 0;
    const char* name = nullptr;  // the set's copy
    int type = PROPERTY_NONE;
    int editKind = 0;
    intptr_t extra = 0;
};

typedef void (*PROPERTY_CALLBACK)(void* data, int a, int b);

// The observer part; every property operation gives its neutral answer.
class KAVEM_API CALLBACK_LIST {
public:
    CALLBACK_LIST() = default;
    CALLBACK_LIST(const CALLBACK_LIST&) = delete;
    CALLBACK_LIST& operator=(const CALLBACK_LIST&) = delete;
    virtual ~CALLBACK_LIST();

    virtual void advise(PROPERTY_CALLBACK fn, void* data);
    // Removes the first registration equal in both words.
    virtual void unadvise(PROPERTY_CALLBACK fn, void* data);
    // Calls every registration in order.
    virtual void notify(int a, int b);
    virtual int count() { return -1; }
    // Writes up to *count ids, *count = the number written; answers 0.
    virtual int listIds(int* ids, int* count);
    virtual int describe(int id, int kind, PROPERTY_DESCRIPTOR* out);
    virtual int getValue(int id, int type, void* out);
    virtual int setValue(int id, int type, const void* in);

private:
    struct Registration {
        PROPERTY_CALLBACK fn;
        void* data;
    };
    std::vector<Registration> registrations_;
};

class KAVEM_API PROPERTY_SET : public CALLBACK_LIST {
public:
    PROPERTY_SET() = default;
    ~PROPERTY_SET() override;

    int listIds(int* ids, int* count) override;
    // Kind 1 copies the id's descriptor and answers 0; else 1.
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override;
    // The stored value converted to type; 1 for an unknown id or a pair
    // that does not convert.
    int getValue(int id, int type, void* out) override;
    // in converted to the stored type; on success notifies (id, 2).
    int setValue(int id, int type, const void* in) override;

    void addBool(int id, const char* name, bool value);
    void addInt(int id, const char* name, int value);
    void addDouble(int id, const char* name, int precision, double value);
    void addPointer(int id, const char* name, void* value);
    // A text property holds its own copy of the text.
    void addText(int id, const char* name, const char* text);
    void addLabel(int id, const char* text);

    bool has(int id) const { return find(id) != nullptr; }
    // The name of the id's property; null when absent.
    const char* nameOf(int id) const;

private:
    struct Entry {
        PROPERTY_DESCRIPTOR descriptor;
        union {
            int i;
            float f;
            double d;
            void* p;
        } value{};
    };
    Entry* find(int id) const;
    Entry& add(int id, const char* name, int type, int editKind, intptr_t extra);

    std::vector<Entry*> entries_;
};
