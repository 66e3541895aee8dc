// A minimal check harness for the plain C++ tests (they also build where Qt is absent):
// CHECK records a failure with its place and the row being checked, and the test's main
// returns the failure count. pattern() makes test data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <type_traits>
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

inline void fail(const char* file, int line, const std::string& what) {
    ++failures();
    std::cerr << file << ":" << line << ": FAILED " << what;
    if (!row().empty()) {
        std::cerr << " [row: " << row() << "]";
    }
    std::cerr << "\n";
}

// A failure named by the test itself (its row and what was checked) rather than by a place.
inline void expect(bool ok, const std::string& what) {
    if (!ok) {
        ++failures();
        std::cerr << "FAILED " << what << "\n";
    }
}

// The same for row `row` of a table of cases.
inline void expect(bool ok, const char* row, const char* what) {
    expect(ok, std::string(row) + ": " + what);
}

inline int finish(const char* name) {
    if (failures() == 0) {
        std::cout << name << ": all checks passed\n";
        return 0;
    }
    std::cout << name << ": " << failures() << " check(s) failed\n";
    return 1;
}

template <typename T>
std::string describe(const T& value) {
    std::ostringstream text;
    if constexpr (std::is_arithmetic_v<T>) {
        text << +value;
        if constexpr (std::is_integral_v<T>) {
            text << " (0x" << std::hex << +value << ")";
        }
    } else {
        text << '"' << value << '"';
    }
    return text.str();
}

template <typename A, typename B>
void equal(const A& actual, const B& expected, const char* text, const char* file, int line) {
    if (!(actual == expected)) {
        fail(file, line, std::string(text) + ": got " + describe(actual) + ", expected " + describe(expected));
    }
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

#define CHECK(condition)                                 \
    do {                                                 \
        if (!(condition)) {                              \
            check::fail(__FILE__, __LINE__, #condition); \
        }                                                \
    } while (false)

#define CHECK_EQ(actual, expected) check::equal((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)
