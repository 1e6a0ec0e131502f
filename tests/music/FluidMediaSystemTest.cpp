// SPDX-License-Identifier: MIT
// The media layer on the real FluidSynth, without a sound server.
#include "music/FluidMediaSystem.h"

#include "FluidDevice.h"
#include "MediaFile.h"
#include "MidiBuilder.h"
#include "QtPost.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "music/MidiFile.h"
#include "music/TMediaPlayer.h"
#include "platform/Exceptions.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace miditest;
using music::FluidConfig;
using music::FluidMediaSystem;
using music::TMediaPlayer;
namespace mci = music::mci;

namespace {

// Opens files from a temporary folder, mostly through a TMediaPlayer, and checks the resulting
// code, message or state. MediaLayer holds that folder and a config that searches it; a test
// adjusts the config first and then calls Player, which hands it to a new FluidMediaSystem.
// OpenMessage performs the open and reduces it to its error text, which TextOf supplies for
// comparison. Tests about a refused start create NoSoundOutput first and put its drivers into the
// config.
struct MediaLayer {
    TempFolder folder;
    // The folder list starts empty instead of unset, because the constructor dereferences it to
    // add the folder. The other two options stay unset until a test fills them.
    FluidConfig config{std::vector<std::filesystem::path>{}, std::nullopt, std::nullopt};

    MediaLayer() { config.mediaFolders->push_back(folder.Path()); }

    std::unique_ptr<TMediaPlayer> Player(const std::string& fileName = "music.mid") const {
        auto player = std::make_unique<TMediaPlayer>(
            "MediaPlayer1", std::make_shared<FluidMediaSystem>(config, miditest::TestHost()),
            miditest::PostToQt);
        player->FileName = fileName;
        // OpenMessage relies on this: it calls Loaded and expects the player to be open
        // afterwards.
        player->AutoOpen = true;
        return player;
    }
};

// The message the open raised, or "" when it opened.
std::string OpenMessage(TMediaPlayer& player) {
    try {
        player.Loaded();
    } catch (const platform::EMCIDeviceError& error) {
        // The player's state is checked along with the text, so a failed open that left it open
        // would be noticed in each test that uses this helper.
        EXPECT_FALSE(player.IsOpen());
        return error.Message();
    }
    EXPECT_TRUE(player.IsOpen());
    return "";
}

// The code must be one that MciErrorString has a text for, as the result is dereferenced.
std::string TextOf(music::MciCode code) {
    return *music::MciErrorString(code);
}

// No sound server, and an ALSA without any device: every output fails, loudly if let.
struct NoSoundOutput {
    TempFolder runtime;
    std::vector<std::string> drivers{"pulseaudio", "alsa", "jack", "oss"};

    // The variables apply to the whole process and have to be in place before a sound driver
    // starts. PulseAudio is given a socket that is never created, ALSA an empty configuration, and
    // JACK is told not to start a server of its own.
    NoSoundOutput() {
        runtime.Write("asound.conf", {});
        setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + (runtime.Path() / "none").string()).c_str(), 1);
        setenv("ALSA_CONFIG_PATH", (runtime.Path() / "asound.conf").c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
    }
};

} // namespace

TEST(FluidMediaSystem, RefusedOpensSayWhy) {
    MediaLayer layer;
    // One player serves all the opens below, so the test also shows that it can try again after a
    // refusal.
    const auto player = layer.Player();
    // The folder is still empty here. The wording is written out in full once; the other checks
    // take theirs from TextOf.
    EXPECT_EQ(OpenMessage(*player), "Le fichier spécifié est introuvable. Vérifiez que le "
                                    "chemin et le nom de fichier sont corrects.");
    EXPECT_EQ(player->Error(), mci::FileNotFound);

    layer.folder.Write("music.mid", {'n', 'o', 't', ' ', 'M', 'I', 'D', 'I'});
    EXPECT_EQ(OpenMessage(*player), TextOf(mci::InvalidFile));

    const Bytes tune = ShortTune();
    layer.folder.Write("music.mid", Bytes(tune.begin(), tune.end() - 3)); // cut in its track
    EXPECT_EQ(OpenMessage(*player), TextOf(mci::InvalidFile));

    std::filesystem::remove(layer.folder.Path() / "music.mid");
    // A folder with the tune's name exists but cannot be read as a file, so the answer is a read
    // error and not "not found".
    std::filesystem::create_directory(layer.folder.Path() / "music.mid");
    EXPECT_EQ(OpenMessage(*player), TextOf(mci::FileRead));
}

TEST(FluidMediaSystem, NoSoundFontMeansNoDeviceForMid) {
    MediaLayer layer;
    layer.folder.Write("music.mid", ShortTune());
    // An empty list means no SoundFont at all, whereas an unset option stands for the installed
    // ones.
    layer.config.soundFonts = std::vector<std::string>{};
    EXPECT_EQ(OpenMessage(*layer.Player()), TextOf(mci::NoDeviceForExtension));
    layer.config.soundFonts = std::vector<std::string>{(layer.folder.Path() / "none.sf2").string()};
    EXPECT_EQ(OpenMessage(*layer.Player()), TextOf(mci::NoDeviceForExtension));
}

