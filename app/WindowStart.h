// The program's start, shared by its entry and the start-up benchmark so that both start
// the window the same way: the application set up (X11 without an OpenGL stack, the
// "Fusion" style, the translation the program's place and the desktop choose), the window shown, the event loop.
#pragma once

#include <functional>

class TabDialog;

namespace windowstart {

// The whole program: the application, the window shown, the event loop until the window
// closes. `beforeShow` sees the window just before it is shown.
int run(int& argc, char** argv, const std::function<void(TabDialog&)>& beforeShow = {});

}  // namespace windowstart
