// SPDX-License-Identifier: MIT
#include "TMediaPlayer.h"

#include "platform/Exceptions.h"

#include <utility>

namespace music {

// The player is the target of two kinds of notices. Those it raises itself are held by alive_,
// which lasts as long as the player; those of a device are held by session_, made anew by each
// Open.
TMediaPlayer::TMediaPlayer(std::string name, std::shared_ptr<MediaSystem> system,
                           PostToProgram post)
    : TControl(std::move(name)), system_(std::move(system)), post_(std::move(post)),
      alive_(std::make_shared<NoticeTarget>(NoticeTarget{this})) {}

TMediaPlayer::~TMediaPlayer() {
    // Close may still post nvAborted here, but alive_ goes with the player, so a task run after
    // that finds no target and OnNotify is not called.
    Close();
}

void TMediaPlayer::ReadProperty(const platform::Property& property,
                                const platform::HandlerResolver& resolve) {
    if (property.name == "FileName") {
        FileName = platform::TextValue(property);
    } else if (property.name == "AutoOpen") {
        AutoOpen = platform::BooleanValue(property);
    } else {
        TControl::ReadProperty(property, resolve);
    }
}

void TMediaPlayer::Loaded() {
    if (AutoOpen) {
        Open();
    }
}

void TMediaPlayer::Open() {
    Close();
    // A target for this opening alone: a late end from a device closed earlier finds its session
    // gone, and cannot answer a play request made to the new one.
    auto session = std::make_shared<NoticeTarget>(NoticeTarget{this});
    // The device may tell its end from its own thread: the way there is copied, not borrowed.
    OpenResult result = system_->Open(
        FileName, [post = post_, target = std::weak_ptr(session)](TMPNotifyValues outcome) {
            Deliver(post, target, outcome, Origin::Device);
        });
    // Kept before the throw, so that Error() tells the refusal too. Close has already emptied the
    // player, which therefore stays closed.
    error_ = result.code;
    if (result.code != mci::Ok) {
        throw platform::EMCIDeviceError(system_->ErrorText(result.code));
    }
    device_ = std::move(result.device);
    deviceId_ = result.deviceId;
    session_ = std::move(session);
}

void TMediaPlayer::Play() {
    if (!device_) {
        throw platform::EMCIDeviceError("Aucun périphérique MCI ouvert");
    }
    // Only a tune standing exactly at its end is rewound: at 5000 of 5000 ms it starts over, at
    // 4999 it goes on from there.
    if (AutoRewind && device_->PositionMs() == device_->LengthMs()) {
        device_->SeekToStart();
    }
    // The flag is cleared before the new start, so a refused one leaves nothing pending. The
    // notice is of Player origin because Notify may run it when noticePending_ already belongs to
    // the new request, which it must not use up.
    if (std::exchange(noticePending_, false)) {
        Deliver(post_, alive_, TMPNotifyValues::nvSuperseded, Origin::Player);
    }
    error_ = device_->Play();
    noticePending_ = error_ == mci::Ok;
}

void TMediaPlayer::Close() {
    if (!device_) {
        return;
    }
    // Sent through alive_, since session_ is reset below and would take the notice with it.
    if (std::exchange(noticePending_, false)) {
        Deliver(post_, alive_, TMPNotifyValues::nvAborted, Origin::Player);
    }
    device_.reset();
    session_.reset();
    deviceId_ = 0;
}

std::int64_t TMediaPlayer::Length() const {
    return device_ ? device_->LengthMs() : 0;
}

std::int64_t TMediaPlayer::Position() const {
    return device_ ? device_->PositionMs() : 0;
}

void TMediaPlayer::Deliver(const PostToProgram& post, std::weak_ptr<NoticeTarget> target,
                           TMPNotifyValues outcome, Origin origin) {
    post([target = std::move(target), outcome, origin] {
        if (const auto alive = target.lock()) {
            alive->player->Notify(outcome, origin);
        }
    });
}

void TMediaPlayer::Notify(TMPNotifyValues outcome, Origin origin) {
    // A device's notice answers the pending play request; without one there is nothing to tell.
    if (origin == Origin::Device && !std::exchange(noticePending_, false)) {
        return;
    }
    // Set before the handler runs, so that OnNotify can read it from NotifyValue().
    notifyValue_ = outcome;
    if (OnNotify) {
        OnNotify(this);
    }
}

} // namespace music
