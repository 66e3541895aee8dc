// The window's own command line: "--help" and "--version" are answered on standard output,
// before any window or display is needed; everything else belongs to Qt.
#pragma once

namespace commandline {

// The text to print when the arguments ask for one instead of a window; nullptr when the
// window is to start.
const char* answerWithoutWindow(int argc, const char* const* argv);

}  // namespace commandline
