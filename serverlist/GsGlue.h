#pragma once
// The reporting glue: publishes a hosted match to the Listwell service. The
// shell creates it while a published hosted match runs, starts reporting once
// and calls GsReportingThink every frame; the match's answers come through the
// CReportedMatch it is given. Errors of the service reach the error callback
// (the shell's error box), each of the three at most once per reporting start.
//
// Error numbers given to the callback: 0 the network is not available (start
// failures and the service's codes 1-3), 1 the master refused the match (code
// 4), 2 the master did not answer (code 5).
class CReportedMatch;

class GsGlue {
public:
    using ErrorCallback = void (*)(int error);

    GsGlue(ErrorCallback errorCallback, CReportedMatch& match);
    // Shuts reporting down when it is still active.
    ~GsGlue();
    GsGlue(const GsGlue&) = delete;
    GsGlue& operator=(const GsGlue&) = delete;

    // Starts reporting on the default record (base port 34567, game "qrwoned",
    // public) when not active; a start that fails reports error 0. Answers the
    // start's result (0 when it was active already).
    int GsReportingInit();
    // When active: reports a change between waiting (1) and playing (2), then
    // the reporting's think. 1 when active, else 0.
    int GsReportingThink();
    // When active: stops reporting (the exiting heartbeat goes out). 1 when it
    // was active, else 0.
    int GsReportingShutdown();

    bool IsActive() const { return m_active != 0; }
    int GetLastReportedState() const { return m_lastState; }
    CReportedMatch& Match() const { return m_match; }
    // The add-error callback of the reporting: logs the error at debug level and
    // shows the error box for codes above 0.
    void AddError(int code, const char* message);

private:
    int m_active = 0;
    int m_lastState = -1;
    ErrorCallback m_errorCallback;
    int m_errorShown[3] = {0, 0, 0};
    CReportedMatch& m_match;
};
