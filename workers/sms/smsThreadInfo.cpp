#include "smsThreadInfo.h"

#include "RomSizeDecision.h"
#include "SettingsSelector.h"
#include "SmsBus.h"
#include "SmsHeader.h"
#include "data/GameTables.h"
#include "device/Checksums.h"
#include "device/CommandBlock.h"

#include <QByteArray>

namespace {

constexpr std::size_t kKeyBytes = 8192;  // the table's key covers the first 8 KB

struct RegisterWrite {
    std::uint16_t address;
    std::uint16_t value;
};

// ROM (not cartridge RAM), no bank shift, bank 0 everywhere. Boards without a mapper
// ignore the writes.
constexpr RegisterWrite kBankZero[] = {
    {smsbus::kControlRegister, 0}, {smsbus::kSlot0Register, 0}, {smsbus::kSlot1Register, 0},
    {smsbus::kSlot2Register, 0},   {smsbus::kSlot2Register, 0},
};

// What a bank is recognised by: its first 1 KB.
constexpr int kFingerprint = 0x400;
constexpr std::uint16_t kSlot2 = 0x8000;
constexpr std::uint16_t kSlot1 = 0x4000;
constexpr std::uint16_t kCodemastersSlot1 = 0x4000;
constexpr std::uint16_t kCodemastersSlot2 = 0x8000;
constexpr int kBankKb = 16;

// Bank counts of the sizes in the settings panel's SMS list (8 KB and 16 KB apart), in the
// order they are tried: bank n shows bank 0 again when the ROM has n banks.
constexpr int kCandidateBanks[] = {2, 3, 4, 8, 16, 27, 32, 50};
constexpr int kMapperBanks = 64;  // six bank bits: 1 MB

QString hexNibble(int value) {
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

QString hexAddress(unsigned value) {
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

}  // namespace

smsThreadInfo::smsThreadInfo(QObject* parent) : InfoWorker(parent) {}

bool smsThreadInfo::sms_write(std::uint16_t address, std::uint16_t value) {
    device::CommandBlock block = smsbus::writeBlock(address, value);
    return sendCommand(block);
}

void smsThreadInfo::identify() {
    device::CommandBlock start(mdbus::kStartCommand);
    if (!sendCommand(start)) {
        return;
    }
    for (const RegisterWrite& write : kBankZero) {
        if (!sms_write(write.address, write.value)) {
            return;
        }
    }
    // Slot 0 shows the first 8 KB on every board: fixed first 1 KB, then bank 0. Slot 1
    // would show ROM 0x4000 on boards of 48 KB or less, and bank 1 on mappers that bank
    // slot 2 only.
    const std::size_t windowBytes = 2 * kKeyBytes;
    QByteArray window(static_cast<int>(windowBytes), '\0');
    if (!readWindow(smsbus::slotWindow(0), window.data(), windowBytes)) {
        return;
    }
    QByteArray head(static_cast<int>(kKeyBytes), '\0');
    smsbus::takeCartridgeBytes(window.constData(), windowBytes, head.data());
    const std::uint32_t key = device::crc32(head.constData(), kKeyBytes);

    const tables::SmsGame* game = tables::findSmsGame(key);
    if (game != nullptr && game->romSize != 0) {
        logText(QT_TR_NOOP("Find game: "), game->title);
        nameCartridge(game->title, SettingsSelector::NameSource::GameTable);
        emit log(text(QT_TR_NOOP("Please set ROM SIZE to ")) + QString::number(game->romSize / 1024) +
                 text(QT_TR_NOOP(" Kbytes to dump ROM.")));
        if (owner != nullptr) {
            owner->selectRomSize(static_cast<int>(game->romSize));
        }
        return;
    }
    logText(QT_TR_NOOP("Can not auto detect cartridge information"));
    logText(QT_TR_NOOP("Please set ROM SIZE by yourself to dump the ROM"));
    emit log(QStringLiteral("\r\n"));
    nameByChecksum("sms", key);
    identifyFromCartridge(head);
}

bool smsThreadInfo::readCartridge(std::uint16_t address, QByteArray& bytes, int count) {
    QByteArray window(2 * count, '\0');
    if (!readWindow(2u * address, window.data(), static_cast<std::size_t>(window.size()))) {
        return false;
    }
    bytes = QByteArray(count, '\0');
    smsbus::takeCartridgeBytes(window.constData(), static_cast<std::size_t>(window.size()), bytes.data());
    return true;
}

bool smsThreadInfo::slot2Start(std::uint16_t bankRegister, int bank, QByteArray& bytes) {
    return sms_write(bankRegister, static_cast<std::uint16_t>(bank)) && readCartridge(kSlot2, bytes, kFingerprint);
}

void smsThreadInfo::identifyFromCartridge(const QByteArray& head) {
    // Slot 1 on bank 1 through either mapper's register (each takes the other's write as a
    // ROM write, which does nothing), so that 0x7FE0-0x7FFF shows ROM 0x7FE0-0x7FFF.
    QByteArray high;
    QByteArray middle;
    if (!sms_write(smsbus::kSlot1Register, 1) || !sms_write(kCodemastersSlot1, 1) ||
        !readCartridge(smsheader::kCodemastersHeader, high, 32) || !readCartridge(0x3FF0, middle, 16)) {
        return;
    }
    const auto bytes = [](const QByteArray& array, int at) {
        return reinterpret_cast<const std::uint8_t*>(array.constData()) + at;
    };
    const smsheader::CodemastersHeader codemasters = smsheader::codemastersHeader(bytes(high, 0));
    smsheader::SegaHeader sega;
    std::uint16_t segaAt = 0;
    for (const std::uint16_t at : smsheader::kSegaHeaders) {
        const std::uint8_t* place = at == 0x7FF0 ? bytes(high, 16) : at == 0x3FF0 ? bytes(middle, 0) : bytes(head, at);
        sega = smsheader::segaHeader(place);
        if (sega.valid) {
            segaAt = at;
            break;
        }
    }

    if (codemasters.valid) {
        emit log(text(QT_TR_NOOP("Mapper: Codemasters, by its header at 0x7FE0, which counts %1 banks of 16 KB."))
                     .arg(codemasters.banks));
    }
    if (sega.valid) {
        const QString place = hexAddress(segaAt);
        emit log(text(QT_TR_NOOP("Product code: %1, version %2, from the header at %3."))
                     .arg(sega.productCode)
                     .arg(sega.version)
                     .arg(place));
        const QString region = QString::fromLatin1(smsheader::regionName(sega.regionCode));
        emit log(region.isEmpty() ? text(QT_TR_NOOP("Not known: the region (code %1 in the header at %2)."))
                                        .arg(hexNibble(sega.regionCode), place)
                                  : text(QT_TR_NOOP("Region: %1, from the header at %2.")).arg(region, place));
        emit log(sega.checksumRange == 0
                     ? text(QT_TR_NOOP("Not known: the checksum range (size code %1 in the header at %2)."))
                           .arg(hexNibble(sega.sizeCode), place)
                     : text(QT_TR_NOOP("Checksum range: %1 KB, from the size code %2 in the header at %3."))
                           .arg(sega.checksumRange / 1024)
                           .arg(hexNibble(sega.sizeCode), place));
    } else {
        logText(QT_TR_NOOP("No \"TMR SEGA\" header at 0x7FF0, 0x3FF0 or 0x1FF0."));
    }
    // Without either header the bytes may be an empty slot or another kind of cartridge: what
    // the slot shows is still told, but no dump goes on its word. (Japanese cartridges
    // without a header are dumped with the size given by hand.)
    if (!sega.valid && !codemasters.valid) {
        signatureMissing(busShowsData({head, high, middle}));
    }

    // The size: page banks into slot 2 and find where they repeat bank 0.
    const QByteArray bank0 = head.left(kFingerprint);
    if (bank0.count(bank0.at(0)) == bank0.size()) {
        // One byte value throughout: an empty bus or a blank ROM, nothing that repeats shows.
        logText(QT_TR_NOOP("Not known: the ROM size (the cartridge shows one byte value throughout its first 1 KB)."));
        return;
    }
    const std::uint16_t bankRegister = codemasters.valid ? kCodemastersSlot2 : smsbus::kSlot2Register;
    QByteArray first;
    QByteArray second;
    if (!slot2Start(bankRegister, 0, first) || !slot2Start(bankRegister, 1, second)) {
        return;
    }
    int banks = 0;  // 16 KB banks found; 0 while not known
    bool eightKb = false;
    QString how;
    QString notKnown;
    if (first != second) {
        // The register pages slot 2: a mapper.
        if (first != bank0) {
            notKnown = text(QT_TR_NOOP("bank 0 paged into slot 2 is not what slot 0 shows"));
        }
        for (int candidate : kCandidateBanks) {
            if (!notKnown.isEmpty()) {
                break;
            }
            QByteArray shown;
            if (!slot2Start(bankRegister, candidate, shown)) {
                return;
            }
            if (shown == bank0) {
                banks = candidate;
                how = text(QT_TR_NOOP("by where the banks paged into slot 2 repeat bank 0 (bank %1)")).arg(candidate);
                break;
            }
        }
        if (banks == 0 && notKnown.isEmpty()) {
            // No smaller size of the list repeats; the mapper reaches no further than 1 MB.
            if (sega.valid && sega.checksumRange == kMapperBanks * kBankKb * 1024u) {
                banks = kMapperBanks;
                how = text(QT_TR_NOOP("as the header's size code says: no bank below 64 repeats bank 0"));
            } else if (codemasters.valid && codemasters.banks == kMapperBanks) {
                banks = kMapperBanks;
                how = text(QT_TR_NOOP("as the Codemasters header says: no bank below 64 repeats bank 0"));
            } else {
                notKnown = text(QT_TR_NOOP("no bank up to 50 repeats bank 0, and no header says 1 MB"));
            }
        }
        // Slot 2 back on its power-on bank.
        if (!sms_write(bankRegister, codemasters.valid ? 0 : 2)) {
            return;
        }
    } else {
        // Slot 2 does not follow the register: no mapper, at most 48 KB, and a smaller ROM
        // repeats within them.
        QByteArray slot1;
        QByteArray quarter;
        if (first != bank0 && romsize::isFill(first.constData(), first.size())) {
            // Open bus past a smaller ROM and a blank end of a 48 KB one look alike.
            banks = 3;
            how =
                text(QT_TR_NOOP("as a candidate: no mapper answers and slot 2 shows fill, as a smaller ROM may on "
                                "a board that leaves it open; the dump reads the 48 KB and decides"));
        } else if (first != bank0) {
            banks = 3;
            how = text(QT_TR_NOOP("no mapper answers and slot 2 does not repeat slot 0"));
        } else if (!readCartridge(kSlot1, slot1, kFingerprint)) {
            return;
        } else if (slot1 != bank0) {
            banks = 2;
            how = text(QT_TR_NOOP("no mapper answers and slot 2 repeats slot 0"));
        } else if (!readCartridge(0x2000, quarter, kFingerprint)) {
            return;
        } else {
            banks = 1;
            eightKb = quarter == bank0;
            how = eightKb ? text(QT_TR_NOOP("no mapper answers and the ROM repeats from 0x2000"))
                          : text(QT_TR_NOOP("no mapper answers and the ROM repeats from 0x4000"));
        }
    }

    const int romSize = eightKb ? 8 * 1024 : banks * kBankKb * 1024;
    // A header names a size; where the cartridge shows it repeating, the header is wrong, and
    // the dump weighs both again with the whole image.
    if (romSize > 0 && sega.valid && sega.checksumRange > static_cast<std::uint32_t>(romSize)) {
        emit log(text(QT_TR_NOOP("The cartridge repeats after %1 KB, but its header's checksum range is %2 KB."))
                     .arg(romSize / 1024)
                     .arg(sega.checksumRange / 1024));
    }
    if (romSize > 0 && codemasters.valid && codemasters.banks * kBankKb * 1024 != romSize) {
        emit log(text(QT_TR_NOOP("The cartridge repeats after %1 KB, but its Codemasters header counts %2 KB."))
                     .arg(romSize / 1024)
                     .arg(codemasters.banks * kBankKb));
    }
    if (romSize == 0) {
        emit log(text(QT_TR_NOOP("Not known: the ROM size (%1).")).arg(notKnown));
        return;
    }
    emit log(text(QT_TR_NOOP("ROM size %1 KB, %2.")).arg(romSize / 1024).arg(how));
    if (owner != nullptr) {
        owner->selectRomSize(romSize);
    }
}
