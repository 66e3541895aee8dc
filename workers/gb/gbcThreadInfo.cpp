/*
 * Logs what the cartridge header says, tests the mapper and ROM size it names against the banks
 * the cartridge shows, and selects in the settings what held up. identify() drives it: it starts
 * the bus, reads the header, lets isMulticart() settle the MBC1 wiring and hands the bank count to
 * checkSize(). That method compares a few banks with bank 0 or bank 1 and calls sizeAbove() or
 * sizeBelow() when the ROM repeats elsewhere than the header says. The bool helpers return false
 * only for a failed transfer and give their verdict through a reference, so "no" and "could not
 * read" stay apart.
 */
#include "gbcThreadInfo.h"

#include "GbBankReader.h"
#include "GbBus.h"
#include "GbChecksum.h"
#include "GbHeader.h"
#include "RomSizeDecision.h"
#include "SettingsSelector.h"
#include "device/CommandBlock.h"

#include <cstring>

namespace {
// Reaches well past the header's end at 0x150, so each header offset used below lies inside the
// buffer.
constexpr int kHeaderReadSize = 8192;

// What a bank is recognised by: its bytes 0x100-0x14F (entry, logo, title, codes, checksum).
constexpr std::uint32_t kHeaderStart = 0x100;
constexpr int kHeaderBytes = 0x50;
// The logo is at ROM offset 0x104, and the compared bytes start at 0x100.
constexpr int kLogoInHeader = 4;

// 1 MB is 64 banks of 16 KB, the count below.
constexpr int kMulticartSize = 0x100000;
constexpr int kMulticartBanks = 64;
constexpr unsigned kMbc1LowBanks = 32;  // what the 5-bit low register reaches alone
// The most banks an Info reads whole to confirm a size by the global checksum.
constexpr unsigned kLargestConfirmed = 16;

// Only the digits are upper-cased, so the prefix stays "0x". Two digits is the least width, not a
// limit: bank 256 gives "0x100".
QString hexByte(unsigned value) {
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}
}  // namespace

gbcThreadInfo::gbcThreadInfo(QObject* parent) : InfoWorker(parent) {}

bool gbcThreadInfo::writeByte(std::uint16_t address, std::uint8_t value) {
    device::CommandBlock block(gbbus::kBusWriteByte);
    block.put16(gbbus::kAddressParameter, address).put8(gbbus::kValueParameter, value);
    return sendCommand(block);
}

bool gbcThreadInfo::readBankHeader(int mbc, unsigned bank, QByteArray& bytes) {
    return readBank(mbc, bank, kHeaderStart, kHeaderBytes, bytes);
}

// Reads `count` bytes from `start` within one bank; both must stay inside its 16 KB. The step is
// looked up by ROM offset, so bank 3 asks for 0xC000. `bytes` is replaced, and it holds usable
// data only when true is returned.
bool gbcThreadInfo::readBank(int mbc, unsigned bank, std::uint32_t start, int count, QByteArray& bytes) {
    const GbBankReader::Step step = GbBankReader::step(mbc, bank * GbBankReader::kBankSize);
    for (std::size_t i = 0; i < step.beforeCount; ++i) {
        if (!writeByte(step.before[i].address, step.before[i].value)) {
            return false;
        }
    }
    bytes = QByteArray(count, '\0');
    if (!readWindow(step.windowOffset + start, bytes.data(), static_cast<std::size_t>(count))) {
        return false;
    }
    for (std::size_t i = 0; i < step.afterCount; ++i) {
        if (!writeByte(step.after[i].address, step.after[i].value)) {
            return false;
        }
    }
    return true;
}

