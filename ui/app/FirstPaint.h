#pragma once

// Start-up measurement, off unless asked for. With QUELBA_EXIT_AFTER_FIRST_PAINT=<ms> in the
// environment, the program writes one line to stdout when the chart's first paint is complete
// and ends <ms> milliseconds later:
//
//     first-paint monotonic-ns=<CLOCK_MONOTONIC at that moment> since-main-us=<time since main()>
//
// CLOCK_MONOTONIC is shared by all processes, so a launcher that reads the clock just before it
// starts the program gets the whole start-up, dynamic loading included (bench/StartupProbe.cpp);
// the delay lets it read the process' memory at rest before the program goes. Header-only, so
// that the benchmark's minimal chart window reports the same moment the same way.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <charconv>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

inline constexpr const char* kExitAfterFirstPaintVariable = "QUELBA_EXIT_AFTER_FIRST_PAINT";

inline std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The delay the variable asks for: a whole number of milliseconds, 0 to 600000. Anything else,
// an absent or empty variable included, leaves the measurement off.
inline std::optional<int> ParseExitAfterFirstPaint(const char* value) {
    if (value == nullptr)
        return std::nullopt;
    const std::string_view text(value);
    int ms = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || ms < 0 || ms > 600'000)
        return std::nullopt;
    return ms;
}

inline std::string FirstPaintLine(std::int64_t monotonicNs, std::int64_t sinceMainNs) {
    auto number = [](std::int64_t value) {
        char digits[24]; // an int64 has at most 19 digits and a sign
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    };
    return "first-paint monotonic-ns=" + number(monotonicNs) + " since-main-us=" + number(sinceMainNs / 1000) +
           "\n";
}

// Calls `done` once, as soon as the first paint event that reaches `widget` has been handled: the
// widget's pixels are then in the window's back buffer, which the same update copies to the
// screen next. An event filter sees an event before the widget does, so the watch delivers that
// one event itself, through the remaining filters, and reports after it; waiting for the event
// loop instead would also count whatever was queued behind the paint.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* widget, std::function<void()> done) : QObject(widget), done_(std::move(done)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || delivering_)
            return false;
        delivering_ = true;
        QCoreApplication::sendEvent(watched, event);
        delivering_ = false;
        watched->removeEventFilter(this);
        done_();
        return true;
    }

private:
    std::function<void()> done_;
    bool delivering_ = false;
};

// What main() does with the variable: hands the line to `write` after `widget`'s first paint and
// quits the application `delayMs` later.
inline void ExitAfterFirstPaint(QWidget* widget, int delayMs, std::int64_t mainStartNs,
                                std::function<void(const std::string&)> write) {
    new FirstPaintWatch(widget, [delayMs, mainStartNs, write = std::move(write)] {
        const std::int64_t now = MonotonicNs();
        write(FirstPaintLine(now, now - mainStartNs));
        QTimer::singleShot(delayMs, QCoreApplication::instance(), &QCoreApplication::quit);
    });
}
