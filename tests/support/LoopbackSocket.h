#pragma once
// A non-blocking UDP socket bound to 127.0.0.1 on a port the system chooses (its
// port in *port when asked); -1 when it could not be made. The test relays use it.
int OpenLoopbackSocket(int* port);
