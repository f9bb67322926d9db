// A fixture base for rendering views over faked host faces: the shared
// document (without the HDR library), the host's automation with all three
// faces, a host diamond (a cube), and the plug-in's messages collected.
// Derived fixtures destroy their views first, then call TearDownHost, which
// checks that every face reference was given back.
#pragma once

#include "RegionFakes.h"

#include "rendering/common/Message.h"
#include "rendering/inclusions/RegionManager.h"
#include "rendering/view/RenderingDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace region_fakes {

class HostFacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rendering::SetMessagePresenter([this](const std::string& text) { messages.push_back(text); });
        doc = new rendering::CRenderingDoc(nullptr);
        doc->AddRef();
        diamond.model.reset(MakeBox(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
        automation.photos = &photos;
        automation.inclusions = &inclusionAutomation;
        automation.solutions = &solutions;
    }
    void TearDownHost()
    {
        rendering::CInclusionTextureRegionManager& manager = rendering::GetInclusionTextureRegionManager();
        manager.OnHostEvent(1);
        manager.SetAutomation(nullptr);
        doc->Release();
        rendering::SetMessagePresenter({});
        EXPECT_EQ(automation.refs, 0);
        EXPECT_EQ(solutions.refs, 0);
        EXPECT_EQ(photos.refs, 0);
        EXPECT_EQ(inclusionAutomation.refs, 0);
        EXPECT_EQ(diamond.refs, 0);
    }

    std::vector<std::string> messages;
    rendering::CRenderingDoc* doc = nullptr;
    FakePhotoCollection photos;
    FakeInclusionAutomation inclusionAutomation;
    FakeSolutions solutions;
    FakeAutomation automation;
    FakeDiamond diamond;
};

}  // namespace region_fakes
