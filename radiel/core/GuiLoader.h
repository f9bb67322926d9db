// The GUI companion library ("Radielgui.dll", here Radielgui.so beside the
// program): loaded on first use, its version checked, initialised once and
// shut down when the library goes away. Without it the library's own GUI
// object answers.
#pragma once

#include "radiel/core/Gui.h"
#include "radiel/qvl/Runtime.h"

#include <cstdint>
#include <memory>

namespace radiel {

// A message box of the library: the current GUI's ShowError with the
// format "%s\n%s" (caption, text) when the host set a GUI of its own, a
// line on standard error otherwise (the library has no windows).
void ShowMessageBox(const char* caption, const char* text);

// The GUI the library talks through now: the facade's (the companion's
// once it is in use), the library's own when there is no facade.
IGUI2* CurrentGUI();

class RadielguiLoader {
public:
    RadielguiLoader() = default;
    // Shuts the companion down when it was usable, then lets it go.
    ~RadielguiLoader();
    RadielguiLoader(const RadielguiLoader&) = delete;
    RadielguiLoader& operator=(const RadielguiLoader&) = delete;

    // The process-wide loader.
    static RadielguiLoader& Instance();

    // True once an attempt was made, whatever it gave; false on the failed
    // first attempt.
    bool Load();

    // The entries; the failure answers are 1 for the dialogs and SetGUI, 0
    // (null) for the others.
    int32_t ShowDialog(int32_t which);
    int32_t ShowDialogEx(int32_t which, int32_t option);
    IGUI2* GetGUI();
    int32_t SetGUI(IGUI2* gui);
    int32_t PreTranslateMessage(void* message);
    int32_t ProcessMessage(int32_t a, int32_t b);
    void ShutDown();

    bool IsUsable() const { return usable_; }
    void SetShowErrors(bool show) { showErrors_ = show; }

private:
    // Loads (with the box on the first failure), initialises once and
    // looks the entry up; null when any step fails.
    void* entry(const char* name);

    std::unique_ptr<qvl::DLL> library_;
    bool usable_ = false;
    bool initialised_ = false;
    bool showErrors_ = true;
};

}  // namespace radiel
