// Skeleton of a Dump worker: checks the target file, holds the device for the whole run,
// finds it, gives the console's readRom() a zeroed buffer, refuses an image that no
// cartridge can have made, and saves the image only when every command and read
// succeeded. The file is written beside the target while the image is read and renamed
// over it once complete, so a failed dump never leaves a partial file or harms an existing
// one. After the save it
// proves the image: its digests, the known dump it matches, the cartridge's own checks
// and the ROM size others name, ending with a warning when any of these does not hold.
#pragma once

#include "GameTables.h"
#include "ImageCheck.h"
#include "RomSizeDecision.h"
#include "WorkerBase.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>

#include <cstdint>
#include <future>
#include <memory>
#include <optional>

class ImageHasher;
class QSaveFile;
struct ImageDigest;
namespace dat {
class DatLibrary;
struct Verdict;
}  // namespace dat

class DumpWorker : public WorkerBase {
    Q_OBJECT
public:
    // `consoleCode`: the console table's code of the console this worker dumps; it chooses
    // the known-dump databases. 0 for none.
    explicit DumpWorker(int consoleCode = 0, QObject* parent = nullptr);
    ~DumpWorker() override;

    QString fileName;
    int romSize = 0;

    // When the cartridge is read a second time and the two reads compared, chunk by chunk:
    // always, only when no known dump proves the image, or never.
    enum class Verify { Always, Unproven, Never };
    Verify verify = Verify::Unproven;

    int consoleCode() const { return consoleCode_; }

    // Why an image of `romSize` bytes (0: not known yet) could not be saved as `fileName`,
    // found before anything is read: empty when it can be.
    static QString targetProblem(const QString& fileName, qint64 romSize);
    // The user's DATs, looked in before the built-in databases (shared by the run's dumps,
    // read by the first); none by default.
    void useDats(std::shared_ptr<const dat::DatLibrary> dats) { dats_ = std::move(dats); }

signals:
    // The image was saved, but something about it does not hold: `line`, the last line
    // before the end, comes next through log() and is the one to make impossible to miss.
    // Sent at most once per dump, always followed by error with 1.
    void warning(QString line);
    // The dump goes into another phase, named for the progress: "Reading" at the start,
    // "Verifying" for the second read. set_progress then counts the phase's bytes.
    void phase(QString name);
    // A console that decides the ROM size saved `bytes`: where `standing`, a smaller size
    // stood beside it, so the size saved is one of two and not a finding. Sent before error
    // with 1.
    void romSizeDecided(int bytes, bool standing);

protected:
    void run() final;

    // The console's middle steps: the image's bytes from `from` to `to` into `destination`
    // (which holds to - from zero bytes and stands for image offset `from`), chunk by chunk,
    // with chunksBegin(to) before the first and chunkDone() after each. The first call has `from` 0 and starts
    // the cartridge; a later one, where the size is in doubt, goes on from where the first
    // stopped and sets up whatever its range needs itself. `from` and `to` are multiples of
    // the piece readsWholePieces() set. Returns false when the dump must end without a file
    // (the reason already logged).
    virtual bool readRom(char* destination, qint64 from, qint64 to) = 0;

    // For a console whose worker decides the ROM size from the image (sizeRange() and
    // sizeEvidence()): romSize is then where the read stops first, not the size saved.
    virtual bool decidesSize() const { return false; }
    // The sizes a board of this console can hold for the cartridge read so far (`read`
    // bytes of `image`), ascending, and the most of its bus to read to find where the ROM
    // ends (at most largestRead()).
    struct SizeRange {
        QVector<qint64> plausible;
        qint64 largest = 0;
    };
    virtual SizeRange sizeRange(const char* image, qint64 read) const;
    // The most any board of this console shows, for the buffer.
    virtual qint64 largestRead() const;
    // What the `read` bytes of `image` say of each plausible size up to `read`: excluded,
    // and the console's findings (checksum, open bus, mirror, header). Known dumps are the
    // skeleton's to add.
    virtual QVector<romsize::Candidate> sizeEvidence(const char* image, qint64 read) const;

