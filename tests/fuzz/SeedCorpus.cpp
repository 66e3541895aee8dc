// Writes the fuzz targets' seed corpus into a folder, one sub-folder per target, from the
// tests' ROM builders: the demo cartridge of every board of every console (some forged to
// hit a game-table row), the command blocks and window reads a real Info sends to each of
// them, mount tables, look-up keys that the tables know, and DAT files.
//
//   romhold-fuzz-seeds <folder>
#include "FuzzBoards.h"
#include "RomForge.h"
#include "WorkerRun.h"
#include "data/GameTables.h"
#include "device/DeviceLink.h"
#include "device/Platform.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/EmulatedPlatform.h"
#include "emulator/Reader.h"
#include "emulator/demo/DemoRoms.h"
#include "emulator/demo/GbaDemoRom.h"
#include "gb/gbcThreadInfo.h"
#include "gba/gbaThreadInfo.h"
#include "md/mdThreadInfo.h"
#include "msx/msxThreadInfo.h"
#include "sfc/sfcThreadInfo.h"
#include "sms/smsThreadInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kKeyBytes = 0x2000;
constexpr std::size_t kLongestInput = 0x10000;  // tools/fuzz.sh's -max_len

QString folder;
int written = 0;

void write(const QString& target, const QString& name, const Bytes& bytes) {
    QDir().mkpath(folder + QLatin1Char('/') + target);
    QFile file(folder + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    ++written;
}

const Bytes& demo(const fuzz::Board& board) {
    const Bytes& rom = fuzz::image(board);
    if (rom.empty()) {
        std::fprintf(stderr, "no demo %s ROM for the board \"%s\"\n", board.console, board.demo);
        std::exit(1);
    }
    return rom;
}

// The index byte of a console's board, as the Info target reads it.
std::uint8_t boardIndex(const std::string& console, const std::string& name) {
    const std::vector<fuzz::Board> boards = fuzz::boards(console);
    for (std::size_t i = 0; i < boards.size(); ++i) {
        if (name == boards[i].demo) {
            return static_cast<std::uint8_t>(i);
        }
    }
    std::fprintf(stderr, "no %s board \"%s\"\n", console.c_str(), name.c_str());
    std::exit(1);
}

fuzz::Board board(const std::string& console, const std::string& name) {
    return fuzz::boards(console)[boardIndex(console, name)];
}

// How much of a cartridge's start an Info seed carries: up to the end of the header Info
// reads (the rest of the ROM comes from the board's demo image).
std::size_t headerEnd(const std::string& console) {
    const std::pair<const char*, std::size_t> ends[] = {{"md", 0x200},    {"sms", 0x8000}, {"msx", 0x2000},
                                                        {"sfc", 0x10000}, {"gb", 0x150},   {"gba", 0xC0}};
    for (const auto& [name, end] : ends) {
        if (console == name) {
            return end;
        }
    }
    return 0x2000;
}

// An Info seed: the board's index byte, then the cartridge's first `length` bytes (as many
// as the fuzzer takes).
Bytes infoSeed(const std::string& console, const std::string& board, const Bytes& rom, std::size_t length) {
    Bytes seed{boardIndex(console, board)};
    length = std::min({rom.size(), length, kLongestInput - 1});
    seed.insert(seed.end(), rom.begin(), rom.begin() + static_cast<std::ptrdiff_t>(length));
    return seed;
}

// The ROM with rom[from, from + 8 KB) forged to the CRC-32 `key`, patched at `from`.
Bytes keyed(Bytes rom, std::size_t from, std::optional<std::uint32_t> key) {
    if (key) {
        rig::forceCrc32(rom.data() + from, kKeyBytes, 0x1000, *key);
    }
    return rom;
}

template <typename Game>
std::optional<std::uint32_t> firstKey(const std::vector<Game>& games) {
    for (const Game& game : games) {
        if (game.key) {
            return game.key;
        }
    }
    return std::nullopt;
}

std::unique_ptr<InfoWorker> infoWorker(const std::string& console) {
    if (console == "md")
        return std::make_unique<mdThreadInfo>();
    if (console == "sms")
        return std::make_unique<smsThreadInfo>();
    if (console == "msx")
        return std::make_unique<msxThreadInfo>();
    if (console == "sfc")
        return std::make_unique<sfcThreadInfo>();
    if (console == "gb")
        return std::make_unique<gbcThreadInfo>();
    return std::make_unique<gbaThreadInfo>();
}

// What a real Info sends to a cartridge on this board, as the command-block target reads
// its input: the board's index, then each block's 15 leading bytes, with the window read
// that followed it where there was one.
Bytes infoCommands(std::uint8_t index, const fuzz::Board& board) {
    const std::string console = board.console;
    std::string error;
    emu::Reader reader(emu::CartridgeFactory::create(console, demo(board), board.model, error));
    emu::EmulatedPlatform platform;
    platform.addReader("/media/reader", reader);
    device::installPlatform(&platform);
    device::forget_device();
    std::unique_ptr<InfoWorker> worker = infoWorker(console);
    rig::runToEnd(*worker);
    device::forget_device();
    device::installPlatform(nullptr);

    Bytes seed{index};
    for (const emu::ReaderEvent& event : reader.events()) {
        if (event.kind == emu::ReaderEvent::Kind::WindowRead) {
            if (seed.size() > 1 && (seed[seed.size() - 16] & 0x01) == 0) {
                const std::size_t steps = std::min<std::size_t>(event.count / 97, 0x3F);
                seed[seed.size() - 16] = static_cast<std::uint8_t>(0x01 | (steps << 1));
                for (int i = 0; i < 4; ++i) {
                    seed.push_back(static_cast<std::uint8_t>(event.offset >> (8 * i)));
                }
            }
            continue;
        }
        seed.push_back(0x00);
        seed.insert(seed.end(), event.block.begin() + 1, event.block.begin() + 16);
    }
    return seed;
}

Bytes text(const char* value) {
    return Bytes(value, value + std::strlen(value));
}

Bytes le32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: romhold-fuzz-seeds <folder>\n");
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);

    // Info: every board's demo cartridge, and for each console one the game table knows (a
    // demo forged to a key).
    for (const fuzz::Board& each : fuzz::boards()) {
        const std::string name = *each.demo ? each.demo : "demo";
        write(QStringLiteral("fuzz_info_%1").arg(QLatin1String(each.console)), QString::fromStdString(name),
              infoSeed(each.console, each.demo, demo(each), headerEnd(each.console)));
    }
    struct Known {
        const char* console;
        const char* board;
        std::size_t from;  // where the 8 KB the key covers start
        std::optional<std::uint32_t> key;
    };
    const Known known[] = {
        {"md", "", 0, firstKey(tables::mdGames())},
        {"sms", "", 0, firstKey(tables::smsGames())},
        {"msx", "plain", 0, firstKey(tables::msxGames())},
        {"sfc", "lorom", 0x6000, firstKey(tables::sfcGames())},
    };
    for (const Known& cartridge : known) {
        Bytes rom = demo(board(cartridge.console, cartridge.board));
        rom.resize(std::max(rom.size(), cartridge.from + kKeyBytes), 0xFF);
        write(QStringLiteral("fuzz_info_%1").arg(QLatin1String(cartridge.console)), QStringLiteral("known"),
              infoSeed(cartridge.console, cartridge.board, keyed(rom, cartridge.from, cartridge.key),
                       std::max(headerEnd(cartridge.console), cartridge.from + kKeyBytes)));
    }
    write(QStringLiteral("fuzz_info_gba"), QStringLiteral("known"),
          infoSeed("gba", "", emu::GbaDemoRom::make(0x2000, "AWRE"), headerEnd("gba")));

    // Command blocks: what Info sends to the cartridge of every board.
    for (std::size_t i = 0; i < fuzz::boards().size(); ++i) {
        const fuzz::Board& each = fuzz::boards()[i];
        write(QStringLiteral("fuzz_command_blocks"),
              QString::fromStdString(std::string("info-") + each.console + "-" + (*each.demo ? each.demo : "demo")),
              infoCommands(static_cast<std::uint8_t>(i), each));
    }

    // Mount tables: the kinds of line a Linux machine shows, escapes included.
    write(QStringLiteral("fuzz_mount_table"), QStringLiteral("mountinfo"),
          text("22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
               "30 22 8:17 / /media/usb\\040stick rw,nosuid shared:7 - vfat /dev/sdb1 rw\n"
               "31 22 0:40 / /run/media/reader rw,nosuid shared:5 master:1 - fuse.romhold-reader romhold-reader rw\n"
               "32 22 0:26 / /boot rw - tmpfs tmpfs rw\n"));
    write(QStringLiteral("fuzz_mount_table"), QStringLiteral("mounts"),
          text("/dev/sda1 / ext4 rw,relatime 0 0\n/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"));

    // Look-ups: a key the MD table knows, the databases, a CRC, SHA-1 and size, a console
    // code, and a GBA game code, in the order the target reads them.
    Bytes lookup;
    auto append = [&lookup](const Bytes& bytes) { lookup.insert(lookup.end(), bytes.begin(), bytes.end()); };
    append(le32(firstKey(tables::mdGames()).value_or(0)));
    lookup.push_back(0x7F);
    append(le32(0x12345678u));
    append(Bytes(20, 0xA5));
    append(le32(0x40000u));
    lookup.push_back(0);
    append(le32(19));
    lookup.push_back(4);
    append(text("AWRE"));
    write(QStringLiteral("fuzz_game_tables"), QStringLiteral("known"), lookup);

    // DATs: one of every hash and status, and the refused kinds the reader must stop at.
    const char goodDat[] =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
        "\"http://www.logiqx.com/Dats/datafile.dtd\">\n<datafile>\n<header><name>Nintendo - Game Boy</name>"
        "<version>20240101</version><date>2024-01-01</date></header>\n"
        "<game name=\"A &amp; B (World)\"><description>A</description><rom name=\"a.gb\" size=\"32768\" "
        "crc=\"01234567\" md5=\"00112233445566778899aabbccddeeff\" "
        "sha1=\"0123456789abcdef0123456789abcdef01234567\" status=\"verified\"/></game>\n"
        "<game name=\"C\"><rom name=\"c.gb\" size=\"32768\" crc=\"01234567\"/></game>\n"
        "<machine name=\"D\"><rom name=\"d.gb\" size=\"32768\" crc=\"01234567\" "
        "sha1=\"1123456789abcdef0123456789abcdef01234567\" status=\"baddump\"/></machine>\n"
        "<game name=\"E\"><rom name=\"e.gb\" size=\"-1\" crc=\"0123456g\"/>"
        "<rom name=\"f\" status=\"nodump\"/></game>\n</datafile>\n";
    const char entityDat[] = "<!DOCTYPE datafile [<!ENTITY a \"x\">]><datafile><game name=\"&a;\"/></datafile>";
    write(QStringLiteral("fuzz_dat_reader"), QStringLiteral("good"), Bytes(goodDat, goodDat + sizeof goodDat - 1));
    write(QStringLiteral("fuzz_dat_reader"), QStringLiteral("entity"),
          Bytes(entityDat, entityDat + sizeof entityDat - 1));

    // Command lines, the arguments separated by zero bytes.
    const char info[] = "info\0--console\0md";
    const char dump[] =
        "dump\0--console\0gb\0-o\0out.gb\0--rom-size\0auto\0--mapper\0"
        "3";
    write(QStringLiteral("fuzz_cli_arguments"), QStringLiteral("info"), Bytes(info, info + sizeof info - 1));
    write(QStringLiteral("fuzz_cli_arguments"), QStringLiteral("dump"), Bytes(dump, dump + sizeof dump - 1));

    std::printf("%d seeds written to %s\n", written, argv[1]);
    return 0;
}
