// The checks of the plain C++ tests (they also build where Qt Test is absent: the Windows
// cross build, the emulator alone). A failure reads as a Qt Test failure does: the row and
// the case, what was checked, the value found and the value expected, and the place.
//
//   CHECK(condition, what...)             the condition holds
//   CHECK_EQ(actual, expected, what...)   the two are equal (integers compared by value,
//                                         whatever their types' signs and widths)
//
// `what...` names the case where the row does not: anything printable, joined by ": ".
// check::row() names the row of a table being checked, for every check until it is cleared.
// A test's main returns check::finish(name). pattern() makes test data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace check {

inline int& failures() {
    static int count = 0;
    return count;
}

inline std::string& row() {
    static std::string name;
    return name;
}

// The case's name from its parts: "row: what".
template <typename... Parts>
std::string what(const Parts&... parts) {
    if constexpr (sizeof...(Parts) == 0) {
        return {};
    } else {
        std::ostringstream text;
        const char* separator = "";
        ((text << separator << parts, separator = ": "), ...);
        return text.str();
    }
}

// A failure as Qt Test writes one: FAIL!  : (row) message (what), its details, its place.
inline void fail(const std::string& message, const std::string& what, const char* file, int line,
                 const std::string& details = {}) {
    ++failures();
    std::cerr << "FAIL!  : ";
    if (!row().empty()) {
        std::cerr << "(" << row() << ") ";
    }
    std::cerr << message << (what.empty() ? "" : " (" + what + ")") << "\n"
              << details << "   Loc: [" << file << "(" << line << ")]\n";
}

// `what` makes the case's name, only when it is needed.
template <typename What>
void verify(bool ok, const char* condition, const What& what, const char* file, int line) {
    if (!ok) {
        fail(std::string("'") + condition + "' returned FALSE.", what(), file, line);
    }
}

template <typename T, typename = void>
struct Sequence : std::false_type {};
template <typename T>
struct Sequence<
    T, std::void_t<decltype(std::begin(std::declval<const T&>())), decltype(std::end(std::declval<const T&>()))>>
    : std::true_type {};

template <typename T, typename = void>
struct Printable : std::false_type {};
template <typename T>
struct Printable<T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>> : std::true_type {
};

template <typename T>
std::string describe(const T& value) {
    std::ostringstream text;
    if constexpr (std::is_same_v<T, bool>) {
        text << (value ? "true" : "false");
    } else if constexpr (std::is_enum_v<T>) {
        text << describe(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        text << +value;
        if constexpr (std::is_integral_v<T>) {
            text << " (0x" << std::hex << +value << ")";
        }
    } else if constexpr (std::is_pointer_v<T> && !std::is_same_v<std::decay_t<T>, const char*> &&
                         !std::is_same_v<std::decay_t<T>, char*>) {
        text << static_cast<const void*>(value);
    } else if constexpr (Printable<T>::value) {
        text << '"' << value << '"';
    } else if constexpr (Sequence<T>::value) {
        // The first elements of a container.
        std::size_t shown = 0;
        text << "{";
        for (const auto& element : value) {
            if (shown == 16) {
                text << ", ...";
                break;
            }
            text << (shown++ ? ", " : "") << describe(element);
        }
        text << "}";
    } else {
        text << "(a value with no text)";
    }
    return text.str();
}

// a == b; integers of different signs compare by value, so -1 never equals 0xFFFFFFFF.
template <typename A, typename B>
bool same(const A& a, const B& b) {
    if constexpr (std::is_integral_v<A> && std::is_integral_v<B> && !std::is_same_v<A, bool> &&
                  !std::is_same_v<B, bool> && std::is_signed_v<A> != std::is_signed_v<B>) {
        if constexpr (std::is_signed_v<A>) {
            return a >= 0 && static_cast<std::make_unsigned_t<A>>(a) == b;
        } else {
            return b >= 0 && a == static_cast<std::make_unsigned_t<B>>(b);
        }
    } else {
        return a == b;
    }
}

template <typename A, typename B, typename What>
void equal(const A& actual, const B& expected, const char* actualText, const char* expectedText, const What& what,
           const char* file, int line) {
    if (!same(actual, expected)) {
        fail("Compared values are not the same", what(), file, line,
             std::string("   Actual   (") + actualText + "): " + describe(actual) + "\n   Expected (" + expectedText +
                 "): " + describe(expected) + "\n");
    }
}

inline int finish(const char* name) {
    if (failures() == 0) {
        std::cout << name << ": all checks passed\n";
        return 0;
    }
    std::cout << name << ": " << failures() << " check(s) failed\n";
    return 1;
}

// Test data: each byte mixes the low, middle and high bits of its offset.
inline std::uint8_t patternByte(std::size_t i) {
    return static_cast<std::uint8_t>(i ^ (i >> 8) ^ ((i >> 16) * 3));
}

inline std::vector<std::uint8_t> pattern(std::size_t length) {
    std::vector<std::uint8_t> data(length);
    for (std::size_t i = 0; i < length; ++i) {
        data[i] = patternByte(i);
    }
    return data;
}

}  // namespace check

#define CHECK(condition, ...) \
    check::verify(            \
        static_cast<bool>(condition), #condition, [&] { return check::what(__VA_ARGS__); }, __FILE__, __LINE__)

#define CHECK_EQ(actual, expected, ...) \
    check::equal((actual), (expected), #actual, #expected, [&] { return check::what(__VA_ARGS__); }, __FILE__, __LINE__)
