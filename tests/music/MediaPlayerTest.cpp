// SPDX-License-Identifier: MIT
#include "FakeMediaSystem.h"
#include "QtPost.h"
#include "music/TMediaPlayer.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <thread>

using miditest::FakeMediaSystem;
using music::TMediaPlayer;
using music::TMPNotifyValues;
namespace mci = music::mci;

namespace {

using Calls = std::vector<std::string>;

// Runs what has been posted to Qt's event loop so far, on the calling thread. Until a test calls
// this, a notice has no visible effect on the player.
void DeliverNotices() {
    QCoreApplication::processEvents();
}

// A player as the window description leaves it, on a fake system.
struct MediaPlayerTest : testing::Test {
    // Must stay declared before player: members are initialised in declaration order, and
    // MakePlayer hands this pointer to the new player.
    std::shared_ptr<FakeMediaSystem> system = std::make_shared<FakeMediaSystem>();
    std::unique_ptr<TMediaPlayer> player = MakePlayer();

    std::unique_ptr<TMediaPlayer> MakePlayer() {
        auto made = std::make_unique<TMediaPlayer>("MediaPlayer1", system, miditest::PostToQt);
        made->ReadProperty({"FileName", std::string("music.mid")}, {});
        made->ReadProperty({"AutoOpen", true}, {});
        made->ReadProperty({"Visible", false}, {});
        return made;
    }

    // Open, then forget what opening asked of the device.
    void Opened() {
        // This opens because MakePlayer set AutoOpen. It has to come before the next line, since
        // system->device is null until an open has succeeded.
        player->Loaded();
        system->device->calls.clear();
    }

    // Tells the end from another thread, as the sequencer does, and lets the loop deliver it.
    void TuneEnds(TMPNotifyValues outcome = TMPNotifyValues::nvSuccessful) {
        // The callback is copied into the thread, and join returns only after it has run. The
        // notice is therefore already posted when DeliverNotices looks for it, and the test needs
        // no waiting.
        std::thread([ended = system->ended, outcome] { ended(outcome); }).join();
        DeliverNotices();
    }
};

} // namespace

TEST(MediaPlayerSettings, DefaultsAndDescription) {
    TMediaPlayer player("MediaPlayer1", std::make_shared<FakeMediaSystem>(), miditest::PostToQt);
    EXPECT_EQ(player.FileName, "");
    EXPECT_FALSE(player.AutoOpen);
    EXPECT_TRUE(player.Visible);
    EXPECT_TRUE(player.AutoRewind);
    EXPECT_FALSE(player.Shareable);
    EXPECT_FALSE(player.OnNotify);
    EXPECT_TRUE(player.IsControl());

    player.ReadProperty({"FileName", std::string("music.mid")}, {});
    player.ReadProperty({"AutoOpen", true}, {});
    player.ReadProperty({"Visible", false}, {});
    player.ReadProperty({"Left", 80}, {});
    EXPECT_EQ(player.FileName, "music.mid");
    EXPECT_TRUE(player.AutoOpen);
    EXPECT_FALSE(player.Visible);
    EXPECT_EQ(player.Left, 80);
    // A property name the player does not know is an error, not something to skip.
    EXPECT_THROW(player.ReadProperty({"Loop", true}, {}), platform::EReadError);
    EXPECT_FALSE(player.IsOpen()); // settings alone open nothing
}

TEST_F(MediaPlayerTest, LoadedOpensTheNameAsItIs) {
    EXPECT_FALSE(player->IsOpen());
    // Device id 0 stands for no open device here and in the tests below.
    EXPECT_EQ(player->DeviceID(), 0u);
    player->Loaded();
    EXPECT_EQ(system->openedNames, Calls{"music.mid"});
    EXPECT_TRUE(player->IsOpen());
    EXPECT_NE(player->DeviceID(), 0u);
    EXPECT_EQ(player->Error(), mci::Ok);
    EXPECT_EQ(player->Length(), 1000);
    EXPECT_EQ(player->Position(), 0);
}

// Overrides the AutoOpen that MakePlayer read. The empty openedNames shows that the system was not
// even asked, which IsOpen alone could not tell from a refused open.
TEST_F(MediaPlayerTest, LoadedWithoutAutoOpenStaysClosed) {
    player->AutoOpen = false;
    player->Loaded();
    EXPECT_TRUE(system->openedNames.empty());
    EXPECT_FALSE(player->IsOpen());
}

