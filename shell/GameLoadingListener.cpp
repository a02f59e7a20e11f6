#include "shell/GameLoadingListener.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/core/Log.h"
#include "common/ProgramContext.h"
#include "common/Localization.h"
#include "shell/ShellContext.h"

namespace {

const char* const kKindNames[CGameLoadingListener::kKinds] = {"Hunters", "Items", "Animals",
                                                              "Levels", "Globals"};
constexpr int kLevelKind = 3;

}  // namespace

const char* GetLoadingKindName(int kind) {
    return kind >= 0 && kind < CGameLoadingListener::kKinds ? kKindNames[kind] : nullptr;
}

void FormatWithOneText(const char* pattern, const char* argument, char* out, size_t size) {
    if (out == nullptr || size == 0)
        return;
    size_t n = 0;
    bool used = false;
    auto put = [&](char c) {
        if (n + 1 < size)
            out[n++] = c;
    };
    for (const char* p = pattern ? pattern : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && !used) {
            for (const char* a = argument ? argument : ""; *a; ++a) put(*a);
            used = true;
            ++p;
        } else {
            put(*p);
        }
    }
    out[n] = '\0';
}

void CGameLoadingListener::OnLoadBegin() {
    m_cancelled = 0;
    m_loading = 1;
    std::fill(std::begin(m_fractions), std::end(m_fractions), 0.0f);
    m_text.clear();
    if (CLog* log = GetGameLog())
        log->Debug("Loading, please wait...");
}

void CGameLoadingListener::OnLoadProgress(int kind, float fraction) {
    if (kind < 0 || kind >= kKinds)
        return;
    m_fractions[kind] = std::clamp(fraction, 0.0f, 1.0f);
    // Both lookups may answer the same shared buffer: keep the first one apart.
    char pattern[512];
    std::snprintf(pattern, sizeof pattern, "%s", Localize("[interface_loading]"));
    char desc[512];
    std::snprintf(desc, sizeof desc, "%s", Localize("[resource_desc_%s]", kKindNames[kind]));
    char text[1024];
    FormatWithOneText(pattern, desc, text, sizeof text);
    m_text = text;
}

void CGameLoadingListener::OnLoadEnd(int ok) {
    m_loading = 0;
    if (CLog* log = GetGameLog()) {
        if (ok)
            log->Debug("Loading completed.");
        else
            log->Error("Error while loading!");
    }
}

float CGameLoadingListener::GetFraction(int kind) const {
    return kind >= 0 && kind < kKinds ? m_fractions[kind] : 0.0f;
}

void SetLevelLoadListener(CLoadingListener* listener) {
    Shell().levelLoadListener = listener;
}

void ForwardLevelLoadProgress(float fraction) {
    if (Shell().levelLoadListener)
        Shell().levelLoadListener->OnLoadProgress(kLevelKind, fraction);
}
