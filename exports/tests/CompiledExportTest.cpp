// The generated C headers and CMSIS-DSP sources, compiled by the system's compilers and run on an
// impulse and a chirp, against the double-precision cascade. CMSIS-DSP itself is not used: the test
// supplies its own arm_math.h with the library's documented types and signatures and a reference
// model, written from its documentation, of the arithmetic the three functions are documented to do:
// - arm_biquad_cascade_df2T_f32: per stage y = b0 x + d1; d1 = b1 x + a1 y + d2; d2 = b2 x + a2 y,
//   coefficients {b0, b1, b2, a1, a2} with the feedback signs of y = ... + a1 y[n-1] + a2 y[n-2];
//   state 2 values per stage.
// - arm_biquad_cascade_df1_q31: direct form I, state {x[n-1], x[n-2], y[n-1], y[n-2]} per stage,
//   the five products of 1.31 values summed in a 64-bit accumulator (2.62, a single guard bit:
//   overflow wraps, it does not saturate), then shifted by postShift and truncated to 1.31 by
//   dropping the low bits: y = acc >> (31 - postShift).
// - arm_biquad_cascade_df1_q15: coefficients {b0, 0, b1, b2, a1, a2}, products of 1.15 values
//   (2.30) summed in a 64-bit accumulator (34.30, no overflow), shifted by postShift, truncated by
//   dropping the low 16 bits and saturated to 1.15: y = sat16(acc >> (15 - postShift)).
#include "TestDesigns.h"

#include "analysis/TimeResponse.h"
#include "exports/Biquads.h"
#include "exports/Quantize.h"
#include "exports/Scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const kArmMath = R"(#ifndef QUELBA_TEST_ARM_MATH_H
#define QUELBA_TEST_ARM_MATH_H
/* The test's stand-in for CMSIS-DSP: its documented types and a model of its documented arithmetic. */
#include <stdint.h>

typedef float float32_t;
typedef int16_t q15_t;
typedef int32_t q31_t;
typedef int64_t q63_t;

typedef struct { uint8_t numStages; float32_t *pState; const float32_t *pCoeffs; } arm_biquad_cascade_df2T_instance_f32;
typedef struct { uint32_t numStages; q31_t *pState; const q31_t *pCoeffs; uint8_t postShift; } arm_biquad_casd_df1_inst_q31;
typedef struct { int8_t numStages; q15_t *pState; const q15_t *pCoeffs; int8_t postShift; } arm_biquad_casd_df1_inst_q15;

static inline void arm_biquad_cascade_df2T_init_f32(arm_biquad_cascade_df2T_instance_f32 *S, uint8_t numStages,
                                             const float32_t *pCoeffs, float32_t *pState)
{
    int i;
    S->numStages = numStages; S->pCoeffs = pCoeffs; S->pState = pState;
    for (i = 0; i < 2 * numStages; ++i) pState[i] = 0.0f;
}

static inline void arm_biquad_cascade_df2T_f32(const arm_biquad_cascade_df2T_instance_f32 *S, const float32_t *pSrc,
                                        float32_t *pDst, uint32_t blockSize)
{
    uint32_t n; int s;
    for (s = 0; s < S->numStages; ++s) {
        const float32_t *c = S->pCoeffs + 5 * s;
        float32_t *d = S->pState + 2 * s;
        const float32_t *in = s == 0 ? pSrc : pDst;
        for (n = 0; n < blockSize; ++n) {
            float32_t x = in[n];
            float32_t y = c[0] * x + d[0];
            d[0] = c[1] * x + c[3] * y + d[1];
            d[1] = c[2] * x + c[4] * y;
            pDst[n] = y;
        }
    }
}

static inline void arm_biquad_cascade_df1_init_q31(arm_biquad_casd_df1_inst_q31 *S, uint8_t numStages, const q31_t *pCoeffs,
                                            q31_t *pState, int8_t postShift)
{
    int i;
    S->numStages = numStages; S->pCoeffs = pCoeffs; S->pState = pState; S->postShift = (uint8_t)postShift;
    for (i = 0; i < 4 * numStages; ++i) pState[i] = 0;
}

