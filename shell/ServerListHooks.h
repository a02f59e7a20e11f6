#pragma once
// The shell's side of the Listwell server-list service: the reporting glue kept
// by the main loop while a published hosted match runs, the internet search of
// the SearchStart command, the pump of the servers it finds, and their clean-up
// at exit. (PollFoundServers and ShowServerListError are declared with the
// program's frame, shell/Application.h.)
//
// The match reported is the one the match controller installs through
// SetReportedMatch (serverlist/ReportedMatch.h). While the controller cannot
// host matches, a dedicated server that runs its window without a match reports
// its host parameters instead, so it is listed and answers queries with them.

// Main loop, after the dedicated window: creates the glue and starts reporting
// once while the match is published, shuts it down and deletes it otherwise, and
// gives an active glue its frame.
void UpdateServerListReporting();
// Exit sequence: deletes the internet search, then shuts the reporting down (the
// goodbye to the master) and deletes the glue.
void ShutdownServerList();

// SearchStart "Listwell": a new internet search whose list request went out;
// 1 when it runs, 0 when it could not be created or could not ask for the list.
int StartInternetSearch();
// Deletes the internet search; 1 when one existed.
int StopInternetSearch();
