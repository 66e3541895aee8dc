#include "sfcThreadInfo.h"

#include "GameTables.h"
#include "SettingsSelector.h"
#include "SfcCommand.h"
#include "SfcHeader.h"
#include "device/Checksums.h"

#include <climits>

namespace {
constexpr int kMbitShift = 17;
constexpr int kKbyteShift = 10;
constexpr qint64 kMbitBytes = 0x20000;
constexpr qint64 k32K = 0x8000;
constexpr qint64 k64K = 0x10000;
constexpr qint64 k2M = 0x200000;
constexpr qint64 k4M = 0x400000;

// The 1 KB of ROM that ends with the header (bus 00:FC00-00:FFFF), compared where a mirror
// of the ROM would show it again.
constexpr int kSampleBytes = 0x400;
constexpr int kSampleInTop = 0x2000 - kSampleBytes;
// Bank 0's lower half: a board without A15 on its ROM shows its header there too.
constexpr std::uint32_t kLowerHeaderTail = 0x007FC0;
constexpr int kHeaderTailBytes = 0x40;
// Bank 0xC0 offset 0xFFC0: ROM 0xFFC0 on HiROM and ExHiROM boards alike, where HiROM has its
// header and ExHiROM does not.
constexpr std::uint32_t kHighHeaderTail = 0xC0FFC0;

// Where the ROM addresses of each wiring are on the bus (for the addresses probed here).
std::uint32_t loRomBus(qint64 romAddress) {
    return static_cast<std::uint32_t>(((romAddress / k32K) << 16) | 0x8000 | (romAddress % k32K));
}
std::uint32_t hiRomBus(qint64 romAddress) {
    return static_cast<std::uint32_t>(0xC00000 + romAddress);
}
// ExHiROM: ROM from 4 MB on sits at its own address in banks 0x40-0x7F.
std::uint32_t exHiRomUpperBus(qint64 romAddress) {
    return static_cast<std::uint32_t>(romAddress);
}

// How a coprocessor board shows its ROM with its block registers on their power-on values,
// as far as reads alone reach it without touching its RAM or its coprocessor.
struct BoardView {
    SfcHeader::Board board;
    bool hiRomHeader;  // the header's map mode says HiROM (DSP boards come both ways)
    const char* name;
    std::uint32_t (*busOf)(qint64 romAddress);
    qint64 reach;  // ROM bytes the view shows
};
constexpr qint64 k1M = 0x100000;
const BoardView kBoardViews[] = {
    // The GSU's ROM, linear in 64 KB banks 0xC0-0xDF.
    {SfcHeader::Board::SuperFx, false, "Super FX", &hiRomBus, k2M},
    // Blocks 0-3 in banks 0xC0-0xFF.
    {SfcHeader::Board::Sa1, false, "SA-1", &hiRomBus, k4M},
    {SfcHeader::Board::Sa1, true, "SA-1", &hiRomBus, k4M},
    {SfcHeader::Board::Sdd1, false, "S-DD1", &hiRomBus, k4M},
    {SfcHeader::Board::Sdd1, true, "S-DD1", &hiRomBus, k4M},
    // LoROM upper halves of banks 0x00-0x3F; their lower halves hold the chip's RAM and I/O.
    {SfcHeader::Board::Cx4, false, "Cx4", &loRomBus, k2M},
    {SfcHeader::Board::Obc1, false, "OBC1", &loRomBus, k2M},
    // LoROM DSP boards put the DSP in the upper halves from bank 0x20 (or 0x30) on.
    {SfcHeader::Board::Dsp, false, "DSP", &loRomBus, k1M},
    {SfcHeader::Board::Dsp, true, "DSP", &hiRomBus, k4M},
};

// Power-on values of the registers that pick the 1 MB blocks of banks 0xC0-0xFF.
struct BlockRegister {
    SfcHeader::Board board;
    std::uint32_t address;
    std::uint8_t value;
};
const BlockRegister kPowerOnBlocks[] = {
    {SfcHeader::Board::Sa1, 0x002220, 0},  {SfcHeader::Board::Sa1, 0x002221, 1},  {SfcHeader::Board::Sa1, 0x002222, 2},
    {SfcHeader::Board::Sa1, 0x002223, 3},  {SfcHeader::Board::Sdd1, 0x004804, 0}, {SfcHeader::Board::Sdd1, 0x004805, 1},
    {SfcHeader::Board::Sdd1, 0x004806, 2}, {SfcHeader::Board::Sdd1, 0x004807, 3},
};

const BoardView* viewOf(const SfcHeader& header) {
    for (const BoardView& view : kBoardViews) {
        if (view.board == header.board() && view.hiRomHeader == header.hiRom()) {
            return &view;
        }
    }
    return nullptr;
}

// Whether Info finds the ROM size of this board from the cartridge rather than the header.
bool boardSizeProbed(const SfcHeader& header) {
    return header.board() != SfcHeader::Board::Plain && !header.romSizeByChipRule() && viewOf(header) != nullptr;
}
}  // namespace

