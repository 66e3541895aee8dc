// Kestrin Romhold: one window, no saved state. "--help" and "--version" are answered
// without a window; the rest of the command line belongs to Qt. A translation next to the
// program is used when there is one; on a Japanese desktop the installed Japanese
// translation is.
#include "CommandLine.h"
#include "WindowStart.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char* argv[]) {
    if (const char* answer = commandline::answerWithoutWindow(argc, argv)) {
#ifdef _WIN32
        // A window program has no console of its own: answer in the one it was started from.
        if (AttachConsole(ATTACH_PARENT_PROCESS)) {
            std::freopen("CONOUT$", "w", stdout);
        }
#endif
        std::fputs(answer, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return windowstart::run(argc, argv);
}
