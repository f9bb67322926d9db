#pragma once
// A grading object that answers nothing: tests derive from it and answer
// only the queries they need.

#include "document/GradingObject.h"

namespace vt_test {

class GradingStub : public GradingObject {
public:
    int valueText(const char*&, int, DIAMOND_PRICE*) override { return 0; }
    int query(int&, int, DIAMOND_PRICE*) override { return 0; }
    int queryExtra(void*, int, DIAMOND_PRICE*) override { return 0; }
    int assign(int, int, DIAMOND_PRICE*) override { return 0; }
    int info(int&, int, DIAMOND_PRICE*) override { return 0; }
    int text(const char*&, int, double, int) override { return 0; }
    double qualityValue(int) override { return 0; }
    int id() override { return 0; }
    const char* title() override { return "Stub"; }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return nullptr; }
    void* reservedA() override { return nullptr; }
    int reservedB() override { return 0; }
    QUALITY_BOUNDS_TABLE* entryFor(DIAMOND_PRICE*) override { return nullptr; }
};

}  // namespace vt_test
