// What every console's Info makes of the header a cartridge shows, end to end: synthetic
// images with correct headers, changed where a row says, served by the emulated reader and
// read by the real workers through the real device link.
//
// A damaged signature is a cartridge without a valid header, not an empty slot: Info says
// that there is data on the bus, leaves the ROM size open, and a dump with the size given
// saves the exact image. An empty slot stays no cartridge. Control bytes in a header's text
// reach the log only escaped.
#include "CliConsoles.h"
#include "CliRunner.h"
#include "ReaderRig.h"
#include "RomForge.h"
#include "emulator/CartridgeFactory.h"
#include "emulator/demo/DemoRoms.h"
#include "emulator/demo/GbDemoRom.h"
#include "emulator/demo/GbaDemoRom.h"
#include "emulator/demo/SfcDemoRom.h"
#include "emulator/demo/SmsDemoRom.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(InfoWorker::Outcome)

namespace {

using Image = std::vector<std::uint8_t>;

constexpr const char* kHeaderMissingLine = "A cartridge answers: there is data on the bus, but no valid header.";

// One console's synthetic cartridge: its size and board, and the mapper a dump is given (the
// settings panel's value for that board).
struct Cartridge {
    const char* console;
    std::size_t size;
    const char* mapper;
    int dumpMapper;
};

constexpr Cartridge kCartridges[] = {
    {"md", 0x20000, "", 0},  {"sms", 0x8000, "", 0}, {"msx", 0x8000, "plain", 0},
    {"sfc", 0x20000, "", 1}, {"gb", 0x8000, "", 0},  {"gba", 0x40000, "", 0},
};

const Cartridge& cartridgeOf(const QString& console) {
    for (const Cartridge& cartridge : kCartridges) {
        if (console == QLatin1String(cartridge.console)) {
            return cartridge;
        }
    }
    qFatal("no cartridge for %s", qPrintable(console));
    return kCartridges[0];
}

Image demoImage(const Cartridge& cartridge) {
    std::string error;
    return emu::DemoRoms::build(cartridge.console, cartridge.size, cartridge.mapper, error);
}

// The signature each console's cartridges carry, damaged as worn or corrupted ROMs show it.
void damageSignature(const QString& console, Image& rom) {
    if (console == QLatin1String("md")) {
        rom[0x100] = 'X';  // "SEGA" at 0x100
    } else if (console == QLatin1String("sms")) {
        rom[emu::SmsDemoRom::headerOffset(rom.size())] = 'X';  // "TMR SEGA"
    } else if (console == QLatin1String("sfc")) {
        // An undocumented map mode, and a checksum that does not match its complement.
        const std::size_t header = emu::SfcDemoRom::titleOffset(emu::SfcDemoRom::Board::LoRom);
        rom[header + 0x15] = 0x07;
        rom[header + 0x1C] ^= 0x5A;
    } else if (console == QLatin1String("gb")) {
        for (std::size_t i = 0; i < 8; ++i) {
            rom[emu::GbDemoRom::kLogoOffset + i] ^= 0x24;
        }
    } else if (console == QLatin1String("gba")) {
        for (std::size_t i = 16; i < 32; ++i) {
            rom[emu::GbaDemoRom::kLogoOffset + i] ^= 0x81;
        }
    }
}

// The ROM size an Info left for a dump: its last request, where "not established" counts as
// 0; -1 when it made none.
int romSizeLeft(const rig::InfoRun& info) {
    return info.romSizes.isEmpty() ? -1 : info.romSizes.last();
}

// A header text field: where it is, and how many bytes of it are text.
struct TextField {
    std::size_t offset;
    std::size_t width;
};

// The fields a console's Info shows from the header, and how the image is sealed after
// they change, as a cartridge whose header checks hold.
struct HeaderText {
    const char* console;
    std::vector<TextField> fields;
    std::function<void(Image&)> seal;
};

const std::vector<HeaderText>& headerTexts() {
    static const std::vector<HeaderText> texts = {
        // Domestic title, overseas title, serial; the checksum covers 0x200 on.
        {"md", {{0x120, 48}, {0x150, 48}, {0x180, 14}}, [](Image&) {}},
        {"sfc",
         {{emu::SfcDemoRom::titleOffset(emu::SfcDemoRom::Board::LoRom), 21}},
         [](Image& rom) { emu::SfcDemoRom::updateChecksum(rom, emu::SfcDemoRom::Board::LoRom); }},
        // The title without the colour flag at 0x143.
        {"gb", {{emu::GbDemoRom::kTitleOffset, 15}}, [](Image& rom) { emu::GbDemoRom::sealChecksums(rom); }},
        {"gba",
         {{emu::GbaDemoRom::kTitleOffset, emu::GbaDemoRom::kTitleSize},
          {emu::GbaDemoRom::kGameCodeOffset, emu::GbaDemoRom::kGameCodeSize}},
         [](Image& rom) { emu::GbaDemoRom::sealComplement(rom); }},
    };
    return texts;
}

const HeaderText& headerTextOf(const QString& console) {
    for (const HeaderText& text : headerTexts()) {
        if (console == QLatin1String(text.console)) {
            return text;
        }
    }
    qFatal("no header text for %s", qPrintable(console));
    return headerTexts().front();
}

// Images whose text fields together hold every byte of `bytes` once, each field started with
// a letter (so that no field is empty or ends at its first byte) and padded with spaces.
std::vector<Image> imagesHolding(const QByteArray& bytes, const HeaderText& text, const Image& base) {
    std::vector<Image> images;
    int next = 0;
    while (next < bytes.size()) {
        Image rom = base;
        for (const TextField& field : text.fields) {
            std::fill_n(rom.begin() + static_cast<std::ptrdiff_t>(field.offset), field.width, ' ');
            rom[field.offset] = 'R';
            for (std::size_t at = 1; at < field.width && next < bytes.size(); ++at) {
                rom[field.offset + at] = static_cast<std::uint8_t>(bytes.at(next++));
            }
        }
        text.seal(rom);
        images.push_back(rom);
    }
    return images;
}

QByteArray byteRange(int first, int last) {
    QByteArray bytes;
    for (int b = first; b <= last; ++b) {
        bytes.append(static_cast<char>(b));
    }
    return bytes;
}

// The first character of `line` a terminal or the log would act on (C0, DEL, C1 and the
// line and paragraph separators); -1 when there is none.
int controlIn(const QString& line) {
    for (const QChar c : line) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029) {
            return u;
        }
    }
    return -1;
}

}  // namespace

