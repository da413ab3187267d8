#include "engine/platform/Prefs.hpp"

#include <sqlite3.h>

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <variant>
#include <vector>

#include "engine/platform/Log.hpp"
#include "engine/platform/PersistFiles.hpp"

namespace engine {
namespace {

// Stored in the "type" column; part of the file format.
enum class ValueType : int { Int = 0, Float = 1, String = 2 };

using Value = std::variant<int, float, std::string>;

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct PrefsState {
  Database db;
  std::filesystem::path file;
  // What readers see: the file's contents with the unsaved changes applied.
  std::map<std::string, Value, std::less<>> values;
  // Unsaved changes by key; nullopt = deleted.
  std::map<std::string, std::optional<Value>, std::less<>> pending;
  // Applied before `pending` on Save, so keys set after a DeleteAll survive it.
  bool pendingDeleteAll = false;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

// Idempotent, so that two games making the store at the same moment both succeed.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "value) WITHOUT ROWID";

// Why a file could not be used. Only `Damaged`, SQLite's own verdict, lets the file be moved
// aside: a file that is busy, cannot be written (read-only, full disk, a hot journal that cannot
// be rolled back) or belongs to another program is left exactly as it is.
struct OpenFailure {
  enum class Kind { Damaged, Busy, Unwritable, Foreign };
  std::string reason;
  Kind kind = Kind::Unwritable;
  // What could be read before the failure; the run goes on with it in memory.
  std::map<std::string, Value, std::less<>> values;
};

OpenFailure::Kind KindOf(int rc) {
  // The low byte is the primary result code; extended codes add detail above it.
  // SQLITE_BUSY_SNAPSHOT, 517, masks to 5, SQLITE_BUSY, and counts as Busy. Without the mask the
  // extended codes that TryOpen turns on would fall into the default case.
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return OpenFailure::Kind::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return OpenFailure::Kind::Busy;
    default:  // read-only, full disk, I/O errors, no permission, cannot open
      return OpenFailure::Kind::Unwritable;
  }
}

OpenFailure FailureFrom(sqlite3* db, int rc, std::string_view doing) {
  std::string reason(doing);
  reason += ": ";
  // The connection's message describes its latest call, so this must run before another call on
  // `db`. The handle is null when SQLite could not even allocate one, and then the code's general
  // text is used.
  reason += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return {reason, KindOf(rc), {}};
}

Statement Prepare(sqlite3* db, const char* sql, int* rc) {
  sqlite3_stmt* raw = nullptr;
  *rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  return Statement(raw);
}

std::optional<OpenFailure> Exec(sqlite3* db, const char* sql, std::string_view doing) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FailureFrom(db, rc, doing);
  return std::nullopt;
}

// The connection's value of a pragma, as text; `doing` names the step's work in a failure.
std::optional<OpenFailure> ReadPragma(sqlite3* db, const std::string& name, std::string& value,
                                      const char* doing = "reading the file") {
  int rc = 0;
  Statement pragma = Prepare(db, ("PRAGMA " + name).c_str(), &rc);
  if (rc != SQLITE_OK) return FailureFrom(db, rc, "reading the file");
  rc = sqlite3_step(pragma.get());
  if (rc != SQLITE_ROW) return FailureFrom(db, rc, doing);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(pragma.get(), 0));
  value = text ? text : "";
  return std::nullopt;
}

std::optional<OpenFailure> CheckIntegrity(sqlite3* db) {
  std::string verdict;
  if (auto failure = ReadPragma(db, "quick_check", verdict, "checking the file")) return failure;
  if (verdict != "ok") {
    return OpenFailure{"damaged database: " + verdict, OpenFailure::Kind::Damaged, {}};
  }
  return std::nullopt;
}

std::optional<OpenFailure> ReadTableNames(sqlite3* db, std::set<std::string>& names) {
  int rc = 0;
  // In LIKE a bare underscore matches any character; the escape limits the filter to names that
  // begin with "sqlite_", so a table named "sqlitex" is still listed.
  Statement tables = Prepare(db,
                             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                             "LIKE 'sqlite\\_%' ESCAPE '\\'",
                             &rc);
  if (rc != SQLITE_OK) return FailureFrom(db, rc, "reading the schema");
  while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
    names.emplace(reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0)));
  }
  if (rc != SQLITE_DONE) return FailureFrom(db, rc, "reading the schema");
  return std::nullopt;
}

