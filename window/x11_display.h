// The window's X display, watched for its loss. Xlib answers a broken connection (the X
// server gone, the viewer's client killed) and an X error (a request on a window another
// client destroyed) with a report on standard error and exit(), whose exit handlers would
// call the dead connection again. These handlers replace Xlib's, in the libX11 SDL opened.
#pragma once

// Once SDL's x11 driver shows `window`: the handlers are in. `onConnectionLost` runs when
// the connection breaks, on the thread that found it; it must end the program (Xlib would
// exit when it returns). False when libX11 cannot be opened.
bool WatchX11Window(unsigned long window, void (*onConnectionLost)());

// The window is gone: the connection broke, an X error named the window, or its destruction
// was seen. From then on nothing may call the display.
bool X11WindowLost();
void MarkX11WindowLost();
