// Kestrin Romhold: one window, no options, no saved state. The command line belongs to
// Qt. A translation next to the program is used when there is one; on a Japanese desktop
// the installed Japanese translation is.
#include "WindowStart.h"

int main(int argc, char* argv[]) {
    return windowstart::run(argc, argv);
}
