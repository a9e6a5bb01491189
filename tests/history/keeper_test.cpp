// The keeper between the play scene and the file: reaction times at the
// edges of a frame, and games the file does not take at once (another
// program holds it, the disk is full), which wait in memory, are told
// about and are written as soon as the file takes them, at the latest when
// the run ends.
#include "history_support.hpp"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <history/keeper.hpp>
#include <platform/clock.hpp>
#include <sched.h>
#include <support/temp_files.hpp>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using history::Keeper;
using history::Outcome;
using history_testing::one;
using history_testing::rows;
using testing_support::TempDir;

constexpr float frame = 1.0f / 60;

// Drives the keeper as the play scene does: a frame's touches, then its end.
struct Player {
    Keeper& k;
    platform::Input input;
    void end_frame(bool finger_down = false) {
        if (finger_down) input.pointer_down(1, {0, 0, 0});
        input.begin_frame();
        k.frame(frame, input);
        if (finger_down) input.pointer_up(1);
    }
    // One game of `answers` right answers in mode `mode`, each decided a
    // few frames after its task, then game over.
    void game(int mode, int answers = 2) {
        k.game_started(mode, false);
        for (int i = 0; i < answers; ++i) {
            k.task_shown(std::nullopt);
            end_frame();
            end_frame(true);
            k.swipe_decided();
            k.answered(Outcome::Right, 3.0f);
            end_frame();
        }
        k.game_over(answers, 2.0f * static_cast<float>(answers));
    }
};

// Another program in the middle of a write to the file.
struct Holder {
    sqlite3* h = nullptr;
    explicit Holder(const fs::path& p) {
        sqlite3_open(p.c_str(), &h);
        EXPECT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void release() {
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        h = nullptr;
    }
    ~Holder() {
        if (h) release();
    }
};

} // namespace

// A finger that goes down in the frame the task appears in went down before
// that frame was on screen: no reaction time, not 0 ms. Allowances are
// rounded to the nearest millisecond, not cut.
TEST(HistoryKeeper, ReactionAndAllowanceAtTheEdgesOfAFrame) {
    struct Case {
        const char* what;
        int down_frame; // counted from the task's frame (0), -1: before it
        float allowance_s;
        const char* stored; // reaction_ms|allowance_ms
    };
    const Case cases[] = {
        {"down in the frame the task appeared", 0, 3.0f, "NULL|3000"},
        {"down one frame later", 1, 3.0f, "17|3000"},
        {"down two frames later", 2, 3.0f, "33|3000"},
        {"down before the task", -1, 3.0f, "NULL|3000"},
        {"19.99 s allowed", 1, 19.99f, "17|19990"},
        {"29.999 s allowed", 1, 29.999f, "17|29999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("keeper");
        fs::path p = dir / "profile.db";
        platform::Log log;
        platform::FakeClock clock;
        {
            Keeper k(std::make_unique<history::Database>(p, log), clock);
            Player play{k, {}};
            k.game_started(0, false);
            if (c.down_frame < 0) play.end_frame(true);
            k.task_shown(std::nullopt);
            for (int f = 0; f <= std::max(c.down_frame, 0); ++f)
                play.end_frame(f == c.down_frame);
            k.swipe_decided();
            k.answered(Outcome::Right, c.allowance_s);
            play.end_frame();
            k.game_over(1, 2);
        }
        EXPECT_EQ(one(p, "SELECT reaction_ms, allowance_ms FROM answers"), c.stored);
    }
}

// While another program holds the file, a game over tries once, briefly,
// and the game waits in memory with a notice; a later game over waits
// behind it. They reach the file in their order when it is free again: at
// the next game over, on a flush (the page hidden), or when the run ends.
TEST(HistoryKeeper, GamesWaitWhileTheFileIsHeldAndAreWrittenWhenItIsFree) {
    struct Case {
        const char* what;
        std::function<void(Keeper&, Player&)> free_again;
        std::vector<std::string> games; // modes in the file, in id order
    };
    const Case cases[] = {
        {"at the next game over", [](Keeper&, Player& p) { p.game(2); }, {"0", "1", "2"}},
        {"when the page is hidden", [](Keeper& k, Player&) { k.flush(); }, {"0", "1"}},
        {"when the run ends", [](Keeper&, Player&) {}, {"0", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("keeper-busy");
        fs::path p = dir / "profile.db";
        std::vector<std::string> lines;
        platform::Log log([&](std::string_view l) { lines.emplace_back(l); });
        platform::FakeClock clock;
        {
            auto k = std::make_unique<Keeper>(std::make_unique<history::Database>(p, log), clock);
            Player play{*k, {}};
            Holder other(p);
            play.game(0);
            play.game(1);
            EXPECT_EQ(k->waiting(), 2u);
            EXPECT_NE(k->notice().find("another program is using the profile file"),
                      std::string::npos)
                << k->notice();
            other.release();
            c.free_again(*k, play);
            if (std::string(c.what) != "when the run ends") {
                EXPECT_EQ(k->waiting(), 0u);
                EXPECT_EQ(k->notice(), "");
            }
        }
        EXPECT_EQ(rows(p, "SELECT mode FROM games WHERE ended IS NOT NULL ORDER BY id"), c.games);
        EXPECT_EQ(one(p, "SELECT count(*) FROM answers"), std::to_string(2 * c.games.size()));
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find("database is locked"), std::string::npos) << lines[0];
    }
}

// A file that never takes a game must not grow the run's memory: games past
// the cap are not kept, and the log says so once.
TEST(HistoryKeeper, GamesWaitingInMemoryAreCapped) {
    std::vector<std::string> lines;
    platform::Log log([&](std::string_view l) { lines.emplace_back(l); });
    platform::FakeClock clock;
    TempDir dir("keeper-cap");
    Keeper k(std::make_unique<history::Database>(dir / "absent" / "profile.db", log,
                                                 history::Database::Access::ReadOnly),
             clock);
    Player play{k, {}};
    for (std::size_t i = 0; i < history::max_waiting_games; ++i)
        play.game(0, 1);
    EXPECT_EQ(k.waiting(), history::max_waiting_games);
    play.game(0, 1);
    play.game(0, 1);
    EXPECT_EQ(k.waiting(), history::max_waiting_games);
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("are not kept") != std::string::npos; }),
              1);
}

