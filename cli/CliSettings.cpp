/*
 * Keeps what an Info worker asks for as a position in each of the console's option lists. select()
 * turns a value into an index and choice() reads that entry back, both under one mutex, so
 * requests and reads may come from different threads.
 */
#include "CliSettings.h"

#include "ui/OptionLists.h"

CliSettings::CliSettings(const ConsoleOptions& console) : consoleCode_(console.code) {
    mapper_.entries = console.mapperList;
    romSize_.entries = console.romSizeList;
    ramType_.entries = console.ramTypeList;
    ramSize_.entries = console.ramSizeList;
}

void CliSettings::select(List& list, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int index = options::findValue(list.entries, value);
    if (index >= 0) {
        list.current = index;
        list.selected = true;
    }
}

CliSettings::Choice CliSettings::choice(const List& list) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // `current` starts at 0 and is not checked, so each list needs at least one entry.
    const OptionEntry& entry = list.entries[list.current];
    return {entry.value, entry.text, list.selected};
}

void CliSettings::selectRomSize(int value) {
    OptionEntry entry{};
    {
        // The lock has a block of its own because select() takes the same mutex, which cannot be
        // locked twice by one thread.
        std::lock_guard<std::mutex> lock(mutex_);
        if (options::findValue(romSize_.entries, value) < 0 && OptionLists::romSizeEntry(consoleCode_, value, entry)) {
            // Built from the console's own list, so a second found size replaces the first.
            // `entries` then has to be pointed at the new buffer.
            romSize_.withFound = OptionLists::withEntry(OptionLists::forConsole(consoleCode_)->romSizeList, entry);
            romSize_.entries = romSize_.withFound.data();
        }
    }
    select(romSize_, value);
}
void CliSettings::selectMMCType(int value) {
    select(mapper_, value);
}
void CliSettings::selectRamSize(int value) {
    select(ramSize_, value);
}
void CliSettings::selectRamType(int value) {
    select(ramType_, value);
}

void CliSettings::romSizeNotEstablished() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The current entry stays; only the mark that it was requested goes.
    romSize_.selected = false;
}

CliSettings::Choice CliSettings::romSize() const {
    return choice(romSize_);
}
CliSettings::Choice CliSettings::mmcType() const {
    return choice(mapper_);
}
CliSettings::Choice CliSettings::ramSize() const {
    return choice(ramSize_);
}
CliSettings::Choice CliSettings::ramType() const {
    return choice(ramType_);
}
