#pragma once
// The shell's side of the Listwell server-list service: the reporting glue kept
// by the main loop while a published hosted match runs, the internet search of
// the SearchStart command, the pump of the servers it finds, and their clean-up
// at exit. (PollFoundServers and ShowServerListError are declared with the
// program's frame, shell/Application.h.)
//
// The match reported is the one start-up keeps in Shell().reportedMatch: the match
// controller's (shell/ShellReportedMatch.h); the glue and the internet search are
// kept there too.

// Main loop, after the dedicated window: creates the glue and starts reporting
// once while the match is published, shuts it down and deletes it otherwise, and
// gives an active glue its frame.
void UpdateServerListReporting();
// Exit sequence: deletes the internet search, then shuts the reporting down (the
// goodbye to the master) and deletes the glue.
void ShutdownServerList();

// The found-server pump (PollFoundServers) logs every server the internet search
// found, then one a frame of the match controller's LAN or address search.

// SearchStart "Listwell": a new internet search whose list request went out;
// 1 when it runs, 0 when it could not be created or could not ask for the list.
int StartInternetSearch();
// Deletes the internet search; 1 when one existed.
int StopInternetSearch();
