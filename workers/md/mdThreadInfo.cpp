#include "mdThreadInfo.h"

#include "MdBus.h"
#include "MdHeader.h"
#include "RomSizeDecision.h"
#include "SettingsSelector.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "device/CommandBlock.h"

#include <QByteArray>

namespace {
constexpr std::size_t kKeyBytes = 8192;  // the table's key covers the first 8 KB

// What the ROM's start is recognised by where it repeats: 1 KB from the header on. A print
// that is fill (one value, or a pattern of up to 512 bytes) is no evidence of a repeat.
constexpr int kPrint = 0x400;
constexpr std::uint64_t kPrintAt = 0x100;
constexpr std::uint64_t kSmallestRom = 0x4000;
constexpr std::uint64_t kHalfArea = 0x200000;
constexpr std::uint64_t kGranule = 0x4000;  // sizes are settled to 16 KB
constexpr int kBankedPages = 8;             // the 4 MB area in 512 KB pages
constexpr int kLargestPageCount = 64;       // six page bits: 32 MB
constexpr int kSupterStreetFighter = 1;     // the MD mapper list's values
constexpr int kNormalMapper = 0;
constexpr int kSram = 0;

bool isFill(const QByteArray& bytes) {
    return romsize::isFill(bytes.constData(), bytes.size());
}

// Where a ROM's size was narrowed to, in the unit of the search (bytes or bank pages).
struct ChipRow {
    bool read = true;  // false: a command or read failed (already logged)
    std::uint64_t exact = 0;
    std::uint64_t above = 0;
    std::uint64_t atMost = 0;
};

// Between half of `repeat` and `repeat`, the ROM is a row of chips: where a part repeats its
// lower half, the chip there is no larger; where it does not, the lower half is whole ROM.
// `readAt(position, print)` reads the print at a position; the search stops at `granule`.
template <typename ReadAt>
ChipRow chipRow(std::uint64_t repeat, std::uint64_t granule, ReadAt readAt) {
    ChipRow row;
    std::uint64_t known = repeat / 2;
    std::uint64_t base = repeat / 2;
    std::uint64_t span = repeat / 2;
    QByteArray lower;
    if (span >= granule && !readAt(base, lower)) {
        row.read = false;
        return row;
    }
    while (span > granule) {
        const std::uint64_t half = span / 2;
        QByteArray upper;
        if (!readAt(base + half, upper)) {
            row.read = false;
            return row;
        }
        if (upper == lower && !isFill(lower)) {
            span = half;
        } else if (upper != lower) {
            known += half;
            base += half;
            span = half;
            lower = upper;
        } else {
            // Fill (erased or padded ROM) and an empty bus look alike: the evidence ends here.
            row.above = known;
            row.atMost = known + span;
            return row;
        }
    }
    row.exact = known + span;
    return row;
}

QString kb(std::uint64_t bytes) {
    return QString::number(bytes / 1024) + QStringLiteral(" KB");
}

QString hex(std::uint64_t value, int digits) {
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}
}  // namespace

mdThreadInfo::mdThreadInfo(QObject* parent) : InfoWorker(parent) {}

void mdThreadInfo::identify() {
    device::CommandBlock start(mdbus::kStartCommand);
    if (!sendCommand(start)) {
        return;
    }
    QByteArray head(static_cast<int>(kKeyBytes), '\0');
    if (!readWindow(0, head.data(), kKeyBytes)) {
        return;
    }
    const std::uint32_t key = device::crc32(head.constData(), kKeyBytes);

    const tables::MdGame* game = tables::findMdGame(key);
    if (game != nullptr) {
        logText(QT_TR_NOOP("--MD/GENS Cartridge information--"));
        logText(QT_TR_NOOP("Title: "), game->title);
        nameCartridge(game->title, SettingsSelector::NameSource::GameTable);
        logText(QT_TR_NOOP("Year: "), game->year);
        logText(QT_TR_NOOP("Publisher: "), game->publisher);
        logText(QT_TR_NOOP("Alt Title: "), game->altTitle);
        emit log(text(QT_TR_NOOP("Size: ")) + QString::number(game->romSize / 1024) + text(QT_TR_NOOP("KB")));
        if (owner != nullptr) {
            owner->selectRomSize(static_cast<int>(game->romSize));
        }
        if (game->romSize != 0) {
            return;
        }
    }
    logText(QT_TR_NOOP("Can not auto detect cartridge information"));
    logText(QT_TR_NOOP("Please set ROM SIZE by yourself to dump the ROM"));
    emit log(QStringLiteral("\r\n"));
    identifyFromCartridge(head);
}