// On a full disk the game waits with a notice naming the full disk, and the
// log names SQLite's own reason, not the failed rollback after it; once
// there is room, the next game over writes both. Runs in a child with a
// small disk of its own.
TEST(HistoryKeeper, AFullDiskKeepsTheGameWithANoticeAndTheRealReason) {
    TempDir dir("keeper-full");
    fs::path disk = dir / "disk", report = dir / "report.txt";
    fs::create_directories(disk);
    pid_t pid = fork();
    if (pid == 0) {
        std::string out;
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
            _exit(77);
        {
            std::vector<std::string> lines;
            platform::Log log([&](std::string_view l) { lines.emplace_back(l); });
            platform::FakeClock clock;
            Keeper k(std::make_unique<history::Database>(disk / "profile.db", log), clock);
            Player play{k, {}};
            play.game(0);
            // Every byte left taken by another file.
            int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
            std::string block(4096, 'x');
            while (::write(fd, block.data(), block.size()) > 0) {
            }
            ::close(fd);
            play.game(1, 200);
            out += "waiting " + std::to_string(k.waiting()) + "\n";
            out += "notice " + k.notice() + "\n";
            for (const auto& l : lines)
                out += "log " + l + "\n";
            fs::remove(disk / "filler");
            play.game(2);
            out += "waiting " + std::to_string(k.waiting()) + "\n";
        }
        out += "games " + one(disk / "profile.db", "SELECT group_concat(mode) FROM games") + "\n";
        int fd = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        bool ok =
            fd >= 0 && ::write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size());
        ::close(fd);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(report);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(got.find("waiting 1\nnotice Games are not being added to the statistics: the disk "
                       "is full."),
              std::string::npos)
        << got;
    EXPECT_NE(got.find("database or disk is full"), std::string::npos) << got;
    EXPECT_EQ(got.find("cannot rollback"), std::string::npos) << got;
    EXPECT_NE(got.find("waiting 0\ngames 0,1,2\n"), std::string::npos) << got;
}
