/*
 * Reads a DAT, an XML list of games and the hashes of their ROMs, into a DatFile. readDatFile
 * loads the bytes from disk; readDat turns away input that is too large, zipped or declares
 * entities, and gives the rest to Reader, which descends from datafile to header or game and on to
 * rom. These levels share one XML stream, so each has to consume its element up to the end tag
 * before it returns. A fault concerns the whole file, while a malformed rom entry is only left out
 * and counted.
 */
#include "DatFile.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace dat {

namespace {

// Attribute text kept to name a bad entry: enough to recognise it, not a flood.
constexpr int kShownValue = 48;

int hexDigit(ushort c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // Setting bit 0x20 folds upper case onto lower: 'C' (0x43) becomes 'c' (0x63), which gives 12.
    const ushort lower = c | 0x20;
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

template <std::size_t N>
bool parseHex(const QStringRef& text, std::array<std::uint8_t, N>& bytes) {
    // The exact length is required first, which keeps the indexing below inside the text. On a bad
    // digit further on, the bytes before it are already overwritten, so a caller must discard them
    // when this returns false.
    if (text.size() != static_cast<int>(2 * N)) {
        return false;
    }
    const QChar* c = text.constData();
    for (std::size_t i = 0; i < N; ++i) {
        const int high = hexDigit(c[2 * i].unicode());
        const int low = hexDigit(c[2 * i + 1].unicode());
        if (high < 0 || low < 0) {
            return false;
        }
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

// Decimal digits only (no sign, no space), at most kLargestRom.
bool parseSize(const QStringRef& text, qint64& size) {
    if (text.isEmpty()) {
        return false;
    }
    qint64 value = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < '0' || u > '9') {
            return false;
        }
        value = value * 10 + (u - '0');
        // Checked at each digit, so that a very long number is rejected before it grows far past
        // the limit. The caller's size is written only on success.
        if (value > kLargestRom) {
            return false;
        }
    }
    size = value;
    return true;
}

// Either sign is enough, the content or the name. The second signature is the one an archive
// without entries starts with.
bool isZip(const QByteArray& bytes, const QString& path) {
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06") ||
           path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

class Reader {
public:
    Reader(const QByteArray& bytes, DatFile& file) : xml_(bytes), file_(file) {
        // Names of elements are all the reader needs; no DAT uses namespaces.
        xml_.setNamespaceProcessing(false);
    }

    void read() {
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
                case QXmlStreamReader::DTD:
                    // A DOCTYPE that declares no entities is accepted. This also covers encodings
                    // such as UTF-16, in which readDat's byte search finds no match.
                    if (!xml_.entityDeclarations().isEmpty()) {
                        return refuse(FileFault::Entities);
                    }
                    break;
                case QXmlStreamReader::EntityReference:
                    return refuse(FileFault::Entities);
                case QXmlStreamReader::StartElement:
                    if (xml_.name() != QLatin1String("datafile")) {
                        file_.faultDetail = xml_.name().toString().left(kShownValue);
                        return refuse(FileFault::NotDatafile);
                    }
                    readDatafile();
                    break;
                default:
                    break;
            }
            // A refusal made deeper down is no error to the XML reader, so the loop would go on
            // without this check. Returning here also keeps a later XML error from replacing the
            // refusal.
            if (file_.fault != FileFault::None) {
                return;
            }
        }
        if (xml_.hasError()) {
            file_.fault = xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError ? FileFault::Truncated
                                                                                        : FileFault::Malformed;
            file_.faultDetail = xml_.errorString();
            file_.faultLine = xml_.lineNumber();
        }
    }

private:
    void refuse(FileFault fault) {
        file_.fault = fault;
        file_.faultLine = xml_.lineNumber();
    }

    // Stops at the element's end, or at an error (left for read() to report).
    bool nextChild() {
        while (!xml_.atEnd()) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            if (token == QXmlStreamReader::StartElement) {
                return true;
            }
            // This is the parent's own end tag only if the caller consumed the previous child
            // completely; otherwise the child's end tag would close the parent's loop too early.
            if (token == QXmlStreamReader::EndElement) {
                return false;
            }
            if (token == QXmlStreamReader::EntityReference) {
                refuse(FileFault::Entities);
                return false;
            }
        }
        return false;
    }

    void readDatafile() {
        while (nextChild()) {
            const QStringRef name = xml_.name();
            if (name == QLatin1String("game") || name == QLatin1String("machine")) {
                readGame();
            } else if (name == QLatin1String("header")) {
                readHeader();
            } else {
                xml_.skipCurrentElement();
            }
        }
    }

