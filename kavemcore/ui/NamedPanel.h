#pragma once
// NAMED_PANEL: the edit panel whose controls and value fields are kept
// under names, so that the panels built from names find them again. The
// panel owns what is registered: its destructor deletes every registered
// control and field (the fields leave the focus ring as they go).
//
// Main thread only.

#include "KavemApi.h"
#include "ui/Edit.h"

#include <map>
#include <string>

class Control;

class KAVEM_API NAMED_PANEL : public EDIT_PANEL {
public:
    // The EDIT_PANEL() part, no names; the derived panel places itself
    // with setRect.
    NAMED_PANEL();
    ~NAMED_PANEL() override;

    // Registers the control (or field) under the name, replacing the one
    // registered there before (which is not deleted). A null name or
    // object is ignored.
    void addControl(Control* control, const char* name);
    void addValueField(EDIT* field, const char* name);
    // Null for a null or unknown name.
    Control* findControl(const char* name) const;
    EDIT* findValueField(const char* name) const;
    // Takes the name out of its table: the object (no longer owned by the
    // panel), or null when the name was not there.
    Control* removeControl(const char* name);
    EDIT* removeValueField(const char* name);

private:
    std::map<std::string, Control*> controls_;
    std::map<std::string, EDIT*> values_;
};
