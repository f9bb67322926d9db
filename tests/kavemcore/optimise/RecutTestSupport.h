/*
 * Plays a placement search whose answers a test scripts and whose inputs it can inspect. The
 * constructor fetches the stone and the diamond from the input table by name, Init copies the
 * options, stone mass and cut name into the Script, and CalculateDiamond returns a clone of the
 * stored diamond at the scripted mass. The Script is held by reference and must outlive the
 * processes made on it. Its counters are atomic and the recorded values are written under its
 * lock, so processes on several threads can share one.
 */
#pragma once
// A placement process of the tests' own behind the process interface: it
// records what reached it and places a diamond of a chosen mass.

#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "document/DiamondPrice.h"
#include "mainlib/HashTable.h"
#include "optimise/PlacementProcess.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace recuttest {

// What the test asks of its processes and what they saw.
struct Script {
    // CalculateDiamond reads places, placedMass and delayMs without the lock, so set them before a
    // process runs.
    int initAnswer = 1;
    bool places = true;
    double placedMass = 4.0;
    int delayMs = 0;

    std::atomic<int> made{0};
    std::atomic<int> alive{0};
    std::mutex lock;
    double stoneMass = 0;
    std::string diamondCut;  // cutting of the stored diamond's model
    PLANE base{};
    // Every option at Init, in the set's order, as doubles.
    std::vector<std::pair<int, double>> options;
};

class ScriptedProcess : public IPlacementProcess {
public:
    ScriptedProcess(HashTable& inputs, Script& script) : script_(script)
    {
        DefinePlacementOptions(options_);
        stone_ = reinterpret_cast<FIGURE_ENTRY*>(inputs.lookup(reinterpret_cast<uintptr_t>("Model1")));
        diamond_ = reinterpret_cast<DIAMOND_STORAGE*>(inputs.lookup(reinterpret_cast<uintptr_t>("DiamondStorage1")));
        ++script_.made;
        ++script_.alive;
    }
    ~ScriptedProcess() override { --script_.alive; }

    int Init() override
    {
        std::lock_guard<std::mutex> hold(script_.lock);
        script_.options.clear();
        int ids[32];
        // Passed in as the capacity of ids, then read back as the number of ids to record.
        int count = 32;
        options_.listIds(ids, &count);
        for (int i = 0; i < count; ++i) {
            double value = 0;
            options_.getValue(ids[i], PROPERTY_DOUBLE, &value);
            script_.options.emplace_back(ids[i], value);
        }
        auto* figure = dynamic_cast<DIAMOND_ENTRY*>(stone_);
        // A stone that is no DIAMOND_ENTRY, or has no model, is recorded as -1, which cannot be
        // mistaken for a mass.
        script_.stoneMass = figure && figure->model ? figure->model->mass() : -1;
        const char* cut = diamond_ && diamond_->model ? diamond_->model->cuttingName() : nullptr;
        script_.diamondCut = cut ? cut : "";
        return script_.initAnswer;
    }
    PROPERTY_SET* GetParameters() override { return &options_; }
    void AddRestrictions(MARKING*) override {}
    void AddRestriction(OBJECT*) override {}
    PlacementResult* CalculateDiamond(const PLANE& base) override
    {
        // Sleeps before taking the lock, so a slow process does not hold up others recording into
        // the same Script.
        if (script_.delayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(script_.delayMs));
        {
            std::lock_guard<std::mutex> hold(script_.lock);
            script_.base = base;
        }
        // The base has been recorded by now, even when nothing is placed.
        if (!script_.places || !diamond_)
            return nullptr;
        // The mass is set on a clone, which leaves the stored diamond as it was for later calls.
        DIAMOND_STORAGE* placed = diamond_->clone();
        if (placed->model)
            placed->model->restoreMass(script_.placedMass);
        return MakePlacementResult(placed, base, 1.0);
    }

private:
    Script& script_;
    PROPERTY_SET options_;
    FIGURE_ENTRY* stone_ = nullptr;
    DIAMOND_STORAGE* diamond_ = nullptr;
};

}  // namespace recuttest