// The write lock first: another game may be making the same store right now (the busy time-out
// waits for it), and then the table already exists, which is no fault.
std::optional<OpenFailure> CreateTable(sqlite3* db) {
  if (auto failure = Exec(db, "BEGIN IMMEDIATE", "creating the table")) return failure;
  auto failure = Exec(db, kCreateTable, "creating the table");
  if (!failure) failure = Exec(db, "COMMIT", "creating the table");
  // The failure was captured above, before ROLLBACK can replace the connection's error message. A
  // COMMIT that fails as busy leaves the transaction open, so it too needs this.
  if (failure) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return failure;
}

// A file of no pages holds nothing a crash could lose: its table is made without a journal file
// and without waiting for the disk (at worst a crash leaves a damaged file, which the next start
// moves aside). The first Save's syncs take the table to the disk with the values, under the
// connection's own journal and syncs again. Another game making the same store meanwhile finds
// the table made, and writes nothing.
std::optional<OpenFailure> CreateTableInEmptyFile(sqlite3* db) {
  std::string journal, synchronous;
  if (auto failure = ReadPragma(db, "journal_mode", journal)) return failure;
  if (auto failure = ReadPragma(db, "synchronous", synchronous)) return failure;
  if (auto failure =
          Exec(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF", "creating the table"))
    return failure;
  auto failure = CreateTable(db);
  const std::string restore =
      "PRAGMA journal_mode = " + journal + "; PRAGMA synchronous = " + synchronous;
  if (auto restored = Exec(db, restore.c_str(), "creating the table"); !failure)
    failure = std::move(restored);
  return failure;
}

// A new file gets the table; an existing one must hold exactly our table (SQLite's own aside).
std::optional<OpenFailure> CheckSchema(sqlite3* db) {
  std::set<std::string> names;
  if (auto failure = ReadTableNames(db, names)) return failure;
  if (names.empty()) {
    std::string pages;
    if (auto failure = ReadPragma(db, "page_count", pages)) return failure;
    if (auto failure = pages == "0" ? CreateTableInEmptyFile(db) : CreateTable(db)) return failure;
    if (auto failure = ReadTableNames(db, names)) return failure;
  }
  if (names.count("prefs") == 0) {
    return OpenFailure{"wrong schema: no table \"prefs\"", OpenFailure::Kind::Foreign, {}};
  }

  int rc = 0;
  Statement columns = Prepare(db, "PRAGMA table_info(prefs)", &rc);
  if (rc != SQLITE_OK) return FailureFrom(db, rc, "reading the schema");
  std::vector<std::string> found;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
    found.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1)));
  }
  if (rc != SQLITE_DONE) return FailureFrom(db, rc, "reading the schema");
  if (found != std::vector<std::string>{"key", "type", "value"}) {
    return OpenFailure{"wrong schema: table \"prefs\" does not have the columns key, type, value",
                       OpenFailure::Kind::Foreign,
                       {}};
  }
  return std::nullopt;
}

