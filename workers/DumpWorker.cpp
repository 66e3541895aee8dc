#include "DumpWorker.h"

#include "DatLines.h"
#include "ImageDigest.h"
#include "SaveTarget.h"
#include "StuckDataLine.h"
#include "device/Checksums.h"
#include "device/DeviceLink.h"
#include "device/ZeroedMemory.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <new>

namespace {
// QByteArray holds at most INT_MAX bytes, its terminating zero and header included.
constexpr qint64 kLargestBuffer = INT_MAX - 64;
// The smallest size the digest thread keeps the digests at: no known dump is smaller.
constexpr qint64 kSmallestMark = 0x2000;
// Links followed from the target before it counts as a loop (the save follows as many).
constexpr int kLinkDepth = 128;
// The second read goes in chunks of this many bytes (whole pieces of the console), and a
// chunk that differs is read again in parts of kMendBytes, so that a bad contact costs a
// few small reads, not the chunk's.
constexpr qint64 kVerifyBytes = 1024 * 1024;
constexpr qint64 kMendBytes = 0x2000;
// Reads of a part, the first two included, before it counts as never reading the same.
constexpr int kMostReads = 5;

qint64 roundUp(qint64 bytes, qint64 piece) {
    return (bytes + piece - 1) / piece * piece;
}

QVector<QPair<qint64, qint64>> rangesOf(const QVector<romsize::Part>& parts) {
    QVector<QPair<qint64, qint64>> ranges;
    for (const romsize::Part& part : parts) {
        ranges.append({part.from, part.bytes});
    }
    return ranges;
}

bool inOneRunFromStart(const QVector<romsize::Part>& parts) {
    return parts.size() == 1 && parts.front().from == 0;
}

// "0x12000-0x13FFF".
QString rangeText(qint64 from, qint64 bytes) {
    return QStringLiteral("0x%1-0x%2")
        .arg(from, 0, 16)
        .arg(from + bytes - 1, 0, 16)
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}
}  // namespace

DumpWorker::DumpWorker(int consoleCode, QObject* parent) : WorkerBase(parent), consoleCode_(consoleCode) {
    // On the worker's thread, as each report is sent: the failure line and the bar then
    // count against the same total.
    connect(
        this, &WorkerBase::set_progress, this,
        [this](int, int max) {
            if (max > 1) {
                progressTotal_.store(max);
            }
        },
        Qt::DirectConnection);
}

DumpWorker::~DumpWorker() = default;

void DumpWorker::run() {
    clearCancelRequest();
    if (!targetUsable()) {
        finish(false);
        return;
    }
    // The device is held from find_device to the last read; the save needs it no more.
    auto session = std::make_unique<device::DeviceSession>();
    if (!openDevice(*session)) {
        finish(false);
        return;
    }
    if (romSize <= 0) {
        logText(tr("Invalid ROM size: "), QString::number(romSize));
        finish(false);
        return;
    }
    QByteArray image;
    if (!allocateImage(image)) {
        finish(false);
        return;
    }
    // The image goes to a new file beside the target as it is read, and takes the target's
    // place only once complete and proven whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        logText(tr("Save file error."), shownPath(fileName));
        logText(tr("The system says: "), file.errorString());
        finish(false);
        return;
    }
    // The tables and DATs the proof looks in are read while the cartridge is.
    std::future<void> tablesRead = std::async(std::launch::async, [code = consoleCode_, dats = dats_] {
        tables::loadForDump(code);
        if (dats) {
            dats->index();
        }
    });
    startImage(image, file);
    const bool complete = readImage(image, tablesRead);
    image_ = nullptr;
    closeDevice();
    session.reset();
    saveImage(image, file, complete);
}