sfcThreadInfo::sfcThreadInfo(QObject* parent) : InfoWorker(parent) {}

bool sfcThreadInfo::readBusByte(std::uint32_t address, std::uint8_t& value) {
    auto half = SfcCommand::halfSelect(0);
    return sendCommand(half) && readWindow(SfcCommand::windowOffsetOf(address), &value, 1);
}

void sfcThreadInfo::selectSizes(qint64 romBytes, qint64 ramBytes) {
    if (!owner) {
        return;
    }
    if (romBytes <= INT_MAX) {
        owner->selectRomSize(static_cast<int>(romBytes));
    }
    if (ramBytes <= INT_MAX) {
        owner->selectRamSize(static_cast<int>(ramBytes));
    }
}

void sfcThreadInfo::identify() {
    auto start = SfcCommand::busStart();
    auto half = SfcCommand::halfSelect(0);
    if (!sendCommand(start) || !sendCommand(half)) {
        return;
    }
    QByteArray top(SfcHeader::kTopBytes, '\0');
    if (!readWindow(SfcHeader::kTopAddress, top.data(), static_cast<std::size_t>(top.size()))) {
        return;
    }

    const std::uint32_t key = device::crc32(top.constData(), static_cast<std::size_t>(top.size()));
    if (const tables::SfcGame* game = tables::findSfcGame(key)) {
        logText(QT_TR_NOOP("--SFC/SNES Cartridge information--"));
        logText(QT_TR_NOOP("Title: "), game->title);
        nameCartridge(game->title, SettingsSelector::NameSource::GameTable);
        logText(QT_TR_NOOP("Company: "), game->company);
        logText(QT_TR_NOOP("Year: "), game->year);
        logText(QT_TR_NOOP("Alt name: "), game->altName);
        logText(QT_TR_NOOP("ROM SIZE: "), QString::number(game->romSize >> kMbitShift) + text(QT_TR_NOOP("Mbit")));
        logText(QT_TR_NOOP("RAM SIZE: "), QString::number(game->ramSize >> kKbyteShift) + text(QT_TR_NOOP("Kbytes")));
        emit log(QStringLiteral("<hr><br>"));
        selectSizes(game->romSize, game->ramSize);
        if (owner && game->mapType >= tables::SfcMapLoRom && game->mapType <= tables::SfcMap96MRom) {
            owner->selectMMCType(game->mapType);
        }
        if (game->romSize != 0) {
            return;
        }
    }
    decodeHeader(top);
}

bool sfcThreadInfo::readRamSizeCode(const SfcHeader& header, std::uint8_t& code) {
    if (!header.superFx()) {
        return readBusByte(SfcHeader::kRamSizeCodeAddress, code);
    }
    // The GSU decodes its RAM at 00:6000-00:7FFF, so the extended header is read through
    // 00:FFxx, where the ROM answers.
    std::uint8_t developerId = 0;
    if (!readBusByte(SfcHeader::kDeveloperIdAddress, developerId)) {
        return false;
    }
    std::uint8_t expansionRamCode = 0;
    if (developerId == SfcHeader::kExtendedHeaderMarker &&
        !readBusByte(SfcHeader::kExpansionRamCodeAddress, expansionRamCode)) {
        return false;
    }
    code = header.superFxRamCode(developerId, expansionRamCode);
    return true;
}

