#pragma once
// Unique names of API objects and the one-way iterators the API hands out.
//
// Every model keeps a name checker for its own name and its objects'
// names; behind all checkers stands the registry of the names of the live
// models, which no object name may equal.

#include "KavemApi.h"
#include "api/KavemObjects.h"
#include "api/KavemTypes.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kavem {

// Thrown by setName when the checker refuses the new name.
class KAVEM_API ErrNameNotUnique {};

class KAVEM_API NameChecker {
public:
    virtual bool isFree(const char* text) const = 0;
    // The first free "<base> <n>" for n = 1, 2, ... into out, taken into
    // the checker's names.
    virtual void makeUniqueName(const char* base, String& out) = 0;

protected:
    ~NameChecker() = default;
};

class KAVEM_API NameCheckerImp : public NameChecker {
public:
    NameCheckerImp();
    virtual ~NameCheckerImp();

    // False when the checker or the model-name registry holds the text.
    bool isFree(const char* text) const override;
    void makeUniqueName(const char* base, String& out) override;

    void addName(const char* text);
    void removeName(const char* text);
    bool hasName(const char* text) const;
    int nameCount() const { return static_cast<int>(names_.size()); }

    // An object's change of name from current to text: nothing when they
    // are equal; ErrNameNotUnique, with nothing changed, when the text is
    // not free; otherwise current leaves the checker and text takes its
    // place both there and in current.
    void changeName(std::string& current, const char* text);

private:
    std::set<std::string> names_;  // byte order, case-sensitive
    // Per base, a number below which every "<base> <n>" is the checker's.
    std::unordered_map<std::string, long long> nextNumber_;
};

// The process-wide registry of the names of the live models.
KAVEM_API void registerModelName(const char* text);
KAVEM_API void unregisterModelName(const char* text);
KAVEM_API bool isModelNameRegistered(const char* text);

// ---- Iterators -------------------------------------------------------------------------------

template <class T>
class OneWayIterator {
public:
    virtual ~OneWayIterator() = default;
    virtual bool hasNext() = 0;
    // The next element; null at the end.
    virtual T next() = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
};

// Counts its references from 0; the Release that brings the count to 0
// frees the iterator.
template <class T>
class RefCounterIterator : public OneWayIterator<T> {
public:
    uint32_t AddRef() override { return static_cast<uint32_t>(++count_); }
    uint32_t Release() override
    {
        const int32_t left = --count_;
        if (left == 0)
            free();
        return static_cast<uint32_t>(left);
    }
    virtual void free() { delete this; }

protected:
    int32_t count_ = 0;
};

// A snapshot of element pointers, walked once from the first.
template <class T>
class DevoruIterator : public RefCounterIterator<T> {
public:
    template <class It>
    DevoruIterator(It first, It last) : items_(first, last)
    {
    }

    bool hasNext() override { return cursor_ < items_.size(); }
    T next() override { return cursor_ < items_.size() ? items_[cursor_++] : T(); }

private:
    std::vector<T> items_;
    size_t cursor_ = 0;
};

// A new iterator over a copy of [first, last), handed over with count 1.
template <class T, class It>
OneWayIterator<T>* MakeIterator(It first, It last)
{
    auto* iterator = new DevoruIterator<T>(first, last);
    iterator->AddRef();
    return iterator;
}

extern template class KAVEM_API DevoruIterator<Diamond*>;
extern template class KAVEM_API DevoruIterator<Layer*>;
extern template class KAVEM_API DevoruIterator<Solution*>;
extern template class KAVEM_API DevoruIterator<Inclusion*>;

}  // namespace Kavem