static inline void arm_biquad_cascade_df1_q31(const arm_biquad_casd_df1_inst_q31 *S, const q31_t *pSrc, q31_t *pDst,
                                       uint32_t blockSize)
{
    uint32_t n, s;
    for (s = 0; s < S->numStages; ++s) {
        const q31_t *c = S->pCoeffs + 5 * s;
        q31_t *st = S->pState + 4 * s;
        const q31_t *in = s == 0 ? pSrc : pDst;
        for (n = 0; n < blockSize; ++n) {
            q31_t x = in[n];
            /* Unsigned sums wrap as the 2.62 accumulator does. */
            uint64_t acc = (uint64_t)((q63_t)c[0] * x) + (uint64_t)((q63_t)c[1] * st[0]) +
                           (uint64_t)((q63_t)c[2] * st[1]) + (uint64_t)((q63_t)c[3] * st[2]) +
                           (uint64_t)((q63_t)c[4] * st[3]);
            q31_t y = (q31_t)(uint32_t)(uint64_t)(((q63_t)acc) >> (31 - S->postShift));
            st[1] = st[0]; st[0] = x; st[3] = st[2]; st[2] = y;
            pDst[n] = y;
        }
    }
}

static inline void arm_biquad_cascade_df1_init_q15(arm_biquad_casd_df1_inst_q15 *S, uint8_t numStages, const q15_t *pCoeffs,
                                            q15_t *pState, int8_t postShift)
{
    int i;
    S->numStages = (int8_t)numStages; S->pCoeffs = pCoeffs; S->pState = pState; S->postShift = postShift;
    for (i = 0; i < 4 * numStages; ++i) pState[i] = 0;
}

static inline void arm_biquad_cascade_df1_q15(const arm_biquad_casd_df1_inst_q15 *S, const q15_t *pSrc, q15_t *pDst,
                                       uint32_t blockSize)
{
    uint32_t n; int s;
    for (s = 0; s < S->numStages; ++s) {
        const q15_t *c = S->pCoeffs + 6 * s;
        q15_t *st = S->pState + 4 * s;
        const q15_t *in = s == 0 ? pSrc : pDst;
        for (n = 0; n < blockSize; ++n) {
            q15_t x = in[n];
            q63_t acc = (q63_t)c[0] * x + (q63_t)c[2] * st[0] + (q63_t)c[3] * st[1] + (q63_t)c[4] * st[2] +
                        (q63_t)c[5] * st[3];
            q63_t y = acc >> (15 - S->postShift);
            if (y > 32767) y = 32767;
            if (y < -32768) y = -32768;
            st[1] = st[0]; st[0] = x; st[3] = st[2]; st[2] = (q15_t)y;
            pDst[n] = (q15_t)y;
        }
    }
}
#endif
)";

const char* const kHeaderDriver = R"(#include "quelba_filter.h"
#include <stdio.h>
int main(void)
{
    quelba_filter f;
    double x;
    quelba_filter_init(&f);
    while (scanf("%lf", &x) == 1)
        printf("%.17g\n", (double)quelba_filter_step(&f, (QUELBA_SAMPLE)x));
    return 0;
}
)";

const char* const kCmsisDriver = R"(#include "quelba_cmsis.c"
#include <stdio.h>
#define N 8192
int main(void)
{
    static SAMPLE in[N], out[N];
    uint32_t n = 0, i;
    double x;
    while (n < N && scanf("%lf", &x) == 1)
        in[n++] = (SAMPLE)x;
    quelba_init();
    quelba_process(in, out, n);
    for (i = 0; i < n; ++i)
        printf("%.17g\n", (double)out[i]);
    return 0;
}
)";

