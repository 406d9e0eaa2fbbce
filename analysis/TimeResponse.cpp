#include "analysis/TimeResponse.h"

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

    double Step(double x) {
        for (int s = 0; s < sections_; ++s) {
            double* d = state_[s];
            const double y = num_[s][0] * x + d[0];
            for (int k = 1; k < n_; ++k)
                d[k - 1] = num_[s][k] * x - den_[s][k] * y + d[k];
            if (n_ > 0)
                d[n_ - 1] = num_[s][n_] * x - den_[s][n_] * y;
            x = y;
        }
        return x;
    }

    // Largest distance of a state variable from its value in the steady state for a constant
    // input u whose sections' outputs are `levels`: d[k-1] = sum_{j>=k} (num_j u - den_j y).
    double StateDistance(const std::vector<double>& inputs, const std::vector<double>& outputs) const {
        double worst = 0.0;
        for (int s = 0; s < sections_; ++s)
            for (int k = 1; k <= n_; ++k) {
                double steady = 0.0;
                for (int j = k; j <= n_; ++j)
                    steady += num_[s][j] * inputs[s] - den_[s][j] * outputs[s];
                worst = std::max(worst, std::abs(state_[s][k - 1] - steady));
            }
        return worst;
    }

    // Inputs and outputs of each section in the steady state for a constant input u (DC gains).
    void SteadyLevels(double u, std::vector<double>& inputs, std::vector<double>& outputs) const {
        inputs.assign(sections_, 0.0);
        outputs.assign(sections_, 0.0);
        for (int s = 0; s < sections_; ++s) {
            double a = 0.0, b = 0.0;
            for (int k = 0; k <= n_; ++k) {
                a += num_[s][k];
                b += den_[s][k];
            }
            inputs[s] = u;
            u = u == 0.0 ? 0.0 : u * a / b;
            outputs[s] = u;
        }
    }

private:
    int n_;
    int sections_;
    double num_[kMaxSections][kMaxCoefs] = {};
    double den_[kMaxSections][kMaxCoefs] = {};
    double state_[kMaxSections][kMaxCoefs] = {};
};

std::vector<double> Respond(const Cascade& cascade, const Stability& stability, double stepLevel) {
    Runner runner(cascade);
    std::vector<double> out;
    if (!stability.stable) {
        for (int i = 0; i < kUnstableResponseLength; ++i)
            out.push_back(runner.Step(i == 0 || stepLevel != 0.0 ? 1.0 : 0.0));
        return out;
    }
    std::vector<double> inputs, outputs;
    runner.SteadyLevels(stepLevel, inputs, outputs);
    const double final = outputs.empty() ? stepLevel : outputs.back();
    double peak = 0.0;
    int settled = 0;
    for (int i = 0; i < kMaxResponseLength; ++i) {
        const double y = runner.Step(i == 0 || stepLevel != 0.0 ? 1.0 : 0.0);
        out.push_back(y);
        peak = std::max(peak, std::abs(y));
        const double limit = kSettleFraction * peak;
        if (i > 0 && std::abs(y - final) <= limit && runner.StateDistance(inputs, outputs) <= limit)
            ++settled;
        else
            settled = 0;
        if (settled >= kSettleRun)
            break;
    }
    return out;
}

} // namespace

std::vector<double> ImpulseResponse(const Cascade& cascade, const Stability& stability) {
    return Respond(cascade, stability, 0.0);
}

std::vector<double> StepResponse(const Cascade& cascade, const Stability& stability) {
    return Respond(cascade, stability, 1.0);
}

std::vector<double> RunCascade(const Cascade& cascade, const std::vector<double>& input) {
    Runner runner(cascade);
    std::vector<double> out;
    out.reserve(input.size());
    for (double x : input)
        out.push_back(runner.Step(x));
    return out;
}
