/*
 * Computes SHA-1 by one of two routes, chosen once in the constructor: the processor's SHA
 * instructions or Qt's hash. On the fast route add() passes whole 64-byte blocks to compress() and
 * keeps the remainder in pending_, and result() feeds the padding through add() as ordinary data.
 * That changes the running state, so the digest can be taken only once.
 */
#include "Sha1.h"

#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define ROMHOLD_SHA1_X86 1
#endif

namespace {

constexpr int kBlock = 64;

#ifdef ROMHOLD_SHA1_X86
// Lets these functions use the instructions while the rest of the file is built for any x86
// processor. They must not run before processorHasSha() has said yes, or the processor faults on
// an illegal instruction.
#define ROMHOLD_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// Four of the 80 rounds and the message schedule they feed (Intel's SHA extensions
// reference sequence): group G of 20 uses round function G / 5, the E value its
// predecessor left and schedule register G % 4; it finishes the words of group G + 1
// (msg2) and starts those of groups G + 2 (xor) and G + 3 (msg1).
template <int G>
ROMHOLD_SHA_TARGET inline __attribute__((always_inline)) void rounds(__m128i& abcd, __m128i (&e)[2],
                                                                     __m128i (&msg)[4]) {
    // The two slots of `e` swap roles with each group: one holds the E used now, the other takes
    // the value the next group derives its E from.
    __m128i& current = e[G % 2];
    if constexpr (G == 0) {
        current = _mm_add_epi32(current, msg[0]);
    } else {
        current = _mm_sha1nexte_epu32(current, msg[G % 4]);
    }
    // Saved before the rounds change it, because the next group's E comes from the A of this
    // moment.
    e[(G + 1) % 2] = abcd;
    if constexpr (G >= 3 && G <= 18) {
        msg[(G + 1) % 4] = _mm_sha1msg2_epu32(msg[(G + 1) % 4], msg[G % 4]);
    }
    abcd = _mm_sha1rnds4_epu32(abcd, current, G / 5);
    if constexpr (G >= 1 && G <= 16) {
        msg[(G + 3) % 4] = _mm_sha1msg1_epu32(msg[(G + 3) % 4], msg[G % 4]);
    }
    if constexpr (G >= 2 && G <= 17) {
        msg[(G + 2) % 4] = _mm_xor_si128(msg[(G + 2) % 4], msg[G % 4]);
    }
}

// The comma fold runs the groups strictly from left to right, which they need, as each uses the
// state and schedule words the one before left.
template <int... G>
ROMHOLD_SHA_TARGET inline __attribute__((always_inline)) void allRounds(__m128i& abcd, __m128i (&e)[2],
                                                                        __m128i (&msg)[4],
                                                                        std::integer_sequence<int, G...>) {
    (rounds<G>(abcd, e, msg), ...);
}

ROMHOLD_SHA_TARGET void compress(std::uint32_t (&state)[5], const unsigned char* data, qint64 blocks) {
    const __m128i byteOrder = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    // The instructions want A in the highest lane, while state_ holds it first; 0x1B reverses the
    // four words, and the same shuffle on the way out restores them. E likewise sits alone in the
    // top lane.
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    for (; blocks > 0; --blocks, data += kBlock) {
        const __m128i abcdBefore = abcd;
        const __m128i eBefore = e0;
        __m128i msg[4];
        for (int i = 0; i < 4; ++i) {
            msg[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteOrder);
        }
        __m128i e[2] = {e0, _mm_setzero_si128()};
        allRounds(abcd, e, msg, std::make_integer_sequence<int, 20>());
        // The last group (19) left its successor's E in e[0].
        e0 = _mm_sha1nexte_epu32(e[0], eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

bool processorHasSha() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // SSSE3 and SSE4.1 are tested too, since compress() uses their byte shuffle and lane
    // extraction beside the SHA instructions.
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSE4_1) || !(c & bit_SSSE3)) {
        return false;
    }
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA);
}
#else
// Only there to let add() compile: with no SHA instructions reported, fast_ is false and add()
// returns before reaching it.
void compress(std::uint32_t (&)[5], const unsigned char*, qint64) {}
bool processorHasSha() {
    return false;
}
#endif

}  // namespace

bool Sha1::hasShaInstructions() {
    static const bool has = processorHasSha();
    return has;
}

Sha1::Sha1() : fast_(hasShaInstructions()) {}

void Sha1::add(const char* data, qint64 size) {
    if (size <= 0) {
        return;
    }
    if (!fast_) {
        portable_.addData(data, static_cast<int>(size));
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    length_ += static_cast<std::uint64_t>(size);
    if (pendingBytes_ > 0) {
        // With 50 bytes pending and 100 added, 14 complete the block; of the other 86, 64 are
        // compressed directly and 22 wait for the next call.
        const int take = static_cast<int>(qMin<qint64>(kBlock - pendingBytes_, size));
        std::memcpy(pending_ + pendingBytes_, bytes, static_cast<std::size_t>(take));
        pendingBytes_ += take;
        bytes += take;
        size -= take;
        // Without this return the code at the end would set pendingBytes_ to 0 and lose the bytes
        // gathered so far.
        if (pendingBytes_ < kBlock) {
            return;
        }
        compress(state_, pending_, 1);
        pendingBytes_ = 0;
    }
    compress(state_, bytes, size / kBlock);
    bytes += size / kBlock * kBlock;
    pendingBytes_ = static_cast<int>(size % kBlock);
    std::memcpy(pending_, bytes, static_cast<std::size_t>(pendingBytes_));
}

QByteArray Sha1::result() {
    if (!fast_) {
        return portable_.result();
    }
    // 0x80, zeros to 56 bytes of the last block, the length in bits, most significant first.
    const std::uint64_t bits = length_ * 8;
    unsigned char tail[2 * kBlock] = {0x80};
    // The padding must leave exactly 8 bytes for the length. With 3 bytes pending it is 53, which
    // fills one block; with 60 pending the length no longer fits, so it is 60 and fills two.
    const int padding = (pendingBytes_ < 56 ? 56 : 120) - pendingBytes_;
    for (int i = 0; i < 8; ++i) {
        tail[padding + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    }
    // This raises length_ as well, which is why the bit count was taken beforehand. It ends on a
    // block boundary, so every byte has gone into state_ when the digest is read.
    add(reinterpret_cast<const char*>(tail), padding + 8);
    QByteArray digest(20, '\0');
    for (int i = 0; i < 20; ++i) {
        digest[i] = static_cast<char>(state_[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}
