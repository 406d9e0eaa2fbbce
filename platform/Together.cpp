#include "platform/Together.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// A wait that is likely to end soon (the parts of one computation follow one another within
// microseconds) first spins this long before it sleeps: waking a sleeping thread costs tens to
// hundreds of microseconds on a virtual machine.
constexpr auto kSpin = std::chrono::microseconds(200);

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until `done()` or kSpin has passed; returns done().
template <class F>
bool SpinFor(F done) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (!done()) {
        for (int i = 0; i < 64; ++i)
            Pause();
        if (std::chrono::steady_clock::now() >= until)
            return done();
    }
    return true;
}

struct Task {
    const std::function<void()>* work = nullptr;
    // 0: queued; 1: taken, by a helper or back by the caller; 2: done by a helper.
    std::atomic<int> state{0};
    std::exception_ptr error;
    std::mutex m;
    std::condition_variable done;
};

class Helpers {
  public:
    // A thread the system refuses to start is one helper fewer; with none, callers run both parts.
    // A build for libFuzzer has none (QUELBA_TOGETHER_ONE_THREAD): its comparison tracing writes
    // tables every thread shares, and two threads running traced code at once fought over them,
    // an input a third slower than on one thread.
    Helpers() {
#if defined(QUELBA_TOGETHER_ONE_THREAD)
        const unsigned cores = 1;
#else
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
#endif
        for (unsigned i = 1; i < cores; ++i) {
            try {
                std::thread([this] { Work(); }).detach();
                ++count_;
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    // Queues the task; false where there is no helper at all.
    bool Offer(Task& t) {
        if (count_ == 0)
            return false;
        {
            std::lock_guard<std::mutex> lock(m_);
            queue_.push_back(&t);
            queued_.fetch_add(1);
        }
        wake_.notify_one();
        return true;
    }

    // Takes the task back where no helper has taken it yet: the caller then runs it.
    bool TakeBack(Task& t) {
        std::lock_guard<std::mutex> lock(m_);
        if (t.state.load() != 0)
            return false;
        queue_.erase(std::find(queue_.begin(), queue_.end(), &t));
        queued_.fetch_sub(1);
        t.state = 1;
        return true;
    }

  private:
    void Work() {
        for (;;) {
            Task* t = nullptr;
            SpinFor([&] { return queued_.load() > 0; });
            {
                std::unique_lock<std::mutex> lock(m_);
                wake_.wait(lock, [&] { return !queue_.empty(); });
                t = queue_.front();
                queue_.pop_front();
                queued_.fetch_sub(1);
                t->state = 1;
            }
            try {
                (*t->work)();
            } catch (...) {
                t->error = std::current_exception();
            }
            // Notified under the lock: once it is released the caller may return and end the task.
            std::lock_guard<std::mutex> lock(t->m);
            t->state = 2;
            t->done.notify_one();
        }
    }

    unsigned count_ = 0;
    std::atomic<int> queued_{0}; // queue_.size(), for the spin to read without the lock
    std::mutex m_;
    std::condition_variable wake_;
    std::deque<Task*> queue_;
};

// Never destroyed: its threads wait for work until the process ends, and a caller still running at
// exit finds it intact.
Helpers& TheHelpers() {
    static Helpers* helpers = new Helpers;
    return *helpers;
}

} // namespace

void Together(const std::function<void()>& first, const std::function<void()>& second) {
    Helpers& helpers = TheHelpers();
    Task task;
    task.work = &first;
    if (!helpers.Offer(task)) {
        first();
        second();
        return;
    }
    std::exception_ptr secondError;
    try {
        second();
    } catch (...) {
        secondError = std::current_exception();
    }
    if (helpers.TakeBack(task)) {
        try {
            first();
        } catch (...) {
            task.error = std::current_exception();
        }
    } else {
        SpinFor([&] { return task.state.load() == 2; });
        // Under the lock even when the spin saw it done: the helper holds it until it has
        // notified, and the task must outlive that.
        std::unique_lock<std::mutex> lock(task.m);
        task.done.wait(lock, [&] { return task.state.load() == 2; });
    }
    if (secondError)
        std::rethrow_exception(secondError);
    if (task.error)
        std::rethrow_exception(task.error);
}
