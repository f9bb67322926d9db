// The engine's HashTable (HashInsert_Ours, HashLookup_Ours) against its peer
// std::unordered_map (the _Peer pairs) on the same text keys, 10^2 to 10^6
// of them.

#include "mainlib/HashTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMostKeys = 1000000;

const std::vector<std::string>& keys(std::size_t n)
{
    static std::vector<std::string> all = [] {
        std::vector<std::string> v;
        v.reserve(kMostKeys);
        char name[32];
        for (int i = 0; i < kMostKeys; ++i) {
            std::snprintf(name, sizeof name, "Object_%d_%x", i, i * 2654435761u);
            v.emplace_back(name);
        }
        return v;
    }();
    static std::vector<std::string> some;
    some.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
    return some;
}

uintptr_t K(const std::string& s)
{
    return reinterpret_cast<uintptr_t>(s.c_str());
}

void HashInsert_Ours(benchmark::State& state)
{
    const auto& k = keys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        HashTable t;
        for (std::size_t i = 0; i < k.size(); ++i) {
            t.insert(K(k[i]), i + 1);
        }
        benchmark::DoNotOptimize(t.getCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashInsert_Peer(benchmark::State& state)
{
    const auto& k = keys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<std::string_view, uintptr_t> m;
        for (std::size_t i = 0; i < k.size(); ++i) {
            m.insert_or_assign(k[i], i + 1);
        }
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashLookup_Ours(benchmark::State& state)
{
    const auto& k = keys(static_cast<std::size_t>(state.range(0)));
    HashTable t;
    for (std::size_t i = 0; i < k.size(); ++i) {
        t.insert(K(k[i]), i + 1);
    }
    // Look up through other pointers to equal texts, as callers do.
    std::vector<std::string> probes(k.begin(), k.end());
    for (auto _ : state) {
        uintptr_t sum = 0;
        for (const std::string& p : probes) {
            sum += t.lookup(K(p));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashLookup_Peer(benchmark::State& state)
{
    const auto& k = keys(static_cast<std::size_t>(state.range(0)));
    std::unordered_map<std::string_view, uintptr_t> m;
    for (std::size_t i = 0; i < k.size(); ++i) {
        m.insert_or_assign(k[i], i + 1);
    }
    std::vector<std::string> probes(k.begin(), k.end());
    for (auto _ : state) {
        uintptr_t sum = 0;
        for (const std::string& p : probes) {
            auto it = m.find(p);
            sum += it == m.end() ? 0 : it->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(HashInsert_Ours)->ArgName("keys")->RangeMultiplier(10)->Range(100, kMostKeys);
BENCHMARK(HashInsert_Peer)->ArgName("keys")->RangeMultiplier(10)->Range(100, kMostKeys);
BENCHMARK(HashLookup_Ours)->ArgName("keys")->RangeMultiplier(10)->Range(100, kMostKeys);
BENCHMARK(HashLookup_Peer)->ArgName("keys")->RangeMultiplier(10)->Range(100, kMostKeys);