TEST_F(MediaPlayerTest, RefusedOpenRaisesTheLayersText) {
    // The last entry is a code without a text of its own, for which the error carries the general
    // "unknown" message instead.
    const std::vector<std::pair<music::MciCode, std::string>> cases = {
        {mci::FileNotFound, "Le fichier spécifié est introuvable. Vérifiez que le chemin et le "
                            "nom de fichier sont corrects."},
        {mci::InvalidFile, *music::MciErrorString(mci::InvalidFile)},
        {mci::NoDeviceForExtension, *music::MciErrorString(mci::NoDeviceForExtension)},
        {12345, "Code d'erreur inconnu"},
    };
    for (const auto& [code, text] : cases) {
        // The same player is used for each code in turn, so this also shows that a refused open
        // does not stop the next attempt and that Error() is replaced each time.
        system->openCode = code;
        try {
            player->Loaded();
            // ADD_FAILURE records the problem and carries on, so the state checks after the catch
            // still run for this code and the loop reaches the remaining ones.
            ADD_FAILURE() << "open of code " << code << " did not raise";
        } catch (const platform::EMCIDeviceError& error) {
            EXPECT_EQ(error.Message(), text);
            EXPECT_STREQ(error.ClassName(), "EMCIDeviceError");
        }
        EXPECT_FALSE(player->IsOpen()) << code;
        EXPECT_EQ(player->DeviceID(), 0u) << code;
        EXPECT_EQ(player->Error(), code);
    }
}

TEST_F(MediaPlayerTest, RefusedOpenRaisesTheSystemsOwnTextWhereItHasOne) {
    system->openCode = mci::FileNotFound;
    // FakeMediaSystem::ErrorText prefers an entry in this map to the base class's text. The same
    // code without an entry gives the French sentence expected in the test above.
    system->ownTexts[mci::FileNotFound] = "Cannot find the specified file.";
    try {
        player->Loaded();
        ADD_FAILURE() << "the refused open did not raise";
    } catch (const platform::EMCIDeviceError& error) {
        EXPECT_EQ(error.Message(), "Cannot find the specified file.");
    }
}

TEST(MciErrors, EveryCodeHasItsOwnFrenchText) {
    const std::vector<music::MciCode> codes = {
        mci::NoSoundOutput,        mci::OutOfMemory, mci::CannotLoadDriver, mci::FileNotFound,
        mci::NoDeviceForExtension, mci::InvalidFile, mci::FileRead};
    std::vector<std::string> texts;
    for (const music::MciCode code : codes) {
        const auto text = music::MciErrorString(code);
        // Has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(text) << code;
        // Compares with the texts gathered so far. As each text is added afterwards, every pair of
        // codes ends up compared once.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), *text), 0) << code;
        texts.push_back(*text);
    }
    // Success and an unknown code both yield no text, which leaves the choice of a fallback to the
    // caller.
    EXPECT_FALSE(music::MciErrorString(mci::Ok));
    EXPECT_FALSE(music::MciErrorString(12345));
}

TEST_F(MediaPlayerTest, PlayOnAClosedDeviceRaises) {
    try {
        player->Play();
        FAIL() << "did not raise";
    } catch (const platform::EMCIDeviceError& error) {
        EXPECT_EQ(error.Message(), "Aucun périphérique MCI ouvert");
    }
}

// Three starts: at 0 of 1000 ms there is no seek, at 1000 of 1000 the seek comes before the play,
// and with AutoRewind off neither position nor length is asked for.
TEST_F(MediaPlayerTest, PlayReadsPositionThenLengthAndRewindsOnlyAtTheEnd) {
    Opened();
    player->Play();
    EXPECT_EQ(system->device->calls, (Calls{"position", "length", "play"}));

    player->Close();
    // Reopening makes a new FakeDeviceState with position 0 and an empty log, so nothing from the
    // previous case leaks into the next. The position must be set after this call for the same
    // reason.
    Opened();
    system->device->positionMs = 1000;
    player->Play();
    EXPECT_EQ(system->device->calls, (Calls{"position", "length", "seek", "play"}));

    player->Close();
    Opened();
    system->device->positionMs = 1000;
    player->AutoRewind = false;
    player->Play();
    EXPECT_EQ(system->device->calls, (Calls{"play"}));
}

// Position 0 equals length 0, so such a tune already counts as being at its end and is sought to
// the start, even though it has not moved.
TEST_F(MediaPlayerTest, ATuneOfLengthZeroIsRewoundFirst) {
    Opened();
    system->device->lengthMs = 0;
    player->Play();
    EXPECT_EQ(system->device->calls, (Calls{"position", "length", "seek", "play"}));
}

