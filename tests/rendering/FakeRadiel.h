// An HDR library facade whose GPU probe answers what the test says and
// whose diamond renderers draw nothing (or are the test's own).
#pragma once

#include "radiel/IRadiel.h"

#include "NullDiamondRenderer.h"

#include <deque>
#include <vector>

// A test sets the public fields first, hands the object to the code that needs the library, then
// reads the counters. Apart from the probe and the diamond renderer, the calls give fixed answers.
class FakeRadiel : public IRadiel {
public:
    int32_t GetVersion() override { return 31; }
    int32_t CheckGPUSupport(int32_t arg) override
    {
        // Recorded in call order, so a test can check both how often and with what argument the
        // probe ran.
        probeArgs.push_back(arg);
        return probe;
    }
    int32_t CreateEnvironment(const char*, IHDRData*) override { return 0; }
    int32_t CreateObserverImage(const char*, IObserverImage**) override { return 2; }
    int32_t ShowGUIDialog(int32_t) override { return 1; }
    int32_t ShowGUIDialogEx(int32_t, int32_t) override { return 1; }
    int32_t CreateHDRExData(IHDRExData**, IHDRData*) override { return 2; }
    IDiamondHDRRenderer* CreateDiamondHDRRenderer() override
    {
        // Counted before the failure check, so refused attempts show up too. The refusal also wins
        // over a supplied renderer.
        ++creations;
        if (failCreate)
            return nullptr;
        if (supplied)
            return supplied;
        // The new renderer belongs to the deque and lives as long as this object.
        return &renderers.emplace_back();
    }
    IETASRenderer3* CreateETASRenderer() override { return nullptr; }
    IHDRDataSerializer* CreateHDRDataSerializer() override { return nullptr; }
    int32_t PreTranslateGUIMessage(void*) override { return 0; }
    int32_t ProcessGUIMessage(int32_t, int32_t) override { return 0; }
    int32_t QueryGUIText(char*, int32_t, int32_t) override { return 0; }
    IGUI2* GetGUI() override { return nullptr; }
    int32_t SetGUI(IGUI2*) override { return 2; }
    void SetGUIErrorBoxes(int32_t) override {}
    int32_t ImportFisheyePanorama(IHDRData*) override { return 2; }

    int32_t probe = 0;
    bool failCreate = false;
    int creations = 0;
    std::vector<int32_t> probeArgs;
    // Growing a vector would move earlier renderers and break pointers already handed out.
    std::deque<NullDiamondRenderer> renderers;  // stable addresses
    IDiamondHDRRenderer* supplied = nullptr;    // handed out instead when set
};
