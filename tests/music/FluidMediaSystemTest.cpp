// The media layer on the real FluidSynth, without a sound server.
#include "music/FluidMediaSystem.h"

#include "MediaFile.h"
#include "MidiBuilder.h"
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

struct MediaLayer {
    TempFolder folder;
    FluidConfig config{std::vector<std::filesystem::path>{}, std::nullopt, std::nullopt};

    MediaLayer() { config.mediaFolders->push_back(folder.Path()); }

    std::unique_ptr<TMediaPlayer> Player(const std::string& fileName = "music.mid") const {
        auto player = std::make_unique<TMediaPlayer>("MediaPlayer1",
                                                     std::make_shared<FluidMediaSystem>(config));
        player->FileName = fileName;
        player->AutoOpen = true;
        return player;
    }
};

// The message the open raised, or "" when it opened.
std::string OpenMessage(TMediaPlayer& player) {
    try {
        player.Loaded();
    } catch (const platform::EMCIDeviceError& error) {
        EXPECT_FALSE(player.IsOpen());
        return error.Message();
    }
    EXPECT_TRUE(player.IsOpen());
    return "";
}

std::string TextOf(music::MciCode code) {
    return *music::MciErrorString(code);
}

} // namespace

TEST(FluidMediaSystem, RefusedOpensSayWhy) {
    MediaLayer layer;
    const auto player = layer.Player();
    EXPECT_EQ(OpenMessage(*player), "Le fichier spécifié est introuvable. Vérifiez que le "
                                    "chemin et le nom de fichier sont corrects.");
    EXPECT_EQ(player->Error(), mci::FileNotFound);

    layer.folder.Write("music.mid", {'n', 'o', 't', ' ', 'M', 'I', 'D', 'I'});
    EXPECT_EQ(OpenMessage(*player), TextOf(mci::InvalidFile));

    const Bytes tune = ShortTune();
    layer.folder.Write("music.mid", Bytes(tune.begin(), tune.end() - 3)); // cut in its track
    EXPECT_EQ(OpenMessage(*player), TextOf(mci::InvalidFile));

    std::filesystem::remove(layer.folder.Path() / "music.mid");
    std::filesystem::create_directory(layer.folder.Path() / "music.mid");
    EXPECT_EQ(OpenMessage(*player), TextOf(mci::FileRead));
}

TEST(FluidMediaSystem, NoSoundFontMeansNoDeviceForMid) {
    MediaLayer layer;
    layer.folder.Write("music.mid", ShortTune());
    layer.config.soundFonts = std::vector<std::string>{};
    EXPECT_EQ(OpenMessage(*layer.Player()), TextOf(mci::NoDeviceForExtension));
    layer.config.soundFonts = std::vector<std::string>{(layer.folder.Path() / "none.sf2").string()};
    EXPECT_EQ(OpenMessage(*layer.Player()), TextOf(mci::NoDeviceForExtension));
}

TEST(FluidMediaSystem, OnlyMidiNamesHaveADevice) {
    MediaLayer layer;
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
    EXPECT_EQ(player->Length(), midi::ReadMidiFile(bytes).tune.lengthMs);
    EXPECT_EQ(player->Position(), 0);
    player->Close();
    EXPECT_EQ(player->DeviceID(), 0u);
}

TEST(FluidMediaSystem, LooksInTheFoldersInOrder) {
    TempFolder first;
    TempFolder second;
    second.Write("music.mid", ShortTune(10));
    const auto found = music::ReadMediaFile("music.mid", {first.Path(), second.Path()});
    EXPECT_EQ(found.code, mci::Ok);
    EXPECT_EQ(found.bytes, ShortTune(10));

    first.Write("music.mid", ShortTune(20));
    EXPECT_EQ(music::ReadMediaFile("music.mid", {first.Path(), second.Path()}).bytes,
              ShortTune(20));
    EXPECT_EQ(music::ReadMediaFile("music.mid", {}).code, mci::FileNotFound);
    EXPECT_EQ(music::ReadMediaFile("", {first.Path()}).code, mci::FileNotFound);
}

TEST(FluidMediaSystem, DefaultFoldersAreCurrentThenProgramThenData) {
    const auto folders = music::DefaultMediaFolders();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], std::filesystem::path(""));
    EXPECT_EQ(folders[1], std::filesystem::canonical("/proc/self/exe").parent_path());
    EXPECT_EQ(folders[2].filename(), "tavro");
}

TEST(FluidMediaSystem, RefusedStartIsSilent) {
    // No sound server, and an ALSA without any device: every output fails, loudly if let.
    TempFolder runtime;
    runtime.Write("asound.conf", {});
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + (runtime.Path() / "none").string()).c_str(), 1);
    setenv("ALSA_CONFIG_PATH", (runtime.Path() / "asound.conf").c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);

    MediaLayer layer;
    layer.folder.Write("music.mid", ShortTune());
    layer.config.audioDrivers = std::vector<std::string>{"pulseaudio", "alsa", "jack", "oss"};
    const auto player = layer.Player();
    ASSERT_EQ(OpenMessage(*player), "");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(player->Play());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(player->Error(), mci::NoSoundOutput);
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, "");
    EXPECT_TRUE(player->IsOpen());
    EXPECT_EQ(player->Position(), 0);
}