class InfoHeaderTest : public QObject {
    Q_OBJECT
private slots:
    void signatureAndSlot_data();
    void signatureAndSlot();
    void controlBytesInHeaderText_data();
    void controlBytesInHeaderText();
};

void InfoHeaderTest::signatureAndSlot_data() {
    QTest::addColumn<QString>("console");
    QTest::addColumn<bool>("inserted");  // false: the slot is empty
    QTest::addColumn<InfoWorker::Outcome>("outcome");

    for (const Cartridge& cartridge : kCartridges) {
        const QString console = QString::fromLatin1(cartridge.console);
        // An MSX cartridge's Info reads no header (some games have none where the BIOS looks):
        // what answers is its data.
        if (console != QLatin1String("msx")) {
            QTest::addRow("%s, damaged signature", cartridge.console)
                << console << true << InfoWorker::Outcome::NoValidHeader;
        }
        QTest::addRow("%s, empty slot", cartridge.console) << console << false << InfoWorker::Outcome::NoCartridge;
    }
}

void InfoHeaderTest::signatureAndSlot() {
    QFETCH(QString, console);
    QFETCH(bool, inserted);
    QFETCH(InfoWorker::Outcome, outcome);

    const Cartridge& cartridge = cartridgeOf(console);
    Image rom;
    std::unique_ptr<emu::Adapter> adapter;
    if (inserted) {
        rom = demoImage(cartridge);
        QVERIFY(!rom.empty());
        damageSignature(console, rom);
        std::string error;
        adapter = emu::CartridgeFactory::create(cartridge.console, rom, cartridge.mapper, error);
        QVERIFY2(adapter, error.c_str());
    }
    rig::ReaderRig rig(std::move(adapter));

    const std::unique_ptr<InfoWorker> info = CliConsoles::makeInfoWorker(console);
    const rig::InfoRun run = rig.runInfo(*info);
    const QString said = run.lines.join(QLatin1Char('\n'));
    QCOMPARE(info->outcome(), outcome);
    const bool dataSaid = std::any_of(run.lines.cbegin(), run.lines.cend(),
                                      [](const QString& line) { return line.startsWith(kHeaderMissingLine); });
    QVERIFY2(dataSaid == inserted, qPrintable(said));
    if (inserted) {
        QVERIFY2(romSizeLeft(run) == 0, qPrintable(said));
    }

    // The size given by hand, as the user is told.
    const std::unique_ptr<DumpWorker> dump = CliConsoles::makeDumpWorker(console, cartridge.dumpMapper);
    dump->verify = DumpWorker::Verify::Never;
    const rig::DumpRun saved = rig.runDump(*dump, static_cast<int>(cartridge.size));
    const QString dumpSaid = saved.lines.join(QLatin1Char('\n'));
    QVERIFY2(saved.fileExists == inserted, qPrintable(dumpSaid));
    if (inserted) {
        QVERIFY2(saved.file == rig::toBytes(rom), qPrintable(dumpSaid));
    }
}