TEST(FluidMediaSystem, FilesThatAreNoSoundFontsMeanNoDeviceForMid) {
    MediaLayer layer;
    layer.folder.Write("music.mid", ShortTune());
    // Each entry fails at a different point. wave.sf2 is a RIFF file of another type, and cut.sf2
    // has 11 bytes, so its four-letter type after the length lacks the last letter.
    const std::vector<std::pair<std::string, Bytes>> notSoundFonts = {
        {"empty.sf2", {}},
        {"text.sf2", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd', 'f', 'o', 'n', 't'}},
        {"wave.sf2", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"cut.sf2", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b'}},
        {"midi.sf2", ShortTune()},
    };
    for (const auto& [name, bytes] : notSoundFonts) {
        layer.config.soundFonts = std::vector<std::string>{layer.folder.Write(name, bytes)};
        EXPECT_EQ(OpenMessage(*layer.Player()), TextOf(mci::NoDeviceForExtension)) << name;
    }
}

// The open looks at the SoundFont's header only; the load waits for a sound output.
TEST(FluidMediaSystem, OpenAndSilentStartNeverLoadTheSoundFont) {
    const NoSoundOutput silence;
    MediaLayer layer;
    layer.folder.Write("music.mid", ShortTune());
    layer.config.audioDrivers = silence.drivers;
    const std::vector<std::string> headerOnly{
        layer.folder.Write("header-only.sf2", SoundFontHeaderOnly())};
    for (const auto& fonts :
         {std::optional<std::vector<std::string>>{}, std::optional(headerOnly)}) {
        layer.config.soundFonts = fonts; // the installed ones, then one that would fail to load
        FluidMediaSystem system(layer.config, miditest::TestHost());
        // Opened on the system directly, not through a player, so that the test holds the device
        // and can look inside it.
        const music::OpenResult opened = system.Open("music.mid", [](music::TMPNotifyValues) {});
        ASSERT_EQ(opened.code, mci::Ok);
        // A cast to a reference throws if the device is of another type, which fails the test.
        const auto& device = dynamic_cast<const music::FluidDevice&>(*opened.device);
        EXPECT_FALSE(device.HasSoundFont());
        EXPECT_EQ(opened.device->Play(), mci::NoSoundOutput);
        // The second start must be refused in the same way as the first and, as the next line
        // checks, still without loading the SoundFont.
        EXPECT_EQ(opened.device->Play(), mci::NoSoundOutput);
        EXPECT_FALSE(device.HasSoundFont());
    }
}

TEST(FluidMediaSystem, OnlyMidiNamesHaveADevice) {
    MediaLayer layer;
    // The content is a valid tune, so this refusal can come only from the name. The upper-case
    // name below shows that the case of the extension does not matter.
    layer.folder.Write("music.wav", ShortTune());
    layer.folder.Write("MUSIC.MID", ShortTune());
    EXPECT_EQ(OpenMessage(*layer.Player("music.wav")), TextOf(mci::NoDeviceForExtension));
    EXPECT_EQ(OpenMessage(*layer.Player("MUSIC.MID")), "");
}

TEST(FluidMediaSystem, OpensARealTuneWithItsLength) {
    MediaLayer layer;
    const Bytes bytes = ReadBytes(OpenMsxFolder() / "moo_redfarn.mid");
    layer.folder.Write("music.mid", bytes);
    const auto player = layer.Player();
    ASSERT_EQ(OpenMessage(*player), "");
    EXPECT_NE(player->DeviceID(), 0u);
    EXPECT_EQ(player->Error(), mci::Ok);
    // The expected length comes from reading the same bytes with ReadMidiFile, so no figure has to
    // be kept here.
    EXPECT_EQ(player->Length(), midi::ReadMidiFile(bytes).tune.lengthMs);
    EXPECT_EQ(player->Position(), 0);
    player->Close();
    // The id is nonzero while the device is open and returns to 0 on closing.
    EXPECT_EQ(player->DeviceID(), 0u);
}

TEST(FluidMediaSystem, LooksInTheFoldersInOrder) {
    TempFolder first;
    TempFolder second;
    // The first folder has no such file yet, so the search must go on to the second. Tunes made
    // with 10 and 20 differ, which shows the folder that was used.
    second.Write("music.mid", ShortTune(10));
    const auto found = music::ReadMediaFile("music.mid", {first.Path(), second.Path()});
    EXPECT_EQ(found.code, mci::Ok);
    EXPECT_EQ(found.bytes, ShortTune(10));

    first.Write("music.mid", ShortTune(20));
    EXPECT_EQ(music::ReadMediaFile("music.mid", {first.Path(), second.Path()}).bytes,
              ShortTune(20));
    EXPECT_EQ(music::ReadMediaFile("music.mid", {}).code, mci::FileNotFound);
    // An empty name joined to a folder would give the folder itself, yet the result is "not found"
    // and not the read error that a folder gives elsewhere.
    EXPECT_EQ(music::ReadMediaFile("", {first.Path()}).code, mci::FileNotFound);
}

TEST(FluidMediaSystem, DefaultFoldersAreCurrentThenProgramThenData) {
    const auto folders = music::DefaultMediaFolders();
    ASSERT_EQ(folders.size(), 3u);
    // An empty path keeps names relative, which means the current folder.
    EXPECT_EQ(folders[0], std::filesystem::path(""));
    EXPECT_EQ(folders[1], std::filesystem::canonical("/proc/self/exe").parent_path());
    EXPECT_EQ(folders[2].filename(), "tavro");
}

TEST(FluidMediaSystem, RefusedStartIsSilent) {
    const NoSoundOutput silence;
    MediaLayer layer;
    layer.folder.Write("music.mid", ShortTune());
    layer.config.audioDrivers = silence.drivers;
    const auto player = layer.Player();
    ASSERT_EQ(OpenMessage(*player), "");
    // GoogleTest redirects the file descriptors themselves, so text printed by the C sound
    // libraries is caught as well. Capture starts after the open, and so covers just the start.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(player->Play());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // The refusal is reported through Error alone: Play does not throw, and the file stays open at
    // position 0.
    EXPECT_EQ(player->Error(), mci::NoSoundOutput);
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, "");
    EXPECT_TRUE(player->IsOpen());
    EXPECT_EQ(player->Position(), 0);
}
