#include "data/LoadingListener.h"

#include <cmath>

#include "common/ProgramContext.h"

namespace {
constexpr int kLevelLoadKind = 3;  // ProfileKind of the levels
}  // namespace

void SetLevelLoadListener(CLoadingListener* listener) {
    Program().levelLoadListener = listener;
}

void ForwardLevelLoadProgress(float fraction) {
    // A fraction that is not a number is no progress to show.
    if (CLoadingListener* listener = Program().levelLoadListener; listener && !std::isnan(fraction))
        listener->OnLoadProgress(kLevelLoadKind, fraction);
}
