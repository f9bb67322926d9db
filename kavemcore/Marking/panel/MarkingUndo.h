#pragma once
// The marking panel's current marking as an undoable step, and the
// marking side of the manual-tools worker (Device/ManualTools.h): the busy
// mark on "StopTmpContext" and the hand-over of a computed marking.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <memory>
#include <string>

class LINE_LABEL_SINK;
class MARKING;
class MarkingOutPanel;
class PtrArray;

// The panel's marking before a change: undoing it brings the marking back
// and keeps the one it replaced as the redo step, and back.
struct KAVEM_API MARKING_UNDO_ENTRY {
    MARKING_UNDO_ENTRY(MarkingOutPanel* panel, const MARKING& marking);
    ~MARKING_UNDO_ENTRY();
    MARKING_UNDO_ENTRY(const MARKING_UNDO_ENTRY&) = delete;
    MARKING_UNDO_ENTRY& operator=(const MARKING_UNDO_ENTRY&) = delete;

    // The marking becomes the panel's current one; an entry of the one it
    // replaced, or null when the panel has gone.
    MARKING_UNDO_ENTRY* apply();
    // "Marking: " and the marking's name.
    const char* text() const { return name.c_str(); }

    OBJECT_REF panel;
    std::unique_ptr<MARKING> marking;
    std::string name;
};

// A copy of the marking becomes the panel's current marking (null: the
// one GetMarkingPanel finds) as a step of the undo history, which empties
// the redo history. Without a panel or an undo history nothing changes.
KAVEM_API void SetMarkingWithUndo(const MARKING* marking, MarkingOutPanel* panel);

// The line sets of the marking panel's marking-line object (its value
// 128): the PREVIEW_LINE_SETs of the preview open on the panel's lines,
// in row order, the preview's. Null without a marking panel, without such
// an object, when the object refuses the value or answers null.
KAVEM_API const PtrArray* GetMarkingPanelLineSets();

// The summary of the marking against the stone mass (0: unknown): the
// stone line "Stone: %.2f ct (%.1f%%)" with the yield, the count and mass
// line "%i diamond%s: %s ct" ("***" above 1e30), then one line
// "%s: %.2f ct (%.1f%%)" per diamond in its colour.
KAVEM_API void AddMarkingSummary(LINE_LABEL_SINK& sink, const MARKING& marking, double stoneMass);

// Start-up: the worker's busy mark and result hand-over. The busy mark is
// a green lamp on the panel's "StopTmpContext"; a result becomes the
// panel's marking through SetMarkingWithUndo, and a scene object that
// posted the job gets the summary of it in its scene's hover sink.
KAVEM_API void InstallManualToolsMarking();
