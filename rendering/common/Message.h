// The rendering plug-in's messages to the user: a modal box with an OK
// button when the viewer's GUI runs, otherwise a line in the log (tests,
// batch and headless runs).
#pragma once

#include <functional>
#include <string>

namespace rendering {

void ShowMessage(const std::string& text);

// Replaces how messages are shown (tests collect them); an empty function
// restores the default.
void SetMessagePresenter(std::function<void(const std::string& text)> presenter);

}  // namespace rendering
