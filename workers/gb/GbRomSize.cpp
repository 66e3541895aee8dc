#include "GbRomSize.h"

#include "GbBankReader.h"
#include "GbChecksum.h"
#include "GbHeader.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace {

// Banks the route of each MBC value reaches through the register it writes.
// `widest`: what a header can widen it to (MBC30 is read with the MBC3 value).
struct RouteReach {
    int mbc;
    int banks;
    int widest;
};

constexpr RouteReach kRouteReach[] = {
    {GbHeader::kMbcNone, 2, 2},  {GbHeader::kMbc1, 128, 128}, {GbHeader::kMbc2, 16, 16}, {GbHeader::kMbc3, 128, 256},
    {GbHeader::kMbc5, 512, 512}, {GbHeader::kMbc1m, 64, 64},  {GbHeader::kHuc1, 64, 64},
};
// Values past the list are read through the MBC5 route.
constexpr int kMbc5Banks = 512;

const RouteReach* routeFor(int mbc) {
    for (const RouteReach& route : kRouteReach) {
        if (route.mbc == mbc) {
            return &route;
        }
    }
    return nullptr;
}

// The bytes from `size` to `read` against a ROM of `size` bytes behind a bank controller:
// bank b shows bank b mod size (1.12: the number is masked to the ROM's bank lines), or
// bank 1 where that is bank 0 and the value reached a bank register narrower than the
// route's, which turns 0 into 1 (1.7-1.9).
romsize::Past pastThroughController(const char* image, qint64 size, qint64 read) {
    constexpr qint64 kBank = GbBankReader::kBankSize;
    if (read <= size) {
        return romsize::Past::Nothing;
    }
    bool repeats = size >= 2 * kBank;
    for (qint64 at = size; at < read && repeats; at += kBank) {
        const qint64 shown = at % size;
        const auto count = static_cast<std::size_t>(std::min(kBank, read - at));
        repeats = std::memcmp(image + at, image + shown, count) == 0 ||
                  (shown == 0 && std::memcmp(image + at, image + kBank, count) == 0);
    }
    if (repeats) {
        return romsize::isFill(image, size) ? romsize::Past::MirrorOfFill : romsize::Past::Mirror;
    }
    return romsize::isFill(image + size, read - size) ? romsize::Past::Fill : romsize::Past::Rom;
}

QString hexByte(unsigned value) {
    return QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

qint64 GbRomSize::reach(int mbc, const char* image, qint64 read) {
    const RouteReach* route = routeFor(mbc);
    int banks = route ? route->banks : kMbc5Banks;
    if (mbc != GbHeader::kMbcNone && read >= qint64{GbHeader::kHeaderEnd} &&
        GbHeader::logoMatches(QByteArray::fromRawData(image, static_cast<int>(GbHeader::kHeaderEnd)))) {
        const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
        const GbHeader::Controller controller =
            GbHeader::controller(rom[GbHeader::kCartridgeTypeOffset], rom[GbHeader::kRamSizeOffset]);
        if (controller.mbc == mbc && controller.maxBanks > 0) {
            banks = std::min(controller.maxBanks, route ? route->widest : kMbc5Banks);
        }
    }
    return qint64{banks} * GbBankReader::kBankSize;
}

qint64 GbRomSize::widest(int mbc) {
    const RouteReach* route = routeFor(mbc);
    return qint64{route ? route->widest : kMbc5Banks} * GbBankReader::kBankSize;
}

QVector<romsize::Candidate> GbRomSize::evidence(const char* image, qint64 read, qint64 reach) {
    const bool header = read >= qint64{GbHeader::kHeaderEnd} &&
                        GbHeader::logoMatches(QByteArray::fromRawData(image, static_cast<int>(GbHeader::kHeaderEnd)));
    const auto* rom = reinterpret_cast<const std::uint8_t*>(image);
    const std::uint8_t sizeCode = header ? rom[GbHeader::kRomSizeOffset] : 0;
    QVector<romsize::Candidate> candidates;
    for (qint64 size : romsize::powersOfTwo(kSmallest, reach)) {
        romsize::Candidate candidate{size, false, {}};
        if (size > read) {
            candidates << candidate;
            continue;
        }
        const romsize::Past past = pastThroughController(image, size, read);
        candidate.excluded = past == romsize::Past::Rom && size < reach;
        if (past == romsize::Past::Mirror) {
            candidate.findings << romsize::Finding{
                romsize::Evidence::Mirror,
                QCoreApplication::translate("gbcThreadDump", "the bank controller shows the first %1 again past it")
                    .arg(romsize::sizeText(size))};
        }
        if (header && GbChecksum::globalMatches(image, size)) {
            candidate.findings << romsize::Finding{
                romsize::Evidence::Checksum,
                QCoreApplication::translate("gbcThreadDump", "the global checksum (0x14E) matches")};
        }
        if (header && GbHeader::romSize(sizeCode) == size) {
            candidate.findings << romsize::Finding{
                romsize::Evidence::Header,
                QCoreApplication::translate("gbcThreadDump", "the header's size code %1 names it")
                    .arg(hexByte(sizeCode))};
        }
        candidates << candidate;
    }
    return candidates;
}
