// The simulated station's engine device: the board's three state bits
// (0 the connection lost, 1 not yet initialised, 2 a state table running),
// the "_BeforeRun" table that initialises the board, motors 1-15 that
// reach their targets at once, and motor 1's conversion factor.
//
// The "Engine" section sets it up: "Board=" 1 ready (the default), 0 not
// initialised until "_BeforeRun" has run, -1 the connection lost for good;
// "BeforeRun=0" leaves the table out; "Motor1Factor=" (1 by default).
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"

#include <cstring>
#include <mutex>

namespace {

constexpr int kSimEngineMotors = 16;

class SimEngineDevice final : public ENGINE_DEVICE {
public:
    void configure(HWData_Interface* data)
    {
        int board = 1;
        int beforeRun = 1;
        double factor = 1.0;
        if (data) {
            data->get("Board=", "%d", &board);
            data->get("BeforeRun=", "%d", &beforeRun);
            data->get("Motor1Factor=", "%lf", &factor);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        bits_ = board > 0 ? 0u : board == 0 ? 2u : 1u;
        beforeRun_ = beforeRun != 0;
        factor_ = factor;
        for (double& p : positions_)
            p = 0;
        moves_ = 0;
    }

    int getValue(int id, int* value) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!value)
            return 1;
        if (id == ENGINE_VALUE_BOARD) {
            *value = bits_ == 0 ? 1 : 0;
            return 0;
        }
        if (id == ENGINE_VALUE_RUN_FLAG) {
            *value = (bits_ >> 2) & 1;
            return 0;
        }
        if (id == kSimEngineMoveCount) {
            *value = moves_;
            return 0;
        }
        return 1;
    }

    int setValue(int id, int value) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (id != ENGINE_VALUE_RUN_FLAG)
            return 1;
        // 1 marks the run and ends the initialisation; a lost connection
        // stays lost.
        if (value)
            bits_ = (bits_ & 1u) | 4u;
        else
            bits_ &= ~4u;
        return 0;
    }

    bool runState(const char* name, bool, ENGINE_CALLBACK start, ENGINE_CALLBACK finish, void* argument) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!name || !beforeRun_ || std::strcmp(name, "_BeforeRun") != 0)
                return false;
        }
        if (start)
            start(argument);
        if (finish)
            finish(argument);
        return true;
    }

    bool move(const ENGINE_ITEM* targets, int count, bool, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
              void* argument) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (int i = 0; i < count; ++i)
                if (targets[i].index < 1 || targets[i].index >= kSimEngineMotors)
                    return false;
            for (int i = 0; i < count; ++i)
                positions_[targets[i].index] = targets[i].value;
            ++moves_;
        }
        if (start)
            start(argument);
        if (finish)
            finish(argument);
        return true;
    }

    bool position(int motor, double* degrees) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (motor < 1 || motor >= kSimEngineMotors || !degrees)
            return false;
        *degrees = positions_[motor];
        return true;
    }

    double conversionFactor(int motor) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return motor == 1 ? factor_ : 0.0;
    }

    // The number of moves made since the section was read (tests).
    static constexpr int kSimEngineMoveCount = 0x7F000001;

private:
    std::mutex mutex_;
    unsigned bits_ = 0;
    bool beforeRun_ = true;
    double factor_ = 1.0;
    double positions_[kSimEngineMotors] = {};
    int moves_ = 0;
};

SimEngineDevice gSimEngineDevice;

}  // namespace

extern "C" __attribute__((visibility("default"))) ENGINE_DEVICE* StationEngineDeviceOpen(HWData_Interface* data)
{
    gSimEngineDevice.configure(data);
    return &gSimEngineDevice;
}
