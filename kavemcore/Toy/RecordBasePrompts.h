#pragma once
// The file prompts of the recognition's record tools: the engine's file
// browser asking for a record base (.rbs) or contour data (.cnd) file. The
// browser runs the action on the chosen path and deletes it when it closes.

#include "KavemApi.h"

class FACE_SET;
class FILE_BROWSER;
class RECORD_FILE_ACTION;

// Save mode, "Record Base files (*.rbs)"; null (nothing opened) for a null
// action.
KAVEM_API FILE_BROWSER* PromptSaveRecordBase(RECORD_FILE_ACTION* action);
// The file must exist; titled "Load RBS file", button "Open".
KAVEM_API FILE_BROWSER* PromptLoadRecordBase(RECORD_FILE_ACTION* action);
// Save mode, "Contour data files (*.cnd)".
KAVEM_API FILE_BROWSER* PromptSaveContourData(RECORD_FILE_ACTION* action);
// The file must exist; titled "Load CND file", button "Open".
KAVEM_API FILE_BROWSER* PromptLoadContourData(RECORD_FILE_ACTION* action);

// The record base save prompt with an action that takes over the two face
// sets (left empty) and copies the count values: the chosen path gets the
// model-pair record of the sample, the diamond and the values ("OK", or
// "write error"); "end" when the browser closes. Null when no browser
// opened.
KAVEM_API FILE_BROWSER* SaveRecognitionRecordAs(FACE_SET& sample, FACE_SET& diamond, const double* values,
                                                int count);

// The four prompts and the fragment view as the record tools' hooks.
KAVEM_API void InstallRecordBasePrompts();
