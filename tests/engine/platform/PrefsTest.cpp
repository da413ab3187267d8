/*
 * Tests the Prefs key-value store against real SQLite files: what is kept in memory, what reaches
 * the file on Save, and what happens when the file is damaged, foreign or cannot be written. Each
 * test gets its own folder from PrefsTest and usually opens the store, changes values, saves, and
 * reopens to see what the file holds. Helpers work on the file behind the store's back, by raw
 * bytes or a second SQLite connection, and FaultyVfs makes writes fail. Prefs and Log are shared
 * by the whole process, so the fixture resets both around every test.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "support/FaultyVfs.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same here.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The folder must already exist, and a failed open goes unreported.
void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on the file with a separate connection, as another tool would.
void ExecSql(const fs::path& file, const char* sql) {
  // Opening creates the file if it is absent, which the schema makers below rely on. It does not
  // create the folder.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  // The message is copied before SQLite's buffer is freed, and the result is asserted last,
  // because a failing ASSERT returns at once and would leave the connection open.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Every file under `folder` by its path, with its size and a hash of its bytes.
std::map<fs::path, std::string> Snapshot(const fs::path& folder) {
  std::map<fs::path, std::string> files;
  // With an error code a missing folder gives an empty map instead of an exception.
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = ReadAll(entry.path());
    // Since the path is the key, two snapshots differ when a file appears or vanishes, such as a
    // journal left behind, as well as when its content changes.
    files.emplace(entry.path(), std::to_string(bytes.size()) + " bytes, hash " +
                                    std::to_string(std::hash<std::string>()(bytes)));
  }
  return files;
}

// A store holding "key0".."key299" = "before", and next to it the hot journal of a Save that
// changed them all and was cut off after it had begun to write the file.
void StoreWithHotJournal(const fs::path& file) {
  ASSERT_TRUE(Prefs::Open(file));
  for (int i = 0; i < 300; ++i) Prefs::SetString("key" + std::to_string(i), "before");
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  const std::string saved = ReadAll(file);

  // The writer holds its locks on the original only, so the copies look like a crash's leftovers.
  const fs::path original = file.string() + ".writer";
  // The rename keeps the store's bytes while freeing its name, so the copies made below can take
  // the place where Prefs will look for them.
  fs::rename(file, original);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(original.c_str(), &db), SQLITE_OK);
  // A cache of two pages cannot hold 300 rows that each grow to 200 characters. SQLite therefore
  // has to write changed pages to the file before any commit, after saving their old content in
  // the journal. The transaction is deliberately left open.
  const int rc = sqlite3_exec(db,
                              "PRAGMA cache_size = 2; BEGIN; UPDATE prefs SET value = "
                              "printf('%.200c', 'x') WHERE type = 2",
                              nullptr, nullptr, nullptr);
  EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
  EXPECT_NE(ReadAll(original), saved) << "the cut-off Save must have written into the file";
  // Both files must be copied before the ROLLBACK, which would restore the file and remove the
  // journal. Together they form a half-changed file and the old pages needed to repair it.
  fs::copy_file(original, file);
  fs::copy_file(original.string() + "-journal", file.string() + "-journal");
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  fs::remove(original);
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test processes apart, and the counter keeps apart the tests
    // within one process.
    static std::atomic<int> counter{0};
    folder = fs::temp_directory_path() /
             ("prefs-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A folder left by an earlier process with the same id would otherwise bring old files into
    // the test.
    fs::remove_all(folder);
    // The "data" folder is not created here. A test either lets Prefs::Open make it or creates it
    // before writing a file itself.
    file = folder / "data" / "prefs.sqlite";
    // Reset turns echoing to stderr back on, so it has to come before the call that silences it.
    Log::Reset();
    Log::SetEchoToStderr(false);
    Prefs::Reset();
  }
  void TearDown() override {
    // The store is reset first, so that no connection is open on the files when the folder is
    // removed.
    Prefs::Reset();
    Log::Reset();
    Log::SetEchoToStderr(false);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // A saved "before" = 1, and a trigger that makes every insert of the key "poison" fail.
  void StoreWithRefusingTrigger() {
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::SetInt("before", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Close();
    // The trigger is added through a separate connection once the store is closed. Other keys
    // still insert normally, so a Save can fail partway through its changes.
    ExecSql(file,
            "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }

  // Closing drops whatever was not saved, so the values read afterwards come from the file. A
  // failed ASSERT here ends only this helper, not the calling test.
  void Reopen() {
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(file));
  }

  // Leaves out errors, such as the one a failed Save logs; tests that expect those read
  // Log::Captured directly.
  std::vector<LogEntry> Warnings() {
    std::vector<LogEntry> out;
    for (auto& entry : Log::Captured()) {
      if (entry.type == LogType::Warning) out.push_back(entry);
    }
    return out;
  }

  fs::path folder;
  fs::path file;
};

TEST_F(PrefsTest, SavedValuesSurviveReopenAndFoldersAreCreated) {
  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_TRUE(fs::exists(file));
  Prefs::SetInt("completed", 7);
  // The smallest int is written as a subtraction because 2147483648 does not fit in an int before
  // the minus sign is applied.
  Prefs::SetInt("negative", -2147483647 - 1);
  Prefs::SetFloat("volume", 0.1f);
  Prefs::SetString("uniqueID", "a1b2-c3");
  Prefs::SetString("empty", "");
  ASSERT_TRUE(Prefs::Save());

  Reopen();
  EXPECT_EQ(Prefs::GetInt("completed"), 7);
  EXPECT_EQ(Prefs::GetInt("negative"), -2147483647 - 1);
  // 0.1 has no exact binary form, so exact equality shows that the file gives back the very same
  // float.
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(Prefs::GetString("uniqueID"), "a1b2-c3");
  // An empty string is a stored value: the key exists, and the fallback must not replace it.
  EXPECT_TRUE(Prefs::HasKey("empty"));
  EXPECT_EQ(Prefs::GetString("empty", "fallback"), "");
  EXPECT_FALSE(Prefs::HasKey("missing"));
  EXPECT_EQ(Prefs::GetInt("missing", 5), 5);
  EXPECT_TRUE(Warnings().empty());
}

// A new file's table is made without a journal and without waiting for the disk; the first
// Save after it goes through the journal and syncs, as every later one does.
TEST_F(PrefsTest, ANewStoreWritesItsTableAtOnceAndSavesThroughTheJournal) {
  // Created before Open, so that the store's connection goes through it and its journals and syncs
  // are counted.
  test_support::FaultyVfs vfs;
  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_EQ(vfs.journalsOpened(), 0);
  EXPECT_EQ(vfs.syncs(), 0);
  Prefs::SetInt("first", 1);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(vfs.journalsOpened(), 1);
  EXPECT_GE(vfs.syncs(), 2) << "the journal before the file, and the file";
  Reopen();
  EXPECT_EQ(Prefs::GetInt("first"), 1);
}

TEST_F(PrefsTest, UnsavedChangesAreReadableAtOnceButLostOnClose) {
  ASSERT_TRUE(Prefs::Open(file));
  Prefs::SetInt("kept", 1);
  ASSERT_TRUE(Prefs::Save());

  Prefs::SetInt("kept", 2);
  Prefs::SetString("fresh", "new");
  // A set, a delete and another set on one key must resolve to the last of them. None of the three
  // reaches the file, so reopening gives 1 again.
  Prefs::DeleteKey("kept");
  Prefs::SetInt("kept", 3);
  EXPECT_EQ(Prefs::GetInt("kept"), 3);
  EXPECT_EQ(Prefs::GetString("fresh"), "new");

  Reopen();
  EXPECT_EQ(Prefs::GetInt("kept"), 1);
  EXPECT_FALSE(Prefs::HasKey("fresh"));
}

TEST_F(PrefsTest, DeletesReachTheFileOnlyWhenSaved) {
  ASSERT_TRUE(Prefs::Open(file));
  Prefs::SetInt("a", 1);
  Prefs::SetInt("b", 2);
  Prefs::SetInt("c", 3);
  ASSERT_TRUE(Prefs::Save());

  // A pending delete hides the key at once, yet reopening without a Save brings it back.
  Prefs::DeleteKey("a");
  EXPECT_FALSE(Prefs::HasKey("a"));
  Reopen();
  EXPECT_TRUE(Prefs::HasKey("a"));

  Prefs::DeleteKey("a");
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetInt("b"), 2);

  // A value set after DeleteAll survives it in the same Save.
  Prefs::DeleteAll();
  Prefs::SetInt("d", 4);
  EXPECT_FALSE(Prefs::HasKey("b"));
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_FALSE(Prefs::HasKey("c"));
  EXPECT_EQ(Prefs::GetInt("d"), 4);
}

TEST_F(PrefsTest, ReadingAnotherTypeGivesTheDefaultBeforeAndAfterSaving) {
  ASSERT_TRUE(Prefs::Open(file));
  Prefs::SetInt("int", 2);
  Prefs::SetFloat("float", 2.0f);
  Prefs::SetString("text", "2");
  // The second type replaces the first, so afterwards the key must not answer as an int at all.
  Prefs::SetInt("retyped", 9);
  Prefs::SetString("retyped", "nine");

  // The first pass reads values still waiting in memory, the second those loaded from the file,
  // and both must follow the same type rules. The Save in the second pass has no changes to write
  // and must still succeed.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "unsaved" : "reopened");
    EXPECT_EQ(Prefs::GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetString("int", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("float", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("float"), 2.0f);
    EXPECT_EQ(Prefs::GetInt("text", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("text", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetInt("retyped", -1), -1);
    EXPECT_EQ(Prefs::GetString("retyped"), "nine");
    ASSERT_TRUE(Prefs::Save());
    Reopen();
  }
}

TEST_F(PrefsTest, KeysAndValuesAreStoredLiterally) {
  // The keys hold quotes, whole SQL statements, parameter marks, non-ASCII letters, nothing at all
  // and an embedded NUL. Text pasted into a statement would break on several of them. The last one
  // passes its length, 10, because a plain literal would end at the NUL.
  const std::string keys[] = {
      "it's",
      "\"; DROP TABLE prefs; --",
      "Robert'); DELETE FROM prefs WHERE ('1'='1",
      "?1 ?2 :name @x $y",
      "ключ 键",
      "",
      std::string("nul\0inside", 10),
  };
  ASSERT_TRUE(Prefs::Open(file));
  int i = 0;
  for (const auto& key : keys) {
    // Each key stores its own index, so two keys that got mixed up would show as a wrong number.
    Prefs::SetInt(key, i);
    Prefs::SetString(key + "#text", key);
    ++i;
  }
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  i = 0;
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Prefs::GetInt(key, -1), i);
    EXPECT_EQ(Prefs::GetString(key + "#text"), key);
    ++i;
  }
  // The key with the NUL must not have been cut down to its first three letters.
  EXPECT_FALSE(Prefs::HasKey("nul"));
}

TEST_F(PrefsTest, FailedSaveWritesNothingAndKeepsChangesPending) {
  StoreWithRefusingTrigger();

  ASSERT_TRUE(Prefs::Open(file));
  // The failing batch mixes a delete, ordinary inserts and the refused one, so a Save that applied
  // only some of them would be noticed.
  Prefs::DeleteKey("before");
  Prefs::SetInt("a", 1);
  Prefs::SetInt("poison", 2);
  Prefs::SetInt("z", 3);
  Log::ClearCaptured();
  EXPECT_FALSE(Prefs::Save());
  const auto captured = Log::Captured();
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_EQ(captured[0].type, LogType::Error);
  EXPECT_NE(captured[0].message.find("refused"), std::string::npos) << captured[0].message;
  // The failed Save must not drop pending changes, not even those unrelated to the refused key.
  EXPECT_EQ(Prefs::GetInt("z"), 3);

  // This second connection can change the schema only if the failed Save left no transaction open,
  // since the lock would make the statement fail.
  ExecSql(file, "DROP TRIGGER refuse");
  EXPECT_TRUE(Prefs::Save());  // the pending changes are retried
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("before"));
  EXPECT_EQ(Prefs::GetInt("poison"), 2);
}

// Reopening here discards the pending changes and shows the file alone. Neither the delete nor the
// insert of "a" may have stuck, so a Save is all or nothing.
TEST_F(PrefsTest, FailedSaveLeavesTheFileAsBefore) {
  StoreWithRefusingTrigger();

  ASSERT_TRUE(Prefs::Open(file));
  Prefs::DeleteKey("before");
  Prefs::SetInt("a", 1);
  Prefs::SetInt("poison", 2);
  EXPECT_FALSE(Prefs::Save());
  Reopen();
  EXPECT_EQ(Prefs::GetInt("before"), 1);
  EXPECT_FALSE(Prefs::HasKey("a"));
}

TEST_F(PrefsTest, WithoutOpenTheStoreLivesInMemory) {
  EXPECT_FALSE(Prefs::isOpen());
  Prefs::SetString("k", "v");
  // With no file behind it, Save still reports success, so callers need no special case for a
  // store in memory.
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(Prefs::GetString("k"), "v");
  Prefs::Reset();
  EXPECT_FALSE(Prefs::HasKey("k"));
}

TEST_F(PrefsTest, UnusablePathFallsBackToMemory) {
  fs::create_directories(folder);
  // A regular file stands where the path needs a folder, so neither the folder nor the database
  // can be made.
  WriteAll(folder / "blocker", "a file where a folder should be");
  EXPECT_FALSE(Prefs::Open(folder / "blocker" / "prefs.sqlite"));
  EXPECT_FALSE(Prefs::isOpen());
  ASSERT_EQ(Warnings().size(), 1u);
  Prefs::SetInt("k", 1);
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(Prefs::GetInt("k"), 1);
}

struct DamagedFile {
  const char* name;
  void (*make)(const fs::path& file);
  const char* reason;  // a fragment of the warning
};

void Garbage(const fs::path& file) {
  const char bytes[] = "\x7f\x45garbage bytes, not a database\x00\x01\x02\x03";
  // The explicit length keeps the NUL inside the bytes and drops only the terminator. Building the
  // string from the pointer alone would stop at that NUL.
  WriteAll(file, std::string(bytes, sizeof bytes - 1));
}

void Truncated(const fs::path& file) {
  ASSERT_TRUE(Prefs::Open(file));
  // 300 values of 200 characters come to about 60,000 bytes, enough to spread the table over many
  // pages.
  for (int i = 0; i < 300; ++i) Prefs::SetString("key" + std::to_string(i), std::string(200, 'x'));
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  const std::string bytes = ReadAll(file);
  ASSERT_GT(bytes.size(), 3 * 4096u);
  // The start of the file survives, so SQLite still recognises a database and finds the damage
  // only when it needs the lost pages. Half the size plus 100 bytes also ends the file in the
  // middle of a page.
  WriteAll(file, bytes.substr(0, bytes.size() / 2 + 100));
}

// This and the next maker produce sound databases that are not a Prefs store: one lacks the table,
// the other has it with different columns. They must be left alone, not moved aside as damaged.
void OtherSchema(const fs::path& file) {
  ExecSql(file, "CREATE TABLE scores (name TEXT, points INTEGER)");
}

void WrongColumns(const fs::path& file) {
  ExecSql(file, "CREATE TABLE prefs (name TEXT, data BLOB)");
}

class PrefsDamagedFileTest : public PrefsTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(PrefsDamagedFileTest, IsReportedMovedAsideAndReplaced) {
  fs::create_directories(file.parent_path());
  GetParam().make(file);
  // Read after the damage is done and before Open, so it can be compared with the file that was
  // moved aside.
  const std::string original = ReadAll(file);
  // Making the truncated file uses Prefs itself, so anything logged on the way is dropped before
  // counting.
  Log::ClearCaptured();

  ASSERT_TRUE(Prefs::Open(file));

  const auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find(file.string()), std::string::npos) << warnings[0].message;
  EXPECT_NE(warnings[0].message.find(GetParam().reason), std::string::npos) << warnings[0].message;
  const fs::path aside = file.string() + ".corrupt";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(ReadAll(aside), original);
  // The truncated file did hold "key1". The replacement starts empty and takes over nothing from
  // the damaged one.
  EXPECT_FALSE(Prefs::HasKey("key1"));

  Prefs::SetInt("after", 1);
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_EQ(Prefs::GetInt("after"), 1);
  // The count has not grown, so the replacement opened without another warning.
  EXPECT_EQ(Warnings().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsDamagedFileTest,
                         ::testing::Values(DamagedFile{"Garbage", Garbage, "not a database"},
                                           DamagedFile{"Truncated", Truncated, "malformed"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, DamagedFileGoesAsideWithItsJournalAndKeepsAnEarlierDamagedFile) {
  fs::create_directories(file.parent_path());
  Garbage(file);
  const std::string garbage = ReadAll(file);
  // A journal whose header is zeroed is no hot journal, so SQLite leaves it where it is.
  const std::string journal("\0the damaged file's journal", 27);
  WriteAll(file.string() + "-journal", journal);
  // The usual name for a damaged file is already taken, which forces the next free one,
  // ".corrupt.2".
  WriteAll(file.string() + ".corrupt", "damaged earlier");

  ASSERT_TRUE(Prefs::Open(file));

  const std::string aside = file.string() + ".corrupt.2";
  EXPECT_EQ(ReadAll(file.string() + ".corrupt"), "damaged earlier");
  EXPECT_EQ(ReadAll(aside), garbage);
  // The journal follows the file's new name, so the two still belong together. Left in place, it
  // would lie beside the new store.
  EXPECT_EQ(ReadAll(aside + "-journal"), journal);
  EXPECT_FALSE(fs::exists(file.string() + "-journal"));
  const auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find(aside), std::string::npos) << warnings[0].message;
}

// A file that is not ours or cannot be written is not damage: it stays as it is, byte for
// byte, and the run goes on in memory with whatever could be read from it.
struct UnusableStore {
  const char* name;
  void (*make)(const fs::path& file);  // null: a fresh folder
  int failWrites;                      // SQLite's code for every write, or SQLITE_OK
  bool readOnly;
  const char* reason;   // a fragment of the warning: what SQLite said
  bool valuesReadable;  // "key1" = "before" is there during the run
  bool valuesSurvive;   // "key1" = "before" is there once the fault is gone
};

// GoogleTest finds this by its name and namespace and prints the case's name in failures;
// otherwise it would dump the struct's raw bytes.
void PrintTo(const UnusableStore& store, std::ostream* out) { *out << store.name; }

// SQLite takes a file of zero length for a valid empty database, so opening succeeds and only
// creating the table needs a write.
void EmptyFile(const fs::path& file) { WriteAll(file, ""); }

void StoreWithValues(const fs::path& file) {
  ASSERT_TRUE(Prefs::Open(file));
  Prefs::SetString("key1", "before");
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
}

class PrefsUnusableStoreTest : public PrefsTest,
                               public ::testing::WithParamInterface<UnusableStore> {};

TEST_P(PrefsUnusableStoreTest, IsLeftAsItIsAndTheRunGoesOnInMemory) {
  const UnusableStore& store = GetParam();
  fs::create_directories(file.parent_path());
  // The file is built before the faulty file system exists, so the faults affect only the Open
  // under test.
  if (store.make) store.make(file);
  const auto before = Snapshot(folder);
  Log::ClearCaptured();
  test_support::FaultyVfs vfs;
  vfs.FailWrites(store.failWrites);
  vfs.ReadOnly(store.readOnly);

  EXPECT_FALSE(Prefs::Open(file));
  EXPECT_FALSE(Prefs::isOpen());
  const auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  const std::string& message = warnings[0].message;
  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  EXPECT_NE(message.find(store.reason), std::string::npos) << message;
  EXPECT_NE(message.find("kept in memory only"), std::string::npos) << message;
  // Without readable values the key is simply missing, and GetString gives its empty default.
  EXPECT_EQ(Prefs::GetString("key1"), store.valuesReadable ? "before" : "");
  Prefs::SetInt("during", 1);
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(Prefs::GetInt("during"), 1);

  auto after = Snapshot(folder);
  if (!store.make) after.erase(file);  // the fresh folder's empty file, made before the fault
  // Covers the Open, the change and the Save in one comparison: nothing was rewritten, moved aside
  // or added.
  EXPECT_EQ(after, before);

  vfs.FailWrites(SQLITE_OK);
  vfs.ReadOnly(false);
  // The remaining cases hold no values of ours, so there is nothing to look for after the fault.
  if (!store.valuesSurvive) return;
  Log::ClearCaptured();
  // With writes working again, SQLite can play a hot journal back into the file, which restores
  // "before" in all the rows the cut-off Save had changed.
  Reopen();
  EXPECT_EQ(Prefs::GetString("key1"), "before");
  EXPECT_FALSE(Prefs::HasKey("during"));
  EXPECT_TRUE(Warnings().empty());
}

// A plain store on a read-only medium can still be read. With a hot journal it cannot, because
// SQLite must first write the old pages back, so those two cases have no values during the run and
// get them back afterwards. The two foreign schemas need no fault at all.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefsUnusableStoreTest,
    ::testing::Values(
        UnusableStore{"FreshFolderOnFullDisk", nullptr, SQLITE_FULL, false,
                      "database or disk is full", false, false},
        UnusableStore{"EmptyReadOnlyFile", EmptyFile, SQLITE_OK, true, "readonly", false, false},
        UnusableStore{"ReadOnlyStore", StoreWithValues, SQLITE_OK, true, "reading only", true,
                      true},
        UnusableStore{"HotJournalOnReadOnlyMedium", StoreWithHotJournal, SQLITE_OK, true,
                      "readonly", false, true},
        UnusableStore{"HotJournalWithFailingWrites", StoreWithHotJournal, SQLITE_IOERR_WRITE, false,
                      "disk I/O error", false, true},
        UnusableStore{"OtherSchema", OtherSchema, SQLITE_OK, false, "no table \"prefs\"", false,
                      false},
        UnusableStore{"WrongColumns", WrongColumns, SQLITE_OK, false, "columns", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, DiskFullDuringSaveLeavesTheFileAndKeepsTheChangesForTheNextSave) {
  StoreWithValues(file);
  test_support::FaultyVfs vfs;  // a connection keeps the file system it was opened with
  ASSERT_TRUE(Prefs::Open(file));
  const auto before = Snapshot(folder);
  // Writes start failing only after Open, so the store is truly backed by its file and it is the
  // Save that meets the full disk.
  vfs.FailWrites(SQLITE_FULL);
  Prefs::SetString("key1", "after");
  Log::ClearCaptured();

  EXPECT_FALSE(Prefs::Save());
  const auto captured = Log::Captured();
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_NE(captured[0].message.find(file.string()), std::string::npos) << captured[0].message;
  EXPECT_NE(captured[0].message.find("database or disk is full"), std::string::npos)
      << captured[0].message;
  // The old value is still in the file, and no journal is left beside it.
  EXPECT_EQ(Snapshot(folder), before);
  EXPECT_EQ(Prefs::GetString("key1"), "after");

  vfs.FailWrites(SQLITE_OK);
  // Nothing is set again before this call, so the change must have stayed pending through the
  // failure.
  EXPECT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_EQ(Prefs::GetString("key1"), "after");
}

TEST_F(PrefsTest, RowsWithUnknownTypesAreSkippedWithOneWarning) {
  ASSERT_TRUE(Prefs::Open(file));
  Prefs::SetInt("good", 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  // Three rows that cannot be loaded: a type number the store does not know, text stored under the
  // type for ints, and a number above 2147483647.
  ExecSql(file,
          "INSERT INTO prefs VALUES ('future', 9, x'00'), ('notint', 0, 'text'), ('big', 0, "
          "9999999999)");

  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_EQ(Prefs::GetInt("good"), 1);
  EXPECT_FALSE(Prefs::HasKey("future"));
  // A number too large is skipped, not cut down to some other int.
  EXPECT_EQ(Prefs::GetInt("big", -1), -1);
  const auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find("3 value(s)"), std::string::npos) << warnings[0].message;
  // Rows that cannot be understood do not make the file damaged, so it stays in use with its good
  // values.
  EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
}

}  // namespace
}  // namespace engine
