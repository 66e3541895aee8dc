/*
 * Names the cartridge in the MSX slot by the CRC of one block, read at 0x4000 and, when that is
 * blank, at 0x8000. A complete record in the game table is logged and, where there is an owner,
 * sets its ROM size and mapper. Without one, the blocks already read go to a MsxSlotProbe, whose
 * findings are logged and selected instead. A failed command or read ends the identification at
 * once.
 */
#include "msxThreadInfo.h"

#include "SettingsSelector.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "device/CommandBlock.h"
#include "msx/MsxBus.h"
#include "msx/MsxSlotProbe.h"

#include <QByteArray>

namespace {

constexpr std::uint64_t kFirstPage = 0x4000;
constexpr std::uint64_t kSecondPage = 0x8000;
// Eagle Fighter answers at neither place; its code shows only at 0x6000.
constexpr std::uint64_t kEagleFighterProbe = 0x6000;
constexpr std::uint32_t kEagleFighterCrc = 0xE2738B0A;

tables::MsxGame eagleFighter() {
    tables::MsxGame game;
    game.name = QStringLiteral("Eagle Fighter");
    game.company = QStringLiteral("Casio");
    game.year = QStringLiteral("1985");
    game.romSize = 0x8000;
    game.mapper = 0;
    return game;
}

}  // namespace

msxThreadInfo::msxThreadInfo(QObject* parent) : InfoWorker(parent) {}

const tables::MsxGame* msxThreadInfo::findGame(std::uint32_t key) const {
    return tables::findMsxGame(key);
}

void msxThreadInfo::identify() {
    device::CommandBlock start(msx::kBusStart);
    if (!sendCommand(start)) {
        return;
    }
    // One buffer serves each crcAt call, so probe.know() has to get its bytes before the next read
    // overwrites them.
    QByteArray block(static_cast<int>(msx::kBlockSize), '\0');
    auto crcAt = [&](std::uint64_t offset, std::uint32_t& crc) {
        if (!readWindow(offset, block.data(), msx::kBlockSize)) {
            return false;
        }
        crc = device::crc32(block.constData(), msx::kBlockSize);
        return true;
    };

    // The blocks read on the way are evidence too: the slot probe reads them no more.
    MsxSlotProbe probe([this](std::uint16_t address, std::uint8_t value) { return writeByte(address, value); },
                       [this](std::uint16_t address, char* destination, std::size_t count) {
                           return readWindow(address, destination, count);
                       });

    std::uint32_t key = 0;
    if (!crcAt(kFirstPage, key)) {
        return;
    }
    probe.know(static_cast<std::uint16_t>(kFirstPage), block);
    // A cartridge may answer at 0x8000 alone, so key becomes that block's CRC and the table lookup
    // below works for either place.
    if (key == msx::kBlankBlockCrc) {
        if (!crcAt(kSecondPage, key)) {
            return;
        }
        probe.know(static_cast<std::uint16_t>(kSecondPage), block);
    }
    if (key == msx::kBlankBlockCrc) {
        std::uint32_t eagle = 0;
        if (!crcAt(kEagleFighterProbe, eagle)) {
            return;
        }
        // An exact match reports the built-in record and returns before the probe runs, so no bank
        // register is written.
        if (eagle == kEagleFighterCrc) {
            report(eagleFighter());
            return;
        }
        probe.know(static_cast<std::uint16_t>(kEagleFighterProbe), block);
        nameByChecksum("msx", key);
        reportUnknown();
        reportEvidence(probe);
        return;
    }

    // A record without a size or a mapper cannot set the dump up.
    const tables::MsxGame* game = findGame(key);
    // The mapper is tested for presence, not for its value: a plain ROM's mapper 0 passes.
    if (!game || game->romSize == 0 || !game->mapper) {
        nameByChecksum("msx", key);
        reportUnknown();
        reportEvidence(probe);
        return;
    }
    report(*game);
}

void msxThreadInfo::reportEvidence(MsxSlotProbe& probe) {
    const MsxSlotProbe::Finding finding = probe.run();
    if (finding.deviceFailed) {
        return;
    }
    for (const MsxSlotProbe::Line& line : finding.lines) {
        QString logged = text(line.source);
        // QString::arg() fills the lowest-numbered placeholder left, so the arguments must come in
        // the order %1, %2.
        for (const QString& argument : line.arguments) {
            logged = logged.arg(argument);
        }
        emit log(logged);
    }
    if (finding.nothingAnswers) {
        noCartridge();
    }
    if (!owner) {
        return;
    }
    if (finding.romSize > 0) {
        owner->selectRomSize(finding.romSize);
    }
    // Mapper 0 is a plain ROM and has to be selected, so the unset value is -1; for the size above
    // it is 0. An unset value leaves the current selection alone.
    if (finding.mapper >= 0) {
        owner->selectMMCType(finding.mapper);
    }
}

bool msxThreadInfo::writeByte(std::uint16_t address, std::uint8_t value) {
    device::CommandBlock write = msx::writeCommand(address, value);
    return sendCommand(write);
}

// The record must have a mapper, since it is dereferenced here without a test; without an owner
// the record is still logged.
void msxThreadInfo::report(const tables::MsxGame& game) {
    logText(QT_TR_NOOP("Name: "), game.name);
    nameCartridge(game.name, SettingsSelector::NameSource::GameTable);
    logText(QT_TR_NOOP("Company: "), game.company);
    logText(QT_TR_NOOP("Year: "), game.year);
    logText(QT_TR_NOOP("Mapper: "), QString::number(*game.mapper));
    if (owner) {
        owner->selectRomSize(static_cast<int>(game.romSize));
        owner->selectMMCType(*game.mapper);
    }
}

void msxThreadInfo::reportUnknown() {
    logText(QT_TR_NOOP("Can not auto detect cartridge information"));
    logText(QT_TR_NOOP("Please set ROM SIZE by yourself to dump the ROM"));
    emit log(QStringLiteral("\r\n"));
}
