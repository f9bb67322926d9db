// Marking requests: the base request's answers, the held marking, the
// model request's step objects and the hooks installed at start-up.

#include "FigurePanelsSupport.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingRequests.h"
#include "Marking/solution/Marking.h"
#include "Photo/MarkingHooks.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "ui/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace marking_requests_test {

// Tests of the requests that ask for a marking, from the plain request up to the one that offers
// the marking panel's model. A plain request runs as unfilled, gives fixed defaults and keeps its
// own copy of a marking handed to it. The installed hooks are then called directly, with no panel
// open. The fixture at the end registers the panel type, and its test fills the panel's object
// fields one at a time to show which one a new model request picks. The runner, the picker and the
// panel list outlive a test, so what a test puts there it also takes away.
class Named : public OBJECT {
public:
    explicit Named(const char* name) : name_(name) {}
    const char* getName() const override { return name_.c_str(); }

private:
    std::string name_;
};

TEST(MarkingRequest, IsNeverFilledAndAnswersItsDefaults) {
    MARKING_REQUEST request;
    EXPECT_EQ(2, RunMarkingRequest(&request));
    EXPECT_EQ(nullptr, request.heldMarking());
    EXPECT_EQ(0, request.first());
    EXPECT_EQ(0, request.second());
    EXPECT_EQ(&request, request.owner());
    EXPECT_EQ(nullptr, request.model());
    for (int flag : {request.flag1(), request.flag2(), request.flag3(), request.flag4(), request.flag5(),
                     request.flag6(), request.flag7(), request.flag8()})
        EXPECT_EQ(0, flag);
    const PLANE* plane = request.plane();
    EXPECT_EQ(plane, MARKING_REQUEST().plane()) << "one plane for every request";
    EXPECT_EQ(0, plane->normal.x);
    EXPECT_EQ(0, plane->normal.y);
    EXPECT_EQ(1, plane->normal.z);
    EXPECT_EQ(0, plane->d);
}

TEST(MarkingRequest, SetMarkingTwiceHoldsOneCopyOfTheSecond) {
    MARKING first, second;
    first.setNumber(1);
    second.setNumber(2);
    auto request = std::make_unique<MARKING_REQUEST>();
    MARKING_RECEIVER* receiver = request.get();
    // Both markings live on the stack, and the request deletes what it holds, so it must hold a
    // copy. The checks below tell the copy from the original by address and the second marking
    // from the first by its number, 2 against 1.
    receiver->setMarking(&first);
    receiver->setMarking(&second);
    receiver->setFirst(7);
    receiver->setSecond(-3);
    ASSERT_NE(nullptr, request->heldMarking());
    EXPECT_NE(&second, request->heldMarking());
    EXPECT_EQ(2, request->heldMarking()->getNumber());
    EXPECT_EQ(7, request->first());
    EXPECT_EQ(-3, request->second());
    receiver->notify(1);
    receiver->notifyPair(1, 2);
    request.reset();  // frees the copy (the sanitizer build checks it)
}

TEST(MarkingRequest, HooksAnswerAsNoChooserAndNoExtension) {
    InstallMarkingRequestHooks();
    MARKING_REQUEST request;
    EXPECT_EQ(2, RunMarkingRequestHook(&request));
    const MENU_EXTENSION_HOOKS& menu = MenuExtensionHooks();
    int dummy = 0;
    void* handle = menu.begin(&dummy);
    EXPECT_EQ(nullptr, handle);
    EXPECT_EQ(nullptr, menu.group(handle, 0, 5));
    EXPECT_EQ(0, menu.offer(handle, &request));
    EXPECT_FALSE(menu.end(handle, &dummy));
    menu.notify(handle);
    menu.flush();
    EXPECT_EQ(0, menu.open(1, 2));
    // The picked request belongs to the caller, so the unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<MARKING_REQUEST> picked(PickStationObject());
    ASSERT_NE(nullptr, picked);
    EXPECT_EQ(1, picked->flag1());
    EXPECT_EQ(nullptr, picked->model()) << "no marking panel";
    // The runner and the picker are set for the whole process, and null takes them out again
    // before other tests run.
    SetMarkingRequestRunner(nullptr);
    SetStationObjectPicker(nullptr);
}

class ModelRequest : public figure_panels::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        RegisterMarkingPanelType();
    }
};

TEST_F(ModelRequest, TakesModel3ThenModel2ThenModel1) {
    EXPECT_EQ(nullptr, MARKING_MODEL_REQUEST().model());
    MarkingOutPanel* panel = CreateMarkingPanel();
    LinkObjects(&PanelList, panel);
    Named simple("simple"), model("model"), model3("model3");
    EXPECT_EQ(nullptr, MARKING_MODEL_REQUEST().model());
    // The fields are filled from the lowest rank to the highest, so each new object must displace
    // the one before it. Every check builds a new request, which reads the panel as it stands at
    // that moment.
    panel->setFieldObject("simpleObject", &simple);
    EXPECT_EQ(&simple, MARKING_MODEL_REQUEST().model());
    panel->setFieldObject("modelObject", &model);
    EXPECT_EQ(&model, MARKING_MODEL_REQUEST().model());
    panel->setFieldObject("model3Object", &model3);
    EXPECT_EQ(&model3, MARKING_MODEL_REQUEST().model());
    EXPECT_EQ(1, MARKING_MODEL_REQUEST().flag1());
    // The named objects are on the stack, so the fields are emptied while those objects still live
    // and before the panel is destroyed.
    for (const char* name : {"simpleObject", "modelObject", "model3Object"}) panel->setFieldObject(name, nullptr);
    PANEL::destroy(panel);
}

}  // namespace marking_requests_test
