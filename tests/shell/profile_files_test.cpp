// The player's profile as a whole: a copy kept, a copy brought back, a fresh
// start. Old profiles are kept aside, never deleted.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <platform/log.hpp>
#include <platform/sqlite_store.hpp>
#include <shell/profile_files.hpp>
#include <support/temp_files.hpp>

namespace {

namespace fs = std::filesystem;
using testing_support::integrity;
using testing_support::TempDir;

// A profile in its own temporary directory, with the store and the file operations working on the
// same profile.db. The clock stands at 09:30:12 until a test advances it, so the time stamps in
// file names can be written out in full. Members are destroyed in reverse order: files goes before
// the store it was built on, and the directory goes last, once the database is closed.
struct Files {
    TempDir dir{"profile-files"};
    platform::Log log;
    platform::FakeClock clock{platform::DateTime::from_civil(2026, 12, 25, 9, 30, 12)};
    std::unique_ptr<platform::SqliteStore> store;
    std::unique_ptr<shell::FileProfileFiles> files;

    Files() { open(); }
    // Called again in the middle of a test, this acts as a restart: what the new store holds can
    // only come from the file. The files object refers to the store and so is dropped first, and
    // the old store is closed before a new one opens the same path.
    void open() {
        files.reset();
        store.reset();
        store = std::make_unique<platform::SqliteStore>(dir / "profile.db", log);
        files = std::make_unique<shell::FileProfileFiles>(*store, dir / "profile.db", clock, log);
    }
    // The rows of a profile file, as a store opening it reads them.
    platform::ProfileStore::Values read(const fs::path& file) {
        platform::Log quiet;
        platform::SqliteStore s(file, quiet);
        return s.values();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path))
            out.push_back(e.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(ProfileFiles, ExportThenImportBringsBackEveryKeyExactly) {
    Files f;
    f.store->set_int("COINS", 1234);
    f.store->set_float("XP", 2450.5f);
    f.store->set_string("BUYEDMODES", "1010");
    f.store->set_int("opt.cue", 1);
    auto exported = f.store->values();

    auto r = f.files->export_copy();
    ASSERT_TRUE(r.ok) << r.message;
    fs::path copy = f.dir / "profile-export-2026-12-25-093012.db";
    ASSERT_TRUE(fs::exists(copy)) << r.message;
    EXPECT_EQ(integrity(copy), "ok");
    EXPECT_EQ(f.read(copy), exported);

    // Play on, then bring the copy back.
    f.store->set_int("COINS", 7);
    // The copy has no LASTMODE, so comparing with exported shows that an import replaces the whole
    // profile and does not merge into it.
    f.store->set_string("LASTMODE", "20");
    auto before = f.store->values();
    // The minute turns the stamp 093012 into 093112, which the name of the kept profile must
    // carry.
    f.clock.advance(platform::TimeSpan::seconds(60));
    auto back = f.files->import_now();
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(f.store->values(), exported) << "a key the copy does not have is gone too";
    f.open();
    EXPECT_EQ(f.store->values(), exported) << "the file holds it, not only memory";
    fs::path aside = f.dir / "profile.db.before-import-2026-12-25-093112";
    ASSERT_TRUE(fs::exists(aside)) << back.message;
    EXPECT_EQ(f.read(aside), before) << "the profile it replaced is kept aside";
}

// Each case gets a fresh profile, and a refusal must leave both it and the offered file as they
// were. The empty file matters because SQLite opens a file of zero bytes as a valid empty
// database, so a successful open does not prove that a profile is there.
TEST(ProfileFiles, AFileThatIsNoProfileIsNotImportedAndStaysAsItWas) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage", std::string(4096, '\x5a')},
        {"empty", ""},
        {"text", "COINS=99999\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files f;
        f.store->set_int("COINS", 50);
        auto kept = f.store->values();
        // The stream is a temporary and closes at the end of this statement, so the bytes are
        // written before the import reads them.
        std::ofstream(f.dir / "profile-import.db", std::ios::binary) << c.bytes;
        auto r = f.files->import_now();
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("unchanged"), std::string::npos) << r.message;
        EXPECT_EQ(f.store->values(), kept);
        std::ifstream in(f.dir / "profile-import.db", std::ios::binary);
        std::string still((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(still, c.bytes) << "the player's file is not moved or changed";
        // The shm and wal files belong to SQLite's write-ahead log and sit beside the database
        // while the store is open. A profile set aside would show up here as an extra name.
        EXPECT_EQ(f.names(), (std::vector<std::string>{"profile-import.db", "profile.db",
                                                       "profile.db-shm", "profile.db-wal"}))
            << "nothing else left behind";
    }
}

TEST(ProfileFiles, ImportTakesTheNamedFileFirstThenTheNewestExport) {
    Files f;
    EXPECT_FALSE(f.files->import_now().ok) << "nothing to import yet";
    f.store->set_int("COINS", 1);
    ASSERT_TRUE(f.files->export_copy().ok);
    // A day later the second export gets a name of its own, and that name holds the later date.
    f.clock.advance(platform::TimeSpan::days(1));
    f.store->set_int("COINS", 2);
    ASSERT_TRUE(f.files->export_copy().ok);
    EXPECT_EQ(f.files->import_source().filename(), "profile-export-2026-12-26-093012.db");
    // The older export, with COINS at 1, becomes the named file. The final 1 therefore proves that
    // it won over the newest export, which holds 2.
    fs::copy_file(f.dir / "profile-export-2026-12-25-093012.db", f.dir / "profile-import.db");
    EXPECT_EQ(f.files->import_source().filename(), "profile-import.db");
    ASSERT_TRUE(f.files->import_now().ok);
    EXPECT_EQ(f.store->get_int("COINS"), 1);
}

// Checks the reset in memory, then again after a reopen, and compares the profile set aside with
// the values taken before it. The after_reset callback must have run by the time reset returns.
TEST(ProfileFiles, ResetKeepsTheOldProfileAsideAndStartsAfresh) {
    Files f;
    bool forgot = false;
    f.files->after_reset = [&] { forgot = true; };
    f.store->set_int("COINS", 900);
    f.store->set_string("LastBonus", "2026-12-25 08:00:00");
    auto old = f.store->values();
    auto r = f.files->reset();
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(forgot);
    EXPECT_TRUE(f.store->values().empty());
    f.open();
    EXPECT_TRUE(f.store->values().empty()) << "the file starts afresh too";
    EXPECT_EQ(f.read(f.dir / "profile.db.reset-2026-12-25-093012"), old);
}

// Through the settings screen of the real binary, as a player would.
TEST(ProfileFiles, TheSettingsScreenExportsAndResetsAfterItsConfirmation) {
    TempDir dir("profile-files-binary");
    std::ofstream(dir / "s.txt") << "wait 5\ntap ContinuePressed\nwait 2\ntap OpenSettings\n"
                                    "wait 2\ntap ExportPress\nwait 2\ntap ResetPress\nwait 2\n"
                                    "tap ResetConfirm\nwait 2\ndump after.json\n";
    // The command changes into the temporary directory first, so the relative names of profile,
    // script and dump all land there.
    std::string cmd = "cd '" + dir.path.string() + "' && '" + EDGEWISE_BINARY +
                      "' --headless --profile profile.db --now '2026-12-25 09:30:12' "
                      "--script s.txt 2>err.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    fs::path copy, aside;
    // The files are found by their prefix, so the test does not depend on the second at which the
    // binary reached each tap.
    for (const auto& e : fs::directory_iterator(dir.path)) {
        std::string name = e.path().filename().string();
        if (name.starts_with("profile-export-")) copy = e.path();
        if (name.starts_with("profile.db.reset-")) aside = e.path();
    }
    ASSERT_FALSE(copy.empty()) << "no export";
    EXPECT_FALSE(aside.empty()) << "the old profile is kept aside";
    platform::Log log;
    platform::SqliteStore exported(copy, log);
    EXPECT_EQ(exported.get_int("COINS"), 50) << "the copy holds the first bonus";
    // The binary has exited by now, so this store reads what it left on disk.
    platform::SqliteStore now(dir / "profile.db", log);
    EXPECT_FALSE(now.has("COINS")) << "the profile started afresh";
    std::ifstream in(dir / "after.json");
    std::string dump((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(dump.find("Started afresh"), std::string::npos);
}

} // namespace
