#pragma once
// The shared objects an OpenGL driver brings: the window's context loads them
// (SDL's GL library, the vendor's GLX library, Mesa's DRI driver and its LLVM)
// and closing the window's display would unload them again. Kept loaded to the
// end instead: a driver unloaded while its own threads' and caches' blocks are
// still held leaves those blocks behind with nothing pointing at them (the
// leak checker of a sanitized build reports them, from a module it can no
// longer name), and a driver is loaded once a run anyway.
#include <string>
#include <vector>

class CDriverModules {
public:
    // Notes the shared objects loaded so far.
    CDriverModules();
    // Keeps every shared object loaded since then to the end of the program;
    // answers how many.
    int KeepNewOnesLoaded() const;

private:
    std::vector<std::string> m_before;
};