void InfoHeaderTest::controlBytesInHeaderText_data() {
    QTest::addColumn<QString>("console");
    QTest::addColumn<QByteArray>("bytes");

    const QList<QPair<const char*, QByteArray>> classes = {
        {"C0", byteRange(0x01, 0x1F)},
        {"NUL inside the text", QByteArray("A\0B", 3)},
        {"DEL", byteRange(0x7F, 0x7F)},
        {"C1", byteRange(0x80, 0x9F)},
        // Colours, clearing the screen, a window title ended by BEL and by ST, a cursor move.
        {"ESC sequences", QByteArray("\x1b[31m\x1b[2J\x1b]0;owned\x07\x1b]2;x\x1b\\\x1b[H\x1b"
                                     "c")},
        {"C1 as UTF-8", QByteArray("\xc2\x85\xc2\x9b\xe2\x80\xa8")},
    };
    for (const HeaderText& text : headerTexts()) {
        for (const auto& byteClass : classes) {
            QTest::addRow("%s, %s", text.console, byteClass.first)
                << QString::fromLatin1(text.console) << byteClass.second;
        }
    }
}

void InfoHeaderTest::controlBytesInHeaderText() {
    QFETCH(QString, console);
    QFETCH(QByteArray, bytes);

    const Cartridge& cartridge = cartridgeOf(console);
    const Image base = demoImage(cartridge);
    QVERIFY(!base.empty());
    bool escapeShown = false;
    for (const Image& rom : imagesHolding(bytes, headerTextOf(console), base)) {
        std::string error;
        rig::ReaderRig rig(emu::CartridgeFactory::create(cartridge.console, rom, cartridge.mapper, error));
        const std::unique_ptr<InfoWorker> info = CliConsoles::makeInfoWorker(console);
        const rig::InfoRun run = rig.runInfo(*info);
        for (const QString& line : run.allLines) {
            if (line == QLatin1String("\r\n")) {
                continue;  // the worker's own empty line
            }
            const int control = controlIn(line);
            QVERIFY2(control < 0, qPrintable(QStringLiteral("U+%1 raw in: %2")
                                                 .arg(control, 4, 16, QLatin1Char('0'))
                                                 .arg(WorkerBase::printable(line))));
            escapeShown = escapeShown || line.contains(QLatin1String("\\x1b"));
            // What the terminal prints of it is as plain.
            QVERIFY(controlIn(CliRunner::plainLine(line)) < 0);
        }
    }
    // The text is shown, escaped, not dropped.
    QCOMPARE(escapeShown, bytes.contains('\x1b'));
}

QTEST_GUILESS_MAIN(InfoHeaderTest)
#include "InfoHeaderTest.moc"
