#include "analysis/TimeResponse.h"

#include <algorithm>
#include <cmath>

namespace {

// Transposed direct form II state of every section, coefficients normalised by b[0].
class Runner {
public:
    explicit Runner(const Cascade& c) : n_(c.highestPower), sections_(c.sectionCount) {
        for (int s = 0; s < sections_; ++s)
            for (int k = 0; k <= n_; ++k) {
                num_[s][k] = c.a[k][s] / c.b[0][s];
                den_[s][k] = c.b[k][s] / c.b[0][s];
            }
    }

    // Kept out of line: inlined into the long recording loop, the running value x was kept in
    // memory, and the store and reload lengthened every section's step on the critical path.
    [[gnu::noinline]] double Step(double x) {
        switch (n_) {
        case 2:
            return StepOf<2>(x);
        case 4:
            return StepOf<4>(x);
        default:
            return StepOf<0>(x);
        }
    }

    // Adds the state to `sum`, state by state.
    // The sections' rows whole (the unused entries stay zero), as one flat run that vectorises.
    void Accumulate(double (&sum)[kMaxCascadeSections][kMaxCoefs]) const {
        double* to = &sum[0][0];
        const double* from = &state_[0][0];
        for (int i = 0, end = sections_ * kMaxCoefs; i < end; ++i)
            to[i] += from[i];
    }

    // The state in the steady state for a constant input u: each section's input and output are
    // u times the DC gains so far, and d[k-1] = sum_{j>=k} (num_j in - den_j out).
    void SteadyState(double u, double (&steady)[kMaxCascadeSections][kMaxCoefs], double& output) const {
        for (int s = 0; s < sections_; ++s) {
            double a = 0.0, b = 0.0;
            for (int k = 0; k <= n_; ++k) {
                a += num_[s][k];
                b += den_[s][k];
            }
            const double in = u;
            u = u == 0.0 ? 0.0 : u * a / b;
            for (int k = 1; k <= n_; ++k) {
                double v = 0.0;
                for (int j = k; j <= n_; ++j)
                    v += num_[s][j] * in - den_[s][j] * u;
                steady[s][k - 1] = v;
            }
        }
        output = u;
    }

    // Largest distance of `state` from `steady`.
    double Distance(const double (&state)[kMaxCascadeSections][kMaxCoefs], const double (&steady)[kMaxCascadeSections][kMaxCoefs]) const {
        double worst = 0.0;
        for (int s = 0; s < sections_; ++s)
            for (int k = 0; k < n_; ++k)
                worst = std::max(worst, std::abs(state[s][k] - steady[s][k]));
        return worst;
    }

    const double (&State() const)[kMaxCascadeSections][kMaxCoefs] { return state_; }
    int Sections() const { return sections_; }

private:
    // One sample through every section; N is the highest power when known at compile time (0:
    // n_ at run time), so that the common orders run unrolled.
    template <int N>
    double StepOf(double x) {
        const int n = N > 0 ? N : n_;
        for (int s = 0; s < sections_; ++s) {
            double* d = state_[s];
            const double* num = num_[s];
            const double* den = den_[s];
            const double y = num[0] * x + d[0];
            for (int k = 1; k < n; ++k)
                d[k - 1] = num[k] * x - den[k] * y + d[k];
            if (n > 0)
                d[n - 1] = num[n] * x - den[n] * y;
            x = y;
        }
        return x;
    }

    int n_;
    int sections_;
    double num_[kMaxCascadeSections][kMaxCoefs] = {};
    double den_[kMaxCascadeSections][kMaxCoefs] = {};
    double state_[kMaxCascadeSections][kMaxCoefs] = {};
};

// A response being recorded and the settle rule applied to it.
struct Record {
    std::vector<double> values;
    double final = 0.0;
    double peak = 0.0;
    int settled = 0;
    bool done = false;

    // Takes sample i, whose state is `state`; true once settled (the sample is kept).
    void Take(int i, double y, const Runner& runner, const double (&state)[kMaxCascadeSections][kMaxCoefs],
              const double (&steady)[kMaxCascadeSections][kMaxCoefs]) {
        values.push_back(y);
        peak = std::max(peak, std::abs(y));
        const double limit = kSettleFraction * peak;
        if (i > 0 && std::abs(y - final) <= limit && runner.Distance(state, steady) <= limit)
            ++settled;
        else
            settled = 0;
        done = settled >= kSettleRun;
    }
};

} // namespace

void TimeResponses(const Cascade& cascade, const Stability& stability, std::vector<double>& impulse,
                   std::vector<double>& step) {
    Runner runner(cascade);
    impulse.clear();
    step.clear();
    if (!stability.stable) {
        double sum = 0.0;
        for (int i = 0; i < kUnstableResponseLength; ++i) {
            const double y = runner.Step(i == 0 ? 1.0 : 0.0);
            impulse.push_back(y);
            sum += y;
            step.push_back(sum);
        }
        return;
    }
    // The step response is the running sum of the impulse response, and the step run's state the
    // running sum of the impulse run's states (the step is the sum of delayed impulses): one run
    // gives both, each recorded until its own settle rule holds.
    static constexpr double kZero[kMaxCascadeSections][kMaxCoefs] = {};
    double steady[kMaxCascadeSections][kMaxCoefs] = {};
    double stepState[kMaxCascadeSections][kMaxCoefs] = {};
    Record imp, stp;
    runner.SteadyState(1.0, steady, stp.final);
    if (runner.Sections() == 0)
        stp.final = 1.0;
    // Room for the expected decay to 1e-6 at the largest pole radius, with a margin. The radius comes
    // from roots in double, which can put a pole of an exactly stable cascade on or past the circle.
    const double r = stability.maxPoleRadius;
    const double expected =
        r > 0.0 && r < 1.0 ? 1.5 * std::log(kSettleFraction) / std::log(r) + 2 * kSettleRun : kSettleRun;
    const std::size_t room = static_cast<std::size_t>(std::min<double>(kMaxResponseLength, expected));
    imp.values.reserve(room);
    stp.values.reserve(room);
    double sum = 0.0;
    for (int i = 0; i < kMaxResponseLength && !(imp.done && stp.done); ++i) {
        const double y = runner.Step(i == 0 ? 1.0 : 0.0);
        sum += y;
        runner.Accumulate(stepState);
        if (!imp.done)
            imp.Take(i, y, runner, runner.State(), kZero);
        if (!stp.done)
            stp.Take(i, sum, runner, stepState, steady);
    }
    impulse = std::move(imp.values);
    step = std::move(stp.values);
}

std::vector<double> ImpulseResponse(const Cascade& cascade, const Stability& stability) {
    std::vector<double> impulse, step;
    TimeResponses(cascade, stability, impulse, step);
    return impulse;
}

std::vector<double> StepResponse(const Cascade& cascade, const Stability& stability) {
    std::vector<double> impulse, step;
    TimeResponses(cascade, stability, impulse, step);
    return step;
}

std::vector<double> RunCascade(const Cascade& cascade, const std::vector<double>& input) {
    Runner runner(cascade);
    std::vector<double> out;
    out.reserve(input.size());
    for (double x : input)
        out.push_back(runner.Step(x));
    return out;
}