bool DumpWorker::allocateImage(QByteArray& image) {
    const qint64 size = qMax<qint64>(bufferSize(), decidesSize() ? qMax<qint64>(largestRead(), romSize) : romSize);
    if (size > kLargestBuffer) {
        logText(tr("Not enough memory for the dump buffer, bytes: "), QString::number(size));
        return false;
    }
    try {
        image.resize(static_cast<int>(size));
        device::zeroMemory(image.data(), static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        logText(tr("Not enough memory for the dump buffer, bytes: "), QString::number(size));
        return false;
    }
    return true;
}

void DumpWorker::startImage(const QByteArray& image, QSaveFile& file) {
    const char* const buffer = image.constData();
    // A worker that decides the size may read on past the first stop, up to the buffer.
    const qint64 hashed = decidesSize() ? image.size() : romSize;
    hasher_ = std::make_unique<ImageHasher>(buffer, hashed, &file);
    // The sizes a known dump may have: the digest thread keeps its digests there, for the
    // size decision's look-ups and a cut image.
    hasher_->markAt(romsize::powersOfTwo(kSmallestMark, hashed) << romSize);
    savedSize_ = romSize;
    readEnd_ = romSize;
    standingLine_.clear();
    decision_ = romsize::Decision{};
    proofLine_.clear();
    stuckLineText_.clear();
    provedByKnownDump_ = false;
    mended_ = false;
    verifying_ = false;
    emit phase(tr("Reading"));
    image_ = buffer;
    imageSize_ = qMin<qint64>(hashed, image.size());
    nextTarget_ = nullptr;
    romRead_ = 0;
    progressTotal_.store(0);
}

bool DumpWorker::readImage(QByteArray& image, std::future<void>& tablesRead) {
    bool complete = readRom(image.data(), 0, romSize) && !stopOnCancel();
    if (complete && image.size() < romSize) {
        logText(tr("The image read is smaller than the ROM size. Nothing was saved."));
        complete = false;
    }
    tablesRead.wait();
    if (complete) {
        reportDats();
    }
    if (complete && decidesSize()) {
        complete = readToDecision(image);
    }
    if (complete) {
        complete = verifyImage(image.data());
    }
    // A bit that a bad contact flipped in the first read can hide a mirror: the size is
    // decided again on the mended image, and only then said.
    if (complete && decidesSize()) {
        complete = (!mended_ || decideSize(image.constData()));
        if (complete) {
            reportDecision(decision_, image.constData());
        }
    }
    return complete;
}

void DumpWorker::saveImage(QByteArray& image, QSaveFile& file, bool complete) {
    if (complete) {
        hasher_->resize(readEnd_);
    }
    const bool saved = complete && !refuseBlankImage(image) && save(image, file);
    // No more writes to the file before it goes (unsaved, it goes with what it holds).
    hasher_.reset();
    if (saved && decidesSize()) {
        emit romSizeDecided(savedSize_, decision_.alsoStanding > 0);
    }
    finish(saved);
}

bool DumpWorker::readToDecision(QByteArray& image) {
    const char* const data = image.constData();
    const SizeRange range = sizeRange(data, readEnd_);
    const bool firstStopKnown = range.plausible.contains(readEnd_) && !knownDumpAt(data, readEnd_).isEmpty();
    const qint64 largest = qMin<qint64>(range.largest, image.size());
    if (!firstStopKnown && largest > readEnd_) {
        hasher_->markAt(range.plausible);
        emit log(tr("Reading up to %1 to find where the ROM ends.").arg(romsize::sizeText(largest)));
        imageSize_ = largest;
        if (!readRom(image.data() + readEnd_, readEnd_, largest) || stopOnCancel()) {
            return false;
        }
        readEnd_ = largest;
    }
    return decideSize(data);
}

class DumpWorker::PrefixCrc {
public:
    explicit PrefixCrc(const char* image) : image_(image) {}

    std::uint32_t of(const QVector<romsize::Part>& parts) {
        if (parts.size() == 1 && parts.front().from == 0 && parts.front().bytes >= end_) {
            crc_ = device::crc32(image_ + end_, static_cast<std::size_t>(parts.front().bytes - end_), crc_);
            end_ = parts.front().bytes;
            return crc_;
        }
        std::uint32_t crc = 0;
        for (const romsize::Part& part : parts) {
            crc = device::crc32(image_ + part.from, static_cast<std::size_t>(part.bytes), crc);
        }
        return crc;
    }

private:
    const char* image_;
    qint64 end_ = 0;
    std::uint32_t crc_ = 0;
};

bool DumpWorker::decideSize(const char* data) {
    QVector<romsize::Candidate> candidates = sizeEvidence(data, readEnd_);
    // A known dump needs nothing read past it: where the read stopped at one (the first
    // stop was the known size), its size is a candidate though the console's own evidence
    // leaves out a size whose end it has not seen.
    const bool readEndListed = std::any_of(candidates.cbegin(), candidates.cend(), [this](const romsize::Candidate& c) {
        return c.bytes == readEnd_ && c.parts.isEmpty();
    });
    if (!readEndListed && sizeRange(data, readEnd_).plausible.contains(readEnd_) &&
        !knownDumpAt(data, readEnd_).isEmpty()) {
        candidates << romsize::Candidate{readEnd_, false, {}};
    }
    PrefixCrc prefixes(data);
    for (romsize::Candidate& candidate : candidates) {
        if (candidate.excluded || candidate.bytes > readEnd_) {
            continue;
        }
        const QString known = knownDumpOf(data, romsize::partsOf(candidate), &prefixes);
        if (!known.isEmpty()) {
            candidate.findings << romsize::Finding{romsize::Evidence::KnownDump,
                                                   tr("the known dump %1 has this size and SHA-1").arg(known)};
        }
    }
    decision_ = romsize::decide(candidates, readEnd_);
    if (decision_.bytes <= 0) {
        logText(
            tr("What the cartridge shows fits no ROM size a board of this console can hold. Nothing was "
               "saved."));
        return false;
    }
    savedSize_ = static_cast<int>(decision_.bytes);
    provedByKnownDump_ = decision_.decidedBy && decision_.decidedBy->evidence == romsize::Evidence::KnownDump;
    return true;
}

QString DumpWorker::knownDumpAt(const char* image, qint64 size) const {
    return knownDumpOf(image, {{0, size}});
}

QString DumpWorker::knownDumpOf(const char* image, const QVector<romsize::Part>& parts, PrefixCrc* prefixes) const {
    qint64 size = 0;
    for (const romsize::Part& part : parts) {
        size += part.bytes;
    }
    // The digest thread's, where it kept them at this size of the first read.
    if (const std::optional<ImageDigest> kept = keptDigest(parts)) {
        const std::optional<QString> known = findKnownDump(*kept, size);
        return known ? *known : QString();
    }
    PrefixCrc own(image);
    const std::uint32_t crc = (prefixes ? prefixes : &own)->of(parts);
    // The CRC-32 costs a fraction of the SHA-1 and MD5, and rules out most sizes.
    if (!mayBeKnownDump(crc, size)) {
        return QString();
    }
    const std::optional<QString> known = findKnownDump(ImageDigest::ofRanges(image, rangesOf(parts)), size);
    return known ? *known : QString();
}

std::optional<ImageDigest> DumpWorker::keptDigest(const QVector<romsize::Part>& parts) const {
    if (!hasher_ || mended_ || parts.size() != 1 || parts.front().from != 0) {
        return std::nullopt;
    }
    return hasher_->digestAt(parts.front().bytes);
}

QVector<romsize::Part> DumpWorker::savedParts() const {
    if (decidesSize() && !decision_.parts.isEmpty()) {
        return decision_.parts;
    }
    return {{0, savedSize_}};
}

bool DumpWorker::assembleParts(char* image) {
    const QVector<romsize::Part> parts = savedParts();
    if (inOneRunFromStart(parts)) {
        return false;
    }
    QStringList where;
    qint64 at = 0;
    for (const romsize::Part& part : parts) {
        // Parts come in the order of the read, so none is overwritten before it moves.
        std::memmove(image + at, image + part.from, static_cast<std::size_t>(part.bytes));
        at += part.bytes;
        where << rangeText(part.from, part.bytes);
    }
    emit log(tr("The ROM is saved as its parts put together, in this order: %1 of the cartridge area.")
                 .arg(where.join(QStringLiteral(", "))));
    return true;
}

void DumpWorker::reportDecision(const romsize::Decision& decision, const char* image) {
    const QString size = romsize::sizeText(decision.bytes);
    if (decision.decidedBy) {
        emit log(tr("ROM size %1: %2.").arg(size, decision.decidedBy->what));
    } else {
        emit log(tr("ROM size %1: all that was read; nothing in it shows an earlier end.").arg(size));
    }
    if (decision.alsoStanding > 0) {
        const QVector<romsize::Part> parts = decision.alsoStandingParts.isEmpty()
                                                 ? QVector<romsize::Part>{{0, decision.alsoStanding}}
                                                 : decision.alsoStandingParts;
        const ImageDigest other = ImageDigest::ofRanges(image, rangesOf(parts));
        const QString because = decision.alsoStandingBecause ? decision.alsoStandingBecause->what : QString();
        const QString sha1 = QString::fromLatin1(other.sha1.toHex());
        if (inOneRunFromStart(parts)) {
            standingLine_ = tr("ROM size: %1 saved, but %2 (%3) is not ruled out by anything read; cut to %2, the "
                               "image has SHA-1 %4.")
                                .arg(size, romsize::sizeText(decision.alsoStanding), because, sha1);
        } else {
            QStringList where;
            for (const romsize::Part& part : parts) {
                where << rangeText(part.from, part.bytes);
            }
            standingLine_ = tr("ROM size: %1 saved, but %2 (%3) is not ruled out by anything read; made of the saved "
                               "image's bytes %4 in this order, the image has SHA-1 %5.")
                                .arg(size, romsize::sizeText(decision.alsoStanding), because,
                                     where.join(QStringLiteral(", ")), sha1);
        }
    }
}

void DumpWorker::chunksBegin(qint64 to) {
    if (!verifying_) {
        emit set_progress(1, static_cast<int>(to));
    }
}

bool DumpWorker::chunkDone(int ile, int max) {
    // The second read's progress is the skeleton's own, in the bytes of its phase.
    if (!verifying_) {
        emit set_progress(ile, max);
    }
    return !stopOnCancel();
}

bool DumpWorker::verifyImage(char* image) {
    if (!decidesSize()) {
        provedByKnownDump_ = !knownDumpAt(image, savedSize_).isEmpty();
    }
    const qint64 known = provedByKnownDump_ ? savedSize_ : 0;
    if (verify == Verify::Never || (verify == Verify::Unproven && known > 0)) {
        proofLine_ = known > 0 ? tr("Proved by a known dump: the image is the one it names.")
                               : tr("Not proved: no known dump has this image, and it was not read a second time.");
        return true;
    }
    emit phase(tr("Verifying"));
    logText(tr("Reading the cartridge a second time to compare."));
    const qint64 chunk = roundUp(qMax(kVerifyBytes, piece_), piece_);
    const qint64 mendPart = roundUp(qMax(kMendBytes, piece_), piece_);
    QByteArray second(static_cast<int>(qMin(chunk, roundUp(savedSize_, piece_))), '\0');
    QStringList unstable;
    QStringList failing;
    qint64 verified = 0;
    emit set_progress(1, savedSize_);
    // The read, where the saved image lies in it (bus addresses, as the first read named them).
    for (const romsize::Part& saved : savedParts()) {
        const qint64 end = roundUp(saved.from + saved.bytes, piece_);
        for (qint64 from = saved.from; from < end; from += chunk) {
            const qint64 count = qMin(chunk, end - from);
            if (!readAgain(second.data(), from, count)) {
                return false;
            }
            for (qint64 part = 0; part < count; part += mendPart) {
                const qint64 bytes = qMin(mendPart, count - part);
                if (std::memcmp(image + from + part, second.constData() + part, static_cast<std::size_t>(bytes)) == 0) {
                    continue;
                }
                const QString range = rangeText(from + part, bytes);
                const int reads =
                    mendRange(image, from + part, bytes, second.mid(static_cast<int>(part), static_cast<int>(bytes)));
                if (deviceFailed() || cancelRequested()) {
                    return false;
                }
                if (reads == 0) {
                    failing << range;
                    continue;
                }
                mended_ = true;
                unstable << range;
                emit log(tr("Unstable read at ROM %1: %2 reads to agree.").arg(range).arg(reads));
            }
            verified = qMin(verified + count, qint64{savedSize_});
            emit set_progress(static_cast<int>(verified), savedSize_);
            if (stopOnCancel()) {
                return false;
            }
        }
    }
    if (!failing.isEmpty()) {
        emit log(tr("The cartridge never gave the same data twice at ROM %1 (%2 reads each). Nothing was saved. "
                    "Clean the cartridge's contacts, seat it again in the reader, and dump it again.")
                     .arg(failing.join(QStringLiteral(", ")))
                     .arg(kMostReads));
        return false;
    }
    proofLine_ = unstable.isEmpty()
                     ? tr("Proved by two reads: the cartridge gave the same image twice.")
                     : tr("Proved by reading again: %n range(s) that differed between reads were read until two "
                          "reads agreed.",
                          nullptr, unstable.size());
    return true;
}

bool DumpWorker::readAgain(char* destination, qint64 from, qint64 count) {
    verifying_ = true;
    scratch_ = destination;
    scratchSize_ = count;
    verifyFrom_ = from;
    const bool read = readRom(destination, from, from + count) && !stopOnCancel();
    verifying_ = false;
    scratch_ = nullptr;
    return read;
}

int DumpWorker::mendRange(char* image, qint64 from, qint64 count, const QByteArray& secondRead) {
    QVector<QByteArray> reads{QByteArray(image + from, static_cast<int>(count)), secondRead};
    while (reads.size() < kMostReads) {
        QByteArray again(static_cast<int>(count), '\0');
        if (!readAgain(again.data(), from, count)) {
            return 0;
        }
        for (const QByteArray& earlier : reads) {
            if (earlier == again) {
                std::memcpy(image + from, again.constData(), static_cast<std::size_t>(count));
                return reads.size() + 1;
            }
        }
        reads << again;
    }
    return 0;
}

void DumpWorker::checkDataLines(const char* image) {
    const std::optional<dataline::StuckLine> stuck = dataline::find(image, savedSize_, dataBusBytes(), evenByteHigh());
    if (!stuck) {
        return;
    }
    stuckLineText_ = tr("Data line D%1 reads %2 in every byte of the image: probably a bad contact. Clean the "
                        "cartridge's contacts, seat it again, and dump it again.")
                         .arg(stuck->line)
                         .arg(stuck->value ? 1 : 0);
}

QString DumpWorker::canceledText() const {
    return tr("Dump canceled.");
}

void DumpWorker::imageFilled(qint64 bytes) {
    if (!verifying_) {
        hasher_->ready(bytes);
    }
}

bool DumpWorker::targetUsable() {
    const QString problem = targetProblem(fileName, romSize);
    if (!problem.isEmpty()) {
        emit log(problem);
        return false;
    }
    return true;
}

QString DumpWorker::targetProblem(const QString& fileName, qint64 romSize) {
    if (fileName.isEmpty()) {
        return tr("No file name to save the ROM to.");
    }
    if (savetarget::tooLong(QFileInfo(fileName).absoluteFilePath())) {
        return tr("The path of the target file is too long for this system: ") + shownPath(fileName);
    }
    // A symbolic link is written through to what it points at, as the save does.
    QFileInfo target(fileName);
    for (int depth = 0; target.isSymLink(); ++depth) {
        if (depth == kLinkDepth) {
            return tr("The target file is a loop of symbolic links: ") + shownPath(fileName);
        }
        target.setFile(target.symLinkTarget());
    }
    if (savetarget::tooLong(target.absoluteFilePath())) {
        return tr("The path of the target file is too long for this system: ") + shownPath(target.filePath());
    }
    // The save renames a new file over the target: over a device, a pipe, a socket or a
    // folder that would replace it by a regular file.
    if (target.exists() && !target.isFile()) {
        return tr("The target is not a regular file, and is not replaced: ") + shownPath(target.filePath());
    }
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) {
        return tr("The folder of the target file does not exist: ") + shownPath(folder.filePath());
    }
    if (savetarget::onReaderDrive(folder.absoluteFilePath())) {
        return tr("The target is on the reader's own drive, which holds no files of its own; choose another "
                  "folder: ") +
               shownPath(folder.filePath());
    }
    // The new file is made in the folder before it takes the target's place.
    if (!folder.isWritable()) {
        return tr("The folder of the target file is not writable: ") + shownPath(folder.filePath());
    }
    if (target.exists() && !target.isWritable()) {
        return tr("The target file is not writable: ") + shownPath(target.filePath());
    }
    // The old file keeps its space until the new one replaces it.
    const QStorageInfo storage(folder.absoluteFilePath());
    if (romSize > 0 && storage.isValid() && storage.isReady() && storage.bytesAvailable() >= 0 &&
        storage.bytesAvailable() < romSize) {
        return tr("Not enough free space for the ROM in %1: %2 bytes free, %3 bytes needed.")
            .arg(shownPath(folder.filePath()))
            .arg(storage.bytesAvailable())
            .arg(romSize);
    }
    // Every other reason the save could fail for shows when the files it makes are made.
    QString reason;
    if (!savetarget::creatable(target.filePath(), reason)) {
        return tr("Save file error.") + shownPath(target.filePath()) + QLatin1Char(' ') + tr("The system says: ") +
               reason;
    }
    return QString();
}

