#pragma once

// A VFS for tests of what a crash leaves behind: SQLite's own for the
// system, with a count of the steps that change files (writes, syncs,
// truncations, deletions) and of the syncs alone; at step `stop_at` the
// process ends on the spot, as a kill would end it there.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

struct Steps {
    static inline sqlite3_vfs* real = nullptr;
    static inline int steps = 0, syncs = 0, stop_at = 0;
    static void step() {
        if (++steps == stop_at) _exit(9);
    }
};

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
inline ShimFile* shim(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f);
}

inline const sqlite3_io_methods shim_methods = {
    3,
    [](sqlite3_file* f) {
        int rc = shim(f)->real()->pMethods ? shim(f)->real()->pMethods->xClose(shim(f)->real())
                                           : SQLITE_OK;
        return rc;
    },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return shim(f)->real()->pMethods->xRead(shim(f)->real(), b, n, o);
    },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        Steps::step();
        return shim(f)->real()->pMethods->xWrite(shim(f)->real(), b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 size) {
        Steps::step();
        return shim(f)->real()->pMethods->xTruncate(shim(f)->real(), size);
    },
    [](sqlite3_file* f, int flags) {
        Steps::step();
        ++Steps::syncs;
        return shim(f)->real()->pMethods->xSync(shim(f)->real(), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) {
        return shim(f)->real()->pMethods->xFileSize(shim(f)->real(), size);
    },
    [](sqlite3_file* f, int lock) {
        return shim(f)->real()->pMethods->xLock(shim(f)->real(), lock);
    },
    [](sqlite3_file* f, int lock) {
        return shim(f)->real()->pMethods->xUnlock(shim(f)->real(), lock);
    },
    [](sqlite3_file* f, int* out) {
        return shim(f)->real()->pMethods->xCheckReservedLock(shim(f)->real(), out);
    },
    [](sqlite3_file* f, int op, void* arg) {
        return shim(f)->real()->pMethods->xFileControl(shim(f)->real(), op, arg);
    },
    [](sqlite3_file* f) { return shim(f)->real()->pMethods->xSectorSize(shim(f)->real()); },
    [](sqlite3_file* f) {
        return shim(f)->real()->pMethods->xDeviceCharacteristics(shim(f)->real());
    },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return shim(f)->real()->pMethods->xShmMap(shim(f)->real(), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return shim(f)->real()->pMethods->xShmLock(shim(f)->real(), offset, n, flags);
    },
    [](sqlite3_file* f) { shim(f)->real()->pMethods->xShmBarrier(shim(f)->real()); },
    [](sqlite3_file* f, int del) {
        return shim(f)->real()->pMethods->xShmUnmap(shim(f)->real(), del);
    },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
        return shim(f)->real()->pMethods->xFetch(shim(f)->real(), o, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return shim(f)->real()->pMethods->xUnfetch(shim(f)->real(), o, p);
    },
};

// Made the default VFS for as long as it lives, so the store uses it.
class CountingVfs {
public:
    CountingVfs() {
        Steps::real = sqlite3_vfs_find(nullptr);
        Steps::steps = Steps::syncs = 0;
        vfs_ = *Steps::real;
        vfs_.zName = "counting";
        vfs_.szOsFile = static_cast<int>(sizeof(ShimFile)) + Steps::real->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
            f->pMethods = nullptr;
            int rc = Steps::real->xOpen(Steps::real, name, shim(f)->real(), flags, out);
            if (shim(f)->real()->pMethods) f->pMethods = &shim_methods;
            return rc;
        };
        vfs_.xDelete = [](sqlite3_vfs*, const char* name, int sync_dir) {
            Steps::step();
            return Steps::real->xDelete(Steps::real, name, sync_dir);
        };
        vfs_.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
            return Steps::real->xAccess(Steps::real, name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
            return Steps::real->xFullPathname(Steps::real, name, n, out);
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~CountingVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(Steps::real, 1);
    }
    CountingVfs(const CountingVfs&) = delete;
    CountingVfs& operator=(const CountingVfs&) = delete;

private:
    sqlite3_vfs vfs_;
};

// Runs `work` in a child that counts its steps and is killed at step
// `stop_at`: 0 if the work got through, 1 if it failed, 9 if it was stopped,
// -1 if the child could not be run.
template <class Work> int run_stopped_at(int stop_at, Work&& work) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        CountingVfs counting;
        Steps::stop_at = stop_at;
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace testing_support
