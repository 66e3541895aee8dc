#include "GbBankReader.h"

#include "GbHeader.h"

namespace {

// What a write carries, worked out from the bank number.
enum class Value { Zero, One, BankLow5, BankUpper2, BankLow8, BankHigh8, BankLow6, MulticartLow, MulticartUpper };

struct RouteWrite {
    std::uint16_t address;
    Value value;
};

struct Route {
    int mapper;
    unsigned bankMask;  // the route serves banks with (bank & bankMask) == bankMatch
    unsigned bankMatch;
    std::array<RouteWrite, 3> before;
    std::size_t beforeCount;
    std::uint32_t windowBase;
    std::uint32_t windowMask;  // window offset = windowBase + (ROM offset & windowMask)
    std::array<RouteWrite, 1> after;
    std::size_t afterCount;
};

constexpr std::uint32_t kSwitchableWindow = 0x4000;
constexpr std::uint32_t kFixedWindow = 0x0000;
constexpr std::uint32_t kInBank = 0x3FFF;
// Without a controller the cartridge decodes 16 address lines and no more.
constexpr std::uint32_t kNoMbcSpan = 0xFFFF;

// First matching row wins.
constexpr Route kRoutes[] = {
    {GbHeader::kMbcNone, 0x00, 0x00, {}, 0, kFixedWindow, kNoMbcSpan, {}, 0},
    {GbHeader::kMbc1,
     0x1F,
     0x00,
     {{{0x6000, Value::One}, {0x4000, Value::BankUpper2}}},
     2,
     kFixedWindow,
     kInBank,
     {{{0x6000, Value::Zero}}},
     1},
    {GbHeader::kMbc1,
     0x00,
     0x00,
     {{{0x6000, Value::Zero}, {0x2000, Value::BankLow5}, {0x4000, Value::BankUpper2}}},
     3,
     kSwitchableWindow,
     kInBank,
     {},
     0},
    {GbHeader::kMbc2, 0x00, 0x00, {{{0x2100, Value::BankLow8}}}, 1, kSwitchableWindow, kInBank, {}, 0},
    {GbHeader::kMbc3, 0x00, 0x00, {{{0x2000, Value::BankLow8}}}, 1, kSwitchableWindow, kInBank, {}, 0},
    {GbHeader::kMbc5,
     0x00,
     0x00,
     {{{0x3000, Value::BankHigh8}, {0x2000, Value::BankLow8}}},
     2,
     kSwitchableWindow,
     kInBank,
     {},
     0},
    // MBC1M: bank bit 4 of the low register is set always, so that no bank asks for a low
    // register of 0 (read as 1); it is not wired to the ROM.
    {GbHeader::kMbc1m,
     0x00,
     0x00,
     {{{0x6000, Value::Zero}, {0x2000, Value::MulticartLow}, {0x4000, Value::MulticartUpper}}},
     3,
     kSwitchableWindow,
     kInBank,
     {},
     0},
    {GbHeader::kHuc1, 0x00, 0x00, {{{0x2000, Value::BankLow6}}}, 1, kSwitchableWindow, kInBank, {}, 0},
};

std::uint8_t valueFor(Value value, std::uint32_t bank) {
    switch (value) {
        case Value::Zero:
            return 0;
        case Value::One:
            return 1;
        case Value::BankLow5:
            return static_cast<std::uint8_t>(bank & 0x1F);
        case Value::BankUpper2:
            return static_cast<std::uint8_t>((bank >> 5) & 0x03);
        case Value::BankLow8:
            return static_cast<std::uint8_t>(bank & 0xFF);
        case Value::BankHigh8:
            return static_cast<std::uint8_t>((bank >> 8) & 0xFF);
        case Value::BankLow6:
            return static_cast<std::uint8_t>(bank & 0x3F);
        case Value::MulticartLow:
            return static_cast<std::uint8_t>((bank & 0x0F) | 0x10);
        case Value::MulticartUpper:
            return static_cast<std::uint8_t>((bank >> 4) & 0x03);
    }
    return 0;
}

}  // namespace

GbBankReader::Step GbBankReader::step(int mapper, std::uint32_t romOffset) {
    Step result;
    // The first bank is always at 0x0000-0x3FFF, whatever the controller.
    if (romOffset < kBankSize) {
        result.windowOffset = romOffset;
        return result;
    }
    if (mapper < GbHeader::kMbcNone || mapper > GbHeader::kHuc1) {
        mapper = GbHeader::kMbc5;
    }
    const std::uint32_t bank = romOffset / kBankSize;
    for (const Route& route : kRoutes) {
        if (route.mapper != mapper || (bank & route.bankMask) != route.bankMatch) {
            continue;
        }
        for (std::size_t i = 0; i < route.beforeCount; ++i) {
            result.before[i] = {route.before[i].address, valueFor(route.before[i].value, bank)};
        }
        result.beforeCount = route.beforeCount;
        for (std::size_t i = 0; i < route.afterCount; ++i) {
            result.after[i] = {route.after[i].address, valueFor(route.after[i].value, bank)};
        }
        result.afterCount = route.afterCount;
        result.windowOffset = route.windowBase + (romOffset & route.windowMask);
        break;
    }
    return result;
}
