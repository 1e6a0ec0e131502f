// SPDX-License-Identifier: MIT
#include "cli/SafeOutput.h"

#include "cli/ReadFile.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 1 << 20 is 1048576 bytes, far more than these tests write. The text ends the message when a file
// is over the limit, as in "too much for a test" below.
constexpr cli::ReadLimit AnyTestFile{1 << 20, "a test file"};

// Each test works in a new folder of its own, so Names() can be compared with an exact set and a
// forgotten temporary shows up as an extra name.
class SafeOutputTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X's, so it needs a modifiable string, and
        // folder_ can be set only after the call.
        std::string pattern = (fs::temp_directory_path() / "safe-output-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    [[nodiscard]] fs::path At(const std::string& name) const { return folder_ / name; }
    // A sorted set makes the comparison independent of the order in which the folder lists its
    // entries. Names starting with a dot are included, which the temporaries have.
    [[nodiscard]] std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path folder_;
};

TEST_F(SafeOutputTest, RefusesATargetThatIsAnotherFileOfTheRun) {
    cli::WriteFile(At("tune.mid"), std::string_view("MThd"));
    fs::create_symlink("tune.mid", At("link.gif"));
    fs::create_hard_link(At("tune.mid"), At("hard.gif"));
    fs::create_directory(At("sub"));
    // Taken once the links and the folder are made, to show afterwards that the refusals neither
    // added nor removed a name.
    const std::set<std::string> before = Names();
    struct Case {
        fs::path target;
        fs::path other;
    };
    const Case cases[] = {
        {At("tune.mid"), At("tune.mid")}, // named twice
        {At("link.gif"), At("tune.mid")}, // a link to it
        {At("tune.mid"), At("link.gif")}, // it, beside a link to it
        {At("hard.gif"), At("tune.mid")}, // another name of the same file
        {At("sub/../tune.mid"), At("tune.mid")},
        {At("new.gif"), At("new.gif")},        // two outputs not made yet
        {At("sub/../new.gif"), At("new.gif")}, // the same place, written two ways
    };
    for (const Case& c : cases) {
        // The clashing file comes second in the list, after one that does not exist, so checking
        // only the first would miss it. The constructor itself must throw, before anything is
        // written.
        EXPECT_THROW(cli::SafeOutput(c.target, {At("other.png"), c.other}), cli::OutputError)
            << c.target << " beside " << c.other;
    }
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(cli::ReadTextFile(At("tune.mid"), AnyTestFile), "MThd");
    // is_symlink looks at the link itself, so this would fail if a regular file had taken its
    // place.
    EXPECT_TRUE(fs::is_symlink(At("link.gif")));

    // The counterpart: other files that really differ, one existing and one not, do not stop the
    // write.
    cli::WriteFile(At("other.gif"), std::string_view("GIF"), {At("tune.mid"), At("new.gif")});
    EXPECT_EQ(cli::ReadTextFile(At("other.gif"), AnyTestFile), "GIF");
}

TEST_F(SafeOutputTest, NamesTheOtherFileInItsRefusal) {
    cli::WriteFile(At("tune.mid"), std::string_view("MThd"));
    fs::create_symlink("tune.mid", At("link.gif"));
    try {
        cli::SafeOutput output(At("link.gif"), {At("tune.mid")});
        ADD_FAILURE() << "not refused";
    } catch (const cli::OutputError& e) {
        // The message gives the target as the caller wrote it, link.gif, and not the file the link
        // leads to.
        EXPECT_EQ(std::string(e.what()), "cannot write " + At("link.gif").string() +
                                             ": it is the same file as " + At("tune.mid").string() +
                                             ", which this run also uses");
    }
}

TEST_F(SafeOutputTest, TakesAnyNameTheFolderTakes) {
    // A temporary named after this output would need 1 + 255 + 9 + 6 = 271 bytes, so it has to get
    // another name.
    const std::string longest(255, 'n'); // NAME_MAX here
    cli::WriteFile(At(longest), std::string_view("new"));
    EXPECT_EQ(cli::ReadTextFile(At(longest), AnyTestFile), "new");
    cli::WriteFile(At(longest), std::string_view("again"));
    EXPECT_EQ(cli::ReadTextFile(At(longest), AnyTestFile), "again");
    EXPECT_EQ(Names(), std::set<std::string>{longest});
}

TEST_F(SafeOutputTest, KeepsSeveralOpenAndCommitsEachAlone) {
    {
        cli::SafeOutput first(At("a.txt"));
        // a.txt does not exist yet at this point; two different names that are both still to be
        // made do not clash.
        cli::SafeOutput second(At("b.txt"), {At("a.txt")});
        // The text may still sit in the stream's buffer. Finding "second" in b.txt below shows
        // that Commit writes it out.
        std::fputs("first", first.Stream());
        std::fputs("second", second.Stream());
        EXPECT_NE(first.WritePath(), second.WritePath());
        EXPECT_EQ(Names().size(), 2u); // the two temporaries
        second.Commit();
    } // the first is dropped uncommitted
    EXPECT_EQ(Names(), std::set<std::string>{"b.txt"});
    EXPECT_EQ(cli::ReadTextFile(At("b.txt"), AnyTestFile), "second");
}

