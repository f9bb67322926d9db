/*
 * Checks a table of fixed capacity whose slots hold an int, a double or an owned array, and which
 * is itself a REPORT_DATA that can wrap another one. Numbers and arrays are stored in and read
 * from the table's own slots, while text getters, model polyhedron, drawing and orientation calls
 * go on to the wrapped object. The first three tests use a table with nothing behind it. The last
 * one puts a recording object there and compares its call log, which shows both what is passed on
 * and what is not.
 */
#include "document/ReportValueTable.h"

#include "devoru/Devoru.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

namespace report_value_table_test {

// Records which operations reach it and answers each getter true.
class RecordingData final : public REPORT_DATA {
public:
    std::vector<std::string> calls;
    // A recognisable non-null address that is only compared and passed around. Nothing here may
    // dereference or delete it.
    POLYHEDRON* polyhedron = reinterpret_cast<POLYHEDRON*>(0x1000);

    // The name is both the log entry and the text handed back, so a test can tell which getter
    // answered. The names are string literals, so the pointer stays valid.
    bool text(const char* name, const char*& out)
    {
        calls.push_back(name);
        out = name;
        return true;
    }
    bool GetWatermarkText(const char*& t) override { return text("watermark", t); }
    void SetWatermarkText(const char*) override { calls.push_back("set watermark"); }
    bool GetModelName(const char*& t) override { return text("model", t); }
    void SetModelName(const char*) override { calls.push_back("set model"); }
    bool GetExpertName(const char*& t) override { return text("expert", t); }
    void SetExpertName(const char*) override { calls.push_back("set expert"); }
    bool GetReportDate(const char*& t) override { return text("date", t); }
    void SetReportDate(const char*) override { calls.push_back("set date"); }
    bool GetRealWeight(const char*& t) override { return text("weight", t); }
    void SetRealWeight(const char*) override { calls.push_back("set weight"); }
    bool GetStoneID(const char*& t) override { return text("stone", t); }
    void SetStoneID(const char*) override { calls.push_back("set stone"); }
    // The comma operator logs the call and then yields true; the output arguments are left as they
    // were.
    bool getIntArray(int, const int*&, int&) override { return calls.push_back("int array"), true; }
    bool getRealArray(int, const double*&, int&) override { return calls.push_back("real array"), true; }
    bool getInt(int, int&) override { return calls.push_back("int"), true; }
    bool getReal(int, double&) override { return calls.push_back("real"), true; }
    void setIntArray(int, const int*, int) override { calls.push_back("set int array"); }
    void setRealArray(int, const double*, int) override { calls.push_back("set real array"); }
    void setInt(int, int) override { calls.push_back("set int"); }
    int setReal(int, double) override { return calls.push_back("set real"), 1; }
    POLYHEDRON* CreateModelPolyhedron() override { return calls.push_back("create"), polyhedron; }
    void DestroyModelPolyhedron(POLYHEDRON* p) override
    {
        // Compares addresses, so the log shows whether the pointer came through unchanged.
        calls.push_back(p == polyhedron ? "destroy same" : "destroy other");
    }
    void DrawDiamondRefract(REPORT_PICTURE*, double x, double, double, double sy, POLYHEDRON*, const BASIS&) override
    {
        // Logs the first and the last of the double arguments, so a shifted or swapped argument
        // list would change the entry.
        calls.push_back("draw " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(sy)));
    }
    bool CalcInitialOrientationBasis(BASIS&) override { return calls.push_back("orientation"), true; }
    POLYHEDRON* buildPolyhedronFromValues() override { return calls.push_back("build"), polyhedron; }
};

TEST(ReportValueTable, NumbersConvertBetweenIntAndDouble)
{
    // A table from NewReportValueTable is given back through ReleaseReportValueTable, which also
    // accepts null.
    REPORT_VALUE_TABLE* table = NewReportValueTable(40, nullptr);
    table->setReal(3, 2.9);
    table->setInt(35, 3);
    // The negative value tells truncation from rounding down: -2.9 must read as -2, not -3.
    table->setReal(4, -2.9);
    int i = 0;
    double d = 0;
    ASSERT_TRUE(table->getInt(3, i));
    EXPECT_EQ(i, 2);
    ASSERT_TRUE(table->getInt(4, i));
    EXPECT_EQ(i, -2);
    ASSERT_TRUE(table->getReal(35, d));
    EXPECT_EQ(d, 3.0);
    // Reading slot 3 as an int converted only the result; the stored 2.9 is still exact.
    ASSERT_TRUE(table->getReal(3, d));
    EXPECT_EQ(d, 2.9);
    ReleaseReportValueTable(table);
    ReleaseReportValueTable(nullptr);
}