// Tells the two MBC1 wirings apart by where the upper register's bits join the bank number. With
// low 0x10 and upper 1, a plain MBC1 forms (1 << 5) + 0x10 = 0x30. The multicart drops bit 4 of
// the low value and forms (1 << 4) + 0 = 0x10, which is ROM offset 0x40000. The verdict is in
// `multicart`; the return value only says whether the transfers worked.
bool gbcThreadInfo::isMulticart(const QByteArray& header, bool& multicart) {
    // Low register 0x10, upper 1: bank 0x10 on the multicart wiring, 0x30 on a plain MBC1.
    QByteArray upperOne(kHeaderBytes, '\0');
    QByteArray upperZero(kHeaderBytes, '\0');
    if (!writeByte(0x6000, 0x00) || !writeByte(0x4000, 0x01) || !writeByte(0x2000, 0x10) ||
        !readWindow(GbBankReader::kBankSize + kHeaderStart, upperOne.data(), kHeaderBytes)) {
        return false;
    }
    // Upper 0: bank 0 again on the multicart wiring (bit 4 of the low register is not wired),
    // 0x10 on a plain MBC1.
    if (!writeByte(0x4000, 0x00) ||
        !readWindow(GbBankReader::kBankSize + kHeaderStart, upperZero.data(), kHeaderBytes)) {
        return false;
    }
    const bool logo = std::memcmp(upperOne.constData() + kLogoInHeader, GbHeader::logo(), GbHeader::kLogoSize) == 0;
    // Both signs are needed: a logo in the upper bank could be found on a plain MBC1 as well, but
    // there the second read shows bank 0x10 and not the header of bank 0.
    multicart = logo && upperZero == header.mid(kHeaderStart, kHeaderBytes);
    return true;
}

// Reads the ROM from bank 0 up to `banks` and sums it. Above 16 banks (256 KB) it reads nothing
// and returns true with `confirmed` false, so callers treat a size too large to confirm as
// unconfirmed, not as a read error.
bool gbcThreadInfo::checksumConfirms(int mbc, unsigned banks, bool& confirmed) {
    confirmed = false;
    if (banks > kLargestConfirmed) {
        return true;
    }
    QByteArray rom;
    for (unsigned bank = 0; bank < banks; ++bank) {
        QByteArray bytes;
        if (!readBank(mbc, bank, 0, static_cast<int>(GbBankReader::kBankSize), bytes)) {
            return false;
        }
        rom += bytes;
    }
    confirmed = GbChecksum::globalMatches(rom.constData(), rom.size());
    return true;
}

// Called once bank `banks` has turned out to differ from bank 0, so the ROM is larger than the
// header says. With `banks` 4 and `maxBanks` 64 it tries banks 8 and 16; if bank 8 shows bank 0
// again, 8 banks (128 KB) go to the checksum. `found` stays 0 when no size is confirmed.
bool gbcThreadInfo::sizeAbove(int mbc, unsigned banks, unsigned maxBanks, const QByteArray& bank0, unsigned& found) {
    found = 0;
    // The first larger power of two whose bank shows bank 0 again; where none does, the ROM
    // fills all the controller reaches.
    unsigned candidate = banks * 2;
    for (; candidate < maxBanks && candidate <= kLargestConfirmed; candidate *= 2) {
        QByteArray bytes;
        if (!readBankHeader(mbc, candidate, bytes)) {
            return false;
        }
        if (bytes == bank0) {
            break;
        }
    }
    // A candidate equal to `maxBanks` passes without its bank having been read, as the register
    // can not select it; the checksum alone then decides.
    if (candidate > maxBanks || candidate > kLargestConfirmed) {
        return true;
    }
    bool confirmed = false;
    if (!checksumConfirms(mbc, candidate, confirmed)) {
        return false;
    }
    found = confirmed ? candidate : 0;
    return true;
}

// Called once bank `half` has shown bank 0, so the ROM holds at most `half` banks. For `half` 16
// it tries 2, 4 and 8 and stops at the first repeat, since every larger power of two repeats as
// well; if none does, 16 itself is the candidate.
bool gbcThreadInfo::sizeBelow(int mbc, unsigned half, const QByteArray& bank0, unsigned& found) {
    found = half;
    for (unsigned candidate = 2; candidate < half; candidate *= 2) {
        QByteArray bytes;
        if (!readBankHeader(mbc, candidate, bytes)) {
            return false;
        }
        if (bytes == bank0) {
            found = candidate;
            break;
        }
    }
    // Reached with `half` 1, where the loop has nothing to try.
    if (found < 2) {
        found = 0;  // no board holds less than 32 KB
        return true;
    }
    // The candidate rests on 0x50 equal bytes, which a ROM could also hold twice without
    // repeating; the sum over the whole candidate size has to agree.
    bool confirmed = false;
    if (!checksumConfirms(mbc, found, confirmed)) {
        return false;
    }
    found = confirmed ? found : 0;
    return true;
}

