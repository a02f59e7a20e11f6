#include "shell/ShellContext.h"

#include "common/GameSettings.h"
#include "match/HunterEngine.h"
#include "match/RemoteNetworkPeer.h"
#include "shell/ConsoleText.h"
#include "shell/DedicatedWindow.h"
#include "shell/GameLoadingListener.h"
#include "shell/ShellEventListener.h"
#include "shell/ShellReportedMatch.h"
#include "shell/ShellScreenServices.h"
#include "shell/UserConsole.h"
#include "screens/UIManager.h"

ShellContext::ShellContext() = default;
ShellContext::~ShellContext() = default;

ShellContext& Shell() {
    static ShellContext context;
    return context;
}
