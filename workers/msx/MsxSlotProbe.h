// Finds the ROM size and the mapper of an MSX cartridge from what its slot shows, for the
// cartridges the game table does not know. MSX ROMs carry no header that names either, so
// the evidence is the slot itself: where a plain ROM answers and repeats, which register
// addresses switch which window, and where the banks start to repeat.
//
// Battery RAM is never put at risk. Until the evidence has excluded every board with RAM, a
// probe writes only addresses that are RAM on no board (0x0000-0x3FFF and 0x6000-0x7FFF)
// and only bank numbers 1-15, which select ROM on every board with RAM (their RAM select
// bit is 0x10 or higher). Larger bank numbers, and the registers at 0x4000, are written
// only once the boards with RAM are out. Every probe samples 1 KB, so that a real reader,
// where each read costs milliseconds, answers an Info in few short reads.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

class MsxSlotProbe {
public:
    // One cycle on the slot; false when the device failed (the caller has said so).
    using Write = std::function<bool(std::uint16_t address, std::uint8_t value)>;
    using Read = std::function<bool(std::uint16_t address, char* destination, std::size_t count)>;

    // One finding: a text marked for translation in the Info worker's context, and the
    // arguments that fill its %1, %2.
    struct Line {
        const char* source;
        QStringList arguments;
    };

    struct Finding {
        int romSize = 0;  // bytes; 0 when not established
        int mapper = -1;  // the settings panel's MSX mapper value; -1 when not established
        std::vector<Line> lines;
        bool deviceFailed = false;
        bool nothingAnswers = false;  // every page of the slot reads 0xFF: no cartridge
    };

    // The settings panel's MSX mapper values the probe can establish.
    enum Mapper : int {
        kPlain = 0,
        kMsxDos2 = 1,
        kKonamiScc = 2,
        kKonami = 3,
        kAscii8 = 4,
        kAscii16 = 5,
        kGameMaster2 = 6,
        kRType = 9,
        kFmPac = 11,
        kSuperLodeRunner = 12,
        kCrossBlaim = 14,
        kDiskRom = 15,
        kKorean80in1 = 16,
        kKorean126in1 = 17,
    };

    static constexpr std::size_t kSampleSize = 0x400;

    MsxSlotProbe(Write write, Read read);

    // Bytes already read at `address` (at least kSampleSize): the probe reads them no more.
    void know(std::uint16_t address, const QByteArray& bytes);

    Finding run();

private:
    enum class Verdict { Found, NoneFits, Failed };

    bool sample(std::uint16_t address, QByteArray& out);
    bool write(std::uint16_t address, int value);
    // Writes `value` to every register, then samples every window.
    bool show(std::initializer_list<std::uint16_t> registers, int value, std::initializer_list<std::uint16_t> windows,
              std::vector<QByteArray>& samples);
    // Which windows show other bytes after the registers get bank 2 than after bank 1.
    bool switches(std::initializer_list<std::uint16_t> registers, std::initializer_list<std::uint16_t> windows,
                  std::vector<bool>& changed);

    Verdict identify(int& mapper);
    bool diskControllerAnswers(bool& answers);
    void plainSize(Finding& finding);
    bool bankedSize(int mapper, Finding& finding);
    bool restore(int mapper);

    Write write_;
    Read read_;
    std::map<std::uint16_t, QByteArray> known_;
    std::array<QByteArray, 8> survey_;
    bool failed_ = false;
};