// The result has four forms: `read` false for a failed transfer, a `reason` where the cartridge
// contradicts the header, `banks` above 0 for another size that the checksum confirmed, and none
// of these where the header's size stands. The tests run from the size's upper end downwards, and
// the first one that fails ends the check.
gbcThreadInfo::Evidence gbcThreadInfo::checkSize(int mbc, unsigned banks, unsigned maxBanks, const QByteArray& header) {
    Evidence evidence;
    if (mbc == GbHeader::kMbcNone) {
        return evidence;  // nothing to switch: 32 KB is all the bus shows
    }
    const QByteArray bank0 = header.mid(kHeaderStart, kHeaderBytes);
    QByteArray bytes;
    // With `banks` equal to `maxBanks` there is no bank past the end to select, so this test is
    // left out.
    if (banks < maxBanks) {
        if (!readBankHeader(mbc, banks, bytes)) {
            evidence.read = false;
            return evidence;
        }
        // A ROM of 8 banks asked for bank 8 wraps to bank 0; other bytes there mean more ROM than
        // the header names.
        if (bytes != bank0) {
            unsigned found = 0;
            if (!sizeAbove(mbc, banks, maxBanks, bank0, found)) {
                evidence.read = false;
            } else if (found == 0) {
                evidence.reason =
                    text(QT_TR_NOOP("bank %1 does not repeat bank 0: the cartridge holds more than %2 KB"))
                        .arg(hexByte(banks))
                        .arg(banks * 16);
            }
            evidence.banks = found;
            return evidence;
        }
    }
    // The upper half must not start as a copy of bank 0: for 8 banks, bank 4 is read, and a repeat
    // there means 4 banks or fewer.
    const unsigned half = banks / 2;
    if (half >= 1) {
        if (!readBankHeader(mbc, half, bytes)) {
            evidence.read = false;
            return evidence;
        }
        if (bytes == bank0) {
            unsigned found = 0;
            if (!sizeBelow(mbc, half, bank0, found)) {
                evidence.read = false;
            } else if (found == 0) {
                evidence.reason =
                    text(QT_TR_NOOP("the ROM repeats from bank %1, %2 KB")).arg(hexByte(half)).arg(half * 16);
            }
            evidence.banks = found;
            return evidence;
        }
    }
    // The highest bank bit must reach the ROM: a controller that drops it shows bank 1 again.
    // Whole banks are compared, as banks often begin with the same code.
    if (half >= 2) {
        // Bank half + 1 is used because a dropped top bit turns it into 1 whatever the controller
        // does with 0. For 64 banks, bank 33 is compared with bank 1.
        QByteArray bank1;
        if (!readBank(mbc, 1, 0, static_cast<int>(GbBankReader::kBankSize), bank1) ||
            !readBank(mbc, half + 1, 0, static_cast<int>(GbBankReader::kBankSize), bytes)) {
            evidence.read = false;
            return evidence;
        }
        // Two banks of fill are equal without any mirroring, so they prove nothing.
        if (bytes == bank1 && !romsize::isFill(bank1.constData(), bank1.size())) {
            evidence.reason = text(QT_TR_NOOP("bank %1 shows bank 0x01 again")).arg(hexByte(half + 1));
            return evidence;
        }
    }
    // An MBC1 of 512 KB or less has no ROM on its upper bank register: with it set, 0x4000
    // still shows bank 1. (A multicart's menu looks like a 256 KB MBC1 cartridge otherwise.)
    if (mbc == GbHeader::kMbc1 && banks <= kMbc1LowBanks) {
        QByteArray bank1;
        if (!readBankHeader(mbc, 1, bank1)) {
            evidence.read = false;
            return evidence;
        }
        bytes = QByteArray(kHeaderBytes, '\0');
        // Low 1 with upper 1 selects bank 0x21, which wraps to bank 1 in a ROM of 32 banks or
        // fewer (33 mod 32 = 1). The last write sets the upper register back to 0, so that it does
        // not shift later bank reads.
        if (!writeByte(0x6000, 0x00) || !writeByte(0x2000, 0x01) || !writeByte(0x4000, 0x01) ||
            !readWindow(GbBankReader::kBankSize + kHeaderStart, bytes.data(), kHeaderBytes) ||
            !writeByte(0x4000, 0x00)) {
            evidence.read = false;
            return evidence;
        }
        if (bytes != bank1) {
            evidence.reason = text(QT_TR_NOOP("the upper bank register switches ROM, so the cartridge holds more "
                                              "than %1 KB"))
                                  .arg(banks * 16);
        }
    }
    return evidence;
}