bool DumpWorker::refuseBlankImage(const QByteArray& image) {
    const char* data = image.constData();
    const unsigned char first = static_cast<unsigned char>(data[0]);
    if ((first != 0x00 && first != 0xFF) ||
        std::memcmp(data, data + 1, static_cast<std::size_t>(savedSize_ - 1)) != 0) {
        return false;
    }
    emit log(tr("Every byte the reader gave is 0x%1: no cartridge answered. Nothing was saved.")
                 .arg(QStringLiteral("%1").arg(first, 2, 16, QLatin1Char('0')).toUpper()));
    return true;
}

void DumpWorker::keepFirst(int bytes) {
    savedSize_ = static_cast<int>(qBound<qint64>(0, bytes, readEnd_));
}

void DumpWorker::readsInto(const char* romDestination, qint64 romBytes) {
    nextTarget_ = romDestination;
    nextTargetBytes_ = romBytes;
}

void DumpWorker::stoppedAt(const RomPlace& place) {
    const qint64 total = progressTotal_.load();
    if (place.offset >= 0 && total > 0) {
        emit set_progress(static_cast<int>(qMin(place.offset, total)), static_cast<int>(total));
    }
}

qint64 DumpWorker::imageOffset(const void* destination) const {
    const char* target = nextTarget_ != nullptr ? nextTarget_ : static_cast<const char*>(destination);
    if (verifying_ && target != nullptr && target >= scratch_ && target < scratch_ + scratchSize_) {
        return verifyFrom_ + (target - scratch_);
    }
    if (image_ == nullptr || target == nullptr || target < image_ || target >= image_ + imageSize_) {
        return -1;
    }
    return target - image_;
}

