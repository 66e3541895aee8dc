/*
 * Starts the GBA bus, reads the first 1024 bytes of the cartridge, logs what they and the game
 * table say, and pre-sets ROM size and save memory in the settings. The header's game code picks
 * the table records, and the size they give goes on to the size report. That report looks for the
 * end of the ROM on the cartridge itself, with short reads past each plausible size, smallest
 * first. Where the two differ, the cartridge's size replaces the table's selection.
 */
#include "gbaThreadInfo.h"

#include "GameTables.h"
#include "GbaBus.h"
#include "GbaRomEnd.h"
#include "GbaSaveType.h"
#include "SettingsSelector.h"
#include "device/CommandBlock.h"

#include <QByteArray>

#include <algorithm>

#include <cstring>

namespace {

constexpr int kHeaderReadSize = 1024;
constexpr int kLogoOffset = 0x04;
constexpr int kLogoSize = 156;
constexpr int kTitleOffset = 0xA0;
constexpr int kTitleSize = 12;
constexpr int kGameCodeOffset = 0xAC;
constexpr int kGameCodeSize = 4;
constexpr std::uint32_t kBytesPerMbit = 131072;
// Bytes compared where a 1 MB ROM repeats: few and small reads, as every read costs on a reader.
constexpr int kProbeBytes = 128;
// Lies in the first 1 MB, so that adding 1, 2 or 3 MB gives the same spot in each repeat:
// 0x1A5A40, 0x2A5A40 and 0x3A5A40.
constexpr qint64 kMirrorSample = 0xA5A40;

constexpr std::uint8_t kLogo[kLogoSize] = {
    0x24, 0xFF, 0xAE, 0x51, 0x69, 0x9A, 0xA2, 0x21, 0x3D, 0x84, 0x82, 0x0A, 0x84, 0xE4, 0x09, 0xAD, 0x11, 0x24,
    0x8B, 0x98, 0xC0, 0x81, 0x7F, 0x21, 0xA3, 0x52, 0xBE, 0x19, 0x93, 0x09, 0xCE, 0x20, 0x10, 0x46, 0x4A, 0x4A,
    0xF8, 0x27, 0x31, 0xEC, 0x58, 0xC7, 0xE8, 0x33, 0x82, 0xE3, 0xCE, 0xBF, 0x85, 0xF4, 0xDF, 0x94, 0xCE, 0x4B,
    0x09, 0xC1, 0x94, 0x56, 0x8A, 0xC0, 0x13, 0x72, 0xA7, 0xFC, 0x9F, 0x84, 0x4D, 0x73, 0xA3, 0xCA, 0x9A, 0x61,
    0x58, 0x97, 0xA3, 0x27, 0xFC, 0x03, 0x98, 0x76, 0x23, 0x1D, 0xC7, 0x61, 0x03, 0x04, 0xAE, 0x56, 0xBF, 0x38,
    0x84, 0x00, 0x40, 0xA7, 0x0E, 0xFD, 0xFF, 0x52, 0xFE, 0x03, 0x6F, 0x95, 0x30, 0xF1, 0x97, 0xFB, 0xC0, 0x85,
    0x60, 0xD6, 0x80, 0x25, 0xA9, 0x63, 0xBE, 0x03, 0x01, 0x4E, 0x38, 0xE2, 0xF9, 0xA2, 0x34, 0xFF, 0xBB, 0x3E,
    0x03, 0x44, 0x78, 0x00, 0x90, 0xCB, 0x88, 0x11, 0x3A, 0x94, 0x65, 0xC0, 0x7C, 0x63, 0x87, 0xF0, 0x3C, 0xAF,
    0xD6, 0x25, 0xE4, 0x8B, 0x38, 0x0A, 0xAC, 0x72, 0x21, 0xD4, 0xF8, 0x07,
};

// Two logo bytes may differ on a genuine cartridge: 0x9C (debug enable) and 0x9E (cartridge
// key bits). The rest is what the console checks before it starts one.
constexpr int kDebugFlagOffset = 0x9C;
constexpr int kKeyBitsOffset = 0x9E;

// Compares offsets 0x04 to 0x9F, so header must hold at least 0xA0 bytes.
bool logoFound(const QByteArray& header) {
    for (int i = 0; i < kLogoSize; ++i) {
        const int offset = kLogoOffset + i;
        if (offset != kDebugFlagOffset && offset != kKeyBitsOffset &&
            static_cast<std::uint8_t>(header.at(offset)) != kLogo[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

gbaThreadInfo::gbaThreadInfo(QObject* parent) : InfoWorker(parent) {}

void gbaThreadInfo::identify() {
    device::CommandBlock slotMode(gbabus::kSlotMode);
    device::CommandBlock busStart(gbabus::kBusStart);
    device::CommandBlock romRead(gbabus::kRomRead);
    romRead.put32(gbabus::kAddressParameter, 0);
    if (!sendCommand(slotMode) || !sendCommand(busStart) || !sendCommand(romRead)) {
        return;
    }
    QByteArray header(kHeaderReadSize, '\0');
    if (!readWindow(0, header.data(), static_cast<std::size_t>(header.size()))) {
        return;
    }

    // Stricter than logoFound(), as it takes in the two variable bytes: a cartridge that differs
    // only at 0x9C or 0x9E gets these log lines but still passes the test below.
    if (std::memcmp(header.constData() + kLogoOffset, kLogo, kLogoSize) != 0) {
        logText(QT_TR_NOOP("Can not detect gameboy advance logo."));
        logText(QT_TR_NOOP("Maybe it's not a standard cartridge."));
        emit log(QStringLiteral("\r\n"));
    }
    // The console starts no cartridge without the logo (two of its bytes may differ on a
    // genuine one): what follows is still told, but no dump goes on its word.
    if (!logoFound(header)) {
        signatureMissing(cartridgeAnswers(header));
    }

    // A blank or damaged header gives a key of fewer than four characters; the table look-up
    // matches such a key to nothing rather than to every record.
    const QByteArray codeField = header.mid(kGameCodeOffset, kGameCodeSize);
    const int end = codeField.indexOf('\0');
    const QString key = QString::fromUtf8(end < 0 ? codeField : codeField.left(end));

    QByteArray titleField = header.mid(kTitleOffset, kTitleSize);
    // A title that fills its 12 bytes has no NUL; indexOf then gives -1 and the whole field is
    // kept.
    titleField.truncate(titleField.indexOf('\0') < 0 ? kTitleSize : titleField.indexOf('\0'));
    const QString title = printable(QString::fromLatin1(titleField)).trimmed();
    nameCartridge(title, SettingsSelector::NameSource::Header);

    std::uint32_t romSize = 0;
    // Where a code has several records, each is logged and selected in turn, so the last one's
    // sizes stay selected and its romSize is what the cartridge is compared with.
    for (const tables::GbaGame* game : tables::findGbaGames(key)) {
        logText(QT_TR_NOOP("--GBA Cartridge information--"));
        logText(QT_TR_NOOP("Title: "), game->title);
        nameCartridge(game->title, SettingsSelector::NameSource::GameTable);
        logText(QT_TR_NOOP("Company: "), game->company);
        logText(QT_TR_NOOP("Year: "), game->year);
        romSize = game->romSize;
        logText(QT_TR_NOOP("ROM SIZE: "), QString::number(romSize / kBytesPerMbit) + text(QT_TR_NOOP("Mbit")));
        if (owner != nullptr) {
            owner->selectRomSize(static_cast<int>(romSize));
        }
        const GbaSaveType::Memory memory = GbaSaveType::decode(game->saveType);
        logText(QT_TR_NOOP("RAM SIZE: "), QString::number(memory.shown) + text(memory.unit));
        emit log(QStringLiteral("<hr><br>"));
        if (owner != nullptr) {
            owner->selectRamSize(memory.ramSize);
            owner->selectRamType(memory.ramType);
        }
    }
    if (romSize == 0) {
        // What the header itself tells of a game the table does not list.
        logText(QT_TR_NOOP("Header title: "), title);
        logText(QT_TR_NOOP("Game code: "), printable(key));
        logText(QT_TR_NOOP("Can not auto detect cartridge information"));
        logText(QT_TR_NOOP("Please set ROM SIZE by yourself to dump the ROM"));
        emit log(QStringLiteral("\r\n"));
    }
    // Comes after the table's selections because it may replace the ROM size; the RAM selections
    // stay as they are.
    reportSize(header, romSize);
}

// Judges by bytes already read, without another access. On the open bus each halfword holds its
// own index, so an empty slot starts 00 00 01 00 02 00.
bool gbaThreadInfo::cartridgeAnswers(const QByteArray& header) {
    // An empty slot reads as the open bus from address 0 on; a blank or dead bus as one value.
    if (GbaRomEnd::isOpenBus(header.constData(), 0, kProbeBytes)) {
        return false;
    }
    return busShowsData({header});
}

// Each call sends its own ROM read command, so the first halfword comes from an access that drives
// its address, as the open bus samples need. Slot mode and bus start are not repeated here:
// identify() must have sent them.
bool gbaThreadInfo::readRom(std::uint32_t address, QByteArray& bytes, int count) {
    bytes = QByteArray(count, '\0');
    device::CommandBlock romRead(gbabus::kRomRead);
    romRead.put32(gbabus::kAddressParameter, address);
    return sendCommand(romRead) && readWindow(0, bytes.data(), static_cast<std::size_t>(bytes.size()));
}

// The return value only tells whether the reads worked. The verdict of the given test goes to
// shown, which is left untouched when a read fails.
bool gbaThreadInfo::samplesShow(const QVector<qint64>& places, bool (*shows)(const QVector<GbaRomEnd::Sample>&),
                                bool& shown) {
    QVector<GbaRomEnd::Sample> samples;
    for (qint64 place : places) {
        QByteArray bytes;
        if (!readRom(static_cast<std::uint32_t>(place), bytes, 2)) {
            return false;
        }
        samples << GbaRomEnd::Sample{place, GbaRomEnd::halfwordAt(bytes.constData(), 0)};
    }
    shown = shows(samples);
    return true;
}

bool gbaThreadInfo::repeatsFirstMegabyte(bool& repeats) {
    // Bytes well past the header and the start-up code that images share; fill proves nothing.
    repeats = false;
    QByteArray original;
    if (!readRom(kMirrorSample, original, kProbeBytes)) {
        return false;
    }
    if (original.count(original.at(0)) == original.size()) {
        // The read worked, so this is no failure: repeats stays false and findEnd() goes on to 2
        // MB.
        return true;
    }
    // All three later copies must match. A ROM whose second megabyte merely equals its first
    // passes at 1 MB but must still match at 2 and 3 MB.
    for (qint64 at = GbaRomEnd::kMirroredRom; at < GbaRomEnd::kMirrorSpan; at += GbaRomEnd::kMirroredRom) {
        QByteArray again;
        if (!readRom(static_cast<std::uint32_t>(at + kMirrorSample), again, kProbeBytes)) {
            return false;
        }
        if (again != original) {
            return true;
        }
    }
    repeats = true;
    return true;
}

// Stops at the first size past which the cartridge shows no new ROM. Going upwards matters: with a
// 4 MB ROM the open bus can show past 8 and 16 MB too, and only the first place is its end. On
// false, end is not a finding.
bool gbaThreadInfo::findEnd(End& end) {
    end = {GbaRomEnd::kLargestRom, Shows::Nothing};
    for (qint64 size : GbaRomEnd::plausibleSizes()) {
        if (size == GbaRomEnd::kLargestRom) {
            break;
        }
        bool shown = false;
        // For 1 MB the places are 0x100A58 and 0x105C38, where the open bus reads 0x052C and
        // 0x2E1C; both must match, as ROM can hold one such value by chance.
        if (!samplesShow(GbaRomEnd::endPlaces(size), GbaRomEnd::showOpenBus, shown)) {
            return false;
        }
        if (shown) {
            end = {size, Shows::OpenBus};
            return true;
        }
        // shown is false on reaching this line and only the 1 MB step can set it, so the test
        // below concerns the repeat alone. Without this step a 1 MB ROM that shows four times
        // would be taken for 4 MB, where its open bus begins.
        if (size == GbaRomEnd::kMirroredRom && !repeatsFirstMegabyte(shown)) {
            return false;
        }
        if (shown) {
            end = {size, Shows::Mirror};
            return true;
        }
    }
    // Reached when the open bus showed past no size below 32 MB, as on a 16 MB ROM with an EEPROM
    // answering above it. Without that answer the 32 MB set at the start stands.
    bool shown = false;
    if (!samplesShow(GbaRomEnd::eepromPlaces(), GbaRomEnd::showEeprom, shown)) {
        return false;
    }
    if (shown) {
        end = {GbaRomEnd::kEepromUpperStart, Shows::Eeprom};
    }
    return true;
}

QString gbaThreadInfo::sizeText(qint64 bytes) const {
    if (bytes % kBytesPerMbit != 0) {
        // A Kbit is 128 bytes: 64 KB shows as 512 Kbit, while 512 KB divides evenly and shows as 4
        // Mbit.
        return text(QT_TR_NOOP("%1 Kbit")).arg(bytes / 128);
    }
    return text(QT_TR_NOOP("%1 Mbit")).arg(bytes / kBytesPerMbit);
}

// A tableSize of 0 stands for no size from the table. If a read fails while the end is sought, the
// method leaves the earlier selection in place.
void gbaThreadInfo::reportSize(const QByteArray& header, std::uint32_t tableSize) {
    if (!cartridgeAnswers(header)) {
        emit log(text(QT_TR_NOOP("Not known: the ROM size (no cartridge answers at address 0).")));
        noCartridge();
        return;
    }
    End end;
    if (!findEnd(end)) {
        return;
    }
    QString how;
    switch (end.shows) {
        case Shows::OpenBus:
            how = text(QT_TR_NOOP("the open bus from %1 on")).arg(sizeText(end.size));
            break;
        case Shows::Mirror:
            how = text(QT_TR_NOOP("the ROM repeats from %1 on")).arg(sizeText(end.size));
            break;
        case Shows::Eeprom:
            how = text(QT_TR_NOOP("the EEPROM answers from %1 on")).arg(sizeText(end.size));
            break;
        case Shows::Nothing:
            how = text(QT_TR_NOOP("no end shows below %1")).arg(sizeText(end.size));
            break;
    }
    // identify() has already selected this size, so nothing is left to set.
    if (tableSize == end.size) {
        emit log(text(QT_TR_NOOP("ROM size %1 from the game table; the cartridge agrees (%2)."))
                     .arg(sizeText(end.size), how));
        return;
    }
    if (tableSize != 0) {
        emit log(text(QT_TR_NOOP("ROM size %1 from the cartridge (%2); the game table says %3."))
                     .arg(sizeText(end.size), how, sizeText(tableSize)));
    } else {
        emit log(text(QT_TR_NOOP("ROM size %1 from the cartridge (%2).")).arg(sizeText(end.size), how));
        emit log(
            text(QT_TR_NOOP("Not known: the save memory (the game table does not list this game; the dump "
                            "names it from the ROM's library string).")));
    }
    // The settings' list starts at the smallest mask ROM; the dump finds a smaller ROM's end.
    if (owner != nullptr) {
        // Replaces a size taken from the table. An end at 512 KB selects 1 MB here, though the log
        // line above gives 4 Mbit.
        owner->selectRomSize(static_cast<int>(std::max(end.size, GbaRomEnd::kMirroredRom)));
    }
}
