// What the program does around the window's construction, shared by its entry and the
// start-up benchmark so both start the window the same way.
#pragma once

class QTranslator;

namespace windowstart {

// Before the application object exists: the window draws no OpenGL, so the X11 platform
// is told to load no OpenGL stack (unless the user chose one).
void beforeApplication();

// The "Fusion" style, and the translation the program's place and the desktop choose.
void setUpApplication(QTranslator& translator);

}  // namespace windowstart
