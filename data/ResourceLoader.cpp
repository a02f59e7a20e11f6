/*
 * Forwards each call to the world services object held by reference, so handles, failure values
 * and progress reporting are whatever CWorldServices answers.
 */
#include "data/ResourceLoader.h"

#include "engine/world/WorldServices.h"

int CEngineResourceLoader::LoadResource(const char* fileName) {
    return m_world.LoadResource(fileName);
}

int CEngineResourceLoader::LoadResourceWithProgress(const char* fileName,
                                                    ResourceProgressFn progress) {
    return m_world.LoadResource(fileName, progress);
}

void CEngineResourceLoader::ReleaseResource(int handle) {
    m_world.ReleaseResource(handle);
}
