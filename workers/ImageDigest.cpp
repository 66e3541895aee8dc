#include "ImageDigest.h"

#include "device/Checksums.h"

#include <QCryptographicHash>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// Small enough to stay in the cache between the three passes over it.
constexpr qint64 kPiece = 64 * 1024;
}  // namespace

namespace {
// The three digests, fed piece by piece.
class Digests {
public:
    void add(const char* data, qint64 size) {
        for (qint64 at = 0; at < size; at += kPiece) {
            const int length = static_cast<int>(qMin(kPiece, size - at));
            crc32_ = device::crc32(data + at, static_cast<std::size_t>(length), crc32_);
            sha1_.addData(data + at, length);
            md5_.addData(data + at, length);
        }
    }
    ImageDigest result() const { return {crc32_, sha1_.result(), md5_.result()}; }

private:
    std::uint32_t crc32_ = 0;
    QCryptographicHash sha1_{QCryptographicHash::Sha1};
    QCryptographicHash md5_{QCryptographicHash::Md5};
};
}  // namespace

ImageDigest ImageDigest::of(const char* data, qint64 size) {
    Digests digests;
    digests.add(data, size);
    return digests.result();
}

struct ImageHasher::State {
    const char* data;
    qint64 size;
    std::mutex mutex;
    std::condition_variable changed;
    qint64 ready = 0;
    bool stop = false;
    Digests digests;
    std::thread thread;

    void run() {
        qint64 done = 0;
        while (done < size) {
            qint64 until = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return stop || ready > done; });
                if (stop) {
                    return;
                }
                until = ready;
            }
            // Bytes the filling thread has declared final before the lock: read outside it.
            digests.add(data + done, until - done);
            done = until;
        }
    }
};

ImageHasher::ImageHasher(const char* data, qint64 size) : state_(std::make_unique<State>()) {
    state_->data = data;
    state_->size = size;
    state_->thread = std::thread([state = state_.get()] { state->run(); });
}

ImageHasher::~ImageHasher() {
    if (state_->thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            state_->stop = true;
        }
        state_->changed.notify_one();
        state_->thread.join();
    }
}

void ImageHasher::ready(qint64 bytes) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->ready = qBound(state_->ready, bytes, state_->size);
    }
    state_->changed.notify_one();
}

ImageDigest ImageHasher::finish() {
    ready(state_->size);
    state_->thread.join();
    return state_->digests.result();
}