    // Bytes to allocate; the first romSize of them are saved, unless readRom() found that
    // fewer of them are ROM and called keepFirst(). By default romSize in whole pieces, as
    // readsWholePieces() set them.
    virtual qint64 bufferSize() const;
    // For a console that reads whole banks or chunks of `piece` bytes: a size that is not a
    // multiple still has room for its last piece whole. The buffer also holds at least
    // `least` bytes.
    void readsWholePieces(qint64 piece, qint64 least = 0);

    // Saves, proves and checks only the first `bytes` (at most romSize) of the image: for a
    // console whose address decoding showed, after the read, where the ROM ends.
    void keepFirst(int bytes);

    // Whether readRom() is called for the second read (which must read as the first did, but
    // need not find anything out about the cartridge again).
    bool secondRead() const { return verifying_; }
    // Emits set_progress (1, to) before the first chunk of a read up to `to` (the second
    // read's progress is the skeleton's own).
    void chunksBegin(qint64 to);
    // Emits set_progress (ile, max) for a chunk just read. Returns false, after logging
    // "Dump canceled.", when Cancel was pressed: the dump must then stop.
    bool chunkDone(int ile, int max);
    QString canceledText() const override;

    // The first `bytes` of the image are read and final: their digests are taken while the
    // rest is read. A dump that fills its image in another order need not call it.
    void imageFilled(qint64 bytes);

    // The cartridge's own checks and the sizes its header or a game table names, found in
    // the `size` saved bytes of `image`. None by default.
    virtual ImageChecks checkImage(const char* image, qint64 size) const;

    // For a console that reads the window into a buffer of its own: the next window read
    // is for the `romBytes` ROM bytes at `romDestination` in the image. Reads straight into
    // the image need not say so.
    void readsInto(const char* romDestination, qint64 romBytes);

    // The width of the cartridge's data bus in bytes (1 or 2), and for a 16-bit bus whether
    // the even byte of the image carries D8-D15: for naming a data line that never moves.
    virtual int dataBusBytes() const { return 1; }
    virtual bool evenByteHigh() const { return false; }

    // Failure lines of a dump name the ROM address and how much was read.
    RomPlace romPlace(const void* destination) const override;
    void windowRead(const void* destination, std::size_t count) override;
    // The progress shows where the read stopped, the figure of the failure line.
    void stoppedAt(const RomPlace& place) override;

