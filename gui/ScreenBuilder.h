#pragma once
// Building a screen from its script: the controls of the script's first screen,
// made by the control factory, given their script properties and added to the
// screen control in script order.
class BaseControl;

// Parses the script in a child reader of the owner's root reader (so the ids are
// the root's), gives the screen control the screen's id and name, builds every
// control whose type the factory makes, and lays the screen out. 1 on success, 0
// when the script does not parse or holds no screen.
int BuildScreenFromScript(BaseControl& screen, const char* scriptPath);
