#define FUSE_USE_VERSION 31

#include "ReaderFilesystem.h"

#include <fuse.h>
#include <fuse_lowlevel.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace emu {

namespace {

std::time_t g_mountTime = 0;

// A reader that stops answering (a firmware hang, a cable half out): from then on no request
// to the drive is answered, not even the kernel's look-ups, until SIGUSR2 or the end. A
// request whose process is being killed is given up (the kernel interrupts it), as the
// system gives up the requests of a process that ends.
std::atomic<bool> g_frozen{false};
// Reads of the data window still answered before the reader freezes; negative: never.
std::atomic<long> g_readsBeforeFreeze{-1};

void onFreezeSignal(int number) {
    g_frozen.store(number == SIGUSR1);
}

// One request at a time reaches the model, as on the device's one channel; the kernel's
// interrupts of waiting requests are read meanwhile by the loop's other threads.
std::mutex g_channel;

// A request's turn on the channel: held from when the reader answers to the reply.
class Turn {
public:
    Turn() {
        while (g_frozen.load()) {
            if (fuse_interrupted()) {
                result_ = -EINTR;
                return;
            }
            if (fuse_session_exited(fuse_get_session(fuse_get_context()->fuse))) {
                result_ = -EIO;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        lock_ = std::unique_lock<std::mutex>(g_channel);
    }
    // 0 when the reader answers; else what the request fails with.
    int refused() const { return result_; }

private:
    std::unique_lock<std::mutex> lock_;
    int result_ = 0;
};

void countWindowRead(const std::string& name) {
    if (name == kWindowFileName && g_readsBeforeFreeze.load() >= 0 && g_readsBeforeFreeze.fetch_sub(1) == 0) {
        g_frozen.store(true);
    }
}

ReaderFilesystem& filesystem() {
    return *static_cast<ReaderFilesystem*>(fuse_get_context()->private_data);
}

// The file name of a path in the root; empty for the root itself or anything deeper.
std::string rootName(const char* path) {
    if (path[0] != '/' || std::strchr(path + 1, '/') != nullptr) {
        return {};
    }
    return path + 1;
}

bool isCommandFile(const std::string& name) {
    return name == kCommandFileName;
}
bool isLabelFile(const std::string& name) {
    return name == ReaderFilesystem::kLabelFileName;
}

void* onInit(fuse_conn_info*, fuse_config* config) {
    // Nothing may be answered from the kernel's caches: the window changes with every command.
    config->direct_io = 1;
    config->kernel_cache = 0;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 0;
    return fuse_get_context()->private_data;
}

int onGetattr(const char* path, struct stat* info, fuse_file_info*) {
    const Turn turn;
    if (turn.refused() != 0) {
        return turn.refused();
    }
    std::memset(info, 0, sizeof *info);
    info->st_mtime = info->st_atime = info->st_ctime = g_mountTime;
    info->st_uid = ::getuid();
    info->st_gid = ::getgid();
    if (std::strcmp(path, "/") == 0) {
        info->st_mode = S_IFDIR | 0755;
        info->st_nlink = 2;
        return 0;
    }
    const std::string name = rootName(path);
    if (isLabelFile(name)) {
        info->st_mode = S_IFREG | 0444;
        info->st_nlink = 1;
        info->st_size = static_cast<off_t>(filesystem().label().size());
        return 0;
    }
    const long long size = filesystem().reader().fileSize(name);
    if (name.empty() || size < 0) {
        return -ENOENT;
    }
    info->st_mode = S_IFREG | (isCommandFile(name) ? 0666 : 0444);
    info->st_nlink = 1;
    info->st_size = static_cast<off_t>(size);
    return 0;
}

int onReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    const Turn turn;
    if (turn.refused() != 0) {
        return turn.refused();
    }
    if (std::strcmp(path, "/") != 0) {
        return -ENOENT;
    }
    fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    for (const std::string& name : filesystem().reader().fileNames()) {
        fill(buffer, name.c_str(), nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    fill(buffer, ReaderFilesystem::kLabelFileName, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

int openFile(const std::string& name, fuse_file_info* info) {
    const bool writing = (info->flags & O_ACCMODE) != O_RDONLY;
    if (isLabelFile(name)) {
        if (writing) {
            return -EACCES;
        }
    } else if (!filesystem().reader().hasFile(name)) {
        return -ENOENT;
    } else if (writing && !isCommandFile(name)) {
        return -EACCES;
    }
    if (isCommandFile(name) && (info->flags & O_TRUNC) && !filesystem().reader().truncateCommandFile(0)) {
        return -EIO;
    }
    info->direct_io = 1;
    info->keep_cache = 0;
    info->nonseekable = 0;
    return 0;
}

int onOpen(const char* path, fuse_file_info* info) {
    const Turn turn;
    if (turn.refused() != 0) {
        return turn.refused();
    }
    return openFile(rootName(path), info);
}

int onCreate(const char* path, mode_t, fuse_file_info* info) {
    const Turn turn;
    if (turn.refused() != 0) {
        return turn.refused();
    }
    const std::string name = rootName(path);
    if (!isCommandFile(name)) {
        return -EACCES;  // the reader's drive holds its own files only
    }
    if (!filesystem().reader().truncateCommandFile(0)) {
        return -EIO;
    }
    info->direct_io = 1;
    return 0;
}

int onTruncate(const char* path, off_t size, fuse_file_info*) {
    const Turn turn;
    if (turn.refused() != 0) {
        return turn.refused();
    }
    const std::string name = rootName(path);
    if (!isCommandFile(name)) {
        return filesystem().reader().hasFile(name) || isLabelFile(name) ? -EACCES : -ENOENT;
    }
    return filesystem().reader().truncateCommandFile(static_cast<std::uint64_t>(size)) ? 0 : -EIO;
}

int onRead(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*) {
    const std::string name = rootName(path);
    countWindowRead(name);
    const Turn turn;
    if (turn.refused() != 0) {
        return turn.refused();
    }
    if (isLabelFile(name)) {
        const std::string& label = filesystem().label();
        if (static_cast<std::size_t>(offset) >= label.size()) {
            return 0;
        }
        const std::size_t n = std::min(size, label.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, label.data() + offset, n);
        return static_cast<int>(n);
    }
    const long long delivered = filesystem().reader().read(name, static_cast<std::uint64_t>(offset), buffer, size);
    return delivered < 0 ? -EIO : static_cast<int>(delivered);
}

int onWrite(const char* path, const char* data, size_t size, off_t, fuse_file_info*) {
    const Turn turn;
    if (turn.refused() != 0) {
        return turn.refused();
    }
    if (!isCommandFile(rootName(path))) {
        return -EACCES;
    }
    const long long written = filesystem().reader().writeCommands(data, size);
    return written < 0 ? -EIO : static_cast<int>(written);
}

int onUnlink(const char* path) {
    const Turn turn;
    if (turn.refused() != 0) {
        return turn.refused();
    }
    // A host that replaces the command file by deleting it first finds it emptied; the
    // reader's files themselves never go away.
    const std::string name = rootName(path);
    if (!isCommandFile(name)) {
        return -EACCES;
    }
    return filesystem().reader().truncateCommandFile(0) ? 0 : -EIO;
}

int onFlush(const char*, fuse_file_info*) {
    return 0;
}
int onFsync(const char*, int, fuse_file_info*) {
    return 0;
}
int onRelease(const char*, fuse_file_info*) {
    return 0;
}
int onUtimens(const char* path, const timespec*, fuse_file_info*) {
    const Turn turn;
    if (turn.refused() != 0) {
        return turn.refused();
    }
    return filesystem().reader().hasFile(rootName(path)) ? 0 : -ENOENT;
}
int onChmod(const char* path, mode_t, fuse_file_info*) {
    const Turn turn;
    if (turn.refused() != 0) {
        return turn.refused();
    }
    return filesystem().reader().hasFile(rootName(path)) ? 0 : -ENOENT;
}
int onChown(const char* path, uid_t, gid_t, fuse_file_info*) {
    const Turn turn;
    if (turn.refused() != 0) {
        return turn.refused();
    }
    return filesystem().reader().hasFile(rootName(path)) ? 0 : -ENOENT;
}

int onStatfs(const char*, struct statvfs* info) {
    const Turn turn;
    if (turn.refused() != 0) {
        return turn.refused();
    }
    std::memset(info, 0, sizeof *info);
    info->f_bsize = 512;
    info->f_frsize = 512;
    info->f_blocks = kWindowFileSize / 512 + kIdentityFileSize / 512 + 1;
    info->f_namemax = 255;
    return 0;
}

fuse_operations makeOperations() {
    fuse_operations operations{};
    operations.init = onInit;
    operations.getattr = onGetattr;
    operations.readdir = onReaddir;
    operations.open = onOpen;
    operations.create = onCreate;
    operations.truncate = onTruncate;
    operations.read = onRead;
    operations.write = onWrite;
    operations.unlink = onUnlink;
    operations.flush = onFlush;
    operations.fsync = onFsync;
    operations.release = onRelease;
    operations.utimens = onUtimens;
    operations.chmod = onChmod;
    operations.chown = onChown;
    operations.statfs = onStatfs;
    return operations;
}

// Serves the kernel's requests on the calling thread until the session ends: a signal
// (EINTR on the calling thread), an unmount (the device reports it), or a device error.
// Returns false on a device error.
bool serve(fuse_session* kernel) {
    fuse_buf buffer{};
    int received = 0;
    while (!fuse_session_exited(kernel)) {
        received = fuse_session_receive_buf(kernel, &buffer);
        if (received == -EINTR) {
            continue;
        }
        if (received <= 0) {
            break;
        }
        fuse_session_process_buf(kernel, &buffer);
    }
    std::free(buffer.mem);
    return received >= 0;
}

void onWake(int) {}

// Several threads serve, so that the kernel's interrupts reach a request the frozen reader
// holds; the model still takes one request at a time (Turn). The helpers are our own, not
// libfuse's threaded loop, which ends its threads by cancelling them inside a call: ours
// are woken from their wait by a signal of their own once the session has ended, return,
// and are joined before the mount is taken down. The ending signals reach the calling
// thread only.
int serveUntilUnmounted(fuse* session) {
    constexpr int kHelpers = 3;
    const int wake = SIGRTMIN + 1;
    fuse_session* kernel = fuse_get_session(session);

    struct sigaction waking {};
    waking.sa_handler = onWake;  // no SA_RESTART: the wait ends with EINTR
    sigemptyset(&waking.sa_mask);
    ::sigaction(wake, &waking, nullptr);
    sigset_t endings;
    sigemptyset(&endings);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}) {
        sigaddset(&endings, number);
    }
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &endings, &before);
    std::atomic<int> running{kHelpers};
    std::vector<std::thread> helpers;
    for (int i = 0; i < kHelpers; ++i) {
        helpers.emplace_back([kernel, &running] {
            serve(kernel);
            running.fetch_sub(1);
        });
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);

    const bool served = serve(kernel);
    fuse_session_exit(kernel);
    // A helper may test for the end just before the signal and then wait: signal again.
    while (running.load() > 0) {
        for (std::thread& helper : helpers) {
            pthread_kill(helper.native_handle(), wake);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
    fuse_unmount(session);
    return served ? 0 : 1;
}

}  // namespace

ReaderFilesystem::ReaderFilesystem(Reader& reader, std::string label) : reader_(reader), label_(std::move(label)) {}

void ReaderFilesystem::freezeAfterReads(long reads) {
    g_readsBeforeFreeze.store(reads);
}

int ReaderFilesystem::run(const std::string& programName, const std::string& mountPoint) {
    g_mountTime = std::time(nullptr);
    const std::string options = std::string("fsname=") + kSubtype + ",subtype=" + kSubtype + ",auto_unmount";
    std::vector<std::string> arguments = {programName, "-o", options};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    fuse_args args = FUSE_ARGS_INIT(static_cast<int>(arguments.size()), argv.data());
    const fuse_operations operations = makeOperations();

    fuse* session = fuse_new(&args, &operations, sizeof operations, this);
    fuse_opt_free_args(&args);
    if (!session) {
        return 1;
    }
    int result = 1;
    if (fuse_mount(session, mountPoint.c_str()) == 0) {
        // SIGINT, SIGTERM and SIGHUP end the loop; the mount is then taken down below.
        fuse_session* kernel = fuse_get_session(session);
        struct sigaction freeze {};
        freeze.sa_handler = onFreezeSignal;
        sigemptyset(&freeze.sa_mask);
        ::sigaction(SIGUSR1, &freeze, nullptr);
        ::sigaction(SIGUSR2, &freeze, nullptr);
        if (fuse_set_signal_handlers(kernel) == 0) {
            result = serveUntilUnmounted(session);
            fuse_remove_signal_handlers(kernel);
        } else {
            fuse_unmount(session);
        }
    }
    fuse_destroy(session);
    return result;
}

}  // namespace emu