    void readHeader() {
        while (nextChild()) {
            const QStringRef name = xml_.name();
            QString* field = name == QLatin1String("name")      ? &file_.header.name
                             : name == QLatin1String("version") ? &file_.header.version
                             : name == QLatin1String("date")    ? &file_.header.date
                                                                : nullptr;
            // Both branches leave the stream at the child's end tag, as nextChild() needs. A field
            // that occurs twice keeps its last value.
            if (field != nullptr) {
                *field = xml_.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else {
                xml_.skipCurrentElement();
            }
        }
    }

    void readGame() {
        // Taken before the append, so it is the index of the game added next; each Rom refers to
        // its game by this number. A game without a name still takes its place in the list.
        const int game = file_.games.size();
        file_.games.append(xml_.attributes().value(QLatin1String("name")).toString());
        while (nextChild()) {
            if (xml_.name() == QLatin1String("rom")) {
                readRom(game);
            }
            // Needed after a rom as well: readRom looks only at attributes and leaves the stream
            // at the start tag.
            xml_.skipCurrentElement();
        }
    }

    void readRom(int game) {
        // One pass over the attributes: a DAT's hundred thousand entries make a search per
        // attribute cost as much as the XML itself.
        // The values refer into the attributes, which must outlive them.
        const QXmlStreamAttributes attributes = xml_.attributes();
        // An attribute that is absent stays empty, and an empty hash is treated below as not
        // given. An empty size, however, makes the entry fail.
        QStringRef size, crc, md5, sha1, sha256, status;
        for (const QXmlStreamAttribute& attribute : attributes) {
            const QStringRef name = attribute.name();
            if (name == QLatin1String("size")) {
                size = attribute.value();
            } else if (name == QLatin1String("crc")) {
                crc = attribute.value();
            } else if (name == QLatin1String("sha1")) {
                sha1 = attribute.value();
            } else if (name == QLatin1String("md5")) {
                md5 = attribute.value();
            } else if (name == QLatin1String("sha256")) {
                sha256 = attribute.value();
            } else if (name == QLatin1String("status")) {
                status = attribute.value();
            }
        }
        if (status == QLatin1String("nodump")) {
            return;  // listed as never dumped: its hashes, if any, are of nothing
        }
        Rom rom;
        rom.game = game;
        if (status == QLatin1String("baddump")) {
            rom.has |= Rom::BadDump;
        }
        // From here on one malformed value drops the whole entry, even if its other hashes are
        // good.
        if (!parseSize(size, rom.size)) {
            return skip(EntryFault::Size, game, size);
        }
        if (!crc.isEmpty()) {
            std::array<std::uint8_t, 4> bytes{};
            if (!parseHex(crc, bytes)) {
                return skip(EntryFault::Crc, game, crc);
            }
            // The first pair of digits becomes the highest byte: "1234abcd" gives 0x1234abcd.
            rom.crc =
                std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
            rom.has |= Rom::Crc;
        }
        if (!md5.isEmpty()) {
            if (!parseHex(md5, rom.md5)) {
                return skip(EntryFault::Md5, game, md5);
            }
            rom.has |= Rom::Md5;
        }
        if (!sha1.isEmpty()) {
            if (!parseHex(sha1, rom.sha1)) {
                return skip(EntryFault::Sha1, game, sha1);
            }
            rom.has |= Rom::Sha1;
        }
        if (!sha256.isEmpty()) {
            // The digest is checked for its form and then dropped; only the flag records that the
            // entry had one.
            std::array<std::uint8_t, 32> bytes{};
            if (!parseHex(sha256, bytes)) {
                return skip(EntryFault::Sha256, game, sha256);
            }
            rom.has |= Rom::Sha256;
        }
        // MD5 or SHA-256 alone does not keep an entry. One left out here is not counted as
        // skipped.
        if ((rom.has & (Rom::Sha1 | Rom::Crc)) != 0) {
            file_.roms.push_back(rom);
        }
    }

    // Counts every malformed entry but describes only the first. The value is copied into a string
    // of its own because it refers to attributes that end with readRom.
    void skip(EntryFault fault, int game, const QStringRef& value) {
        if (file_.skippedEntries++ == 0) {
            file_.firstSkip = {fault, file_.games.at(game), value.left(kShownValue).toString()};
        }
    }

    QXmlStreamReader xml_;
    DatFile& file_;
};

}  // namespace

DatFile readDat(const QByteArray& bytes, const QString& path) {
    DatFile file;
    file.path = path;
    if (bytes.size() > kLargestFile) {
        file.fault = FileFault::TooLarge;
    } else if (isZip(bytes, path)) {
        file.fault = FileFault::Zip;
    } else if (bytes.contains("<!ENTITY")) {
        // Refused before the XML reader sees it: it would expand parameter entities
        // inside the declarations while it reads them.
        file.fault = FileFault::Entities;
    } else {
        Reader(bytes, file).read();
    }
    // Games and roms gathered before a fault are dropped, while the header, the fault and the
    // count of skipped entries stay for the caller.
    if (!file.read()) {
        file.games.clear();
        file.roms.clear();
    }
    return file;
}

DatFile readDatFile(const QString& path) {
    DatFile file;
    file.path = path;
    const QFileInfo info(path);
    if (!info.exists()) {
        file.fault = FileFault::NotFound;
        return file;
    }
    // Judged before opening, so that an oversized file is never loaded. readDat checks the size
    // again on the bytes it is given.
    if (info.size() > kLargestFile) {
        file.fault = FileFault::TooLarge;
        return file;
    }
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        file.fault = FileFault::Unreadable;
        file.faultDetail = input.errorString();
        return file;
    }
    // One byte past the size taken tells a file that grew meanwhile beyond the limit.
    const QByteArray bytes = input.read(info.size() + 1);
    // A failed read can return fewer bytes or none, which the XML reader would report as a fault
    // of the DAT instead of the read error.
    if (input.error() != QFileDevice::NoError) {
        file.fault = FileFault::Unreadable;
        file.faultDetail = input.errorString();
        return file;
    }
    return readDat(bytes, path);
}

}  // namespace dat
