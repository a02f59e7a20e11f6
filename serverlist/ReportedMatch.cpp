#include "serverlist/ReportedMatch.h"

#include <utility>

namespace {
CReportedMatch* g_reportedMatch = nullptr;
}

CReportedMatch* GetReportedMatch() {
    return g_reportedMatch;
}

void SetReportedMatch(CReportedMatch* match) {
    g_reportedMatch = match;
}

CHostParametersMatch::CHostParametersMatch(const ProfileParameterBlock& hostParameters,
                                           std::string version, CDatabase* database)
    : m_version(std::move(version)), m_database(database) {
    hostParameters.CopyTo(m_resource.parameters);
}

bool CHostParametersMatch::IsPublished() const {
    return m_resource.parameters.Value(kParamPublishInListwell) != 0;
}
