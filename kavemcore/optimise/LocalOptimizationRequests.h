#pragma once
// What a local-optimisation request hands the outside library for each
// restriction: a weighted list of store handles, or, for a planned-diamond
// boundary, a diamond adapter over its first handle. Neither object counts
// references on the handles it lists: they stay their maker's and must
// outlive the request.

#include "KavemApi.h"
#include "optimise/AdapterObjects.h"

#include <vector>

inline constexpr GUID IID_HandleList = {0x3C4EA177, 0x4DD5, 0x464D, {0xB4, 0xA3, 0x29, 0x4C, 0x71, 0xF6, 0x92, 0x23}};
inline constexpr GUID IID_HandleWeights = {0xC157E2F7, 0x620B, 0x4F76, {0x8E, 0x2C, 0x07, 0xFC, 0x11, 0x5C, 0xF4, 0xDE}};
inline constexpr GUID IID_DiamondAdapter = {0x2E1A00F7, 0x4841, 0x4556, {0x8C, 0x51, 0xE4, 0xBF, 0x97, 0xF2, 0x5A, 0x53}};

// The weights face of a weighted list: the same object and count as its
// list face.
class KAVEM_API IHandleWeights : public IAdapterObject {
public:
    virtual int weight() = 0;
    virtual int extent() = 0;
};

// Two faces over one count: the list (IID_HandleList) and the weights
// (IID_HandleWeights). Every other id, IID_DiamondAdapter too, is refused.
class KAVEM_API WeightedHandleList final : public CountedAdapterList {
public:
    int Query(const GUID& id, void** out) override;
    int Query2(const GUID& id, void** out) override { return Query(id, out); }
    int count() override;
    // Null outside 0..count-1: the index comes from the outside library.
    IAdapterObject* item(int i) override;

    IHandleWeights* weights() { return &weights_; }

    std::vector<IAdapterObject*> handles;
    int weight = 1;
    int extent = 0;

private:
    class Weights final : public IHandleWeights {
    public:
        explicit Weights(WeightedHandleList& list) : list_(list) {}
        int AddRef() override { return list_.AddRef(); }
        int Release() override { return list_.Release(); }
        int Query(const GUID& id, void** out) override { return list_.Query(id, out); }
        int Query2(const GUID& id, void** out) override { return list_.Query(id, out); }
        int weight() override { return list_.weight; }
        int extent() override { return list_.extent; }

    private:
        ~Weights() override = default;
        friend class WeightedHandleList;
        WeightedHandleList& list_;
    };

    ~WeightedHandleList() override = default;
    Weights weights_{*this};
};

// Answers IID_DiamondAdapter with itself; every other id is the handle's
// answer to the same query slot.
class KAVEM_API DiamondAdapter final : public CountedAdapter {
public:
    explicit DiamondAdapter(IAdapterObject* handle) : handle(handle) {}
    int Query(const GUID& id, void** out) override;
    int Query2(const GUID& id, void** out) override;
    // The second body: none.
    virtual void* secondBody() { return nullptr; }

    IAdapterObject* handle;

private:
    ~DiamondAdapter() override = default;
};