void sfcThreadInfo::decodeHeader(const QByteArray& top) {
    const SfcHeader header(top);
    std::uint8_t ramCode = 0;
    if (!readRamSizeCode(header, ramCode)) {
        return;
    }
    const int mbit = header.romMbit();
    const std::uint32_t ramBytes = SfcHeader::ramBytes(ramCode);

    logText(QT_TR_NOOP("--SFC/SNES Cartridge information--"));
    logText(QT_TR_NOOP("Title: "), printable(header.title()));
    nameCartridge(header.title(), SettingsSelector::NameSource::Header);
    logText(QT_TR_NOOP("ROM SIZE: "), QString::number(mbit) + text(QT_TR_NOOP("Mbit")));
    logText(QT_TR_NOOP("RAM SIZE: "), QString::number(ramBytes >> kKbyteShift) + text(QT_TR_NOOP("Kbytes")));
    emit log(QStringLiteral("<hr><br>"));

    selectSizes(header.romBytes(), ramBytes);
    if (owner) {
        // A map mode outside the documented set names no map: it is reported as not known.
        if (header.mapModeDocumented()) {
            owner->selectMMCType(header.hiRom() ? tables::SfcMapHiRom : tables::SfcMapLoRom);
        }
    }
    if (mbit == 0) {
        logText(QT_TR_NOOP("Can not auto detect cartridge information"));
        logText(QT_TR_NOOP("Please set ROM SIZE by yourself to dump the ROM"));
        emit log(QStringLiteral("\r\n"));
    }
    reportFindings(header, top);
}

bool sfcThreadInfo::readBus(std::uint32_t address, QByteArray& bytes, int count) {
    bytes = QByteArray(count, '\0');
    auto half = SfcCommand::halfSelect(SfcCommand::halfOf(address));
    return sendCommand(half) &&
           readWindow(SfcCommand::windowOffsetOf(address), bytes.data(), static_cast<std::size_t>(count));
}

QString sfcThreadInfo::sizeText(qint64 bytes) const {
    if (bytes % kMbitBytes == 0) {
        return text(QT_TR_NOOP("%1 Mbit")).arg(bytes / kMbitBytes);
    }
    return text(QT_TR_NOOP("%1 bytes")).arg(bytes);
}

qint64 sfcThreadInfo::repeatDistance(const QByteArray& sample, qint64 romBase, qint64 smallest, qint64 largest,
                                     std::uint32_t (*busOf)(qint64)) {
    for (qint64 distance = smallest; distance <= largest; distance *= 2) {
        QByteArray probe;
        if (!readBus(busOf(romBase + distance), probe, kSampleBytes)) {
            return 0;
        }
        if (probe == sample) {
            return distance;
        }
    }
    return largest * 2;
}

