// What an Info worker may ask of whoever shows the dump settings: select an entry by
// its value. The settings panel of the window and the terminal front end implement it.
// Requests come from worker threads and must be carried out in the order made; the
// worker never waits for them and reads nothing back.
#pragma once

class SettingsSelector {
public:
    virtual ~SettingsSelector() = default;
    virtual void selectRomSize(int value) = 0;
    virtual void selectMMCType(int value) = 0;
    virtual void selectRamSize(int value) = 0;
    virtual void selectRamType(int value) = 0;
};