// Expects a row of key, type, value and turns it into a Value, or nullopt when the type code and
// SQLite's storage class disagree. On nullopt LoadValues skips the row rather than failing the
// whole file.
std::optional<Value> ReadValue(sqlite3_stmt* row) {
  const int type = sqlite3_column_int(row, 1);
  const int storage = sqlite3_column_type(row, 2);
  switch (static_cast<ValueType>(type)) {
    case ValueType::Int: {
      if (storage != SQLITE_INTEGER) return std::nullopt;
      const sqlite3_int64 value = sqlite3_column_int64(row, 2);
      // A type 0 row holding 2147483648 is one above INT_MAX and is skipped; the cast would
      // otherwise change the number.
      if (value < INT_MIN || value > INT_MAX) return std::nullopt;
      return Value(static_cast<int>(value));
    }
    case ValueType::Float:
      if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return std::nullopt;
      return Value(static_cast<float>(sqlite3_column_double(row, 2)));
    case ValueType::String: {
      if (storage != SQLITE_TEXT) return std::nullopt;
      // The length comes from the byte count, not from a terminator, so text with an embedded zero
      // byte keeps its full length. The count is asked for after the text, since fetching the text
      // may convert the value.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
      return Value(
          std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
    }
  }
  return std::nullopt;
}

std::optional<OpenFailure> LoadValues(sqlite3* db,
                                      std::map<std::string, Value, std::less<>>& values,
                                      const std::filesystem::path& file) {
  int rc = 0;
  Statement rows = Prepare(db, "SELECT key, type, value FROM prefs", &rc);
  if (rc != SQLITE_OK) return FailureFrom(db, rc, "reading the values");
  int skipped = 0;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
    auto value = ReadValue(rows.get());
    if (!key || !value) {
      ++skipped;
      continue;
    }
    values.emplace(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0))),
                   std::move(*value));
  }
  if (rc != SQLITE_DONE) return FailureFrom(db, rc, "reading the values");
  if (skipped > 0) {
    // Kept in the file: a later version may understand them, and a Set of the key replaces them.
    Log::Warning("Prefs: " + file.string() + ": ignored " + std::to_string(skipped) +
                 " value(s) with an unknown type or a value that does not fit it");
  }
  return std::nullopt;
}

struct Opened {
  Database db;
  std::map<std::string, Value, std::less<>> values;
};

std::variant<Opened, OpenFailure> TryOpen(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually hands back a handle even when opening fails, and it must be closed; taking
  // ownership before the test covers both paths, while `raw` stays usable for the message.
  Database db(raw);
  if (rc != SQLITE_OK) return FailureFrom(raw, rc, "opening");
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), 2000);
  if (auto failure = CheckIntegrity(db.get())) return *failure;
  if (auto failure = CheckSchema(db.get())) return *failure;
  Opened opened;
  if (auto failure = LoadValues(db.get(), opened.values, file)) return *failure;
  // SQLite falls back to reading when it may not write; every Save would then fail.
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    return OpenFailure{"SQLite can open it for reading only", OpenFailure::Kind::Unwritable,
                       std::move(opened.values)};
  }
  opened.db = std::move(db);
  return opened;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path result = file;
  // Appends to the name itself: "prefs.db" with "-wal" gives "prefs.db-wal", where `/=` would name
  // a file inside a folder.
  result += std::string(suffix);
  return result;
}

// The files SQLite keeps next to a database and finds by its name.
constexpr const char* kSidecars[] = {"-journal", "-wal", "-shm"};

bool Exists(const std::filesystem::path& file) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present. So does a path
  // whose status cannot be read, because its type is then `none`, not `not_found`; FreeAsideName
  // thus passes over names it cannot judge.
  return std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found;
}

// "<file>.corrupt", or "<file>.corrupt.2" and on when an earlier damaged file is kept there.
std::optional<std::filesystem::path> FreeAsideName(const std::filesystem::path& file) {
  for (int n = 1; n <= 100; ++n) {
    const auto aside = WithSuffix(file, n == 1 ? ".corrupt" : ".corrupt." + std::to_string(n));
    bool taken = Exists(aside);
    // A leftover journal beside a free name blocks it too: the rename could overwrite it, or
    // SQLite could pair it with the wrong database.
    for (const char* sidecar : kSidecars) taken = taken || Exists(WithSuffix(aside, sidecar));
    if (!taken) return aside;
  }
  return std::nullopt;
}

struct MovedAside {
  bool moved = false;
  std::string what;  // for the log line
};

