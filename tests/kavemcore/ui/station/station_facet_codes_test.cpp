// The station's facet codes, asked of the scan panel's device.

#include "mainlib/Object.h"
#include "glue_vc/PtrArray.h"
#include "ui/station/StationFacetCodes.h"
#include "ui/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how StationFacetCodes finds the scan panel in the panel list, asks its device for the
// codes and appends them to the caller's array. ListedObject links itself into PanelList under a
// chosen type code and hands out a FakeDevice, which records the request and answers from its
// codes vector or with an error. Where a test has both, the device is declared first, so it
// outlives the object that points to it.
class FakeDevice : public STATION_DEVICE {
public:
    int request(int code, int type, void* record) override
    {
        ++calls;
        lastCode = code;
        lastType = type;
        auto* array = static_cast<MEASURED_ARRAY*>(record);
        lastArray = array->arrayId;
        // An error returns before elements and count are written, so the record keeps whatever the
        // caller put there.
        if (error)
            return error;
        // The record gets a pointer into the vector, not a copy, so codes must not change while
        // the caller reads it.
        array->elements = codes.data();
        array->count = static_cast<int32_t>(codes.size());
        return 0;
    }

    std::vector<int32_t> codes;
    int error = 0;
    int calls = 0, lastCode = 0, lastType = 0, lastArray = 0;
};

// An object standing in the panel list under a type code, answering the
// device query with the device it is given.
class ListedObject : public OBJECT {
public:
    ListedObject(int type, STATION_DEVICE* device) : type_(type), device_(device) { LinkObjects(&PanelList, this); }
    int getType() const override { return type_; }
    int query(int id, void** out) override
    {
        if (id != SCAN_PANEL_DEVICE_QUERY || !device_)
            return OBJECT::query(id, out);
        *out = device_;
        return 1;
    }

private:
    int type_;
    STATION_DEVICE* device_;
};

std::vector<intptr_t> Values(const PtrArray& array)
{
    std::vector<intptr_t> values;
    for (int i = 0; i < array.getCount(); ++i)
        values.push_back(array.at(i));
    return values;
}

}  // namespace

TEST(StationFacetCodes, FalseWithoutScanPanel)
{
    FakeDevice device;
    // It has a working device, so only the type code can be the reason it is passed over.
    ListedObject other(1097, &device);  // a panel of another type
    PtrArray codes;
    EXPECT_FALSE(StationFacetCodes(&codes));
    EXPECT_EQ(codes.getCount(), 0);
    EXPECT_EQ(device.calls, 0);
}

TEST(StationFacetCodes, FalseWhenThePanelHasNoDevice)
{
    ListedObject panel(SCAN_PANEL_TYPE, nullptr);
    PtrArray codes;
    EXPECT_FALSE(StationFacetCodes(&codes));
    EXPECT_EQ(codes.getCount(), 0);
}

TEST(StationFacetCodes, AppendsTheLowSixteenBitsOfEachCode)
{
    FakeDevice device;
    device.codes = {0x0106, 0x0002, 0x7FFF0305};
    ListedObject panel(SCAN_PANEL_TYPE, &device);
    PtrArray codes;
    codes.add(reinterpret_cast<void*>(intptr_t(99)));  // kept: codes are appended
    EXPECT_TRUE(StationFacetCodes(&codes));
    EXPECT_EQ(device.lastCode, MEASURED_ARRAY_REQUEST);
    EXPECT_EQ(device.lastType, MEASURED_ARRAY_TYPE);
    EXPECT_EQ(device.lastArray, FACET_CODES_ARRAY);
    // 0x7FFF0305 loses its upper half and arrives as 0x0305.
    EXPECT_EQ(Values(codes), (std::vector<intptr_t>{99, 0x0106, 0x0002, 0x0305}));
}

TEST(StationFacetCodes, DeviceErrorAnswersTrueWithNothingAppended)
{
    FakeDevice device;
    device.codes = {1, 2};
    device.error = 5;
    ListedObject panel(SCAN_PANEL_TYPE, &device);
    PtrArray codes;
    // True says that a panel with a device was found, not that codes came back.
    EXPECT_TRUE(StationFacetCodes(&codes));
    EXPECT_EQ(device.calls, 1);
    EXPECT_EQ(codes.getCount(), 0);
}
