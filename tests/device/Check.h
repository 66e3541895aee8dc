// A minimal check harness for the plain C++ tests (they also build where Qt is absent):
// CHECK records a failure with its place and the row being checked, and the test's main
// returns the failure count.
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <type_traits>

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

}  // namespace check

#define CHECK(condition)                                 \
    do {                                                 \
        if (!(condition)) {                              \
            check::fail(__FILE__, __LINE__, #condition); \
        }                                                \
    } while (false)

#define CHECK_EQ(actual, expected) check::equal((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)
