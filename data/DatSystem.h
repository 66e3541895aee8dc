// Which of the reader's consoles a DAT lists the dumps of, told from its header's name as
// the preservation groups write it ("Nintendo - Game Boy Color", "Sega - Mega Drive -
// Genesis", "Microsoft - MSX2"). A DAT of a console the reader does not serve, or whose
// name says no console, is of none: its dumps are named, but prove nothing about a dump.
#pragma once

#include <QString>

namespace dat {

// The console table's code of the console this DAT is for, or 0.
int consoleOf(const QString& headerName);

}  // namespace dat
