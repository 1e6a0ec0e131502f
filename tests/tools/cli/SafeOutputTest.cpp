// SPDX-License-Identifier: MIT
#include "cli/SafeOutput.h"

#include "cli/ReadFile.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder under the system's temporary directory and runs SafeOutput,
// WriteFile and ReadFile on real files there. An output is refused when its target is the same
// file, or the same place, as another path of the run, however that path is spelt. Text goes to a
// temporary in the folder and takes the target's name on Commit; without a Commit it is dropped.
// Names lists the folder, which shows both what was made and whether anything was left behind.
class SafeOutputTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "safe-output-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and the string
        // holds the folder's real name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    [[nodiscard]] fs::path At(const std::string& name) const { return folder_ / name; }
    // A set, because a directory is listed in no particular order. Links and subfolders are
    // included.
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
    // The link's text is relative, so it resolves within the folder that holds the link.
    fs::create_symlink("tune.mid", At("link.gif"));
    fs::create_hard_link(At("tune.mid"), At("hard.gif"));
    // Needed for the paths below that go through sub/.., which the system resolves by way of a
    // real folder.
    fs::create_directory(At("sub"));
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
        // The clashing path stands second, behind a harmless one, so checking just the first entry
        // would not be enough.
        EXPECT_THROW(cli::SafeOutput(c.target, {At("other.png"), c.other}), cli::OutputError)
            << c.target << " beside " << c.other;
    }
    // After the refusals the folder holds the same names, the tune its old text, and the link is
    // still a link: no temporary stays behind and no target is replaced.
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(cli::ReadTextFile(At("tune.mid")), "MThd");
    EXPECT_TRUE(fs::is_symlink(At("link.gif")));

    // Other files in the list do no harm when they differ from the target, even one that does not
    // exist.
    cli::WriteFile(At("other.gif"), std::string_view("GIF"), {At("tune.mid"), At("new.gif")});
    EXPECT_EQ(cli::ReadTextFile(At("other.gif")), "GIF");
}

TEST_F(SafeOutputTest, NamesTheOtherFileInItsRefusal) {
    cli::WriteFile(At("tune.mid"), std::string_view("MThd"));
    fs::create_symlink("tune.mid", At("link.gif"));
    try {
        cli::SafeOutput output(At("link.gif"), {At("tune.mid")});
        ADD_FAILURE() << "not refused";
    } catch (const cli::OutputError& e) {
        // The message gives both paths as they were passed in, the link's own name and not what it
        // points to.
        EXPECT_EQ(std::string(e.what()), "cannot write " + At("link.gif").string() +
                                             ": it is the same file as " + At("tune.mid").string() +
                                             ", which this run also uses");
    }
}

TEST_F(SafeOutputTest, TakesAnyNameTheFolderTakes) {
    // The temporary shares the folder and its limit on names, so it cannot be called after the
    // target with something added.
    const std::string longest(255, 'n'); // NAME_MAX here
    cli::WriteFile(At(longest), std::string_view("new"));
    EXPECT_EQ(cli::ReadTextFile(At(longest)), "new");
    // The second write replaces a file that is already there.
    cli::WriteFile(At(longest), std::string_view("again"));
    EXPECT_EQ(cli::ReadTextFile(At(longest)), "again");
    EXPECT_EQ(Names(), std::set<std::string>{longest});
}

TEST_F(SafeOutputTest, KeepsSeveralOpenAndCommitsEachAlone) {
    {
        cli::SafeOutput first(At("a.txt"));
        // Naming the first target is allowed while that output is still open: the two are
        // different places.
        cli::SafeOutput second(At("b.txt"), {At("a.txt")});
        std::fputs("first", first.Stream());
        std::fputs("second", second.Stream());
        EXPECT_NE(first.WritePath(), second.WritePath());
        EXPECT_EQ(Names().size(), 2u); // the two temporaries
        second.Commit();
    } // the first is dropped uncommitted
    EXPECT_EQ(Names(), std::set<std::string>{"b.txt"});
    EXPECT_EQ(cli::ReadTextFile(At("b.txt")), "second");
}

TEST_F(SafeOutputTest, ReadFileSaysWhyItCannot) {
    EXPECT_THROW(cli::ReadFile(At("none")), cli::ReadError);
    EXPECT_THROW(cli::ReadFile(folder_), cli::ReadError); // a folder opens, then fails
    cli::WriteFile(At("empty"), std::string_view());
    // An empty file is a valid result, unlike the missing file and the folder above, which throw.
    EXPECT_TRUE(cli::ReadFile(At("empty")).empty());
}

} // namespace
