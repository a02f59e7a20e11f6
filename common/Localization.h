#pragma once
// Localized texts. Code names every text a player reads by a key in square
// brackets ("[hud_no_item_selected]"); the language's text files, read into the
// engine's CIndexedText, give the text for it. Screen scripts lie in one folder
// per language too.
//
// Localize and GetScreenScriptPath answer shared buffers: copy the answer before
// the next call.
#include "engine/core/Log.h"  // QR_PRINTF

// Creates the text store when absent, then reads every "*.txt" of the folder
// "Data\Languages\<name>" (at most 255 files, in the order the engine's file search
// gives them). A missing folder leaves the store empty. Answers the number of files read.
int LoadLanguage(const char* languageName);

// Formats the key with the arguments (printf rules, cut to 259 characters), turns
// every blank into "_" and answers the text of that key. A key the store lacks is
// logged as the error "Missing localized string <key>" and answered itself.
const char* Localize(const char* format, ...) QR_PRINTF(1, 2);

// "data\interface\screens\<language>\<name>", or the language folder without a name.
const char* GetScreenScriptPath(const char* name);

// Frees the text store (shutdown).
void ReleaseLanguage();