void sfcThreadInfo::reportFindings(const SfcHeader& header, const QByteArray& top) {
    const QString mapMode = QStringLiteral("0x%1").arg(header.mapMode(), 2, 16, QLatin1Char('0'));
    const QString sizeCode = QStringLiteral("0x%1").arg(header.romSizeCode(), 2, 16, QLatin1Char('0'));
    if (!header.present()) {
        emit log(text(QT_TR_NOOP("Not known: a Super Famicom header (map mode %1 is not a documented value and the "
                                 "checksum at 00:FFDE does not match its complement)."))
                     .arg(mapMode));
        signatureMissing(busShowsData({top}));
    }
    if (header.board() != SfcHeader::Board::Plain) {
        // Coprocessor boards decode the bus themselves: the map mode stands, and the ROM is
        // looked for where the board shows it.
        if (!header.mapModeDocumented()) {
            emit log(text(QT_TR_NOOP("Not known: the MMC type (map mode %1 is not a documented value).")).arg(mapMode));
        }
        if (boardSizeProbed(header)) {
            reportBoardSize(header, top);
            return;
        }
        if (!header.romSizeByChipRule() && !header.romSizeCodeDocumented()) {
            emit log(text(QT_TR_NOOP("Not known: the ROM size (size code %1 is not a documented size, and a board "
                                     "with chipset 0x%2 is not probed)."))
                         .arg(sizeCode)
                         .arg(header.chipType(), 2, 16, QLatin1Char('0')));
        }
        return;
    }

    // Plain boards: the wiring shows the map, the mirrors show the size.
    QByteArray lower;
    if (!readBus(kLowerHeaderTail, lower, kHeaderTailBytes)) {
        return;
    }
    const QByteArray sample = top.mid(kSampleInTop, kSampleBytes);
    const bool loRom = lower == top.right(kHeaderTailBytes);
    bool exHiRom = false;
    if (!loRom) {
        QByteArray high;
        if (!readBus(kHighHeaderTail, high, kHeaderTailBytes)) {
            return;
        }
        exHiRom = high != top.right(kHeaderTailBytes);
    }
    const int mmc = loRom ? tables::SfcMapLoRom : tables::SfcMapHiRom;
    if (loRom) {
        emit log(
            text(QT_TR_NOOP("MMC type: LOROM, by probing the cartridge (bank 0 shows its header with and "
                            "without A15).")));
    } else if (exHiRom) {
        emit log(
            text(QT_TR_NOOP("MMC type: HIROM, for an ExHiROM board, by probing the cartridge (bank 0 shows "
                            "a header that banks 0xC0-0xFF do not).")));
    } else {
        emit log(
            text(QT_TR_NOOP("MMC type: HIROM, by probing the cartridge (bank 0 answers A15 and bank 0xC0 "
                            "shows the header).")));
    }
    if (header.hiRom() != !loRom || !header.mapModeDocumented()) {
        emit log(text(QT_TR_NOOP("The header's map mode %1 says otherwise; the cartridge decides.")).arg(mapMode));
    }
    if (owner) {
        owner->selectMMCType(mmc);
    }

    qint64 evidence = 0;
    const qint64 sampleRom = loRom ? k32K - kSampleBytes : k64K - kSampleBytes;
    if (exHiRom) {
        const qint64 upper = repeatDistance(sample, k4M + sampleRom, k64K, k2M, &exHiRomUpperBus);
        evidence = upper == 0 ? 0 : k4M + upper;
    } else {
        evidence = repeatDistance(sample, sampleRom, loRom ? k32K : k64K, k2M, loRom ? &loRomBus : &hiRomBus);
    }
    if (evidence == 0) {
        return;
    }
    const bool codeKnown = header.romSizeCodeDocumented();
    const qint64 coded = codeKnown ? header.romSizeCodeBytes() : 0;
    qint64 selected = evidence;
    if (!codeKnown) {
        emit log(text(QT_TR_NOOP("ROM size %1 from where the cartridge repeats; the header's size code %2 is not "
                                 "a documented size."))
                     .arg(sizeText(evidence), sizeCode));
    } else if (exHiRom) {
        emit log(text(QT_TR_NOOP("ROM size %1 from where the ExHiROM board's upper part repeats (every %2 from "
                                 "4 MB on); the header's size code %3 names the next power of two."))
                     .arg(sizeText(evidence), sizeText(evidence - k4M), sizeCode));
    } else if (evidence > coded) {
        emit log(text(QT_TR_NOOP("ROM size %1 from where the cartridge repeats; the header's size code %2 says "
                                 "only %3."))
                     .arg(sizeText(evidence), sizeCode, sizeText(coded)));
    } else if (evidence < coded) {
        // The dump reads what the header says and keeps only what its mirrors show as ROM.
        selected = coded;
        emit log(text(QT_TR_NOOP("ROM size %1 from the header's size code %2; the cartridge repeats from %3 on, so "
                                 "the dump keeps only what is ROM."))
                     .arg(sizeText(coded), sizeCode, sizeText(evidence)));
    } else {
        emit log(text(QT_TR_NOOP("ROM size %1 from the header's size code %2, and the cartridge repeats from "
                                 "there on."))
                     .arg(sizeText(coded), sizeCode));
    }
    if (owner) {
        owner->selectRomSize(static_cast<int>(selected));
    }
}