TEST(ReportValueTable, ArraysAreOwnedCopiesFreedWhenOverwritten)
{
    auto table = std::make_unique<REPORT_VALUE_TABLE>(20, nullptr);
    std::vector<double> values = {1.5, 2.5, 3.5, 4.5, 5.5};
    table->setRealArray(7, values.data(), 5);
    // Changes the source after storing; the 1.5 expected below shows that the table holds its own
    // copy.
    values[0] = 99;
    const double* data = nullptr;
    int count = 0;
    ASSERT_TRUE(table->getRealArray(7, data, count));
    ASSERT_EQ(count, 5);
    EXPECT_EQ(std::vector<double>(data, data + count), (std::vector<double>{1.5, 2.5, 3.5, 4.5, 5.5}));
    const int ints[3] = {4, 5, 6};
    table->setIntArray(8, ints, 3);
    const int* intData = nullptr;
    ASSERT_TRUE(table->getIntArray(8, intData, count));
    EXPECT_EQ(std::vector<int>(intData, intData + count), (std::vector<int>{4, 5, 6}));
    // Over an owned array (the leak checker sees the frees): an int, a
    // double, another array.
    table->setInt(7, 1);
    table->setReal(8, 1.0);
    table->setIntArray(9, ints, 3);
    table->setIntArray(9, ints, 2);
    // An empty array still counts as stored: reading it succeeds with count 0, unlike a slot that
    // was never set.
    table->setRealArray(10, values.data(), 0);
    // Fetched again, since the earlier pointers led into arrays that have been overwritten in the
    // meantime.
    ASSERT_TRUE(table->getRealArray(10, data, count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(table->getRealArray(7, data, count));
    EXPECT_FALSE(table->getIntArray(8, intData, count));
    ASSERT_TRUE(table->getIntArray(9, intData, count));
    EXPECT_EQ(count, 2);
}

TEST(ReportValueTable, OutsideTheCapacityOrOfAnotherKindAnswersFalse)
{
    REPORT_VALUE_TABLE table(10, nullptr);
    const int ints[2] = {1, 2};
    // Capacity 10 allows the indices 0 to 9, so 10 and -1 are just outside at either end. Such
    // writes are dropped without any effect.
    table.setInt(10, 5);
    table.setInt(-1, 5);
    table.setIntArray(-1, ints, 2);
    // The index is valid but the count is negative; the slot stays unset, as the read of 2 below
    // confirms.
    table.setIntArray(2, ints, -1);
    table.setRealArray(12, nullptr, 0);
    EXPECT_EQ(table.setReal(10, 1.0), 0);
    int i = 0;
    double d = 0;
    const int* ip = nullptr;
    const double* dp = nullptr;
    int count = 0;
    EXPECT_FALSE(table.getInt(10, i));
    EXPECT_FALSE(table.getInt(-1, i));
    EXPECT_FALSE(table.getIntArray(2, ip, count));
    EXPECT_FALSE(table.getInt(5, i));  // never set
    // Only single numbers convert into each other. An int array cannot be read as an int, a double
    // or an array of doubles, and a double cannot be read as an array.
    table.setIntArray(1, ints, 2);
    table.setReal(2, 1.0);
    EXPECT_FALSE(table.getInt(1, i));
    EXPECT_FALSE(table.getReal(1, d));
    EXPECT_FALSE(table.getRealArray(1, dp, count));
    EXPECT_FALSE(table.getIntArray(2, ip, count));
    // The last valid index; 1 reports a stored value, where 0 above reported a refused one.
    EXPECT_EQ(table.setReal(9, 1.0), 1);
}

TEST(ReportValueTable, PassedOnOperationsReachTheWrappedObject)
{
    // Declared before the table that points to it, so it is destroyed after the table.
    RecordingData wrapped;
    REPORT_VALUE_TABLE table(4, &wrapped);
    const char* text = nullptr;
    REPORT_DATA& data = table;
    EXPECT_TRUE(data.GetWatermarkText(text));
    EXPECT_TRUE(data.GetModelName(text));
    // The previous call left "watermark" in text, so this proves that the pointer was replaced by
    // the wrapped object's answer.
    EXPECT_STREQ(text, "model");
    EXPECT_TRUE(data.GetExpertName(text));
    EXPECT_TRUE(data.GetReportDate(text));
    EXPECT_TRUE(data.GetRealWeight(text));
    EXPECT_TRUE(data.GetStoneID(text));
    // The text setters are not passed on: none of these six calls appears in the expected log.
    data.SetWatermarkText("x");
    data.SetModelName("x");
    data.SetExpertName("x");
    data.SetReportDate("x");
    data.SetRealWeight("x");
    data.SetStoneID("x");
    EXPECT_EQ(data.CreateModelPolyhedron(), wrapped.polyhedron);
    data.DestroyModelPolyhedron(wrapped.polyhedron);
    BASIS basis;
    data.DrawDiamondRefract(nullptr, 7, 0, 0, 9, nullptr, basis);
    EXPECT_TRUE(data.CalcInitialOrientationBasis(basis));
    // The wrapped object would log "build" and return its non-null marker. Null here, with no such
    // entry, shows that the table answers this call itself.
    EXPECT_EQ(data.buildPolyhedronFromValues(), nullptr);
    int i = 0;
    // Stored in the table's own slot, so neither the write nor the read reaches the log.
    data.setInt(1, 3);
    EXPECT_TRUE(data.getInt(1, i));
    const std::vector<std::string> expected = {"watermark", "model",  "expert",       "date",
                                               "weight",    "stone",  "create",       "destroy same",
                                               "draw 7 9",  "orientation"};
    // Comparing the whole list checks the order and also that there are no extra calls.
    EXPECT_EQ(wrapped.calls, expected);

    // With nothing to pass a call on to, the table answers false or null.
    REPORT_VALUE_TABLE alone(4, nullptr);
    EXPECT_FALSE(alone.GetModelName(text));
    EXPECT_EQ(alone.CreateModelPolyhedron(), nullptr);
}

}  // namespace report_value_table_test