void DumpWorker::windowRead(const void* destination, std::size_t count) {
    const qint64 offset = imageOffset(destination);
    const qint64 bytes = nextTarget_ != nullptr ? nextTargetBytes_ : static_cast<qint64>(count);
    nextTarget_ = nullptr;
    if (offset >= 0) {
        romRead_ = qMax(romRead_, qMin(offset + bytes, imageSize_));
    }
}

WorkerBase::RomPlace DumpWorker::romPlace(const void* destination) const {
    // A command fails between reads: where the reading stopped. Before the first read the
    // failure is no place in the ROM.
    const qint64 offset = destination != nullptr ? imageOffset(destination) : (romRead_ > 0 ? romRead_ : -1);
    const qint64 total = progressTotal_.load();
    const qint64 end = total > 0 ? total : qMax<qint64>(imageSize_, romSize);
    if (offset < 0 || end <= 0) {
        return {};
    }
    return {offset, static_cast<int>(qMin(offset, end) * 100 / end)};
}

bool DumpWorker::save(QByteArray& image, QSaveFile& file) {
    // The hasher has written the image to the file as it was read; it finishes the rest. An
    // image cut shorter than the read is digested anew, and the file cut to its size.
    // A mended image is written anew too: the file took the first read as it came; and so is
    // an image of parts, put together once the hasher no longer reads the buffer.
    const QVector<romsize::Part> parts = savedParts();
    const bool inParts = !inOneRunFromStart(parts);
    const bool anew = savedSize_ != readEnd_ || mended_ || inParts;
    std::future<ImageDigest> cut;
    const std::optional<ImageDigest> kept = savedSize_ != readEnd_ ? keptDigest(parts) : std::nullopt;
    if (kept) {
        std::promise<ImageDigest> given;
        given.set_value(*kept);
        cut = given.get_future();
    } else if (anew) {
        cut = std::async(std::launch::async, [&image, ranges = rangesOf(parts)] {
            return ImageDigest::ofRanges(image.constData(), ranges);
        });
    }
    const ImageDigest whole = hasher_->finish();
    const ImageDigest digests = anew ? cut.get() : whole;
    if (inParts) {
        assembleParts(image.data());
    }
    checkDataLines(image.constData());
    bool written = hasher_->written();
    if (written && (mended_ || inParts)) {
        written = file.seek(0) && file.write(image.constData(), savedSize_) == savedSize_;
    }
    written = written && (savedSize_ == readEnd_ || file.resize(savedSize_));
    // Up to here Cancel stops the dump without a file; from here on the file takes the
    // target's place whatever comes.
    if (written && !passPointOfNoReturn()) {
        stopOnCancel();
        return false;
    }
    const bool saved = written && file.commit();
    if (!saved) {
        logText(tr("Save file error."), shownPath(fileName));
        logText(tr("The system says: "), file.errorString());
        return false;
    }
    logText(tr("Save file success."), shownPath(fileName));
    logText(tr("File CRC: 0x"), QString::number(digests.crc32, 16));
    proveImage(image, digests);
    return true;
}

