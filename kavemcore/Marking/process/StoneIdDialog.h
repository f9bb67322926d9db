#pragma once
// The stone ID dialog that opens a run when stone numbering is on: the
// operator confirms or types the ID of the stone and its scale weight. IDs
// are a format (the station's registry key + "\StoneID", value "Format")
// applied to a stone number and a scan number kept there too ("NextID",
// "NextScan"): OK stores the stone and the next scan, "Next" starts a new
// stone at scan 1. On OK the ID and the weight become the engine's current
// stone ID and scale weight and the continuation runs with its data; on
// Cancel or close the run request (the data) is refused.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

class BUTTON;
class EDIT;
class NUMBER_EDIT;
class Registry;

typedef void (*STONE_ID_CONTINUATION)(void* data);

enum : int {
    STONE_ID_DIALOG_WIDTH = 384,
    STONE_ID_DIALOG_HEIGHT = 156,
    STONE_ID_FORMAT_MAX = 200,
};

class KAVEM_API STONE_ID_DIALOG : public NAMED_PANEL {
public:
    // data is a run request (an OBJECT_REF), the dialog's until OK.
    STONE_ID_DIALOG(STONE_ID_CONTINUATION continuation, void* data);
    // The completion pair (when set), a refusal of the request still held,
    // then the registry given back.
    ~STONE_ID_DIALOG() override;

    // Tab between the two fields; Enter commits the field, then clicks OK
    // when it is enabled.
    void onKey(int key) override;

    void focusStoneId();
    // The OK-button rule: an ID that is not all blanks, and a positive
    // weight when one is required.
    void updateOk();
    // Recomputes the ID from the format, the stone and scan number.
    void showId(int stone, int scan);

    // The controls' callbacks.
    static void OnStoneIdEdited(void* dialog);
    static int OnNextStone(void* dialog);
    static void OnWeightChanged(void* dialog);
    static int OnStoneIdOk(void* dialog);
    static int OnStoneIdCancel(void* dialog);

    enum : unsigned {
        WEIGHT_REQUIRED = 1,
        WEIGHT_POSITIVE = 2,
        ID_GENERATED = 8,
    };

    STONE_ID_CONTINUATION continuation;
    void* data;  // taken by OK
    // Called on destruction: onOk when accepted, else onCancel (zero
    // unless a creator sets them).
    STONE_ID_CONTINUATION onOk = nullptr;
    STONE_ID_CONTINUATION onCancel = nullptr;
    void* completionData = nullptr;
    int stone = 1;
    int scan = 1;
    Registry* registry = nullptr;
    char format[STONE_ID_FORMAT_MAX + 1] = {};
    char idText[STONE_ID_FORMAT_MAX] = {};
    unsigned flags = 0;
    bool accepted = false;
    EDIT* idField = nullptr;
    NUMBER_EDIT* weightField = nullptr;
    BUTTON* okButton = nullptr;
};

// A format with literal characters, "%%" and at most two integer
// conversions (flags and width allowed).
KAVEM_API bool IsStoneIdFormat(const char* format);
// Builds and shows the dialog; answers it.
KAVEM_API STONE_ID_DIALOG* OpenStoneIdDialog(STONE_ID_CONTINUATION continuation, void* data);