bool mdThreadInfo::busWrite(std::uint32_t address, std::uint16_t value) {
    device::CommandBlock block = mdbus::writeBlock(address, value);
    return sendCommand(block);
}

bool mdThreadInfo::readBus(std::uint64_t address, int count, QByteArray& bytes, int page) {
    if (page >= 0 && !busWrite(mdbus::kLastBankRegister, static_cast<std::uint16_t>(page))) {
        return false;
    }
    bytes = QByteArray(count, '\0');
    const std::uint64_t at = page >= 0 ? mdbus::kLastBankWindow + address : address;
    return readWindow(at, bytes.data(), static_cast<std::size_t>(count));
}

mdThreadInfo::Size mdThreadInfo::measure(const QByteArray& head, const MdHeader& header) {
    Size size;
    const QByteArray start = head.mid(static_cast<int>(kPrintAt), kPrint);
    const MdHeader::BackupRam ram = header.backupRam();
    // The smallest power of two at which the ROM's start repeats; backup RAM mapped past the
    // ROM hides it there, so the comparison is made just above the RAM instead.
    std::uint64_t repeat = 0;
    for (std::uint64_t at = kSmallestRom; at <= kHalfArea && repeat == 0; at <<= 1) {
        std::uint64_t offset = kPrintAt;
        QByteArray reference = start;
        if (ram.present && at + offset >= ram.start && at + offset <= ram.end) {
            offset = ((ram.end + 1 - at) + 0xFF) & ~std::uint64_t{0xFF};
            if (!readBus(offset, kPrint, reference)) {
                size.read = false;
                return size;
            }
        }
        QByteArray shown;
        if (!readBus(at + offset, kPrint, shown)) {
            size.read = false;
            return size;
        }
        if (shown == reference && !isFill(reference)) {
            repeat = at;
            size.where = text(QT_TR_NOOP("the ROM repeats at %1")).arg(hex(at, 6));
        }
    }
    if (repeat == 0) {
        // Nothing repeats within 4 MB: more than 2 MB, up to the end of the cartridge area.
        repeat = mdbus::kCartridgeArea;
        size.where = text(QT_TR_NOOP("the ROM does not repeat below 0x400000, where the cartridge area ends"));
    }

    const ChipRow row =
        chipRow(repeat, kGranule, [this](std::uint64_t at, QByteArray& print) { return readBus(at, kPrint, print); });
    size.read = row.read;
    size.exact = row.exact;
    size.above = row.above;
    size.atMost = row.atMost;
    return size;
}

mdThreadInfo::Size mdThreadInfo::measureBanked(const QByteArray& head) {
    Size size;
    const QByteArray start = head.mid(static_cast<int>(kPrintAt), kPrint);
    // The same search in 512 KB pages through the last window: the page where the ROM's start
    // repeats, then the row of chips below it.
    int repeat = 0;
    for (int pages = kBankedPages * 2; pages < kLargestPageCount && repeat == 0; pages *= 2) {
        QByteArray shown;
        if (!readBus(kPrintAt, kPrint, shown, pages)) {
            size.read = false;
            return size;
        }
        if (shown == start) {
            repeat = pages;
        }
    }
    if (repeat == 0) {
        busWrite(mdbus::kLastBankRegister, mdbus::kLastBankResetPage);
        return size;
    }
    size.where = text(QT_TR_NOOP("the ROM repeats at page %1 of the bank registers")).arg(repeat);
    const ChipRow row = chipRow(static_cast<std::uint64_t>(repeat), 1, [this](std::uint64_t page, QByteArray& print) {
        return readBus(0, kPrint, print, static_cast<int>(page));
    });
    if (!row.read) {
        size.read = false;
        return size;
    }
    size.exact = row.exact * mdbus::kBankPageSize;
    size.above = row.above * mdbus::kBankPageSize;
    size.atMost = row.atMost * mdbus::kBankPageSize;
    if (!busWrite(mdbus::kLastBankRegister, mdbus::kLastBankResetPage)) {
        size.read = false;
    }
    return size;
}

