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
        logText("--SFC/SNES Cartridge information--");
        logText("Title: ", game->title);
        logText("Company: ", game->company);
        logText("Year: ", game->year);
        logText("Alt name: ", game->altName);
        logText("ROM SIZE: ", QString::number(game->romSize >> kMbitShift) + text("Mbit"));
        logText("RAM SIZE: ", QString::number(game->ramSize >> kKbyteShift) + text("Kbytes"));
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

    logText("--SFC/SNES Cartridge information--");
    logText("Title: ", printable(header.title()));
    logText("ROM SIZE: ", QString::number(mbit) + text("Mbit"));
    logText("RAM SIZE: ", QString::number(ramBytes >> kKbyteShift) + text("Kbytes"));
    emit log(QStringLiteral("<hr><br>"));

    selectSizes(header.romBytes(), ramBytes);
    if (owner) {
        owner->selectMMCType(header.hiRom() ? tables::SfcMapHiRom : tables::SfcMapLoRom);
    }
    if (mbit == 0) {
        logText("Can not auto detect cartridge information");
        logText("Please set ROM SIZE by yourself to dump the ROM");
        emit log(QStringLiteral("\r\n"));
    }
}
