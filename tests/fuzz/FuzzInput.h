// Takes a fuzzer's bytes apart into the values a target needs; past the end every value
// reads as zero, so a short input is still a valid one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::size_t left() const { return size_ - at_; }
    const std::uint8_t* here() const { return data_ + at_; }
    void skip(std::size_t count) { at_ += count < left() ? count : left(); }

    std::uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t u32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(u8()) << (8 * i);
        }
        return value;
    }
    // Up to `count` bytes as text.
    std::string text(std::size_t count) {
        count = count < left() ? count : left();
        std::string value(reinterpret_cast<const char*>(here()), count);
        skip(count);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace fuzz
