#include "mdThreadInfo.h"

#include "MdBus.h"
#include "SettingsSelector.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "device/CommandBlock.h"

#include <QByteArray>

namespace {
constexpr std::size_t kKeyBytes = 8192;  // the table's key covers the first 8 KB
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
        logText("--MD/GENS Cartridge information--");
        logText("Title: ", game->title);
        logText("Year: ", game->year);
        logText("Publisher: ", game->publisher);
        logText("Alt Title: ", game->altTitle);
        emit log(text("Size: ") + QString::number(game->romSize / 1024) + text("KB"));
        if (owner != nullptr) {
            owner->selectRomSize(static_cast<int>(game->romSize));
        }
        if (game->romSize != 0) {
            return;
        }
    }
    logText("Can not auto detect cartridge information");
    logText("Please set ROM SIZE by yourself to dump the ROM");
    emit log(QStringLiteral("\r\n"));
}
