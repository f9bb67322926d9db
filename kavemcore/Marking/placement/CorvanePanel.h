#pragma once
// A small panel that keeps one placement problem (a crystal figure, a
// stored diamond, an environment of 3D inclusions, the placement options
// and a base-plane normal) and runs it again on a click of its one button,
// filing the placed diamond as a new marking solution. Saved with the
// project (type 1120).
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "ui/toolkit/NamedPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

class BAG;
class BITMAP_CONTROL;
class DIAMOND_STORAGE;
class FIGURE_ENTRY;

enum : int { CORVANE_PANEL_TYPE = 1120 };

// Bytes of the settings section of the record.
inline constexpr int CORVANE_PANEL_SETTINGS_SIZE = 71;

// The problem the panel keeps; the objects are the panel's.
struct CorvanePanelSettings {
    int crystalIndex = 2;
    int diamondIndex = 1;
    int defect = 1;
    uint8_t quick = 1;
    uint8_t bound = 1;
    double precision = 0.001;
    int parameter = 1;
    int form1 = 2;
    int form2 = 0;
    int resize = 1;
    int appraise = 2;
    uint8_t scan = 0;
    int move2D = 0;
    DEVORU baseNormal{0, 0, 1};
};

class KAVEM_API CorvanePanel : public NAMED_PANEL {
public:
    // The defaults and the button, not placed; linked into PanelList.
    CorvanePanel();
    ~CorvanePanel() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // Reads the whole record first: on bad input the stream error is
    // thrown with the problem unchanged.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    // Takes the objects (null: none); old ones are deleted.
    void setModel(FIGURE_ENTRY* figure);
    void setStorage(DIAMOND_STORAGE* storage);
    // The 3D inclusions with their entry words; the panel owns them.
    void addEnvironment(OBJECT* inclusion, uint32_t word);

    FIGURE_ENTRY* modelObject() const { return model_.get(); }
    DIAMOND_STORAGE* storageObject() const { return storage_.get(); }
    BAG* environment() const { return environment_.get(); }

    CorvanePanelSettings settings;
    double baseOffset = 0.0;  // not saved
    BITMAP_CONTROL* button = nullptr;

private:
    struct Pending;
    void take(Pending& pending);

    std::unique_ptr<FIGURE_ENTRY> model_;
    std::unique_ptr<DIAMOND_STORAGE> storage_;
    std::unique_ptr<BAG> environment_;
    std::vector<std::unique_ptr<OBJECT>> inclusions_;
};

// The factory of project loading: the panel with its button, not placed,
// titled or shown.
KAVEM_API OBJECT* MakeCorvanePanel();
// Opens a panel at the stored centre (x, y) of panel id -1: 144 x 68 at
// (x - 72, y - 8), titled "Corvane", shown.
KAVEM_API CorvanePanel* OpenCorvanePanel();
// The click: builds the named inputs, runs a placement process and files
// the result. Answers 1 when a solution was filed.
KAVEM_API int RunCorvanePanel(CorvanePanel* panel);
// Registers type 1120 and adds "Corvane..." to the desktop's "Open" menu.
KAVEM_API void InstallCorvanePanelMenuItem();
