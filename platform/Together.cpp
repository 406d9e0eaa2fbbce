#include "platform/Together.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {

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
    Helpers() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 1; i < cores; ++i)
            std::thread([this] { Work(); }).detach();
        count_ = cores - 1;
    }

    // Queues the task; false where there is no helper at all.
    bool Offer(Task& t) {
        if (count_ == 0)
            return false;
        {
            std::lock_guard<std::mutex> lock(m_);
            queue_.push_back(&t);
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
        t.state = 1;
        return true;
    }

  private:
    void Work() {
        for (;;) {
            Task* t = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_);
                wake_.wait(lock, [&] { return !queue_.empty(); });
                t = queue_.front();
                queue_.pop_front();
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
        std::unique_lock<std::mutex> lock(task.m);
        task.done.wait(lock, [&] { return task.state.load() == 2; });
    }
    if (secondError)
        std::rethrow_exception(secondError);
    if (task.error)
        std::rethrow_exception(task.error);
}
