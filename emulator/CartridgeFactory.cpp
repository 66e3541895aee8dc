/*
 * Turns a console name into an adapter by walking one table of builder functions, which also
 * supplies the name list, the row copies and the names in the error text, so a row added there
 * shows up in all of them.
 */
#include "emulator/CartridgeFactory.h"

#include <iterator>

#include "emulator/cartridges/GbAdapter.h"
#include "emulator/cartridges/GbaAdapter.h"
#include "emulator/cartridges/MegaDriveCartridge.h"
#include "emulator/cartridges/MsxAdapter.h"
#include "emulator/cartridges/SfcAdapter.h"
#include "emulator/cartridges/SmsAdapter.h"

namespace emu {

namespace {

// Keys are matched exactly, case included, and the table's order is the order consoles() and
// rows() give out.
const CartridgeFactory::Row kRows[] = {
    {"md", "Mega Drive / Genesis", &MegaDriveCartridge::create},
    {"msx", "MSX / MSX2", &MsxAdapter::create},
    {"sms", "Master System", &SmsAdapter::create},
    {"gb", "Game Boy / Game Boy Color", &GbAdapter::fromRom},
    {"gba", "Game Boy Advance", &GbaAdapter::fromRom},
    {"sfc", "Super Famicom / SNES", &SfcAdapter::create},
};

}  // namespace

std::unique_ptr<Adapter> CartridgeFactory::create(const std::string& console, std::vector<std::uint8_t> rom,
                                                  const std::string& mapper, std::string& error) {
    for (const Row& row : kRows) {
        if (console == row.console) {
            // Cleared so that text left by an earlier call is not taken for the builder's reason
            // below.
            error.clear();
            // The ROM is moved just once, since the matching row returns whatever the builder
            // gives.
            std::unique_ptr<Adapter> adapter = row.build(std::move(rom), mapper, error);
            if (!adapter && error.empty()) {
                error = "the ROM does not fit the " + std::string(row.description) + " cartridge model";
            }
            return adapter;
        }
    }
    std::string known;
    for (const Row& row : kRows) {
        known += known.empty() ? "" : ", ";
        known += row.console;
    }
    error = "unknown console '" + console + "' (known: " + known + ")";
    return nullptr;
}

std::vector<std::string> CartridgeFactory::consoles() {
    std::vector<std::string> names;
    for (const Row& row : kRows) {
        names.emplace_back(row.console);
    }
    return names;
}

std::vector<CartridgeFactory::Row> CartridgeFactory::rows() {
    return {std::begin(kRows), std::end(kRows)};
}

}  // namespace emu
