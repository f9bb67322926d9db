#pragma once
// The marking-out panel (type 1097): the station's planning panel for one
// rough stone. It keeps the solutions (MARKINGs) found for the stone in
// its solution list, the step objects of a run in its value fields and the
// environment bag, and is stored as record "MP05" after the panel's
// "OP01". A project has at most one; GetMarkingPanel finds it.
//
// Main thread only.

#include "KavemApi.h"
#include "Marking/Marking.h"
#include "ui/ListControl.h"
#include "ui/Panel.h"

#include <cstdint>
#include <string>
#include <vector>

class INCLUSION_3D;
class MarkingOutPanel;
class MARKING_MODEL;
class PROCESS_VALUES;

enum : int {
    MARKING_PANEL_TYPE = 1097,
    MARKING_ENVIRONMENT_TYPE = 0x1A01,
};

// The owner of a panel's solutions (the engine API's model): told of every
// marking that enters or leaves the solution list, and detached when the
// panel goes.
class KAVEM_API MARKING_PANEL_LISTENER {
public:
    virtual void solutionAdded(MARKING* marking) = 0;
    virtual void solutionRemoved(MARKING* marking) = 0;
    virtual void detach() = 0;

protected:
    ~MARKING_PANEL_LISTENER() = default;
};

// The solution list's model: one LIST_NODE per MARKING, in list order.
class KAVEM_API MARKING_SOLUTION_LIST : public LIST_MODEL {
public:
    MARKING_PANEL_LISTENER* listener = nullptr;
};

// The environment: objects an optimisation must respect, each with a
// flags word. Entries follow their objects: a deleted object drops out.
class KAVEM_API MARKING_ENVIRONMENT : public OBJECT {
public:
    MARKING_ENVIRONMENT();
    ~MARKING_ENVIRONMENT() override;
    int getType() const override;
    const char* getTypeName() const override;

    // Adds the object or changes its flags; null is ignored.
    void add(OBJECT* object, uint32_t flags);
    void remove(OBJECT* object);
    int count();
    // Null out of range.
    OBJECT* objectAt(int index, uint32_t* flags = nullptr);

private:
    struct ENTRY {
        OBJECT_REF* ref;
        uint32_t flags;
    };
    void prune();
    std::vector<ENTRY> entries_;
};

class KAVEM_API MarkingOutPanel : public PANEL {
public:
    // The object fields of the process page, in record order.
    static constexpr int kObjectFieldCount = 9;
    static const char* const kObjectFieldNames[kObjectFieldCount];

    MarkingOutPanel();
    // Tells the listener (detach), then deletes every solution.
    ~MarkingOutPanel() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // "OP01" then "MP05" (older versions read with fewer fields). Bad
    // input throws the stream error and leaves solutions, fields and
    // environment as they were. The solutions read join the list when the
    // panel awakes.
    void read(STREAM& stream) override;
    // Takes the solutions read; a marking that another panel holds is
    // taken as a copy.
    void awake() override;
    void write(STREAM& stream) override;

    // Appends the marking (null or not a MARKING: ignored, as is one that is
    // already listed) and links it to the panel (a project save follows the
    // link), then tells the listener.
    void addSolution(OBJECT* marking);
    // Takes the marking off the list and the panel's links (not deleted:
    // the caller's from then on) and tells the listener. 0 when it was not
    // listed.
    int removeSolution(MARKING* marking);
    // True when the marking is on the solution list.
    bool holds(const OBJECT* marking) const;
    // Appends the solutions in list order to out.
    void getSolutions(std::vector<MARKING*>& out, int flags = 0) const;
    int solutionCount() const { return solutions.count(); }

    // The object of a value field ("simpleObject", "modelObject",
    // "model3Object" and the process page's object fields); null when
    // empty or for an unknown name.
    OBJECT* getFieldObject(const char* name);
    // 0 when set, 1 for an unknown name.
    int setFieldObject(const char* name, OBJECT* object);

