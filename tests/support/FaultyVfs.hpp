#pragma once
// A SQLite file system over the default one that fails on demand the way a full disk, a failing
// card or a read-only medium does, so that tests meet those faults through the real SQLite.
// While it lives it is SQLite's default, for every connection the process opens.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <new>

namespace test_support {

class FaultyVfs {
 public:
  FaultyVfs() {
    // Must come before the registration below: a null name asks for the current default, which
    // afterwards would be this object itself.
    real_ = sqlite3_vfs_find(nullptr);
    // Version 1 ends with xGetLastError, so SQLite reads none of the later members, which stay
    // null.
    vfs_.iVersion = 1;
    // SQLite allocates szOsFile bytes for each file it opens, so one block has to hold the wrapper
    // and, behind it, the real file's own structure.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = "faulty";
    // The callbacks are plain function pointers and cannot capture anything, so this pointer is
    // their only way back to the object.
    vfs_.pAppData = this;
    vfs_.xOpen = Open;
    vfs_.xDelete = Delete;
    // The forwarding calls pass the real VFS as first argument, not this one, because its
    // functions expect their own structure there.
    vfs_.xAccess = [](sqlite3_vfs* vfs, const char* name, int flags, int* out) {
      return Real(vfs)->xAccess(Real(vfs), name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs* vfs, const char* name, int size, char* out) {
      return Real(vfs)->xFullPathname(Real(vfs), name, size, out);
    };
    vfs_.xDlOpen = [](sqlite3_vfs* vfs, const char* name) {
      return Real(vfs)->xDlOpen(Real(vfs), name);
    };
    vfs_.xDlError = [](sqlite3_vfs* vfs, int size, char* out) {
      Real(vfs)->xDlError(Real(vfs), size, out);
    };
    vfs_.xDlSym = [](sqlite3_vfs* vfs, void* handle, const char* name) {
      return Real(vfs)->xDlSym(Real(vfs), handle, name);
    };
    vfs_.xDlClose = [](sqlite3_vfs* vfs, void* handle) { Real(vfs)->xDlClose(Real(vfs), handle); };
    vfs_.xRandomness = [](sqlite3_vfs* vfs, int size, char* out) {
      return Real(vfs)->xRandomness(Real(vfs), size, out);
    };
    vfs_.xSleep = [](sqlite3_vfs* vfs, int micros) { return Real(vfs)->xSleep(Real(vfs), micros); };
    vfs_.xCurrentTime = [](sqlite3_vfs* vfs, double* now) {
      return Real(vfs)->xCurrentTime(Real(vfs), now);
    };
    vfs_.xGetLastError = [](sqlite3_vfs* vfs, int size, char* out) {
      return Real(vfs)->xGetLastError(Real(vfs), size, out);
    };
    EXPECT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
  }
  // Unregisters first, so that SQLite holds no pointer to vfs_ once it is gone, then makes the
  // earlier default the default again.
  ~FaultyVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  // A copy would not be the registered VFS, and its pAppData would still point at the original.
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  /// Every write and truncation of an open file fails with `code` (SQLITE_FULL,
  /// SQLITE_IOERR_WRITE, ...); SQLITE_OK ends that.
  void FailWrites(int code) { failWrites_ = code; }
  /// Files open for reading only and cannot be deleted, as on a read-only medium.
  void ReadOnly(bool readOnly) { readOnly_ = readOnly; }

  /// Rollback journals opened, and syncs of any file, since this file system was made.
  int journalsOpened() const { return journalsOpened_; }
  int syncs() const { return syncs_; }

 private:
  // base has to stay the first member: SQLite hands back a pointer to it, and Wrapper casts that
  // pointer to the whole File.
  struct File {
    sqlite3_file base;
    FaultyVfs* owner;
    sqlite3_file* real;  // the default file system's file, placed right after this one
  };

  static sqlite3_vfs* Real(sqlite3_vfs* vfs) { return Owner(vfs)->real_; }
  static FaultyVfs* Owner(sqlite3_vfs* vfs) { return static_cast<FaultyVfs*>(vfs->pAppData); }
  static File* Wrapper(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
  static sqlite3_file* Inner(sqlite3_file* file) { return Wrapper(file)->real; }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                  int* outFlags) {
    FaultyVfs* owner = Owner(vfs);
    File* wrapper = Wrapper(file);
    wrapper->owner = owner;
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    std::memset(wrapper->real, 0, static_cast<std::size_t>(owner->real_->szOsFile));
    if (owner->readOnly_ && (flags & SQLITE_OPEN_READWRITE) != 0) {
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) != 0) ++owner->journalsOpened_;
    const int rc = owner->real_->xOpen(owner->real_, name, wrapper->real, flags, outFlags);
    // SQLite calls xClose only when a method table is set, even after a failed open.
    file->pMethods = wrapper->real->pMethods != nullptr ? &kMethods : nullptr;
    return rc;
  }

  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    if (Owner(vfs)->readOnly_) return SQLITE_IOERR_DELETE;
    return Real(vfs)->xDelete(Real(vfs), name, syncDir);
  }

  static int Close(sqlite3_file* file) { return Inner(file)->pMethods->xClose(Inner(file)); }
  static int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return Inner(file)->pMethods->xRead(Inner(file), buffer, amount, offset);
  }
  static int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (const int code = Wrapper(file)->owner->failWrites_) return code;
    return Inner(file)->pMethods->xWrite(Inner(file), buffer, amount, offset);
  }
  static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (const int code = Wrapper(file)->owner->failWrites_) return code;
    return Inner(file)->pMethods->xTruncate(Inner(file), size);
  }
  static int Sync(sqlite3_file* file, int flags) {
    ++Wrapper(file)->owner->syncs_;
    return Inner(file)->pMethods->xSync(Inner(file), flags);
  }
  static int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return Inner(file)->pMethods->xFileSize(Inner(file), size);
  }
  static int Lock(sqlite3_file* file, int level) {
    return Inner(file)->pMethods->xLock(Inner(file), level);
  }
  static int Unlock(sqlite3_file* file, int level) {
    return Inner(file)->pMethods->xUnlock(Inner(file), level);
  }
  static int CheckReservedLock(sqlite3_file* file, int* out) {
    return Inner(file)->pMethods->xCheckReservedLock(Inner(file), out);
  }
  static int FileControl(sqlite3_file* file, int op, void* arg) {
    return Inner(file)->pMethods->xFileControl(Inner(file), op, arg);
  }
  static int SectorSize(sqlite3_file* file) {
    return Inner(file)->pMethods->xSectorSize(Inner(file));
  }
  static int DeviceCharacteristics(sqlite3_file* file) {
    return Inner(file)->pMethods->xDeviceCharacteristics(Inner(file));
  }

  // Version 1: without shared-memory methods SQLite keeps to rollback journals, which is what
  // the store uses.
  static constexpr sqlite3_io_methods kMethods = {1,
                                                  Close,
                                                  Read,
                                                  Write,
                                                  Truncate,
                                                  Sync,
                                                  FileSize,
                                                  Lock,
                                                  Unlock,
                                                  CheckReservedLock,
                                                  FileControl,
                                                  SectorSize,
                                                  DeviceCharacteristics,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr};

  sqlite3_vfs vfs_{};
  sqlite3_vfs* real_ = nullptr;
  int failWrites_ = SQLITE_OK;
  bool readOnly_ = false;
  int journalsOpened_ = 0;
  int syncs_ = 0;
};

}  // namespace test_support
