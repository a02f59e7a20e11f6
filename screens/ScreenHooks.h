#pragma once
// The small interfaces through which the UI manager and the main menu reach the
// pages that are built on them (the settings pages, the lobby, the join page)
// without knowing their classes. A page class implements the one it answers to;
// the caller finds the page by its control id and asks for the interface.
class BaseControl;

// What the settings page is to do once the player answered its apply question:
// 0-15 open that main-menu page, 1024 return to the game, 1025 start the hunt,
// 1026 open the quit box, 1027 + kind switch the top level to that kind.
constexpr int kContinueToGame = 1024;
constexpr int kContinueStartHunt = 1025;
constexpr int kContinueQuitBox = 1026;
constexpr int kContinueTopLevel = 1027;

// A settings page with changes that are not applied yet.
class CSettingsApplyCheck {
public:
    virtual ~CSettingsApplyCheck() = default;
    // 1: go on. 0: the page asks the player first and carries the continuation
    // code out itself after the answer.
    virtual int ApplyCheck(int continuation) = 0;
};

// The settings page of a tree (control 1284, else 1286: the root itself, or
// searched through the whole tree) when it is one, else null.
CSettingsApplyCheck* FindSettingsCheck(BaseControl* root);
// 1 when there is no settings page in the tree or it lets the caller go on.
int RunSettingsCheck(BaseControl* root, int continuation);

// The lobby's results panel, told when new results arrive.
class CResultsView {
public:
    virtual ~CResultsView() = default;
    virtual void RefreshResults() = 0;
};

struct ServerRecord;

// The join page, which the shell's found-server pump gives every server found
// while it is the main menu's page.
class CServerRowSink {
public:
    virtual ~CServerRowSink() = default;
    virtual void AddServerRow(const ServerRecord& record) = 0;
};
