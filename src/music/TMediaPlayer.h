// SPDX-License-Identifier: MIT
#pragma once

#include "music/MediaDevice.h"
#include "platform/TControl.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace music {

// The media control: opens a file on the system's sequencer, starts it and closes it.
// It is only ever hidden here, so it draws no buttons.
class TMediaPlayer : public platform::TControl {
public:
    // Plays through system; its notices reach the program's thread through post.
    TMediaPlayer(std::string name, std::shared_ptr<MediaSystem> system, PostToProgram post);
    ~TMediaPlayer() override;

    // Settings; the window description sets FileName, AutoOpen and the control's own.
    std::string FileName;
    bool AutoOpen = false;
    bool AutoRewind = true;
    bool Shareable = false; // our devices always belong to this program alone
    platform::TNotifyEvent OnNotify;

    void ReadProperty(const platform::Property& property,
                      const platform::HandlerResolver& resolve) override;
    void Loaded() override;
    // Waits for the device; raises platform::EMCIDeviceError with the layer's text if refused.
    void Open();
    // Returns at once; a refused start only sets Error().
    void Play();
    // Stops the sound and releases the device; never fails.
    void Close();

    [[nodiscard]] bool IsOpen() const { return device_ != nullptr; }
    [[nodiscard]] std::uint32_t DeviceID() const { return deviceId_; }
    [[nodiscard]] MciCode Error() const { return error_; }
    [[nodiscard]] std::optional<TMPNotifyValues> NotifyValue() const { return notifyValue_; }
    [[nodiscard]] std::int64_t Length() const; // ms, 0 while closed
    [[nodiscard]] std::int64_t Position() const;

private:
    struct NoticeTarget {
        TMediaPlayer* player;
    };
    enum class Origin { Device, Player };

    // Notices come back through the program's loop, like the system's, and are dropped
    // when their target has gone by then.
    static void Deliver(const PostToProgram& post, std::weak_ptr<NoticeTarget> target,
                        TMPNotifyValues outcome, Origin origin);
    void Notify(TMPNotifyValues outcome, Origin origin);

    std::shared_ptr<MediaSystem> system_;
    PostToProgram post_;
    std::unique_ptr<MediaDevice> device_;
    std::shared_ptr<NoticeTarget> alive_;   // for the player's whole life
    std::shared_ptr<NoticeTarget> session_; // for the open device's life
    std::uint32_t deviceId_ = 0;
    MciCode error_ = mci::Ok;
    bool noticePending_ = false;
    std::optional<TMPNotifyValues> notifyValue_;
};

} // namespace music
