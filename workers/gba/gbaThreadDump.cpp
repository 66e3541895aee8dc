#include "gbaThreadDump.h"

#include "GbaBus.h"
#include "GbaChecksum.h"
#include "GbaSaveString.h"
#include "data/ConsoleTable.h"
#include "device/CommandBlock.h"

#include <QByteArray>

#include <algorithm>

namespace {
constexpr qint64 kPieceSize = GbaRomEnd::kPiece;
// How far past the size where the open bus first shows the image is read to prove it.
constexpr qint64 kProofPast = 0x100000;
}  // namespace

gbaThreadDump::gbaThreadDump(QObject* parent) : MapperDumpWorker(console::kGba, parent) {
    readsWholePieces(kPieceSize);
}

bool gbaThreadDump::startBus() {
    device::CommandBlock slotMode(gbabus::kSlotMode);
    device::CommandBlock busStart(gbabus::kBusStart);
    return sendCommand(slotMode) && sendCommand(busStart);
}

bool gbaThreadDump::readRom(char* destination, qint64 from, qint64 to) {
    if (!startBus()) {
        return false;
    }
    if (from == 0 && !secondRead() && !sampleEnds(to)) {
        return false;
    }
    chunksBegin(to);
    // Every read starts on a piece boundary, so that none crosses a 128 KB span; a piece the
    // range covers only in part goes through a buffer of its own.
    QByteArray partial;
    for (qint64 piece = from / kPieceSize * kPieceSize; piece < to; piece += kPieceSize) {
        const qint64 first = std::max(piece, from);
        const qint64 end = std::min(piece + kPieceSize, to);
        device::CommandBlock romRead(gbabus::kRomRead);
        romRead.put32(gbabus::kAddressParameter, static_cast<std::uint32_t>(piece));
        if (!sendCommand(romRead)) {
            return false;
        }
        char* target = destination + (first - from);
        if (first == piece && end == piece + kPieceSize) {
            if (!readWindow(0, target, kPieceSize)) {
                return false;
            }
        } else {
            partial.resize(static_cast<int>(kPieceSize));
            readsInto(target, end - first);
            if (!readWindow(0, partial.data(), kPieceSize)) {
                return false;
            }
            std::copy(partial.constData() + (first - piece), partial.constData() + (end - piece), target);
        }
        imageFilled(end);
        if (!chunkDone(static_cast<int>(end), static_cast<int>(to))) {
            return false;
        }
    }
    // An empty slot reads as the open bus from address 0 on, each halfword its own address.
    if (from == 0 && GbaRomEnd::isOpenBus(destination, 0, to)) {
        logText(
            QT_TR_NOOP("Every halfword the reader gave is its own address, the open bus of an empty slot: no "
                       "cartridge answered. Nothing was saved."));
        return false;
    }
    return true;
}

bool gbaThreadDump::sample(qint64 address, GbaRomEnd::Sample& read) {
    device::CommandBlock romRead(gbabus::kRomRead);
    romRead.put32(gbabus::kAddressParameter, static_cast<std::uint32_t>(address));
    unsigned char bytes[2] = {};
    if (!sendCommand(romRead) || !readWindow(0, bytes, sizeof bytes)) {
        return false;
    }
    read = {address, static_cast<quint16>(bytes[0] | (bytes[1] << 8))};
    return true;
}

bool gbaThreadDump::sampleAll(const QVector<qint64>& places, QVector<GbaRomEnd::Sample>& samples) {
    samples.clear();
    for (qint64 place : places) {
        GbaRomEnd::Sample read;
        if (!sample(place, read)) {
            return false;
        }
        samples << read;
    }
    return true;
}

bool gbaThreadDump::sampleEnds(qint64 from) {
    firstOpenBus_ = 0;
    eepromAnswers_ = false;
    QVector<GbaRomEnd::Sample> samples;
    for (qint64 size : GbaRomEnd::plausibleSizes()) {
        if (size < from || size >= GbaRomEnd::kLargestRom) {
            continue;
        }
        if (!sampleAll(GbaRomEnd::endPlaces(size), samples)) {
            return false;
        }
        if (GbaRomEnd::showOpenBus(samples)) {
            firstOpenBus_ = size;
            return true;
        }
    }
    if (!sampleAll(GbaRomEnd::eepromPlaces(), samples)) {
        return false;
    }
    eepromAnswers_ = GbaRomEnd::showEeprom(samples);
    return true;
}

qint64 gbaThreadDump::boardEnd(const char* image, qint64 read) const {
    // The EEPROM's answer to single accesses is trusted only on a ROM that names an EEPROM;
    // without the name the upper 16 MB is read and the image shows what answers there.
    const bool eeprom = eepromAnswers_ && GbaRomEnd::namesEeprom(image, read);
    return eeprom ? GbaRomEnd::kEepromUpperStart : GbaRomEnd::kLargestRom;
}

DumpWorker::SizeRange gbaThreadDump::sizeRange(const char* image, qint64 read) const {
    const qint64 end = boardEnd(image, read);
    qint64 largest = end;
    if (GbaRomEnd::quietEnd(image, read) < read) {
        largest = read;  // the image already shows where the chip stops answering
    } else if (firstOpenBus_ > 0) {
        largest = std::min(end, firstOpenBus_ + std::min(firstOpenBus_, kProofPast));
    }
    return {GbaRomEnd::plausibleSizes(), std::max(read, largest)};
}

qint64 gbaThreadDump::largestRead() const {
    return GbaRomEnd::kLargestRom;
}

QVector<romsize::Candidate> gbaThreadDump::sizeEvidence(const char* image, qint64 read) const {
    GbaRomEnd::Reading reading;
    reading.image = image;
    // No address line reaches past 32 MB: what a longer read shows there is the start again.
    reading.read = std::min(read, GbaRomEnd::kLargestRom);
    reading.boardEnd = boardEnd(image, std::min(read, GbaRomEnd::kEepromUpperStart));
    reading.tableSize = GbaChecksum::tableSize(image, read);
    return GbaRomEnd::candidates(reading);
}

ImageChecks gbaThreadDump::checkImage(const char* image, qint64 size) const {
    ImageChecks checks = GbaChecksum::check(image, size);
    const GbaSaveString::Found save = GbaSaveString::find(image, size);
    if (save.id.isEmpty()) {
        checks.notes << text(QT_TR_NOOP("Save memory: no library string names one in the ROM."));
    } else {
        checks.notes << text(QT_TR_NOOP("Save memory: %1, from the library string %2 in the ROM."))
                            .arg(text(save.memory), QString::fromLatin1(save.id));
    }
    return checks;
}
