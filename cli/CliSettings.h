// The terminal front end's receiver of an Info worker's select-by-value requests: the
// console's four lists and the value chosen in each, kept the way the settings panel
// keeps them (entry 0 at start, first matching entry wins, no match changes nothing).
#pragma once

#include "workers/SettingsSelector.h"

#include <mutex>

struct ConsoleOptions;
struct OptionEntry;

class CliSettings : public SettingsSelector {
public:
    explicit CliSettings(const ConsoleOptions& console);

    void selectRomSize(int value) override;
    void selectMMCType(int value) override;
    void selectRamSize(int value) override;
    void selectRamType(int value) override;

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
    };
    void select(List& list, int value);
    Choice choice(const List& list) const;

    mutable std::mutex mutex_;
    List mapper_;
    List romSize_;
    List ramType_;
    List ramSize_;
};