void DumpWorker::proveImage(const QByteArray& image, const ImageDigest& digest) {
    const std::optional<QString> known = findKnownDump(digest, savedSize_);
    if (known && known->isEmpty()) {
        logText(tr("No known dump has this SHA-1 and size."));
    } else if (known) {
        logText(tr("Known dump: "), *known);
    }
    const DatLines::Notes datNotes =
        dats_ ? DatLines::notes(datVerdict(digest, savedSize_), dats_->index(), consoleCode_) : DatLines::Notes{};
    for (const QString& note : datNotes.lines) {
        emit log(note);
    }
    logText(tr("SHA-1: "), QString::fromLatin1(digest.sha1.toHex()));
    logText(tr("MD5: "), QString::fromLatin1(digest.md5.toHex()));

    const ImageChecks checks = checkImage(image.constData(), savedSize_);
    // A bad dump that a DAT lists is a failed check, unless a known dump proves the image.
    const bool provedKnown = known && !known->isEmpty();
    int failed = datNotes.badDump && !provedKnown ? 1 : 0;
    if (checks.missingHeader != nullptr) {
        logText(checks.missingHeader);
        failed += checks.headerRequired ? 1 : 0;
    }
    for (const ChecksumCheck& check : checks.checksums) {
        emit log(checksumLine(check));
        failed += check.passed() ? 0 : 1;
    }
    // A worker that decides the size states what the cartridge claims as evidence of it.
    for (const SizeClaim& claim : checks.sizes) {
        if (!decidesSize() && !claim.agrees(savedSize_)) {
            emit log(sizeLine(claim));
            ++failed;
        }
    }
    if (!standingLine_.isEmpty()) {
        emit log(standingLine_);
        ++failed;
    }
    if (!stuckLineText_.isEmpty()) {
        emit log(stuckLineText_);
        ++failed;
    }
    if (!proofLine_.isEmpty()) {
        emit log(proofLine_);
    }
    for (const QString& note : checks.notes) {
        emit log(note);
    }
    if (failed == 0) {
        return;
    }
    if (provedKnown) {
        // Real cartridges with wrong checksums exist; the known dump shows this is one.
        logText(tr("The known dump fails the same checks: the image is an exact copy."));
        return;
    }
    const QString line = tr("Warning: %1 of the checks above failed. The image was saved, but it may "
                            "not be an exact copy of the cartridge.")
                             .arg(failed);
    emit warning(line);
    emit log(line);
}