// Unlike a refused open, a refused start does not raise. The code is only kept in Error(), and the
// device stays open.
TEST_F(MediaPlayerTest, RefusedStartIsSilentAndStored) {
    Opened();
    system->device->playCode = mci::NoSoundOutput;
    EXPECT_NO_THROW(player->Play());
    EXPECT_EQ(player->Error(), mci::NoSoundOutput);
    EXPECT_TRUE(player->IsOpen());
    DeliverNotices();
    // Events were processed just before, so an empty value means that the failed start left no
    // notice behind, not that one was still waiting.
    EXPECT_FALSE(player->NotifyValue());
}

TEST_F(MediaPlayerTest, EndNoticeIsRecordedAndNothingRestarts) {
    Opened();
    int told = 0;
    platform::TObject* sender = nullptr;
    player->OnNotify = [&](platform::TObject* s) {
        ++told;
        sender = s;
    };
    player->Play();
    EXPECT_FALSE(player->NotifyValue()); // nothing before the loop delivers it
    TuneEnds();
    EXPECT_EQ(player->NotifyValue(), TMPNotifyValues::nvSuccessful);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(sender, player.get());
    // The log is the same as right after Play: the end notice caused no seek, no second play and
    // no query.
    EXPECT_EQ(system->device->calls, (Calls{"position", "length", "play"}));
    EXPECT_TRUE(player->IsOpen());

    TuneEnds(); // a second notice without a request is not one
    EXPECT_EQ(told, 1);
}

TEST_F(MediaPlayerTest, FailureDuringPlaybackIsOnlyRecorded) {
    Opened();
    player->Play();
    TuneEnds(TMPNotifyValues::nvFailure);
    EXPECT_EQ(player->NotifyValue(), TMPNotifyValues::nvFailure);
    // The two results are separate: NotifyValue tells how playback ended, while Error keeps the Ok
    // of the commands that were accepted.
    EXPECT_EQ(player->Error(), mci::Ok);
}

TEST_F(MediaPlayerTest, ASecondPlaySupersedesTheFirstNotice) {
    Opened();
    player->Play();
    player->Play();
    // Only the notice of the first Play is waiting here, because the fake device does not end a
    // tune by itself. The second request is still open and gets its own outcome from TuneEnds
    // below.
    DeliverNotices();
    EXPECT_EQ(player->NotifyValue(), TMPNotifyValues::nvSuperseded);
    TuneEnds();
    EXPECT_EQ(player->NotifyValue(), TMPNotifyValues::nvSuccessful);
}

TEST_F(MediaPlayerTest, CloseStopsTheDeviceAndAbortsThePendingNotice) {
    Opened();
    player->Play();
    const auto device = system->device;
    // A copy of the callback plays the part of a sequencer that reports the end after the device
    // has already been closed.
    const auto ended = system->ended;
    player->Close();
    EXPECT_TRUE(device->closed);
    EXPECT_FALSE(player->IsOpen());
    EXPECT_EQ(player->DeviceID(), 0u);
    EXPECT_EQ(player->Position(), 0);
    EXPECT_EQ(player->Length(), 0);
    std::thread([ended] { ended(TMPNotifyValues::nvSuccessful); }).join(); // too late
    DeliverNotices();
    // Both the abort and the late success have been through the loop by now. Had the late one been
    // accepted, it would have replaced nvAborted.
    EXPECT_EQ(player->NotifyValue(), TMPNotifyValues::nvAborted);
    // Closing a player that is already closed is allowed and does nothing that raises.
    EXPECT_NO_THROW(player->Close());
}

TEST_F(MediaPlayerTest, OpenClosesTheOpenDeviceFirst) {
    Opened();
    // Kept because the next Open replaces system->device. Without this pointer the first device's
    // closed flag would be out of reach.
    const auto first = system->device;
    const auto firstId = player->DeviceID();
    player->Open();
    EXPECT_TRUE(first->closed);
    EXPECT_FALSE(system->device->closed);
    EXPECT_NE(player->DeviceID(), firstId);
}

TEST_F(MediaPlayerTest, DestructionClosesAndLateNoticesFindNothing) {
    Opened();
    player->Play();
    const auto device = system->device;
    const auto ended = system->ended;
    // The player goes away before the loop runs, so its notices are delivered when there is no
    // player left to receive them. The copies taken above keep the device state and the callback
    // usable.
    player.reset();
    EXPECT_TRUE(device->closed);
    std::thread([ended] { ended(TMPNotifyValues::nvSuccessful); }).join();
    DeliverNotices(); // the aborted notice and this one: both dropped, nothing touched
}
