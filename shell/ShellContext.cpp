/*
 * Holds the single shell context as a function-local static, made on the first call to Shell(),
 * and reads and writes the match controller through the program context's match field.
 */
#include "shell/ShellContext.h"

#include "common/GameSettings.h"
#include "common/ProgramContext.h"
#include "match/HunterEngine.h"
#include "match/HunterItemFactory.h"
#include "match/RemoteNetworkPeer.h"
#include "screens/UIManager.h"
#include "serverlist/GsGlue.h"
#include "serverlist/GsSearch.h"
#include "shell/ConsoleText.h"
#include "shell/DedicatedWindow.h"
#include "shell/GameLoadingListener.h"
#include "shell/SettingsAndMusic.h"
#include "shell/ShellEventListener.h"
#include "shell/ShellReportedMatch.h"
#include "shell/ShellScreenServices.h"
#include "shell/UserConsole.h"

// Defaulted here, where the includes above make every unique_ptr member's type complete, as their
// deleters need.
ShellContext::ShellContext() = default;
ShellContext::~ShellContext() = default;

ShellContext& Shell() {
    // Built on first use and destroyed at program exit, with its members going in reverse
    // declaration order.
    static ShellContext context;
    return context;
}

CHunterEngine* GetHunterEngine() {
    return Program().match;
}

void SetHunterEngine(CHunterEngine* engine) {
    Program().match = engine;
}