QString DumpWorker::checksumLine(const ChecksumCheck& check) const {
    const char* form = check.passed() ? QT_TR_NOOP("%1: stored 0x%2, computed 0x%3, passed.")
                                      : QT_TR_NOOP("%1: stored 0x%2, computed 0x%3, FAILED.");
    return tr(form).arg(text(check.name),
                        QStringLiteral("%1").arg(check.stored, check.digits, 16, QLatin1Char('0')).toUpper(),
                        QStringLiteral("%1").arg(check.computed, check.digits, 16, QLatin1Char('0')).toUpper());
}

QString DumpWorker::sizeLine(const SizeClaim& claim) const {
    if (claim.source == SizeClaim::Source::GameTable) {
        return tr("ROM size: the game table says %1 bytes, the dump has %2 bytes.").arg(claim.bytes).arg(savedSize_);
    }
    if (claim.roundedUp) {
        return tr("ROM size: the header says more than %1 and at most %2 bytes, the dump has %3 bytes.")
            .arg(claim.bytes / 2)
            .arg(claim.bytes)
            .arg(savedSize_);
    }
    if (claim.atLeast) {
        return tr("ROM size: the header says at least %1 bytes, the dump has %2 bytes.")
            .arg(claim.bytes)
            .arg(savedSize_);
    }
    return tr("ROM size: the header says %1 bytes, the dump has %2 bytes.").arg(claim.bytes).arg(savedSize_);
}