// Keeps the damaged file for inspection with its journal and WAL renamed alongside, so that SQLite
// still pairs them there and never replays them into the fresh store. Nothing is deleted: when a
// rename fails, what was renamed goes back and the file stays where it is.
MovedAside MoveAside(const std::filesystem::path& file) {
  const auto aside = FreeAsideName(file);
  if (!aside) return {false, "no free name to move it aside to"};
  std::vector<std::string> renamed;
  std::error_code ec;
  const auto undo = [&] {
    std::error_code ignored;
    for (const auto& sidecar : renamed)
      std::filesystem::rename(WithSuffix(*aside, sidecar), WithSuffix(file, sidecar), ignored);
  };
  // Sidecars go first and the database last, so the original name becomes free for a new store
  // only when its journals are already out of the way.
  for (const char* sidecar : kSidecars) {
    if (!Exists(WithSuffix(file, sidecar))) continue;
    std::filesystem::rename(WithSuffix(file, sidecar), WithSuffix(*aside, sidecar), ec);
    if (ec) {
      undo();
      return {false,
              "moving its " + std::string(sidecar + 1) + " aside failed (" + ec.message() + ")"};
    }
    renamed.emplace_back(sidecar);
  }
  std::filesystem::rename(file, *aside, ec);
  if (ec) {
    undo();
    return {false, "moving it aside failed (" + ec.message() + ")"};
  }
  return {true, "it was moved aside to " + aside->string()};
}

constexpr const char* kInMemory = "preferences are kept in memory only for the rest of this run";

// The file is left exactly as it is; the run goes on with what could be read, in memory.
bool KeepInMemory(const std::filesystem::path& file, OpenFailure failure) {
  std::string what;
  switch (failure.kind) {
    case OpenFailure::Kind::Busy:
      what = " is in use by another process (";
      break;
    case OpenFailure::Kind::Foreign:
      what = " is not a preferences file (";
      break;
    case OpenFailure::Kind::Damaged:
    case OpenFailure::Kind::Unwritable:
      what = " cannot be used as it is (";
      break;
  }
  Log::Warning("Prefs: " + file.string() + what + failure.reason + "); it is left as it is and " +
               kInMemory);
  // Open has already run Close, so `db` is null here: isOpen reports false, and Save discards the
  // pending record and returns true.
  State().values = std::move(failure.values);
  return false;
}

// Returns a pointer into the live map, valid until that key is deleted or the state is cleared or
// replaced, so the getters copy the value out at once. The transparent `std::less<>` allows the
// lookup without building a string.
const Value* Find(std::string_view key) {
  const auto& values = State().values;
  const auto it = values.find(key);
  return it == values.end() ? nullptr : &it->second;
}

void Set(std::string_view key, Value value) {
  auto& s = State();
  // Copies first and moves second; in the other order `pending` could record a moved-from value.
  // One entry per key means that a later Set replaces an earlier change or a pending deletion.
  s.pending.insert_or_assign(std::string(key), value);
  s.values.insert_or_assign(std::string(key), std::move(value));
}

bool Bind(sqlite3_stmt* statement, std::string_view key, const Value& value) {
  int rc =
      sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, static_cast<int>(value.index()));
  if (rc != SQLITE_OK) return false;
  if (const int* i = std::get_if<int>(&value))
    return sqlite3_bind_int(statement, 3, *i) == SQLITE_OK;
  if (const float* f = std::get_if<float>(&value))
    return sqlite3_bind_double(statement, 3, *f) == SQLITE_OK;
  // A std::string's data() is not null even when empty, so an empty text is stored as text rather
  // than as NULL, which ReadValue would reject.
  const auto& text = std::get<std::string>(value);
  return sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT) == SQLITE_OK;
}

// Must run inside the transaction that Save opens: it stops at the first failure, possibly with
// some rows already changed, and relies on Save to roll back.
bool WritePending(sqlite3* db) {
  auto& s = State();
  int rc = 0;
  // The wipe comes before the single changes. DeleteAll followed by SetInt("a", 1) must leave one
  // row, and the reverse order would delete it.
  if (s.pendingDeleteAll &&
      sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
    return false;
  Statement upsert =
      Prepare(db,
              "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
              "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
              &rc);
  if (rc != SQLITE_OK) return false;
  Statement remove = Prepare(db, "DELETE FROM prefs WHERE key = ?1", &rc);
  if (rc != SQLITE_OK) return false;
  for (const auto& [key, change] : s.pending) {
    sqlite3_stmt* statement = change ? upsert.get() : remove.get();
    // A statement that has been stepped must be reset before it can be bound again; clearing
    // removes the previous key's parameters.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const bool bound =
        change ? Bind(statement, key, *change)
               : sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    if (!bound || sqlite3_step(statement) != SQLITE_DONE) return false;
  }
  return true;
}

// Existing files hold these codes, so swapping int and float in Value would make stored ints be
// judged as floats.
static_assert(std::variant_size_v<Value> == 3 &&
                  std::is_same_v<std::variant_alternative_t<0, Value>, int> &&
                  std::is_same_v<std::variant_alternative_t<1, Value>, float>,
              "the variant index is the stored type code");

}  // namespace

