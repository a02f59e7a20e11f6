/*
 * Holds what the engine was made with, makes the log and then the disk on the root folder, ends
 * them in reverse order, records quit requests, and keeps front-end report lines until the first
 * flush, after which each new line is logged at once.
 */
#include "engine/core/EngineContext.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/Disk.h"

namespace {

// Cuts src to room - 1 characters and ends dst with NUL; a null src gives an empty string, and
// room 0 writes nothing.
void CopyBounded(char* dst, size_t room, const char* src) {
    if (room == 0)
        return;
    std::snprintf(dst, room, "%s", src ? src : "");
}

}  // namespace

CEngineContext::CEngineContext(const char* title, const char* rootFolder, MessageCallback pump,
                               bool dedicated, const tagSetupData* setup)
    : m_pump(pump), m_dedicated(dedicated) {
    CopyBounded(m_title, sizeof(m_title), title);
    CopyBounded(m_root, sizeof(m_root), rootFolder);
    if (setup)
        m_setup = *setup;
}

CEngineContext::~CEngineContext() {
    CloseLogAndDisk();
}

void CEngineContext::OpenLogAndDisk() {
    m_log = std::make_unique<CLog>("game\\game.log");
    if (!m_log->HasFile())
        std::fprintf(stderr, "Zelvo: cannot open the log file game\\game.log\n");
    m_disk = std::make_unique<CDisk>(m_root);
}

void CEngineContext::CloseLogAndDisk() {
    m_disk.reset();
    m_log.reset();
}

void CEngineContext::OnQuitMessage(int exitCode) {
    m_quitCode = exitCode;
    m_closeRequested = true;
}

void CEngineContext::PumpMessages() {
    if (m_pump)
        m_pump();
}

void CEngineContext::ReportFrontEnd(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    // A line longer than 1023 characters is cut.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    m_report.emplace_back(line);
    if (m_reported)
        FlushFrontEndReport();
}

void CEngineContext::FlushFrontEndReport() {
    // Set first, so every later ReportFrontEnd line is logged at once; with no log, the kept lines
    // are dropped.
    m_reported = true;
    if (m_log)
        for (const std::string& line : m_report) m_log->Normal("%s", line.c_str());
    m_report.clear();
}