class CompiledExport : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelba-compiled-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::ofstream(dir / "arm_math.h") << kArmMath;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Compiles `driver` with `compiler` (the file names relative to the work directory) and runs
    // the program on `input`, returning its output values.
    std::vector<double> BuildAndRun(const std::string& compiler, const std::string& flags, const std::string& driver,
                                    const std::vector<double>& input) {
        const std::string exe = (dir / "prog").string();
        const std::string compile = "cd '" + dir.string() + "' && " + compiler + " " + flags + " -Wall -Wextra -Werror -pedantic -I. " +
                                    driver + " -o prog -lm 2> compile.log";
        if (std::system(compile.c_str()) != 0) {
            std::ifstream log(dir / "compile.log");
            std::stringstream s;
            s << log.rdbuf();
            ADD_FAILURE() << compile << "\n" << s.str();
            return {};
        }
        {
            std::ofstream in(dir / "input.txt");
            in.precision(17);
            for (double v : input)
                in << v << '\n';
        }
        const std::string run = "'" + exe + "' < '" + (dir / "input.txt").string() + "' > '" + (dir / "output.txt").string() + "'";
        EXPECT_EQ(std::system(run.c_str()), 0);
        std::vector<double> out;
        std::ifstream res(dir / "output.txt");
        for (double v; res >> v;)
            out.push_back(v);
        return out;
    }

    fs::path dir;
};

// Double-precision transposed direct form II of the biquads: what the exports are meant to run.
std::vector<double> RunBiquads(const std::vector<Biquad>& qs, const std::vector<double>& input) {
    std::vector<double> s1(qs.size()), s2(qs.size()), out;
    for (double x : input) {
        for (std::size_t k = 0; k < qs.size(); ++k) {
            const double y = qs[k].b[0] * x + s1[k];
            s1[k] = qs[k].b[1] * x - qs[k].a[1] * y + s2[k];
            s2[k] = qs[k].b[2] * x - qs[k].a[2] * y;
            x = y;
        }
        out.push_back(x);
    }
    return out;
}

// An impulse, then a chirp from 0 to half the rate, both of amplitude `amplitude`.
std::vector<std::vector<double>> Inputs(double amplitude) {
    std::vector<double> impulse(1024, 0.0);
    impulse[0] = amplitude;
    std::vector<double> chirp;
    const int n = 4096;
    for (int i = 0; i < n; ++i)
        chirp.push_back(amplitude * std::sin(std::numbers::pi * double(i) * i / (2.0 * n)));
    return {impulse, chirp};
}

double Peak(const std::vector<double>& v) {
    double m = 0.0;
    for (double x : v)
        m = std::max(m, std::abs(x));
    return m;
}

// The sample design of the note (order-4 Chebyshev band-pass) and a longer order-12 one.
std::vector<ExportSource> Sources() {
    return {Designed(kBandPass, kChebyshev, 4, 8000, 500, 1500, 1.0), Designed(kLowPass, kButterworth, 12, 8000, 900, 0, 0)};
}

TEST_F(CompiledExport, DoubleHeaderMatchesTheSectionCascadeInC99AndCxx17) {
    for (const ExportSource& src : Sources()) {
        std::ofstream(dir / "quelba_filter.h") << ExportText(ExportFormat::C, src);
        std::ofstream(dir / "driver.c") << "#define QUELBA_SAMPLE double\n" << kHeaderDriver;
        for (const auto& [compiler, flags] : {std::pair{"cc", "-std=c99"}, std::pair{"c++", "-std=c++17 -x c++"}})
            for (const auto& input : Inputs(1.0)) {
                SCOPED_TRACE(compiler);
                const std::vector<double> got = BuildAndRun(compiler, flags, "driver.c", input);
                const std::vector<double> ref = RunCascade(src.cascade, input); // the section cascade
                ASSERT_EQ(got.size(), ref.size());
                const double tol = 1e-12 * Peak(ref);
                for (std::size_t i = 0; i < ref.size(); ++i)
                    ASSERT_NEAR(got[i], ref[i], tol) << "sample " << i;
            }
    }
}

