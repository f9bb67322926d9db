#pragma once
// An engine device of the tests: motors 1-15 whose targets it keeps; a
// move or state table ends at once, and each is recorded.

#include "Device/MotorSystem.h"

#include <map>
#include <string>
#include <vector>

namespace vt_test {

// Targets kept per motor; a move ends at once.
class RecordingEngine : public ENGINE_SYSTEM {
public:
    bool motorExists(int motor) override { return motor >= 1 && motor <= 15; }
    bool atPowerOffPosition(int) override { return true; }
    void runPowerOffTable(void (*done)(void*), void* argument) override { done(argument); }
    void exerciseMotors(int) override {}
    void setSaveModeTime() override {}
    bool position(int motor, double* degrees) override
    {
        *degrees = targets[motor];
        return motorExists(motor);
    }
    bool move(const MotorTarget* t, int count, ENGINE_CALLBACK start, ENGINE_CALLBACK finish, void* argument) override
    {
        std::vector<MotorTarget> one(t, t + count);
        moves.push_back(one);
        for (const MotorTarget& m : one)
            targets[m.motor] = m.position;
        if (start)
            start(argument);
        if (finish)
            finish(argument);
        return true;
    }
    bool runState(const char* name, ENGINE_CALLBACK start, ENGINE_CALLBACK finish, void* argument) override
    {
        tables.push_back(name);
        if (start)
            start(argument);
        if (finish)
            finish(argument);
        return true;
    }

    std::map<int, double> targets;
    std::vector<std::vector<MotorTarget>> moves;
    std::vector<std::string> tables;
};

}  // namespace vt_test