bool sfcThreadInfo::resetBlocks(const SfcHeader& header) {
    for (const BlockRegister& block : kPowerOnBlocks) {
        if (block.board == header.board()) {
            auto write = SfcCommand::busWriteByte(block.address, block.value);
            if (!sendCommand(write)) {
                return false;
            }
        }
    }
    return true;
}

void sfcThreadInfo::reportBoardSize(const SfcHeader& header, const QByteArray& top) {
    const BoardView& view = *viewOf(header);
    const QString board = QString::fromLatin1(view.name);
    const QString sizeCode = QStringLiteral("0x%1").arg(header.romSizeCode(), 2, 16, QLatin1Char('0'));
    if (!resetBlocks(header)) {
        return;
    }
    // The 1 KB that ends with the header, at its ROM address on a LoROM or a HiROM layout.
    const qint64 sampleRom =
        view.board == SfcHeader::Board::Dsp && view.hiRomHeader ? k64K - kSampleBytes : k32K - kSampleBytes;
    const qint64 largest = view.reach / 2;
    const qint64 distance = repeatDistance(top.mid(kSampleInTop, kSampleBytes), sampleRom, k32K, largest, view.busOf);
    if (distance == 0) {
        return;
    }
    const bool codeKnown = header.romSizeCodeDocumented();
    const qint64 coded = codeKnown ? header.romSizeCodeBytes() : 0;
    qint64 selected = 0;
    if (distance > largest) {
        if (codeKnown && coded > largest) {
            selected = coded;
            emit log(text(QT_TR_NOOP("ROM size %1 from the header's size code %2; the %3 board shows no repeat "
                                     "within %4, as that size says."))
                         .arg(sizeText(coded), sizeCode, board, sizeText(largest)));
        } else {
            // The ROM is larger than the code says, or the board shows no repeat past it: the
            // dump reads all the board shows and decides from the whole.
            selected = view.reach;
            emit log(text(QT_TR_NOOP("ROM size %1, all the %2 board shows: no repeat within %3, and the header's "
                                     "size code %4 does not name more; the dump decides from what it reads."))
                         .arg(sizeText(view.reach), board, sizeText(largest), sizeCode));
        }
    } else if (!codeKnown) {
        selected = distance;
        emit log(text(QT_TR_NOOP("ROM size %1 from where the %2 board's ROM repeats; the header's size code %3 is "
                                 "not a documented size."))
                     .arg(sizeText(distance), board, sizeCode));
    } else if (distance > coded) {
        selected = distance;
        emit log(text(QT_TR_NOOP("ROM size %1 from where the %2 board's ROM repeats; the header's size code %3 "
                                 "says only %4."))
                     .arg(sizeText(distance), board, sizeCode, sizeText(coded)));
    } else if (distance == coded) {
        selected = coded;
        emit log(text(QT_TR_NOOP("ROM size %1 from the header's size code %2, and the %3 board's ROM repeats from "
                                 "there on."))
                     .arg(sizeText(coded), sizeCode, board));
    } else {
        // Repeats below the coded size: the dump reads that much and keeps what is ROM.
        selected = coded;
        emit log(text(QT_TR_NOOP("ROM size %1 from the header's size code %2; the %3 board's ROM repeats from %4 "
                                 "on, so the dump keeps only what is ROM."))
                     .arg(sizeText(coded), sizeCode, board, sizeText(distance)));
    }
    if (owner && selected > 0 && selected != header.romBytes()) {
        owner->selectRomSize(static_cast<int>(selected));
    }
}