TEST_F(SafeOutputTest, NamesItsTemporaryAfterItsOutputWhereTheNameFits) {
    struct Case {
        std::string target;
        std::string prefix; // of the temporary's name, six characters before its end
    };
    // The dot, ".partial-" and six characters add 16 bytes: 239 + 16 = 255 still fits, 240 + 16 =
    // 256 does not, and the short ".tavro-" form takes over.
    const Case cases[] = {
        {"keep.mp4", ".keep.mp4.partial-"},
        {std::string(239, 'n'), "." + std::string(239, 'n') + ".partial-"}, // 255 in all
        {std::string(240, 'n'), ".tavro-"},
        {std::string(255, 'n'), ".tavro-"},
    };
    for (const Case& c : cases) {
        // Never committed, so its temporary goes at the end of each round.
        const cli::SafeOutput output(At(c.target));
        const std::string name = output.WritePath().filename().string();
        EXPECT_EQ(name.substr(0, name.size() - 6), c.prefix) << c.target.size() << " bytes";
        EXPECT_FALSE(output.StraightDescriptor());
    }
}

TEST_F(SafeOutputTest, RemovesOnlyTheStaleLeftoversOfItsOwnOutput) {
    const auto leftover = [&](const std::string& name) {
        cli::WriteFile(At(name), std::string_view("partial"));
        return At(name);
    };
    leftover(".keep.mp4.partial-AbCdEf");  // nobody holds it: stale
    leftover(".keep.mp4.partial-GhIjKl");  // stale too
    leftover(".other.mp4.partial-AbCdEf"); // another output's
    leftover(".keep.mp4.partial-toolong"); // not one of ours
    leftover(".tavro-AbCdEf");             // whose it is cannot be told
    const fs::path held = leftover(".keep.mp4.partial-MnOpQr");
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC); // as a live run does
    ASSERT_GE(holder, 0);
    // A flock lock belongs to the open file and not to the process, so this one shuts out another
    // open of the file even within this test.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    // Must outlive the call to Names() below, as its destructor removes its temporary.
    const cli::SafeOutput live(At("keep.mp4")); // a run writing the same output now

    cli::WriteFile(At("keep.mp4"), std::string_view("new"));
    ::close(holder);
    // The two unheld leftovers with a six-character ending are gone. The live output's temporary
    // has an unpredictable ending, so its name is asked for.
    std::set<std::string> expected{
        "keep.mp4",      ".other.mp4.partial-AbCdEf", ".keep.mp4.partial-toolong",
        ".tavro-AbCdEf", ".keep.mp4.partial-MnOpQr",  live.WritePath().filename().string()};
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(cli::ReadTextFile(At("keep.mp4"), AnyTestFile), "new");
}

TEST_F(SafeOutputTest, WritesStraightIntoAFifoAndLeavesItThere) {
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
    // Opening a FIFO for writing needs a reader, so this comes before the output. O_NONBLOCK lets
    // the reader open without waiting for a writer.
    const int reader = ::open(At("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    {
        cli::SafeOutput output(At("pipe"));
        EXPECT_TRUE(output.StraightDescriptor());
        // No temporary here: renaming one over the pipe would put a regular file in its place.
        EXPECT_EQ(output.WritePath(), At("pipe"));
        std::fputs("through", output.Stream());
        output.Commit();
    }
    // Zeroed, so the seven bytes read are followed by the null that std::string(got) stops at.
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 7);
    EXPECT_EQ(std::string(got), "through");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(At("pipe")));
    EXPECT_EQ(Names(), std::set<std::string>{"pipe"});
}

TEST_F(SafeOutputTest, ReadsUpToItsLimitFromFilesAndFifos) {
    const cli::ReadLimit limit{8, "a test"};
    cli::WriteFile(At("eight"), std::string_view("12345678"));
    // The limit is inclusive: eight bytes pass and the ninth is refused.
    EXPECT_EQ(cli::ReadTextFile(At("eight"), limit), "12345678");
    cli::WriteFile(At("nine"), std::string_view("123456789"));
    // /dev/zero never ends, so the reader has to stop by itself once it is past the limit.
    for (const fs::path& path : {At("nine"), fs::path("/dev/zero")}) {
        try {
            (void)cli::ReadFile(path, limit);
            ADD_FAILURE() << path << " read whole";
        } catch (const cli::ReadError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "cannot read " + path.string() + ": more than 8 bytes, too much for a test");
        }
    }
    // A FIFO's writer that comes late and writes in pieces is read to its end.
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
    // The reader must first wait about 200 ms for a writer, then go on after "ab" until the writer
    // closes its end, which is what marks the end of the data.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int fd = ::open(At("pipe").c_str(), O_WRONLY | O_CLOEXEC);
        for (const std::string_view piece : {"ab", "cd"}) {
            (void)::write(fd, piece.data(), piece.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::close(fd);
    });
    EXPECT_EQ(cli::ReadTextFile(At("pipe"), limit), "abcd");
    writer.join();
}

TEST_F(SafeOutputTest, ReadFileSaysWhyItCannot) {
    EXPECT_THROW(cli::ReadFile(At("none"), AnyTestFile), cli::ReadError);
    EXPECT_THROW(cli::ReadFile(folder_, AnyTestFile), cli::ReadError); // a folder opens, then fails
    // An empty file is a valid result and must not be taken for a failed read.
    cli::WriteFile(At("empty"), std::string_view());
    EXPECT_TRUE(cli::ReadFile(At("empty"), AnyTestFile).empty());
}

} // namespace
