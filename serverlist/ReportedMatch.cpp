/*
 * Copies the host's profile parameters into the match's own resource at construction. IsPublished
 * reads the publish flag from that copy.
 */
#include "serverlist/ReportedMatch.h"

#include <utility>

CHostParametersMatch::CHostParametersMatch(const ProfileParameterBlock& hostParameters,
                                           std::string version, CDatabase* database)
    : m_version(std::move(version)), m_database(database) {
    hostParameters.CopyTo(m_resource.parameters);
}

bool CHostParametersMatch::IsPublished() const {
    return m_resource.parameters.Value(kParamPublishInListwell) != 0;
}
