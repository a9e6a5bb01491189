#include <array>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <platform/instance_lock.hpp>
#include <platform/log.hpp>
#include <platform/sqlite_store.hpp>
#include <sqlite3.h>
#include <support/temp_files.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::InstanceLock;
namespace fs = std::filesystem;

// One holder per profile at a time; the next one gets it once the first is
// gone. Two profiles in one folder do not stand in each other's way.
TEST(InstanceLock, ASecondHolderOfOneProfileIsRefusedUntilTheFirstIsGone) {
    testing_support::TempDir dir("lock");
    std::optional<InstanceLock> first(std::in_place, dir / "profile.db");
    ASSERT_TRUE(first->held());
    {
        InstanceLock second(dir / "profile.db");
        EXPECT_TRUE(second.in_use());
        EXPECT_FALSE(second.held());
        InstanceLock other(dir / "other.db");
        EXPECT_TRUE(other.held());
    }
    first.reset();
    InstanceLock third(dir / "profile.db");
    EXPECT_TRUE(third.held());
}

// Where the profile can never be a file there is nothing to guard, and no
// lock file is made beside it.
TEST(InstanceLock, AProfileThatIsAFolderIsNeitherLockedNorInUse) {
    testing_support::TempDir dir("lock");
    std::filesystem::create_directories(dir / "profile.db");
    InstanceLock lock(dir / "profile.db");
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.in_use());
    EXPECT_FALSE(std::filesystem::exists(dir / "profile.db-lock"));
}

// The lock is the file's, not its name's: every other name of the profile
// meets it, also once SQLite has opened and closed the file in this process
// (closing a descriptor drops the record locks SQLite takes, never this one).
TEST(InstanceLock, EveryNameOfTheProfileMeetsTheLockOfTheFirstHolder) {
    struct Case {
        const char* what;
        std::function<fs::path(const testing_support::TempDir&)> other_name;
    };
    const Case cases[] = {
        {"the same path", [](const auto& d) { return d / "profile.db"; }},
        {"a symlink",
         [](const auto& d) {
             fs::create_symlink(d / "profile.db", d / "link.db");
             return d / "link.db";
         }},
        {"a symlink to a symlink",
         [](const auto& d) {
             fs::create_symlink(d / "profile.db", d / "link.db");
             fs::create_symlink(d / "link.db", d / "link2.db");
             return d / "link2.db";
         }},
        {"a hard link",
         [](const auto& d) {
             fs::create_hard_link(d / "profile.db", d / "hard.db");
             return d / "hard.db";
         }},
        {"a path through a symlinked folder",
         [](const auto& d) {
             fs::create_directory_symlink(d.path, d / "folder");
             return d / "folder" / "profile.db";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir("lock-names");
        InstanceLock first(dir / "profile.db");
        ASSERT_TRUE(first.held());
        {
            platform::Log log;
            platform::SqliteStore store(dir / "profile.db", log);
            store.set_int("COINS", 5);
        }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "profile.db").c_str(), &other), SQLITE_OK);
        sqlite3_exec(other, "SELECT count(*) FROM profile", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        InstanceLock second(c.other_name(dir));
        EXPECT_TRUE(second.in_use());
        EXPECT_FALSE(second.held());
    }
}

// A name that is there but leads to no file that can be locked refuses, with
// a reason; a profile that is absent where nothing can be made has nothing to
// guard (the game cannot save there).
TEST(InstanceLock, ANameThatCannotBeLockedIsAProblemNotAFreeProfile) {
    struct Case {
        const char* what;
        std::function<fs::path(const testing_support::TempDir&)> make;
        bool problem;
    };
    const Case cases[] = {
        {"a dangling symlink into a folder that is not there",
         [](const auto& d) {
             fs::create_symlink(d / "gone" / "profile.db", d / "profile.db");
             return d / "profile.db";
         },
         true},
        {"a symlink loop",
         [](const auto& d) {
             fs::create_symlink(d / "b.db", d / "a.db");
             fs::create_symlink(d / "a.db", d / "b.db");
             return d / "a.db";
         },
         true},
        {"a profile under a file that is no folder",
         [](const auto& d) {
             std::fclose(std::fopen((d / "data").c_str(), "w"));
             return d / "data" / "profile.db";
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir("lock-problem");
        fs::path profile = c.make(dir);
        InstanceLock lock(profile);
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(lock.in_use());
        EXPECT_EQ(!lock.problem().empty(), c.problem) << lock.problem();
    }
}

// A profile in a folder nobody may write to (and read-only itself) is still
// locked against a second game: the lock needs only a read.
TEST(InstanceLock, AReadOnlyProfileInAReadOnlyFolderRefusesASecondHolder) {
    testing_support::TempDir dir("lock-ro");
    fs::create_directories(dir / "data");
    std::fclose(std::fopen((dir / "data" / "profile.db").c_str(), "w"));
    chmod((dir / "data" / "profile.db").c_str(), 0444);
    chmod((dir / "data").c_str(), 0555);
    {
        InstanceLock first(dir / "data" / "profile.db");
        InstanceLock second(dir / "data" / "profile.db");
        EXPECT_TRUE(first.held());
        EXPECT_TRUE(second.in_use());
    }
    chmod((dir / "data").c_str(), 0755);
}

// After the file under the profile's name was replaced (a bad file moved
// aside), the holder takes the new one too; a second holder meets it there.
TEST(InstanceLock, FollowLocksTheFileNowUnderTheProfilesName) {
    testing_support::TempDir dir("lock-follow");
    InstanceLock first(dir / "profile.db");
    ASSERT_TRUE(first.held());
    fs::rename(dir / "profile.db", dir / "profile.db.bad-1");
    std::fclose(std::fopen((dir / "profile.db").c_str(), "w"));
    ASSERT_TRUE(first.follow());
    InstanceLock second(dir / "profile.db");
    EXPECT_TRUE(second.in_use());
    InstanceLock old(dir / "profile.db.bad-1");
    EXPECT_TRUE(old.in_use());
}

// A program the game starts (the browser of the privacy page) outlives the
// game's hold on the profile: the descriptor is closed on exec.
TEST(InstanceLock, AProgramStartedByTheHolderDoesNotInheritTheLock) {
    testing_support::TempDir dir("lock-exec");
    std::optional<InstanceLock> first(std::in_place, dir / "profile.db");
    ASSERT_TRUE(first->held());
    std::array<int, 2> ready{};
    ASSERT_EQ(pipe(ready.data()), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(ready[1], 1);
        close(ready[0]);
        execl("/bin/sh", "sh", "-c", "echo started; exec sleep 120", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    // Once it writes, the child runs the new program: an exec has happened.
    char buf[16] = {};
    ASSERT_GT(read(ready[0], buf, sizeof buf), 0);
    close(ready[0]);
    first.reset();
    InstanceLock next(dir / "profile.db");
    EXPECT_TRUE(next.held()) << "the started program still holds the profile";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}