DumpWorker::SizeRange DumpWorker::sizeRange(const char*, qint64) const {
    return {{romSize}, romSize};
}

qint64 DumpWorker::largestRead() const {
    return romSize;
}

QVector<romsize::Candidate> DumpWorker::sizeEvidence(const char*, qint64 read) const {
    return {romsize::Candidate{read, false, {}}};
}

qint64 DumpWorker::bufferSize() const {
    return qMax((qint64{romSize} + piece_ - 1) / piece_ * piece_, leastBuffer_);
}

void DumpWorker::readsWholePieces(qint64 piece, qint64 least) {
    piece_ = piece;
    leastBuffer_ = least;
}

ImageChecks DumpWorker::checkImage(const char*, qint64) const {
    return {};
}

std::optional<QString> DumpWorker::findKnownDump(const ImageDigest& digest, qint64 size) const {
    if (dats_) {
        const dat::Verdict verdict = datVerdict(digest, size);
        if (verdict.proof) {
            return DatLines::knownDump(*verdict.proof, dats_->index());
        }
    }
    const QVector<tables::RomDatabase> databases = tables::knownDumpDatabases(consoleCode_);
    if (databases.isEmpty()) {
        return std::nullopt;
    }
    return tables::findKnownDump(databases, digest.crc32, digest.sha1, size);
}

bool DumpWorker::mayBeKnownDump(std::uint32_t crc, qint64 size) const {
    if (dats_ && dats_->index().mayName(crc, size)) {
        return true;
    }
    return tables::mayBeKnownDump(tables::knownDumpDatabases(consoleCode_), crc);
}

dat::Verdict DumpWorker::datVerdict(const ImageDigest& digest, qint64 size) const {
    if (!dats_) {
        return {};
    }
    const dat::DatIndex& index = dats_->index();
    return dat::judge(index.find(digest.crc32, digest.md5, digest.sha1, size), index, consoleCode_);
}

void DumpWorker::reportDats() {
    if (dats_ && dats_->takeReport()) {
        for (const QString& line : DatLines::loaded(dats_->index(), dats_->report())) {
            emit log(line);
        }
    }
}

void DumpWorker::finish(bool success) {
    emit set_progress(1, 1);
    emit error(success ? 1 : 0);
}

MapperDumpWorker::MapperDumpWorker(int consoleCode, QObject* parent) : DumpWorker(consoleCode, parent) {}