void mdThreadInfo::identifyFromCartridge(const QByteArray& head) {
    const MdHeader header(head);
    if (!header.valid()) {
        logText(QT_TR_NOOP("Not known: a Mega Drive header (no \"SEGA\" at 0x100)."));
        // The console starts no cartridge without it: an empty slot, or a cartridge whose
        // header is damaged or of another kind. What the bus shows is still told, but no dump
        // goes on its word.
        signatureMissing(busShowsData({head}));
    } else {
        emit log(text(QT_TR_NOOP("System: %1, from the header at 0x100.")).arg(printable(header.systemName())));
        emit log(
            text(QT_TR_NOOP("Domestic title: %1, from the header at 0x120.")).arg(printable(header.domesticTitle())));
        emit log(
            text(QT_TR_NOOP("Overseas title: %1, from the header at 0x150.")).arg(printable(header.overseasTitle())));
        const QString overseas = header.overseasTitle().trimmed();
        nameCartridge(overseas.isEmpty() ? header.domesticTitle() : overseas, SettingsSelector::NameSource::Header);
        emit log(text(QT_TR_NOOP("Serial: %1, from the header at 0x180.")).arg(printable(header.serial())));
        emit log(text(QT_TR_NOOP("Checksum: %1, from the header at 0x18E.")).arg(hex(header.checksum(), 4)));
        emit log(text(QT_TR_NOOP("ROM addresses: %1 to %2, from the header at 0x1A0."))
                     .arg(hex(header.romStart(), 6), hex(header.romEnd(), 6)));
    }
    const MdHeader::BackupRam ram = header.backupRam();
    if (ram.present) {
        const char* lanes = ram.lanes == 3   ? QT_TR_NOOP("odd bytes")
                            : ram.lanes == 2 ? QT_TR_NOOP("even bytes")
                                             : QT_TR_NOOP("both bytes of each word");
        emit log(text(QT_TR_NOOP("Backup RAM: %1 to %2 on %3%4, from the header's RA field."))
                     .arg(hex(ram.start, 6), hex(ram.end, 6), text(lanes),
                          ram.battery ? text(QT_TR_NOOP(", battery-backed")) : QString()));
    } else if (header.valid()) {
        logText(QT_TR_NOOP("Backup RAM: none declared in the header's RA field."));
    }

    // The No-Intro data by the serial, with or without its version suffix: an answer where
    // every record with it has one size.
    std::uint64_t knownSize = 0;
    if (header.valid() && !header.normalisedSerial().isEmpty()) {
        const QString serial = header.normalisedSerial();
        const QString shownSerial = printable(serial);
        std::vector<const tables::MdSerialRecord*> records = tables::findMdSerial(serial);
        const int dash = serial.lastIndexOf(QLatin1Char('-'));
        if (records.empty() && dash > 0) {
            records = tables::findMdSerial(serial.left(dash));
        }
        bool agree = !records.empty();
        for (const tables::MdSerialRecord* record : records) {
            agree = agree && record->romSize == records.front()->romSize;
        }
        if (agree) {
            knownSize = records.front()->romSize;
            emit log(text(QT_TR_NOOP("Name: %1, from the No-Intro data by the serial %2."))
                         .arg(records.front()->name, shownSerial));
        } else if (!records.empty()) {
            emit log(text(QT_TR_NOOP("Not known from the No-Intro data: %1 records have the serial %2, of different "
                                     "sizes."))
                         .arg(records.size())
                         .arg(shownSerial));
        } else {
            emit log(
                text(QT_TR_NOOP("Not known from the No-Intro data: no record has the serial %1.")).arg(shownSerial));
        }
    }

    Size size;
    if (knownSize != 0) {
        size.exact = knownSize;
    } else {
        // ROM, not SRAM, from 2 MB up.
        if (!busWrite(mdbus::kSramControlRegister, 0)) {
            return;
        }
        size = measure(head, header);
        if (!size.read) {
            return;
        }
    }
    const std::uint32_t hint = header.valid() ? header.sizeHint() : 0;
    if (knownSize == 0 && size.exact == mdbus::kCartridgeArea &&
        (hint > mdbus::kCartridgeArea || header.namesBankedBoard())) {
        // The whole area is ROM and the header says there is more: the Super Street Fighter II
        // board's pages.
        const Size banked = measureBanked(head);
        if (!banked.read) {
            return;
        }
        if (banked.exact != 0 || banked.atMost != 0) {
            size = banked;
        }
    }

    std::uint64_t romSize = 0;
    if (knownSize != 0) {
        romSize = knownSize;
        emit log(text(QT_TR_NOOP("ROM size %1 from the No-Intro data, by the serial %2."))
                     .arg(kb(romSize), printable(header.normalisedSerial())));
    } else if (size.exact != 0) {
        romSize = size.exact;
        if (hint == romSize) {
            emit log(text(QT_TR_NOOP("ROM size %1 from the header's end address, confirmed where the cartridge "
                                     "shows it (%2)."))
                         .arg(kb(romSize), size.where));
        } else if (hint != 0) {
            emit log(text(QT_TR_NOOP("ROM size %1 where the cartridge shows it (%2); the header's end address "
                                     "says %3, not taken."))
                         .arg(kb(romSize), size.where, kb(hint)));
        } else {
            emit log(text(QT_TR_NOOP("ROM size %1 where the cartridge shows it (%2).")).arg(kb(romSize), size.where));
        }
    } else if (size.atMost != 0 && hint > size.above && hint <= size.atMost) {
        romSize = hint;
        emit log(text(QT_TR_NOOP("ROM size %1 from the header's end address; the cartridge agrees as far as it "
                                 "shows (more than %2, at most %3: %4)."))
                     .arg(kb(romSize), kb(size.above), kb(size.atMost), size.where));
    } else if (size.atMost != 0) {
        // The dump reads the whole cartridge area and decides; the most it can be starts it.
        romSize = size.atMost;
        emit log(text(QT_TR_NOOP("ROM size %1 as a candidate: the cartridge shows more than %2 and at most %3 (%4), "
                                 "and the header's end address does not settle it; the dump reads on and decides."))
                     .arg(kb(size.atMost), kb(size.above), kb(size.atMost), size.where));
    } else {
        logText(QT_TR_NOOP("Not known: the ROM size (the cartridge does not show where its ROM ends)."));
    }

    int mapper = -1;
    if (romSize > mdbus::kCartridgeArea) {
        mapper = kSupterStreetFighter;
        logText(
            QT_TR_NOOP("Mapper: Supter Street Fighter (bank registers 0xA130F3-0xA130FF), as the ROM is "
                       "larger than the 4 MB cartridge area."));
    } else if (header.namesBankedBoard()) {
        mapper = kSupterStreetFighter;
        emit log(text(QT_TR_NOOP("Mapper: Supter Street Fighter, from the header's system name %1."))
                     .arg(printable(header.systemName())));
    } else if (romSize != 0) {
        mapper = kNormalMapper;
        logText(QT_TR_NOOP("Mapper: Normal, as the ROM fits the 4 MB cartridge area."));
    } else {
        logText(QT_TR_NOOP("Not known: the mapper (the ROM size is not known)."));
    }

    if (owner != nullptr) {
        if (romSize != 0) {
            owner->selectRomSize(static_cast<int>(romSize));
        }
        if (mapper >= 0) {
            owner->selectMMCType(mapper);
        }
        if (ram.present) {
            owner->selectRamType(kSram);
            owner->selectRamSize(static_cast<int>(ram.end - ram.start + 1));
        }
    }
}
