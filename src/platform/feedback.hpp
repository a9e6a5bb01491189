#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Plays a named sound. Names are the game's; a backend that does not know a
// name stays silent. Never blocks the frame.
class Audio {
public:
    virtual ~Audio() = default;
    virtual void play(std::string_view sound) = 0;
};

// A named vibration pulse, where the device has one.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void pulse(std::string_view name) = 0;
    virtual bool available() const { return false; }
};

// Something a controller did that a front end may show (a flash, a pulse, a
// count-up). Events never feed back into the game: the controllers' values,
// writes and timers are the same whether anything listens or not.
struct PresentationEvent {
    std::string name;
    int value = 0; // what the event is about: an edge, an amount, a level
};

class Presentation {
public:
    virtual ~Presentation() = default;
    virtual void emit(PresentationEvent e) = 0;
};

// Keeps the events until a front end (or a test) takes them. Bounded, so a
// run that never takes them (the headless soak) does not grow.
class EventQueue final : public Presentation {
public:
    explicit EventQueue(std::size_t capacity = 4096) : capacity_(capacity) {}
    void emit(PresentationEvent e) override;
    // The events since the last take, oldest first.
    std::vector<PresentationEvent> take();
    const std::vector<PresentationEvent>& pending() const { return events_; }
    // Told of each event as it is emitted, taken or not (the daily game's share).
    std::function<void(const PresentationEvent&)> on_emit;
    // Events dropped because nobody took them in time.
    std::size_t dropped() const { return dropped_; }

private:
    std::size_t capacity_;
    std::size_t dropped_ = 0;
    std::vector<PresentationEvent> events_;
};

// Backends for builds and runs without sound or a vibration motor.
class SilentAudio final : public Audio {
public:
    void play(std::string_view) override {}
};

class NoHaptics final : public Haptics {
public:
    void pulse(std::string_view) override {}
};

} // namespace platform
