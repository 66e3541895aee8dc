#include "msxThreadInfo.h"

#include "SettingsSelector.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "device/CommandBlock.h"
#include "msx/MsxBus.h"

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
    QByteArray block(static_cast<int>(msx::kBlockSize), '\0');
    auto crcAt = [&](std::uint64_t offset, std::uint32_t& crc) {
        if (!readWindow(offset, block.data(), msx::kBlockSize)) {
            return false;
        }
        crc = device::crc32(block.constData(), msx::kBlockSize);
        return true;
    };

    std::uint32_t key = 0;
    if (!crcAt(kFirstPage, key)) {
        return;
    }
    if (key == msx::kBlankBlockCrc && !crcAt(kSecondPage, key)) {
        return;
    }
    if (key == msx::kBlankBlockCrc) {
        std::uint32_t probe = 0;
        if (!crcAt(kEagleFighterProbe, probe)) {
            return;
        }
        if (probe == kEagleFighterCrc) {
            report(eagleFighter());
        } else {
            reportUnknown();
        }
        return;
    }

    // A record without a size or a mapper cannot set the dump up.
    const tables::MsxGame* game = findGame(key);
    if (!game || game->romSize == 0 || !game->mapper) {
        reportUnknown();
        return;
    }
    report(*game);
}

void msxThreadInfo::report(const tables::MsxGame& game) {
    logText("Name: ", game.name);
    logText("Company: ", game.company);
    logText("Year: ", game.year);
    logText("Mapper: ", QString::number(*game.mapper));
    if (owner) {
        owner->selectRomSize(static_cast<int>(game.romSize));
        owner->selectMMCType(*game.mapper);
    }
}

void msxThreadInfo::reportUnknown() {
    logText("Can not auto detect cartridge information");
    logText("Please set ROM SIZE by yourself to dump the ROM");
    emit log(QStringLiteral("\r\n"));
}