    // Name of the known dump this image is, or an empty string; none when there is no
    // database to look in. By default the user's DATs for this worker's console, then its
    // built-in databases.
    virtual std::optional<QString> findKnownDump(const ImageDigest& digest, qint64 size) const;
    // Whether findKnownDump() can name an image of this CRC-32 and size; where not, the
    // size decision takes no SHA-1 of that size. The DATs and the built-in databases find
    // nothing without the CRC-32 (or, in a DAT, the size).
    virtual bool mayBeKnownDump(std::uint32_t crc, qint64 size) const;

private:
    // Checks the target before anything is read: false, with the reason logged, when the
    // image could not be saved there.
    bool targetUsable();
    // An image of one byte value throughout (0x00 or 0xFF) is what a reader shows with no
    // cartridge answering; true, with the reason logged, for such an image.
    bool refuseBlankImage(const QByteArray& image);
    // Makes `file`, which holds the image as read, the target, cut to its first savedSize_
    // bytes, and logs the result lines; false when not saved.
    // An image whose ROM the board shows in parts is put together in `image` first.
    bool save(QByteArray& image, QSaveFile& file);
    // The lines after "File CRC: 0x": known dump, digests, checks; the warning last.
    void proveImage(const QByteArray& image, const ImageDigest& digest);
    QString checksumLine(const ChecksumCheck& check) const;
    QString sizeLine(const SizeClaim& claim) const;
    // set_progress (1, 1), then error with 1 or 0.
    void finish(bool success);
    // The buffer the whole read fits in, zeroed; false, with the reason logged, when there
    // is not enough memory for it.
    bool allocateImage(QByteArray& image);
    // Sets up a new image in `image`: its digests and its writing to `file` as it fills,
    // and the state of one dump.
    void startImage(const QByteArray& image, QSaveFile& file);
    // The first read, the size decision and the second read; false when the dump must end
    // without a file.
    bool readImage(QByteArray& image, std::future<void>& tablesRead);
    // Saves what `complete` reads made, proves it and ends the dump.
    void saveImage(QByteArray& image, QSaveFile& file, bool complete);
    // After the first stop: reads on to where the ROM's end can be told, when no known dump
    // is the image so far, and decides the size from the whole read. False when the dump
    // must end without a file.
    bool readToDecision(QByteArray& image);
    // Decides the size from the read in `data` (decision_, savedSize_); false, with the
    // reason logged, when no size fits.
    bool decideSize(const char* data);
    // The name of the known dump that the first `size` bytes of `image` are, or empty.
    QString knownDumpAt(const char* image, qint64 size) const;
    // The same for the ROM of `parts` of the read put together.
    // `prefixes`, where given, goes on from the CRC-32 of the last size asked (sizes asked in
    // ascending order cost one pass over the image).
    class PrefixCrc;
    // The digests of the first read in one run from its start, as the digest thread kept
    // them (before any mending); none where it did not.
    std::optional<ImageDigest> keptDigest(const QVector<romsize::Part>& parts) const;
    QString knownDumpOf(const char* image, const QVector<romsize::Part>& parts, PrefixCrc* prefixes = nullptr) const;
    // Where in the read the saved image lies, in image order: the decided size's parts, or
    // the first savedSize_ bytes.
    QVector<romsize::Part> savedParts() const;
    // Puts the parts of the read together at the start of `image`, in order; logs where
    // they were. False when the saved image is the read's first bytes (nothing to do).
    bool assembleParts(char* image);
    // The decision's lines; the one about a size that also stands is kept for the proof.
    void reportDecision(const romsize::Decision& decision, const char* image);
    // Reads the saved part of the image a second time, chunk by chunk, where `verify` asks
    // for it, and mends a chunk whose reads differ by reading it until two reads agree.
    // False, with the ranges and advice logged, when a chunk never reads the same twice.
    bool verifyImage(char* image);
    // Reads `count` bytes from image offset `from` into `destination` for the second read.
    bool readAgain(char* destination, qint64 from, qint64 count);
    // Reads the range at `from` until two reads agree (the first two given), keeping the
    // agreeing bytes in `image`; the number of reads it took, or 0 when none agreed.
    int mendRange(char* image, qint64 from, qint64 count, const QByteArray& secondRead);
    // A data line that never moves across the saved image, logged as a probable bad
    // contact; kept for the proof's count of failed checks.
    void checkDataLines(const char* image);

    // What the user's DATs say of the image (nothing without DATs).
    dat::Verdict datVerdict(const ImageDigest& digest, qint64 size) const;
    // Once per run, after the first dump that read them: which DATs were read and skipped.
    void reportDats();

    int consoleCode_;
    std::shared_ptr<const dat::DatLibrary> dats_;
    qint64 piece_ = 1;
    qint64 leastBuffer_ = 0;
    std::unique_ptr<ImageHasher> hasher_;
    int savedSize_ = 0;
    // End of the bytes read from the cartridge.
    qint64 readEnd_ = 0;
    // A smaller size that stands beside the one saved, said with the checks.
    QString standingLine_;
    romsize::Decision decision_;
    // How the image was proved, said with the checks; whether a second read differed
    // anywhere (then the image was mended, and the file is written anew).
    QString proofLine_;
    bool provedByKnownDump_ = false;
    bool mended_ = false;
    QString stuckLineText_;
    // During the second read: the console's reads go to a scratch buffer that stands for
    // the image from verifyFrom_ on.
    bool verifying_ = false;
    const char* scratch_ = nullptr;
    qint64 scratchSize_ = 0;
    qint64 verifyFrom_ = 0;

    // Offset in the image of a read into `destination`, or -1 when it is none of the image.
    qint64 imageOffset(const void* destination) const;

    // The image being read, while readRom() runs; only the worker's thread uses these.
    const char* image_ = nullptr;
    qint64 imageSize_ = 0;
    const char* nextTarget_ = nullptr;
    qint64 nextTargetBytes_ = 0;
    // End of the furthest read into the image so far.
    qint64 romRead_ = 0;
    // The total of the last progress report (the bar's maximum); 0 before the first.
    std::atomic<qint64> progressTotal_{0};
};

// Dump workers that are also handed the settings panel's mapper (MSX, SFC, GB, GBA).
class MapperDumpWorker : public DumpWorker {
    Q_OBJECT
public:
    explicit MapperDumpWorker(int consoleCode = 0, QObject* parent = nullptr);

    int mapper = 0;
};
