/*
 * Loads a language's text files into a store kept on the program context, answers localized texts
 * by key, and builds per-language screen-script paths. Until LoadLanguage has filled the store,
 * every key is logged as missing and answered as itself. Localize and GetScreenScriptPath write
 * into file-local buffers, so each call overwrites the previous answer. ReleaseLanguage drops both
 * the store and the disk it was tied to.
 */
#include "common/Localization.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "engine/core/Disk.h"
#include "engine/core/IndexedText.h"
#include "common/ProgramContext.h"

namespace {

constexpr int kMaxLanguageFiles = 255;

// The answer buffers of Localize and GetScreenScriptPath.
char g_keyBuffer[260];
char g_pathBuffer[260];

}  // namespace

int LoadLanguage(const char* languageName) {
    CDisk* disk = GetGameDisk();
    if (disk == nullptr)
        return 0;
    // The store reads through the engine's disk; a new engine gets a new store.
    ProgramContext& program = Program();
    if (!program.languageTexts || program.languageTextsDisk != disk) {
        program.languageTexts = std::make_unique<CIndexedText>(*disk, GetGameLog());
        program.languageTextsDisk = disk;
    }
    char folder[260];
    // A null name searches the Languages folder itself.
    std::snprintf(folder, sizeof folder, "Data\\Languages\\%s", languageName ? languageName : "");
    const int found = disk->FindAllFiles(folder, "*.txt", kMaxLanguageFiles, false);
    int read = 0;
    // The loop stops at 255 even if the disk reports more; a file whose path cannot be fetched or
    // that fails to process is skipped and not counted.
    for (int i = 0; i < found && i < kMaxLanguageFiles; ++i) {
        char path[260];
        if (disk->GetFoundFile(i, path, static_cast<int>(sizeof path)) &&
            program.languageTexts->ProcessFile(path))
            ++read;
    }
    return read;
}

const char* Localize(const char* format, ...) {
    g_keyBuffer[0] = '\0';
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(g_keyBuffer, sizeof g_keyBuffer, format, args);
        va_end(args);
    }
    // Blanks become underscores after formatting, so spaces coming from the arguments are replaced
    // too.
    for (char* p = g_keyBuffer; *p; ++p)
        if (*p == ' ')
            *p = '_';
    if (const CIndexedText* store = Program().languageTexts.get()) {
        if (const char* text = store->GetText(g_keyBuffer))
            return text;
    }
    if (CLog* log = GetGameLog())
        log->Error("Missing localized string %s", g_keyBuffer);
    // The fallback is the transformed key with underscores, not the raw format string.
    return g_keyBuffer;
}

const char* GetScreenScriptPath(const char* name) {
    // A path longer than the buffer keeps its first 259 characters, as the
    // platform's paths did; a failed formatting leaves the path empty.
    int written = name != nullptr
                      ? std::snprintf(g_pathBuffer, sizeof g_pathBuffer,
                                      "data\\interface\\screens\\%s\\%s", GetLanguageName(), name)
                      : std::snprintf(g_pathBuffer, sizeof g_pathBuffer,
                                      "data\\interface\\screens\\%s", GetLanguageName());
    if (written < 0)
        g_pathBuffer[0] = '\0';
    return g_pathBuffer;
}

void ReleaseLanguage() {
    Program().languageTexts.reset();
    Program().languageTextsDisk = nullptr;
}