// Settings are selected only at the very end, so a return on a failed transfer leaves them
// untouched, though some header lines may already be in the log.
void gbcThreadInfo::identify() {
    device::CommandBlock slotMode(gbbus::kSlotMode);
    device::CommandBlock busStart(gbbus::kBusStart);
    if (!sendCommand(slotMode) || !sendCommand(busStart)) {
        return;
    }
    QByteArray header(kHeaderReadSize, '\0');
    if (!readWindow(0, header.data(), static_cast<std::size_t>(header.size()))) {
        return;
    }

    if (!GbHeader::logoMatches(header)) {
        logText(QT_TR_NOOP("Can not detect gameboy logo."));
        logText(QT_TR_NOOP("Maybe it's not a standard cartridge."));
        emit log(QStringLiteral("\r\n"));
        // Every Game Boy cartridge carries the logo the console checks before it starts one.
        // The header is still told, but no dump goes on its word.
        signatureMissing(busShowsData({header}));
    }
    logText(QT_TR_NOOP("--GB/GBC Cartridge information--"));
    logText(QT_TR_NOOP("Title: "), printable(GbHeader::title(header)));

    // The cast matters because QByteArray holds char, which may be signed: a code of 0x80 or more
    // would otherwise turn negative.
    const auto byteAt = [&header](std::size_t offset) { return static_cast<std::uint8_t>(header.at(int(offset))); };
    const bool colour = (byteAt(GbHeader::kColourFlagOffset) & GbHeader::kColourFlag) != 0;
    nameCartridge(GbHeader::title(header), SettingsSelector::NameSource::Header,
                  colour ? QStringLiteral(".gbc") : QString());
    const std::uint8_t type = byteAt(GbHeader::kCartridgeTypeOffset);
    const std::uint8_t romCode = byteAt(GbHeader::kRomSizeOffset);
    const std::uint8_t ramCode = byteAt(GbHeader::kRamSizeOffset);
    const GbHeader::Controller controller = GbHeader::controller(type, ramCode);
    int romSize = GbHeader::romSize(romCode);
    const GbHeader::RamSize ram = GbHeader::ramSize(ramCode);

    if (romSize > 0) {
        logText(QT_TR_NOOP("ROM SIZE: "), QString::number(romSize / 1024) + text(QT_TR_NOOP(" KB")));
    }
    logText(QT_TR_NOOP("RAM SIZE: "),
            ram.known ? QString::number(ram.shown) + text(ram.unit)
                      : text(QT_TR_NOOP("not known (size code %1 is not a documented code)")).arg(hexByte(ramCode)));

    // What the header says, checked against the cartridge; one line for each finding.
    QStringList findings;
    // From here on -1 in `mbc` and 0 in `romSize` mean "not known"; the branches below set them so
    // to keep a value from being selected.
    int mbc = controller.mbc;
    if (!controller.documented) {
        findings << text(QT_TR_NOOP("Not known: the mapper (cartridge type %1 is not a documented type)."))
                        .arg(hexByte(type));
    } else if (mbc < 0) {
        findings << text(QT_TR_NOOP("Not known: the mapper (%1, cartridge type %2: no routine of this program "
                                    "reads it right)."))
                        .arg(QString::fromLatin1(controller.name), hexByte(type));
    }
    if (romSize == 0) {
        findings << text(QT_TR_NOOP("Not known: the ROM size (size code %1 is not a documented code)."))
                        .arg(hexByte(romCode));
    }

    // The bank test needs both values: the mapper to know which registers to write, the size to
    // know where the ROM should repeat. A size of 0x40000 gives 16 banks.
    if (mbc >= 0 && romSize > 0) {
        const unsigned banks = static_cast<unsigned>(romSize) / GbBankReader::kBankSize;
        unsigned maxBanks = static_cast<unsigned>(controller.maxBanks);
        const QString name = QString::fromLatin1(controller.name);
        const QString label = QString::fromLatin1(GbHeader::mbcLabel(mbc));
        // Built now but logged only if the bank test does not contradict it.
        QString mapperLine =
            name == label
                ? text(QT_TR_NOOP("Mapper: %1, from the header's cartridge type %2.")).arg(name, hexByte(type))
                : text(QT_TR_NOOP("Mapper: %1 (read as %2), from the header's cartridge type %3."))
                      .arg(name, label, hexByte(type));
        QString contradiction;
        unsigned shown = 0;
        bool multicart = false;
        // This has to come before checkSize(), as a multicart changes both the route its banks are
        // read through and the highest bank it may ask for.
        if (mbc == GbHeader::kMbc1 && romSize >= kMulticartSize && !isMulticart(header, multicart)) {
            return;
        }
        if (multicart) {
            mbc = GbHeader::kMbc1m;
            maxBanks = kMulticartBanks;
            mapperLine = text(QT_TR_NOOP("Mapper: MBC1M, a 1 MB multicart, by the second logo at ROM 0x40104 (the "
                                         "header's cartridge type %1 names MBC1)."))
                             .arg(hexByte(type));
        }
        // A header can name more than its controller reaches: 128 banks with a limit of 64 is a
        // contradiction without reading a bank, and the message gives 64 * 16 = 1024 KB.
        if (banks > maxBanks) {
            contradiction = text(QT_TR_NOOP("%1 reaches %2 KB")).arg(GbHeader::mbcLabel(mbc)).arg(maxBanks * 16);
        } else {
            const Evidence evidence = checkSize(mbc, banks, maxBanks, header);
            if (!evidence.read) {
                return;
            }
            contradiction = evidence.reason;
            shown = evidence.banks;
        }
        // The banks showed another size than the header's: `shown` 8 means 128 KB, and that
        // replaces the header's figure for the selection below.
        if (contradiction.isEmpty() && shown > 0) {
            findings << mapperLine;
            findings << text(QT_TR_NOOP("ROM size %1 KB where the banks show bank 0 again, as the global checksum "
                                        "over them confirms (the header's size code %2 names %3 KB)."))
                            .arg(shown * 16)
                            .arg(hexByte(romCode))
                            .arg(romSize / 1024);
            romSize = static_cast<int>(shown * GbBankReader::kBankSize);
        } else if (contradiction.isEmpty()) {
            // Without a controller checkSize() returns before reading anything, so that wording
            // claims no check.
            findings << mapperLine;
            findings << (mbc == GbHeader::kMbcNone
                             ? text(QT_TR_NOOP("ROM size %1 KB from the header's size code %2."))
                                   .arg(romSize / 1024)
                                   .arg(hexByte(romCode))
                             : text(QT_TR_NOOP("ROM size %1 KB from the header's size code %2, checked where the "
                                               "banks repeat."))
                                   .arg(romSize / 1024)
                                   .arg(hexByte(romCode)));
        } else {
            findings << text(QT_TR_NOOP("Not known: the ROM size and the mapper (the header names %1 and %2 KB, but "
                                        "%3)."))
                            .arg(name)
                            .arg(romSize / 1024)
                            .arg(contradiction);
            // The contradiction does not tell which of the two header values is wrong, so neither
            // is selected.
            mbc = -1;
            romSize = 0;
        }
    } else if (romSize > 0) {
        findings << text(QT_TR_NOOP("ROM size %1 KB from the header's size code %2 (not checked: the mapper is not "
                                    "known)."))
                        .arg(romSize / 1024)
                        .arg(hexByte(romCode));
    } else if (mbc >= 0) {
        // A controller no bank of which could be checked: a blank slot reads as type 0xFF.
        findings << text(QT_TR_NOOP("Not known: the mapper (the header's cartridge type %1 names %2, but without a "
                                    "ROM size it can not be checked)."))
                        .arg(hexByte(type), QString::fromLatin1(controller.name));
        mbc = -1;
    }
    for (const QString& line : findings) {
        emit log(line);
    }

    // Without an owner the findings are still logged. `mbc` is tested with >= 0 because 0 is a
    // real value, no controller, while a ROM size of 0 means unknown. The RAM size comes from the
    // header alone and is selected even when mapper and ROM size were given up.
    if (owner != nullptr) {
        if (mbc >= 0) {
            owner->selectMMCType(mbc);
        }
        if (romSize > 0) {
            owner->selectRomSize(romSize);
        }
        if (ram.known) {
            owner->selectRamSize(ram.bytes);
        }
    }
}
