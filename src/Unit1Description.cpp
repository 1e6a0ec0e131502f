// SPDX-License-Identifier: MIT
// The window description of Form1: the window's settings, then its components in the
// order they are created. Handlers are named here and bound by name.
#include "Unit1.h"
#include "assets/Assets.h"
#include "platform/Colors.h"

using platform::HandlerName;

// Builds Form1's description as data: the form's own properties, then Image1, MediaPlayer1 and
// Timer1. Only the picture's bytes vary between calls, so a form with another picture keeps the
// same layout, handlers and timer. The component and property names are also lookup keys for the
// layout and settings readers, which throw when one is missing.
platform::FormDescription Form1Description(std::span<const std::uint8_t> pictureData) {
    // Colours are stored as signed 32-bit integers, so one with the top bit set turns negative:
    // 0x80000008 is held as -2147483640, with the same bits.
    return {
        "Form1",
        {
            {"Left", 132},
            {"Top", 177},
            {"Width", 593},
            {"Height", 468},
            {"Caption", std::string("Bonne ann\u00e9e !")},
            {"Color", static_cast<std::int32_t>(platform::clBlack)},
            {"Font.Color", static_cast<std::int32_t>(0x80000008u)}, // clWindowText
            {"Font.Height", -11},
            {"Font.Name", std::string("MS Sans Serif")},
            {"Font.Style", std::string()},
            {"OnActivate", HandlerName{"inittavro"}},
            {"OnCreate", HandlerName{"FormCreate"}},
            {"PixelsPerInch", 96},
            {"TextHeight", 13},
        },
        {
            {"TImage",
             "Image1",
             {
                 {"Left", 0},
                 {"Top", 8},
                 {"Width", 585},
                 {"Height", 433},
                 {"Picture.Data", pictureData},
             }},
            {"TMediaPlayer",
             "MediaPlayer1",
             {
                 {"Left", 80},
                 {"Top", 32},
                 {"Width", 253},
                 {"Height", 33},
                 {"AutoOpen", true},
                 {"FileName", std::string("music.mid")},
                 {"Visible", false},
                 {"TabOrder", 0},
             }},
            {"TTimer",
             "Timer1",
             {
                 {"Interval", 10},
                 {"OnTimer", HandlerName{"Timer1Timer"}},
             }},
        },
    };
}

const platform::FormDescription& Form1Description() {
    // Built on the first call and shared from then on, so callers may keep references into it for
    // the rest of the program.
    static const platform::FormDescription description =
        Form1Description(assets::GreetingPictureData());
    return description;
}
