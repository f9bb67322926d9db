#pragma once
// Observer lists and typed, named property sets through which engine work
// (optimisation runs, reports, tools) publishes and receives its settings.
//
// Value types: 1 bool (int 0/1), 2 int (32-bit, never a pointer), 3 float,
// 4 double, 5 pointer or handle (pointer-sized), 6 text (a pointer to a
// zero-terminated text); 0 no value.

#include "KavemApi.h"

#include <atomic>
#include <cstdint>
#include <utility>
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
// Reals become ints truncated toward zero; NaN and values beyond the int
// range do not convert. An int widens to a pointer; a pointer narrows to an
// int only when its value fits one.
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

    // The plain list is not counted: 0, nothing happens.
    virtual int release();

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

// The reference-counted form: made with count 0; the release that brings
// the count to 0 deletes the object.
class KAVEM_API COUNTED_CALLBACK_LIST : public CALLBACK_LIST {
public:
    // The count after taking one; at 0 the object is deleted.
    int release() override;
    // The count after adding one.
    virtual int addRef();
    int references() const { return references_.load(std::memory_order_acquire); }

private:
    std::atomic<int> references_{0};
};

// Passes every observer and property call on to a target; without one the
// observer calls use its own list and the property calls give the neutral
// answers.
class KAVEM_API FORWARDING_CALLBACK_LIST : public COUNTED_CALLBACK_LIST {
public:
    // Takes one reference on itself (the maker's) and one on the target.
    explicit FORWARDING_CALLBACK_LIST(COUNTED_CALLBACK_LIST* target);
    // Gives the target's reference back.
    ~FORWARDING_CALLBACK_LIST() override;

    void advise(PROPERTY_CALLBACK fn, void* data) override;
    void unadvise(PROPERTY_CALLBACK fn, void* data) override;
    void notify(int a, int b) override;
    int listIds(int* ids, int* count) override;
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override;
    int getValue(int id, int type, void* out) override;
    int setValue(int id, int type, const void* in) override;

    COUNTED_CALLBACK_LIST* target() const { return target_; }

private:
    COUNTED_CALLBACK_LIST* target_;
};

// The list of a choice property (edit kind 4): count texts.
struct PROPERTY_CHOICES {
    int count = 0;
    const char* const* texts = nullptr;
};

class KAVEM_API PROPERTY_SET : public COUNTED_CALLBACK_LIST {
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
    void addFloat(int id, const char* name, int extra, float value);
    void addDouble(int id, const char* name, int precision, double value);
    void addPointer(int id, const char* name, void* value);
    // An int picked from a null-terminated list of texts, which must
    // outlive the set; extra points at its PROPERTY_CHOICES.
    void addChoice(int id, const char* name, const char* const* texts, int index);
    // A pointer property (edit kind 15) that takes over one reference of
    // object and releases it with the set; setValue cannot replace it.
    void addObject(int id, const char* name, CALLBACK_LIST* object);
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
        PROPERTY_CHOICES choices;
        CALLBACK_LIST* object = nullptr;  // the reference an object property holds
    };
    Entry* find(int id) const;
    Entry& add(int id, const char* name, int type, int editKind, intptr_t extra);

    std::vector<Entry*> entries_;
};

typedef void (*PROPERTY_CLEANUP)(void* data);

// A property set with a list of cleanups, called in order when the set is
// destroyed, while its entries are still there.
class KAVEM_API CLEANUP_PROPERTY_SET : public PROPERTY_SET {
public:
    CLEANUP_PROPERTY_SET() = default;
    ~CLEANUP_PROPERTY_SET() override;

    void addCleanup(PROPERTY_CLEANUP fn, void* data);
    // The set deletes object with its cleanups.
    template <class T>
    void addOwnedObject(T* object)
    {
        addCleanup([](void* data) { delete static_cast<T*>(data); }, object);
    }

private:
    std::vector<std::pair<PROPERTY_CLEANUP, void*>> cleanups_;
};
