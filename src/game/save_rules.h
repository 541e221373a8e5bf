// What the game keeps in the prefs file, and how each key is checked and merged when two runs
// save into one file.
#pragma once

// Sets the rules; call before the first read of the prefs (again is harmless).
void RegisterSaveRules();
