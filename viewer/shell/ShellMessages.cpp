/*
 * Keeps the shell's texts in a switch keyed by string number and brings them to the user by two
 * routes. PostWarningBox hands just the number to the main window's message, so no text is looked
 * up here, while ShowInternalError builds its whole text first and passes it to VitrelMessageBox.
 * FormatResourceString is the step between, putting one value into a looked-up text.
 */
#include "viewer/shell/ShellMessages.h"

#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/HostMessages.h"


std::string LoadResourceString(int id)
{
    switch (id) {
    case STRING_LAYOUT_OPEN_FAILED:
        return "Error in open file:<%s>.\nSee E0001 in documentation.";
    case STRING_LAYOUT_CORRUPTED:
        return "File corrupted or unknown file format in file:<%s>.\nSee E0002 in documentation.";
    case STRING_LAYOUT_CREATE_FAILED:
        return "Could not create file <%s>for writing workspace.\nSee E0003 in documentation.";
    case STRING_LAYOUT_EXTENSION:
        return ".vtw";
    case STRING_LAYOUT_FILTER:
        return "Vitrel workspace files (*.vtw)|*.vtw||";
    case STRING_TREE_SCAN:
        return "Scan";
    case STRING_TREE_SOLUTIONS:
        return "Solutions";
    case STRING_TREE_INCLUSIONS:
        return "Inclusions";
    case STRING_TREE_OPERATIONS:
        return "Properties...\nColor...\nRename\nRollback (undo all changes)\nCommit (save all changes)\nDelete\n"
               "Export to tsm...\nImport from tsm...\nFit to rough (Run Pomarel)\nBound Vorn (Fixed Cut)\n"
               "Bound Vorn (Vary Param)";
    case STRING_INTERNAL_ERROR:
        return "The software encountered an internal error.\nError code is %s\nPlease report this error to software vendor.";
    default:
        return {};
    }
}

bool PostWarningBox(int stringId)
{
    return PostMainWindowMessage(WM_SHOW_MESSAGE_BOX, MB_ICONEXCLAMATION, stringId);
}

std::string FormatResourceString(int id, const std::string& value)
{
    std::string text = LoadResourceString(id);
    const size_t at = text.find("%s");
    // The first "%s" alone is replaced, and value goes in as plain text, so a percent sign inside
    // it has no effect. A text without the placeholder comes back unchanged and value is dropped.
    if (at != std::string::npos)
        text = text.substr(0, at) + value + text.substr(at + 2);
    return text;
}

int ShowInternalError(const std::string& codeText)
{
    VitrelMessageBox(FormatResourceString(STRING_INTERNAL_ERROR, codeText), MB_ICONERROR);
    return 0;
}
