#include "ImageDigest.h"

#include "device/Checksums.h"

#include <QCryptographicHash>
#include <QIODevice>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Small enough to stay in the cache between the three passes over it.
constexpr qint64 kPiece = 64 * 1024;
// What a sleeping hasher is woken for: a wake per window read would cost more switches
// of threads than the digests of the read.
constexpr qint64 kBatch = 1024 * 1024;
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
    ImageDigest result() { return {crc32_, sha1_.result(), md5_.result()}; }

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

ImageDigest ImageDigest::ofRanges(const char* data, const QVector<QPair<qint64, qint64>>& ranges) {
    Digests digests;
    for (const QPair<qint64, qint64>& range : ranges) {
        digests.add(data + range.first, range.second);
    }
    return digests.result();
}

struct ImageHasher::State {
    const char* data;
    qint64 size;
    QIODevice* file;
    bool written = true;
    std::mutex mutex;
    std::condition_variable changed;
    qint64 ready = 0;
    // Where the thread's digests stand while it sleeps; -1 while it works.
    qint64 sleepingAt = -1;
    bool stop = false;
    bool ended = false;
    Digests digests;
    std::thread thread;
    // Points to keep the digests at, ascending; those kept; how far the thread has come, and
    // a point someone waits for.
    std::vector<qint64> marks;
    std::map<qint64, ImageDigest> kept;
    qint64 digested = 0;
    qint64 wanted = -1;
    std::condition_variable progressed;

    // Enough to wake the thread for: a batch of pieces, the rest of the image, or a point
    // someone waits for.
    bool worthWaking() const {
        return stop || ready == size || ready - sleepingAt >= kBatch || (wanted > sleepingAt && ready >= wanted);
    }

    // The next marked point in (from, to], or `to`.
    qint64 nextStop(qint64 from, qint64 to) const {
        const auto mark = std::upper_bound(marks.begin(), marks.end(), from);
        return mark != marks.end() && *mark < to ? *mark : to;
    }

    void run() {
        qint64 done = 0;
        for (;;) {
            qint64 until = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (ready == done && done < size) {
                    sleepingAt = done;
                    changed.wait(lock, [&] { return worthWaking(); });
                    sleepingAt = -1;
                }
                if (stop || done >= size) {
                    ended = true;
                    progressed.notify_all();
                    return;
                }
                until = nextStop(done, ready);
            }
            // Bytes the filling thread has declared final before the lock: read outside it.
            digests.add(data + done, until - done);
            if (file != nullptr && written) {
                written = file->write(data + done, until - done) == until - done;
            }
            done = until;
            std::lock_guard<std::mutex> lock(mutex);
            if (std::binary_search(marks.begin(), marks.end(), done)) {
                kept[done] = digests.result();
            }
            digested = done;
            progressed.notify_all();
        }
    }
};

ImageHasher::ImageHasher(const char* data, qint64 size, QIODevice* file) : state_(std::make_unique<State>()) {
    state_->data = data;
    state_->size = size;
    state_->file = file;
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
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->ready = qBound(state_->ready, bytes, state_->size);
        // A busy thread takes what is ready when it is done; a sleeping one is woken only
        // for a batch, not for every piece.
        wake = state_->sleepingAt >= 0 && state_->worthWaking();
    }
    if (wake) {
        state_->changed.notify_one();
    }
}

void ImageHasher::resize(qint64 bytes) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->size = qBound(state_->ready, bytes, state_->size);
    }
    state_->changed.notify_one();
}

void ImageHasher::markAt(const QVector<qint64>& points) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (const qint64 point : points) {
        if (point > state_->digested && point <= state_->size) {
            state_->marks.push_back(point);
        }
    }
    std::sort(state_->marks.begin(), state_->marks.end());
    state_->marks.erase(std::unique(state_->marks.begin(), state_->marks.end()), state_->marks.end());
}

std::optional<ImageDigest> ImageHasher::digestAt(qint64 bytes) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    if (!std::binary_search(state_->marks.begin(), state_->marks.end(), bytes) || bytes > state_->ready) {
        return std::nullopt;
    }
    state_->wanted = bytes;
    state_->changed.notify_one();
    state_->progressed.wait(lock, [&] { return state_->digested >= bytes || state_->ended; });
    const auto kept = state_->kept.find(bytes);
    return kept != state_->kept.end() ? std::optional<ImageDigest>(kept->second) : std::nullopt;
}

ImageDigest ImageHasher::finish() {
    qint64 size = 0;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        size = state_->size;
    }
    ready(size);
    state_->thread.join();
    return state_->digests.result();
}

bool ImageHasher::written() const {
    return state_->written;
}
