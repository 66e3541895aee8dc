// The terminal front end's receiver of an Info worker's select-by-value requests: the
// console's four lists and the value chosen in each, kept the way the settings panel
// keeps them (entry 0 at start, first matching entry wins, no match changes nothing but a
// Mega Drive ROM size, which gets an entry of its own).
#pragma once

#include "workers/SettingsSelector.h"

#include <mutex>
#include <vector>

#include "ui/OptionEntry.h"

struct ConsoleOptions;

class CliSettings : public SettingsSelector {
public:
    explicit CliSettings(const ConsoleOptions& console);

    void selectRomSize(int value) override;
    void selectMMCType(int value) override;
    void selectRamSize(int value) override;
    void selectRamType(int value) override;
    void romSizeNotEstablished() override;

    struct Choice {
        int value = 0;
        const char* text = "";
        bool selected = false;  // set by a request, not the start value
    };
    Choice romSize() const;
    Choice mmcType() const;
    Choice ramSize() const;
    Choice ramType() const;

private:
    struct List {
        const OptionEntry* entries = nullptr;
        int current = 0;
        bool selected = false;
        std::vector<OptionEntry> withFound;  // the list with a found size it lacks
    };
    void select(List& list, int value);
    Choice choice(const List& list) const;

    int consoleCode_;
    mutable std::mutex mutex_;
    List mapper_;
    List romSize_;
    List ramType_;
    List ramSize_;
};
