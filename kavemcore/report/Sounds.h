#pragma once
// Wave sounds of the engine ("System\\Button.wav" and the like): a name
// beside the program is looked up in the data folder first, then beside
// the program. Sounds play on the default audio device; without one, or
// for a file that is missing or no wave file, nothing plays and nothing
// is said.

#include "KavemApi.h"

// Plays the file and returns when it has ended; true when it played.
KAVEM_API bool PlaySoundSync(const char* file);
// Hands the file to the sound thread and returns at once; true when the
// file was found. The thread plays one sound at a time: a sound asked for
// while another plays waits and is replaced by a newer one.
KAVEM_API bool PlaySoundAsync(const char* file);
// Waits until the sound thread has nothing left to play.
KAVEM_API void WaitForSounds();

// What plays a sound and waits for its end: (full path) -> played. Tests put
// their own in; null puts the audio device's player back. Answers the
// previous one.
typedef bool (*SOUND_PLAYER)(const char* path);
KAVEM_API SOUND_PLAYER SetSoundPlayer(SOUND_PLAYER player);