// Float: the same arithmetic in single precision. Against the double run of the float-rounded
// coefficients the difference is rounding of the signal alone: 64 float epsilons of the peak
// output, for these well-damped designs (pole radii below 0.95).
TEST_F(CompiledExport, FloatHeaderAndCmsisF32StayWithinFloatRounding) {
    for (const ExportSource& src : Sources()) {
        const std::vector<Biquad> rounded = FloatRoundedBiquads(CascadeBiquads(src.cascade));
        std::ofstream(dir / "quelba_filter.h") << ExportText(ExportFormat::CFloat, src);
        std::ofstream(dir / "driver.c") << "#define QUELBA_SAMPLE float\n" << kHeaderDriver;
        std::ofstream(dir / "quelba_cmsis.c") << ExportText(ExportFormat::CmsisF32, src);
        std::ofstream(dir / "cmsis_driver.c") << "#include \"arm_math.h\"\ntypedef float32_t SAMPLE;\n" << kCmsisDriver;
        const std::pair<const char*, const char*> builds[] = {
            {"cc", "-std=c99 driver.c"}, {"c++", "-std=c++17 -x c++ driver.c"}, {"cc", "-std=c99 cmsis_driver.c"}};
        for (const auto& [compiler, what] : builds)
            for (const auto& input : Inputs(1.0)) {
                SCOPED_TRACE(what);
                std::vector<double> inputF;
                for (double v : input)
                    inputF.push_back(static_cast<float>(v));
                const std::vector<double> got = BuildAndRun(compiler, what, "", inputF);
                const std::vector<double> ref = RunBiquads(rounded, inputF);
                ASSERT_EQ(got.size(), ref.size());
                const double tol = 64 * 0x1p-23 * Peak(ref);
                for (std::size_t i = 0; i < ref.size(); ++i)
                    ASSERT_NEAR(got[i], ref[i], tol) << "sample " << i;
            }
    }
}

// The bound the report states, read back from the export.
double StatedBound(const std::string& text) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(text, m, std::regex(R"(at most ([0-9.e+-]+) of full scale)")));
    return m.empty() ? 0.0 : std::stod(m[1]);
}

std::vector<double> StatedPeaks(const std::string& text) {
    std::vector<double> out;
    const std::regex re(R"(peak output for a full-scale input ([0-9.e+-]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back(std::stod((*it)[1]));
    return out;
}

// Fixed point: the model of the documented arithmetic, run on the quantized input, against the
// quantized coefficients in double precision: within the bound the report states. The input is
// scaled so that no stage can overflow (its stated peak output), and by a further 1/4 for Q31,
// whose accumulator has a single guard bit.
TEST_F(CompiledExport, CmsisFixedPointStaysWithinTheReportedBound) {
    for (const ExportSource& src : Sources())
        for (FixedFormat format : {FixedFormat::Q31, FixedFormat::Q15}) {
            const bool q31 = format == FixedFormat::Q31;
            const int bits = FractionalBits(format);
            SCOPED_TRACE(q31 ? "Q31" : "Q15");
            const std::string text = ExportText(q31 ? ExportFormat::CmsisQ31 : ExportFormat::CmsisQ15, src);
            const double bound = StatedBound(text);
            const std::vector<double> peaks = StatedPeaks(text);
            ASSERT_FALSE(peaks.empty());
            const double amplitude = (q31 ? 0.25 : 0.9) / std::max(1.0, *std::max_element(peaks.begin(), peaks.end()));
            const std::vector<Biquad> rounded =
                DequantizedBiquads(QuantizeBiquads(LinfScaled(CascadeBiquads(src.cascade)), format));
            std::ofstream(dir / "quelba_cmsis.c") << text;
            std::ofstream(dir / "cmsis_driver.c") << "#include \"arm_math.h\"\ntypedef " << (q31 ? "q31_t" : "q15_t")
                                                  << " SAMPLE;\n" << kCmsisDriver;
            for (const auto& input : Inputs(amplitude)) {
                std::vector<double> ints, real;
                for (double v : input) {
                    const double q = std::round(std::ldexp(v, bits));
                    ints.push_back(q);
                    real.push_back(std::ldexp(q, -bits));
                }
                const std::vector<double> got = BuildAndRun("cc", "-std=c99", "cmsis_driver.c", ints);
                const std::vector<double> ref = RunBiquads(rounded, real);
                ASSERT_EQ(got.size(), ref.size());
                double worst = 0.0;
                for (std::size_t i = 0; i < ref.size(); ++i)
                    worst = std::max(worst, std::abs(std::ldexp(got[i], -bits) - ref[i]));
                EXPECT_LE(worst, bound);
                // Not vacuous: the output carries the signal, and the bound is small beside it.
                EXPECT_GT(Peak(ref), 10 * bound);
            }
        }
}

} // namespace
