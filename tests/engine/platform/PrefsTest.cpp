#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on the file with a separate connection, as another tool would.
void ExecSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    folder = fs::temp_directory_path() /
             ("prefs-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(folder);
    file = folder / "data" / "prefs.sqlite";
    Log::Reset();
    Log::SetEchoToStderr(false);
    Prefs::Reset();
  }
  void TearDown() override {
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
    ExecSql(file,
            "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }

  void Reopen() {
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(file));
  }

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
  Prefs::SetInt("negative", -2147483647 - 1);
  Prefs::SetFloat("volume", 0.1f);
  Prefs::SetString("uniqueID", "a1b2-c3");
  Prefs::SetString("empty", "");
  ASSERT_TRUE(Prefs::Save());

  Reopen();
  EXPECT_EQ(Prefs::GetInt("completed"), 7);
  EXPECT_EQ(Prefs::GetInt("negative"), -2147483647 - 1);
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(Prefs::GetString("uniqueID"), "a1b2-c3");
  EXPECT_TRUE(Prefs::HasKey("empty"));
  EXPECT_EQ(Prefs::GetString("empty", "fallback"), "");
  EXPECT_FALSE(Prefs::HasKey("missing"));
  EXPECT_EQ(Prefs::GetInt("missing", 5), 5);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(PrefsTest, UnsavedChangesAreReadableAtOnceButLostOnClose) {
  ASSERT_TRUE(Prefs::Open(file));
  Prefs::SetInt("kept", 1);
  ASSERT_TRUE(Prefs::Save());

  Prefs::SetInt("kept", 2);
  Prefs::SetString("fresh", "new");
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
  Prefs::SetInt("retyped", 9);
  Prefs::SetString("retyped", "nine");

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
  EXPECT_FALSE(Prefs::HasKey("nul"));
}

TEST_F(PrefsTest, FailedSaveWritesNothingAndKeepsChangesPending) {
  StoreWithRefusingTrigger();

  ASSERT_TRUE(Prefs::Open(file));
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
  EXPECT_EQ(Prefs::GetInt("z"), 3);

  ExecSql(file, "DROP TRIGGER refuse");
  EXPECT_TRUE(Prefs::Save());  // the pending changes are retried
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("before"));
  EXPECT_EQ(Prefs::GetInt("poison"), 2);
}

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
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(Prefs::GetString("k"), "v");
  Prefs::Reset();
  EXPECT_FALSE(Prefs::HasKey("k"));
}

TEST_F(PrefsTest, UnusablePathFallsBackToMemory) {
  fs::create_directories(folder);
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
  WriteAll(file, std::string(bytes, sizeof bytes - 1));
}

void Truncated(const fs::path& file) {
  ASSERT_TRUE(Prefs::Open(file));
  for (int i = 0; i < 300; ++i) Prefs::SetString("key" + std::to_string(i), std::string(200, 'x'));
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  const std::string bytes = ReadAll(file);
  ASSERT_GT(bytes.size(), 3 * 4096u);
  WriteAll(file, bytes.substr(0, bytes.size() / 2 + 100));
}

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
  const std::string original = ReadAll(file);
  Log::ClearCaptured();

  ASSERT_TRUE(Prefs::Open(file));

  const auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find(file.string()), std::string::npos) << warnings[0].message;
  EXPECT_NE(warnings[0].message.find(GetParam().reason), std::string::npos) << warnings[0].message;
  const fs::path aside = file.string() + ".corrupt";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(ReadAll(aside), original);
  EXPECT_FALSE(Prefs::HasKey("key1"));

  Prefs::SetInt("after", 1);
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_EQ(Prefs::GetInt("after"), 1);
  EXPECT_EQ(Warnings().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsDamagedFileTest,
                         ::testing::Values(DamagedFile{"Garbage", Garbage, "not a database"},
                                           DamagedFile{"Truncated", Truncated, "malformed"},
                                           DamagedFile{"OtherSchema", OtherSchema,
                                                       "no table \"prefs\""},
                                           DamagedFile{"WrongColumns", WrongColumns, "columns"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, RowsWithUnknownTypesAreSkippedWithOneWarning) {
  ASSERT_TRUE(Prefs::Open(file));
  Prefs::SetInt("good", 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  ExecSql(file,
          "INSERT INTO prefs VALUES ('future', 9, x'00'), ('notint', 0, 'text'), ('big', 0, "
          "9999999999)");

  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_EQ(Prefs::GetInt("good"), 1);
  EXPECT_FALSE(Prefs::HasKey("future"));
  EXPECT_EQ(Prefs::GetInt("big", -1), -1);
  const auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find("3 value(s)"), std::string::npos) << warnings[0].message;
  EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
}

}  // namespace
}  // namespace engine