bool Prefs::Open(const std::filesystem::path& file) {
  // Closing first keeps unsaved changes of the previous store from being written into the new
  // file, and lets the early returns below leave a store without a file.
  Close();
  auto& s = State();
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    Log::Warning("Prefs: cannot create the folder of " + file.string() + " (" + ec.message() +
                 "); " + kInMemory);
    return false;
  }

  auto attempt = TryOpen(file);
  if (auto* failure = std::get_if<OpenFailure>(&attempt)) {
    if (failure->kind != OpenFailure::Kind::Damaged) return KeepInMemory(file, std::move(*failure));
    std::string message = "Prefs: " + file.string() + " is damaged (" + failure->reason + "); ";
    // TryOpen has already closed its connection by now, so SQLite no longer holds the files being
    // renamed.
    const auto aside = MoveAside(file);
    if (!aside.moved) {
      Log::Warning(message + aside.what + "; it is left as it is and " + kInMemory);
      return false;
    }
    message += aside.what;
    attempt = TryOpen(file);
    if (auto* again = std::get_if<OpenFailure>(&attempt)) {
      Log::Warning(message + "; a new file cannot be made there either (" + again->reason +
                   "), so " + kInMemory);
      return false;
    }
    Log::Warning(message + "; preferences start empty");
  }
  auto& opened = std::get<Opened>(attempt);
  s.db = std::move(opened.db);
  s.values = std::move(opened.values);
  s.file = file;
  return true;
}

void Prefs::Close() { State() = PrefsState{}; }

bool Prefs::isOpen() { return State().db != nullptr; }
// The reference shows the current state's path, which Close empties; a caller that wants to open
// the same file again must pass a copy to Open.
const std::filesystem::path& Prefs::file() { return State().file; }

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
  const Value* value = Find(key);
  const int* i = value ? std::get_if<int>(value) : nullptr;
  return i ? *i : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  const Value* value = Find(key);
  const float* f = value ? std::get_if<float>(value) : nullptr;
  return f ? *f : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  const Value* value = Find(key);
  const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
  return text ? *text : std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

void Prefs::DeleteKey(std::string_view key) {
  auto& s = State();
  if (const auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
  // Recorded even when `values` lacks the key, because the file may hold a row for it that
  // LoadValues skipped.
  s.pending.insert_or_assign(std::string(key), std::nullopt);
}

void Prefs::DeleteAll() {
  auto& s = State();
  s.values.clear();
  s.pending.clear();
  s.pendingDeleteAll = true;
}

bool Prefs::Save() {
  auto& s = State();
  if (!s.db) {
    // With no file there is nothing to write, but dropping the record keeps it from growing.
    s.pending.clear();
    s.pendingDeleteAll = false;
    return true;
  }
  if (s.pending.empty() && !s.pendingDeleteAll) return true;
  sqlite3* db = s.db.get();
  // Takes the write lock up front, so another process's lock shows here, after the busy time-out,
  // before a row is touched.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Log::Error("Prefs: cannot save to " + s.file.string() + ": " + sqlite3_errmsg(db) +
               "; nothing was written, and the changes are kept for the next save");
    return false;
  }
  if (!WritePending(db) || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // Copied before ROLLBACK, which resets the connection's error message.
    const std::string message = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error("Prefs: cannot save to " + s.file.string() + ": " + message +
               "; nothing was written, and the changes are kept for the next save");
    return false;
  }
  s.pending.clear();
  s.pendingDeleteAll = false;
  // Comes after the commit, so that the browser's copy includes the finished transaction.
  PersistFiles();
  return true;
}

void Prefs::Reset() { Close(); }

}  // namespace engine
