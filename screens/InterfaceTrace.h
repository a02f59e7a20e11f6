#pragma once
// The interface's debug trace ("-LogDebugs"): a line when a top-level screen, a
// main-menu page, an overlay, a message box or the user console opens or
// closes, so tests and users can follow the interface in the log:
//   [ui] opened screen "IDC_SCREEN_QR_MAIN"
//   [ui] closed message box "IDC_SCREEN_QR_MSGBOX"
// A message box shown with a text also writes what it says:
//   [ui] message box says "Opening server, please wait..."
// `what` is the kind of thing ("screen", "page", "message box", "quit box", ...),
// `name` its screen name (may be empty).
void TraceInterface(const char* action, const char* what, const char* name);