    // The environment bag, made (and held by "environObject") when missing.
    MARKING_ENVIRONMENT* getEnvironObject();
    // Adds the object to the environment with flags | 4; a 3D inclusion
    // takes the colour of the flags' low two bits (SetInclusionColorCode).
    // With refresh, the environment is refreshed. Null only refreshes.
    void addToEnvironment(OBJECT* object, uint32_t flags, bool refresh);
    // Drops the entries of deleted objects.
    void refreshEnvironmentList();

    // The marking the panel shows: a copy of the one shown last, else the
    // first solution; null when it has neither. Not stored.
    MARKING* currentMarking() const;
    // Shows a copy of the marking (null: none) under the label.
    void showMarking(const MARKING* marking, const char* label);
    const std::string& shownLabel() const { return shownLabel_; }
    // The marking model of the panel's diamond selection page (made on
    // first use, deleted with the panel).
    MARKING_MODEL* markingModel();
    // The process values of the panel's process (made with the defaults
    // on first use, released with the panel).
    PROCESS_VALUES* processValues();

    // The owner's listener, or null. model and solutions.listener hold
    // the same pointer.
    void setListener(MARKING_PANEL_LISTENER* listener);
    MARKING_PANEL_LISTENER* model = nullptr;
    MARKING_SOLUTION_LIST solutions;

    uint32_t programFlags = 1;  // bit 0 always set; bits 1-9 rows and "useHandlePrice"
    int32_t page = 1;
    int32_t panelWidth = 256;
    int32_t panelHeight = 316;

private:
    struct FIELD {
        const char* name;
        OBJECT_REF ref{};
        std::string text;
    };
    FIELD* field(const char* name);

    FIELD fields_[kObjectFieldCount + 1];
    std::vector<OBJECT*> pendingSolutions_;  // read, not yet taken
    MARKING_ENVIRONMENT* environment_ = nullptr;
    MARKING* shown_ = nullptr;
    std::string shownLabel_;
    MARKING_MODEL* markingModel_ = nullptr;
    PROCESS_VALUES* processValues_ = nullptr;
};

// The colour of a 3D inclusion from the low two bits of code, as blue,
// green, red and a spare byte: 0 yellow 00 FF FF 00, 1 red 00 00 FF 00,
// 2 green 00 FF 00 00, 3 a random colour. Null is ignored.
KAVEM_API void SetInclusionColorCode(INCLUSION_3D* inclusion, uint32_t code);

KAVEM_API int IsMarkingPanel(const OBJECT* object);
// A panel titled "Marking-out", 256 x 316, not linked to the panel list.
KAVEM_API MarkingOutPanel* NewMarkingOutPanel();
// The first marking panel linked to PanelList, or null.
KAVEM_API MarkingOutPanel* GetMarkingPanel();

// The console command SaveBestTSM path: saves the model of the first diamond
// of the marking panel's dearest solution (the heavier one of two priced
// alike) to the path.
KAVEM_API int SaveBestTSMCommand(int argc, char** argv);
// A copy of the marking (MARKING::clone), given the flags, becomes a
// solution of the marking panel: 1. The marking stays the caller's.
// Without a panel or a marking nothing is added: 0. A number offset other
// than 0 becomes the solution's number. Main thread.
KAVEM_API int AddSolutionToMarkingPanel(MARKING* marking, uint32_t flags, int numberOffset);
// A new marking holding a copy of the stored diamond, named after its
// contents and given the flags, becomes a solution of the marking panel:
// 1. Without a panel (or a diamond) nothing is added: 0. The number
// offset applies to the numbering of solutions.
KAVEM_API int AddFigureAsSolution(DIAMOND_STORAGE* diamond, uint32_t flags, int numberOffset);
// Registers type 1097 ("Marking Panel", parent type 2).
KAVEM_API void RegisterMarkingPanelType();
// Points the areas beneath at the marking panel: its shown marking, new
// one-diamond markings and the cuts of its first and second diamond for
// the grade class spins. Start-up calls it once.
KAVEM_API void InstallMarkingPanelHooks();
