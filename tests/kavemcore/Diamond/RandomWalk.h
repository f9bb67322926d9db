#pragma once
// A seeded random walk of parameter writes on a cut: each parameter from
// its default, by steps small and wild, each write refused with the value
// as it was, or taken with a stone of finite mass above zero.

#include "document/DiamondPrice.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace cutwalk {

// Counts the lines printed while it lives, printing none.
class CountedLines {
public:
    CountedLines() : previous_(GetPrintFunction())
    {
        count_ = 0;
        last_().clear();
        SetPrintFunction(&Count);
    }
    ~CountedLines() { SetPrintFunction(previous_); }
    CountedLines(const CountedLines&) = delete;
    CountedLines& operator=(const CountedLines&) = delete;
    int count() const { return count_; }
    static const std::string& last() { return last_(); }

private:
    static int Count(const char* format, ...) __attribute__((format(printf, 1, 2)))
    {
        char text[512];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        ++count_;
        last_() = text;
        return n;
    }
    static std::string& last_()
    {
        static std::string text;
        return text;
    }
    static inline int count_ = 0;
    PRINT_FUNCTION previous_;
};

struct WalkResult {
    int taken = 0;
    int refused = 0;
    std::string firstFault;  // empty when none
};

// The next value tried from v: mostly a small step, now and then a wild
// one (its negative, zero, far out, no sensible size at all).
inline double NextValue(double v, std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0, 1);
    std::normal_distribution<double> step(0, 1);
    const double u = unit(random);
    const double scale = std::fabs(v) > 1e-3 ? std::fabs(v) : 0.05;
    if (u < 0.75)
        return v + 0.15 * scale * step(random);
    if (u < 0.85)
        return -v - 0.1 * scale * unit(random);
    if (u < 0.9)
        return 0;
    if (u < 0.95)
        return v * (1 + 20 * unit(random));
    const double wild[] = {-0.5, 0.5, 1e300, -1e300, 1e-300, 1e6, -1e6};
    return wild[std::uniform_int_distribution<int>(0, 6)(random)];
}

// Walks `steps` writes on each id from a fresh copy of the prototype.
inline WalkResult WalkParameters(DIAMOND_PRICE& prototype, const std::vector<int>& ids, int steps, unsigned seed)
{
    WalkResult result;
    std::mt19937 random(seed);
    CountedLines quiet;
    for (const int id : ids) {
        std::unique_ptr<DIAMOND_PRICE> model(prototype.cloneSelf());
        double v = 0;
        if (!model->getValue(id, &v))
            continue;
        for (int i = 0; i < steps; ++i) {
            const double next = NextValue(v, random);
            double was = 0;
            model->getValue(id, &was);
            const int printed = quiet.count();
            const int answer = model->setValue(id, &next);
            double back = 0;
            model->getValue(id, &back);
            char where[160];
            std::snprintf(where, sizeof where, "id %d = %.17g (step %d): ", id, next, i);
            if (answer == 0) {
                ++result.refused;
                if (back != was && !(std::isnan(back) && std::isnan(was)) && result.firstFault.empty())
                    result.firstFault = std::string(where) + "refused but the value became " + std::to_string(back);
                if (quiet.count() > printed + 1 && result.firstFault.empty())
                    result.firstFault = std::string(where) + "refused with more than one line";
                continue;
            }
            ++result.taken;
            model->recalculate();
            const double mass = model->mass();
            if ((!std::isfinite(mass) || !(mass > 0)) && result.firstFault.empty())
                result.firstFault = std::string(where) + "taken with mass " + std::to_string(mass);
            model->getValue(id, &v);
        }
    }
    return result;
}

}  // namespace cutwalk
