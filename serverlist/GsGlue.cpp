/*
 * Connects a hosted match to the reporting service. GsReportingInit starts the service with
 * callbacks whose user pointer is this glue. GsReportingThink signals changes between waiting and
 * playing, then drives the service each frame, and GsReportingShutdown stops it. m_active guards
 * every call, so a repeated start or stop does nothing. Service errors pass through AddError,
 * which maps service codes to three error-box numbers and shows each one at most once until
 * reporting starts or stops again.
 */
#include "serverlist/GsGlue.h"

#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "serverlist/GsMatchKeys.h"
#include "serverlist/GsReport.h"
#include "serverlist/GsService.h"
#include "serverlist/ReportedMatch.h"

namespace {

constexpr int kStateWaiting = 1;
constexpr int kStatePlaying = 2;

GsGlue& GlueOf(void* user) {
    return *static_cast<GsGlue*>(user);
}

// Each callback is a captureless lambda, so it converts to the plain function pointer the
// reporting takes. The user pointer is the glue handed to GsReportStart, which is why the
// destructor stops reporting before the glue goes away.
GsReportCallbacks MakeCallbacks() {
    GsReportCallbacks cb;
    cb.serverKey = [](int key, GsOutBuffer* out, void* user) {
        GsWriteServerKey(GlueOf(user).Match(), key, out);
    };
    cb.playerKey = [](int key, int index, GsOutBuffer* out, void* user) {
        GsWritePlayerKey(GlueOf(user).Match(), key, index, out);
    };
    cb.keyList = [](int kind, GsKeyBuffer* keys, void*) { GsListMatchKeys(kind, keys); };
    cb.count = [](int kind, void* user) { return GsCountMatchItems(GlueOf(user).Match(), kind); };
    cb.addError = [](int code, const char* message, void* user) {
        GlueOf(user).AddError(code, message);
    };
    return cb;
}

const char* StartErrorText(int result) {
    switch (result) {
        case kGsReportNoSocket:
            return "Could not create the reporting socket.";
        case kGsReportNoPort:
            return "No free port to report from.";
        default:
            return "The master server's name could not be resolved.";
    }
}

}  // namespace

GsGlue::GsGlue(ErrorCallback errorCallback, CReportedMatch& match)
    : m_errorCallback(errorCallback), m_match(match) {}

GsGlue::~GsGlue() {
    GsReportingShutdown();
}

int GsGlue::GsReportingInit() {
    if (m_active)
        return 0;
    char key[kGsSecretKeyLength + 1];
    GsBuildSecretKey(key);
    const int result = GsReportStart(nullptr, nullptr, kGsReportBasePort, kGsGameName, key, 1, 0,
                                     MakeCallbacks(), this);
    // The built key is wiped from the stack as soon as the start returns, whatever its result.
    GsWipe(key, sizeof key);
    if (result == kGsReportOk) {
        m_active = 1;
        m_errorShown[0] = m_errorShown[1] = m_errorShown[2] = 0;
    } else {
        AddError(result, StartErrorText(result));
    }
    return result;
}

int GsGlue::GsReportingThink() {
    if (!m_active)
        return 0;
    const int state = m_match.IsGameStarted() ? kStatePlaying : kStateWaiting;
    if (state != m_lastState) {
        m_lastState = state;
        GsReportStateChanged(nullptr);
    }
    GsReportThink(nullptr);
    return 1;
}

int GsGlue::GsReportingShutdown() {
    if (!m_active)
        return 0;
    GsReportShutdown(nullptr);
    m_active = 0;
    // -1 is a value neither state takes, so the first think after a restart always signals the
    // current state.
    m_lastState = -1;
    m_errorShown[0] = m_errorShown[1] = m_errorShown[2] = 0;
    return 1;
}

void GsGlue::AddError(int code, const char* message) {
    if (CLog* log = GetGameLog())
        log->Debug("Listwell error adding server: %d, %s\n", code, message ? message : "");
    if (m_errorCallback == nullptr || code <= 0)
        return;
    // Codes 1-3 map to box 0, code 4 to box 1 and code 5 to box 2; any other positive code is only
    // logged.
    int error = -1;
    if (code >= 1 && code <= 3)
        error = 0;
    else if (code == 4)
        error = 1;
    else if (code == 5)
        error = 2;
    if (error < 0 || m_errorShown[error])
        return;
    m_errorShown[error] = 1;
    m_errorCallback(error);
}
