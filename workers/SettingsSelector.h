// What an Info worker may ask of whoever shows the dump settings: select an entry by
// its value. The settings panel of the window and the terminal front end implement it.
// Requests come from worker threads and must be carried out in the order made; the
// worker never waits for them and reads nothing back.
#pragma once

#include <QString>

class SettingsSelector {
public:
    virtual ~SettingsSelector() = default;
    virtual void selectRomSize(int value) = 0;
    virtual void selectMMCType(int value) = 0;
    virtual void selectRamSize(int value) = 0;
    virtual void selectRamType(int value) = 0;

    // An Info begins: what it does not select from here on, it has not established.
    virtual void identificationStarted() {}
    // The ROM size this Info selected does not hold, as the cartridge showed after: it is
    // not established (the value shown may stay).
    virtual void romSizeNotEstablished() {}

    // Where a cartridge's name came from; a game table's name is preferred to a header's,
    // and either to a name made of the console and a checksum of what Info read.
    enum class NameSource { GameTable, Header, Checksum };
    // The name Info found for the cartridge. `extension` is the usual file-name extension
    // of its image when the console has more than one (".gbc" for a Game Boy Color
    // cartridge); empty for the console's first.
    virtual void nameCartridge(const QString& name, NameSource source, const QString& extension) {
        (void)name;
        (void)source;
        (void)extension;
    }
};
