// The generated C headers and CMSIS-DSP sources, compiled by the system's compilers into a shared
// object and run. CMSIS-DSP itself is not used: the test's stand-in arm_math.h declares the
// library's documented types and functions, and this program defines those functions (exported to
// the shared object) as calls of Quelba's simulator of the library's arithmetic. So a compiled
// CMSIS export must give, bit for bit, what the simulator gives on the coefficients its report
// measured: the generated code's layout, shift, state sizes and calls are what is tested here, and
// the simulator's arithmetic is tested against exact arithmetic in SimulatorTest. The C headers run
// their own arithmetic, which must equal the simulator's model of it bit for bit.
#include "TestDesigns.h"

#include "analysis/TimeResponse.h"
#include "exports/Biquads.h"
#include "exports/Simulator.h"
#include "exports/TargetReport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

// The library's documented instance types and functions, as the stand-in header declares them.
extern "C" {
typedef struct {
    std::uint8_t numStages;
    float* pState;
    const float* pCoeffs;
} arm_biquad_cascade_df2T_instance_f32;
typedef struct {
    std::uint32_t numStages;
    float* pState;
    const float* pCoeffs;
} arm_biquad_casd_df1_inst_f32;
typedef struct {
    std::uint32_t numStages;
    std::int32_t* pState;
    const std::int32_t* pCoeffs;
    std::uint8_t postShift;
} arm_biquad_casd_df1_inst_q31;
typedef struct {
    std::int8_t numStages;
    std::int16_t* pState;
    const std::int16_t* pCoeffs;
    std::int8_t postShift;
} arm_biquad_casd_df1_inst_q15;

[[gnu::visibility("default")]] void arm_biquad_cascade_df2T_init_f32(arm_biquad_cascade_df2T_instance_f32* S, std::uint8_t numStages,
                                                                     const float* pCoeffs, float* pState) {
    *S = {numStages, pState, pCoeffs};
    std::fill(pState, pState + 2 * numStages, 0.0f);
}
[[gnu::visibility("default")]] void arm_biquad_cascade_df2T_f32(const arm_biquad_cascade_df2T_instance_f32* S, const float* pSrc,
                                                                float* pDst, std::uint32_t blockSize) {
    SimulateDf2TF32(S->pCoeffs, S->numStages, S->pState, pSrc, pDst, blockSize);
}
[[gnu::visibility("default")]] void arm_biquad_cascade_df1_init_f32(arm_biquad_casd_df1_inst_f32* S, std::uint8_t numStages,
                                                                    const float* pCoeffs, float* pState) {
    *S = {numStages, pState, pCoeffs};
    std::fill(pState, pState + 4 * numStages, 0.0f);
}
[[gnu::visibility("default")]] void arm_biquad_cascade_df1_f32(const arm_biquad_casd_df1_inst_f32* S, const float* pSrc, float* pDst,
                                                               std::uint32_t blockSize) {
    SimulateDf1F32(S->pCoeffs, static_cast<int>(S->numStages), S->pState, pSrc, pDst, blockSize);
}
[[gnu::visibility("default")]] void arm_biquad_cascade_df1_init_q31(arm_biquad_casd_df1_inst_q31* S, std::uint8_t numStages,
                                                                    const std::int32_t* pCoeffs, std::int32_t* pState,
                                                                    std::int8_t postShift) {
    *S = {numStages, pState, pCoeffs, static_cast<std::uint8_t>(postShift)};
    std::fill(pState, pState + 4 * numStages, 0);
}
[[gnu::visibility("default")]] void arm_biquad_cascade_df1_q31(const arm_biquad_casd_df1_inst_q31* S, const std::int32_t* pSrc,
                                                               std::int32_t* pDst, std::uint32_t blockSize) {
    SimulateDf1Q31(S->pCoeffs, static_cast<int>(S->numStages), S->postShift, S->pState, pSrc, pDst, blockSize);
}
[[gnu::visibility("default")]] void arm_biquad_cascade_df1_init_q15(arm_biquad_casd_df1_inst_q15* S, std::uint8_t numStages,
                                                                    const std::int16_t* pCoeffs, std::int16_t* pState,
                                                                    std::int8_t postShift) {
    *S = {static_cast<std::int8_t>(numStages), pState, pCoeffs, postShift};
    std::fill(pState, pState + 4 * numStages, 0);
}
[[gnu::visibility("default")]] void arm_biquad_cascade_df1_q15(const arm_biquad_casd_df1_inst_q15* S, const std::int16_t* pSrc,
                                                               std::int16_t* pDst, std::uint32_t blockSize) {
    SimulateDf1Q15(S->pCoeffs, S->numStages, S->postShift, S->pState, pSrc, pDst, blockSize);
}
}

namespace {

namespace fs = std::filesystem;

const char* const kArmMath = R"(#ifndef QUELBA_TEST_ARM_MATH_H
#define QUELBA_TEST_ARM_MATH_H
/* The test's stand-in for CMSIS-DSP: its documented types and functions, defined by the test program. */
#include <stdint.h>

typedef float float32_t;
typedef int16_t q15_t;
typedef int32_t q31_t;

typedef struct { uint8_t numStages; float32_t *pState; const float32_t *pCoeffs; } arm_biquad_cascade_df2T_instance_f32;
typedef struct { uint32_t numStages; float32_t *pState; const float32_t *pCoeffs; } arm_biquad_casd_df1_inst_f32;
typedef struct { uint32_t numStages; q31_t *pState; const q31_t *pCoeffs; uint8_t postShift; } arm_biquad_casd_df1_inst_q31;
typedef struct { int8_t numStages; q15_t *pState; const q15_t *pCoeffs; int8_t postShift; } arm_biquad_casd_df1_inst_q15;

void arm_biquad_cascade_df2T_init_f32(arm_biquad_cascade_df2T_instance_f32 *S, uint8_t numStages, const float32_t *pCoeffs, float32_t *pState);
void arm_biquad_cascade_df2T_f32(const arm_biquad_cascade_df2T_instance_f32 *S, const float32_t *pSrc, float32_t *pDst, uint32_t blockSize);
void arm_biquad_cascade_df1_init_f32(arm_biquad_casd_df1_inst_f32 *S, uint8_t numStages, const float32_t *pCoeffs, float32_t *pState);
void arm_biquad_cascade_df1_f32(const arm_biquad_casd_df1_inst_f32 *S, const float32_t *pSrc, float32_t *pDst, uint32_t blockSize);
void arm_biquad_cascade_df1_init_q31(arm_biquad_casd_df1_inst_q31 *S, uint8_t numStages, const q31_t *pCoeffs, q31_t *pState, int8_t postShift);
void arm_biquad_cascade_df1_q31(const arm_biquad_casd_df1_inst_q31 *S, const q31_t *pSrc, q31_t *pDst, uint32_t blockSize);
void arm_biquad_cascade_df1_init_q15(arm_biquad_casd_df1_inst_q15 *S, uint8_t numStages, const q15_t *pCoeffs, q15_t *pState, int8_t postShift);
void arm_biquad_cascade_df1_q15(const arm_biquad_casd_df1_inst_q15 *S, const q15_t *pSrc, q15_t *pDst, uint32_t blockSize);
#endif
)";

// run(in, out, n): the input as doubles (integers for fixed point), through the filter, back.
const char* const kCmsisDriver = R"(#include "filter.c"
void quelba_test_run(const double *in, double *out, unsigned n);
void quelba_test_run(const double *in, double *out, unsigned n)
{
    static SAMPLE x[65536], y[65536];
    unsigned i;
    for (i = 0; i < n; ++i)
        x[i] = (SAMPLE)in[i];
    quelba_init();
    /* In two blocks: the state carries over, as on the target. */
    quelba_process(x, y, n / 2);
    quelba_process(x + n / 2, y + n / 2, n - n / 2);
    for (i = 0; i < n; ++i)
        out[i] = (double)y[i];
}
)";

const char* const kHeaderDriver = R"(#include "filter.h"
#ifdef __cplusplus
extern "C"
#endif
void quelba_test_run(const double *in, double *out, unsigned n);
void quelba_test_run(const double *in, double *out, unsigned n)
{
    quelba_filter f;
    unsigned i;
    quelba_filter_init(&f);
    for (i = 0; i < n; ++i)
        out[i] = (double)quelba_filter_step(&f, (SAMPLE)in[i]);
}
)";

using RunFn = void (*)(const double*, double*, unsigned);

class CompiledExport : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelba-compiled-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::ofstream(dir / "arm_math.h") << kArmMath;
    }
    void TearDown() override {
        for (void* h : handles)
            dlclose(h);
        fs::remove_all(dir);
    }

    // Compiles `driver` (a file in the work folder) into a shared object with `compiler` and the
    // strict warnings, and returns its run function (null after a reported failure).
    // With `fused`, the build GCC makes by default on a target with a fused multiply-add (here
    // x86-64's FMA3): contraction on.
    RunFn Build(const std::string& compiler, const std::string& flags, const std::string& driver, bool fused = false) {
        const std::string lib = (dir / ("lib" + std::to_string(handles.size()) + ".so")).string();
        // (GCC forms fused multiply-adds only when it optimizes at -O2 or -Os.)
        const std::string contract = fused ? " -O2 -mfma -ffp-contract=fast " : " -O1 -ffp-contract=off ";
        const std::string compile = "cd '" + dir.string() + "' && " + compiler + " " + flags +
                                    " -shared -fPIC" + contract + "-Wall -Wextra -Werror -pedantic "
                                    "-Wdouble-promotion -I. " + driver + " -o '" + lib + "' 2> compile.log";
        if (std::system(compile.c_str()) != 0) {
            std::ifstream log(dir / "compile.log");
            std::stringstream s;
            s << log.rdbuf();
            ADD_FAILURE() << compile << "\n" << s.str();
            return nullptr;
        }
        void* h = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) {
            ADD_FAILURE() << dlerror();
            return nullptr;
        }
        handles.push_back(h);
        return reinterpret_cast<RunFn>(dlsym(h, "quelba_test_run"));
    }

    fs::path dir;
    std::vector<void*> handles;
};

std::vector<ExportSource> Sources() {
    return {Designed(kBandPass, kChebyshev, 4, 8000, 500, 1500, 1.0), Designed(kLowPass, kButterworth, 12, 8000, 900, 0, 0),
            Designed(kBandPass, kChebyshev, 20, 8000, 1000, 1100, 1.0)};
}

// The report's stimuli one after the other (without the zero tail), in units of full scale.
std::vector<double> Signal(const TargetReport& r, double fs) {
    std::vector<double> x;
    for (const Stimulus& s : r.stimuli) {
        const std::vector<double> v = StimulusSamples(s, fs);
        x.insert(x.end(), v.begin(), v.begin() + std::min<std::size_t>(v.size(), 4096));
    }
    return x;
}

TEST_F(CompiledExport, CmsisSourcesRunTheSimulatorOnTheCoefficientsTheirReportMeasured) {
    for (const ExportSource& src : Sources())
        for (ExportFormat f : {ExportFormat::CmsisF32, ExportFormat::CmsisF32Df1, ExportFormat::CmsisQ31, ExportFormat::CmsisQ15}) {
            SCOPED_TRACE(testing::Message() << ExportFormatName(f) << ", order " << src.design->order);
            std::optional<TargetReport> report;
            std::ofstream(dir / "filter.c") << ExportText(f, src, &report);
            const Measurement& m = report->taken;
            const bool fixed = m.fixed.has_value();
            const int bits = f == ExportFormat::CmsisQ31 ? 31 : 15;
            const char* sample = !fixed ? "float32_t" : bits == 31 ? "q31_t" : "q15_t";
            const std::string driver = "driver" + std::to_string(handles.size()) + ".c";
            std::ofstream(dir / driver) << "#include \"arm_math.h\"\ntypedef " << sample << " SAMPLE;\n" << kCmsisDriver;
            const RunFn run = Build("cc", "-std=c99", driver);
            ASSERT_NE(run, nullptr);

            std::vector<double> in = Signal(*report, src.cascade.fs);
            for (double& v : in)
                v = fixed ? std::clamp(std::round(std::ldexp(v, bits)), -std::ldexp(1.0, bits), std::ldexp(1.0, bits) - 1)
                          : static_cast<float>(v);
            std::vector<double> got(in.size());
            run(in.data(), got.data(), static_cast<unsigned>(in.size()));

            // The simulator on the coefficients the report measured, in the library's layout.
            const int stages = static_cast<int>(m.rounded.size());
            std::vector<double> want(in.size());
            if (f == ExportFormat::CmsisQ15) {
                std::vector<std::int16_t> c, st(4 * stages, 0), x(in.begin(), in.end()), y(in.size());
                for (const auto& row : m.fixed->coeffs)
                    c.insert(c.end(), {std::int16_t(row[0]), 0, std::int16_t(row[1]), std::int16_t(row[2]),
                                       std::int16_t(row[3]), std::int16_t(row[4])});
                SimulateDf1Q15(c.data(), stages, m.fixed->postShift, st.data(), x.data(), y.data(), x.size());
                want.assign(y.begin(), y.end());
            } else if (f == ExportFormat::CmsisQ31) {
                std::vector<std::int32_t> c, st(4 * stages, 0), x(in.begin(), in.end()), y(in.size());
                for (const auto& row : m.fixed->coeffs)
                    c.insert(c.end(), row.begin(), row.end());
                SimulateDf1Q31(c.data(), stages, m.fixed->postShift, st.data(), x.data(), y.data(), x.size());
                want.assign(y.begin(), y.end());
            } else {
                std::vector<float> c, st(4 * stages, 0.0f), x(in.begin(), in.end()), y(in.size());
                for (const Biquad& q : m.rounded)
                    c.insert(c.end(), {float(q.b[0]), float(q.b[1]), float(q.b[2]), float(-q.a[1]), float(-q.a[2])});
                if (f == ExportFormat::CmsisF32)
                    SimulateDf2TF32(c.data(), stages, st.data(), x.data(), y.data(), x.size());
                else
                    SimulateDf1F32(c.data(), stages, st.data(), x.data(), y.data(), x.size());
                want.assign(y.begin(), y.end());
            }
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], want[i]) << "sample " << i;
            // Not vacuous: the output carries the signal.
            EXPECT_GT(*std::max_element(want.begin(), want.end()), fixed ? 100.0 : 0.01);
        }
}

// The headers in C99 and C++17: c-float's own float arithmetic is the simulator's model of it, bit
// for bit, on the coefficients its report took; c's double arithmetic likewise on the biquads, and
// within rounding of the section cascade the design listed.
TEST_F(CompiledExport, HeadersRunTheirArithmeticBitForBit) {
    for (const ExportSource& src : Sources())
        for (bool single : {false, true}) {
            std::optional<TargetReport> report;
            std::ofstream(dir / "filter.h") << ExportText(single ? ExportFormat::CFloat : ExportFormat::C, src, &report);
            const std::vector<Biquad> qs = single ? report->taken.rounded : CascadeBiquads(src.cascade);
            MeasureOptions o;
            o.compareChoices = false;
            const std::vector<double> in = [&] {
                std::vector<double> v = Signal(MeasureTarget(src.cascade, TargetFormat::CFloat, o), src.cascade.fs);
                for (double& x : v)
                    x = static_cast<float>(x);
                return v;
            }();
            std::vector<double> want(in.size());
            const int stages = static_cast<int>(qs.size());
            if (single) {
                std::vector<float> sos, st(2 * stages, 0.0f), x(in.begin(), in.end()), y(in.size());
                for (const Biquad& q : qs)
                    sos.insert(sos.end(), {float(q.b[0]), float(q.b[1]), float(q.b[2]), 1.0f, float(q.a[1]), float(q.a[2])});
                SimulateCHeaderFloat(reinterpret_cast<const float(*)[6]>(sos.data()), stages, st.data(), x.data(), y.data(),
                                     x.size());
                want.assign(y.begin(), y.end());
            } else {
                std::vector<double> sos, st(2 * stages, 0.0);
                for (const Biquad& q : qs)
                    sos.insert(sos.end(), {q.b[0], q.b[1], q.b[2], 1.0, q.a[1], q.a[2]});
                SimulateCHeaderDouble(reinterpret_cast<const double(*)[6]>(sos.data()), stages, st.data(), in.data(),
                                      want.data(), in.size());
                const std::vector<double> sections = RunCascade(src.cascade, in);
                double peak = 0.0;
                for (double v : sections)
                    peak = std::max(peak, std::abs(v));
                for (std::size_t i = 0; i < in.size(); ++i)
                    ASSERT_NEAR(want[i], sections[i], 1e-9 * peak) << "sample " << i;
            }
            for (const auto& [compiler, flags] : {std::pair{"cc", "-std=c99"}, std::pair{"c++", "-std=c++17 -x c++"}}) {
                SCOPED_TRACE(testing::Message() << compiler << (single ? " c-float" : " c") << ", order " << src.design->order);
                const std::string driver = "header" + std::to_string(handles.size()) + ".c";
                std::ofstream(dir / driver) << "typedef " << (single ? "float" : "double") << " SAMPLE;\n" << kHeaderDriver;
                const RunFn run = Build(compiler, flags, driver);
                ASSERT_NE(run, nullptr);
                std::vector<double> got(in.size());
                run(in.data(), got.data(), static_cast<unsigned>(in.size()));
                for (std::size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], want[i]) << "sample " << i;
            }
        }
}

// c-float built as GCC builds it by default for a target with fused multiply-adds: its output is,
// bit for bit, the simulator's fused arithmetic, which the report measures beside the rounded one.
// Where the processor has no FMA3 the build cannot run here: skipped.
TEST_F(CompiledExport, FloatHeaderFusedByGccIsTheSimulatorsFusedArithmetic) {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "no fused multiply-add on this processor";
    int differ = 0;
    for (const ExportSource& src : Sources()) {
        std::optional<TargetReport> report;
        std::ofstream(dir / "filter.h") << ExportText(ExportFormat::CFloat, src, &report);
        const std::vector<Biquad>& qs = report->taken.rounded;
        std::vector<double> in = Signal(*report, src.cascade.fs);
        for (double& x : in)
            x = static_cast<float>(x);
        const int stages = static_cast<int>(qs.size());
        std::vector<float> sos;
        for (const Biquad& q : qs)
            sos.insert(sos.end(), {float(q.b[0]), float(q.b[1]), float(q.b[2]), 1.0f, float(q.a[1]), float(q.a[2])});
        std::vector<float> x(in.begin(), in.end()), fused(in.size()), rounded(in.size());
        std::vector<float> st(2 * stages, 0.0f);
        SimulateCHeaderFloat(reinterpret_cast<const float(*)[6]>(sos.data()), stages, st.data(), x.data(), fused.data(),
                             x.size(), nullptr, true);
        std::fill(st.begin(), st.end(), 0.0f);
        SimulateCHeaderFloat(reinterpret_cast<const float(*)[6]>(sos.data()), stages, st.data(), x.data(), rounded.data(),
                             x.size(), nullptr, false);
        const std::string driver = "fused" + std::to_string(handles.size()) + ".c";
        std::ofstream(dir / driver) << "typedef float SAMPLE;\n" << kHeaderDriver;
        const RunFn run = Build("cc", "-std=gnu99", driver, true);
        ASSERT_NE(run, nullptr);
        std::vector<double> got(in.size());
        run(in.data(), got.data(), static_cast<unsigned>(in.size()));
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i], fused[i]) << "sample " << i << ", order " << src.design->order;
            differ += fused[i] != rounded[i];
        }
    }
    EXPECT_GT(differ, 0); // the two builds differ: the comparison is not vacuous
}

// Every C print compiles as its own translation unit, and included by a file that calls none of
// its functions, with every warning of -Wall -Wextra -Wcast-qual -pedantic an error: with GCC and,
// where installed, clang 14 (which, unlike GCC, warns of an unused static inline function in the
// file compiled); the headers also as C++17.
TEST_F(CompiledExport, PrintsCompileAloneAndWithTheirFunctionsUnused) {
    std::vector<std::string> compilers = {"cc"};
    if (std::system("command -v clang-14 >/dev/null 2>&1") == 0)
        compilers.push_back("clang-14");
    const ExportSource src = Designed(kBandPass, kChebyshev, 4, 8000, 500, 1500, 1.0);
    int compiled = 0;
    for (const FormatInfo& f : ExportFormats()) {
        if (f.kind == FormatKind::Text)
            continue;
        const std::string file = "print." + std::string(f.suffix);
        const bool header = file.ends_with(".h");
        SCOPED_TRACE(std::string(f.id) + " as " + file);
        std::ofstream(dir / file) << ExportText(f.format, src);
        std::ofstream(dir / "unused.c") << "#include \"arm_math.h\"\n#include \"" << file << "\"\n";
        std::vector<std::string> runs;
        for (const std::string& cc : compilers) {
            const std::string flags = " -Wall -Wextra -Wcast-qual -Werror -pedantic -I. -c -o /dev/null ";
            runs.push_back(cc + " -std=c99" + flags + (header ? "-x c " : "") + file);
            runs.push_back(cc + " -std=c11" + flags + "unused.c");
            if (header)
                runs.push_back(cc + " -std=c++17" + flags + "-x c++ " + file);
        }
        for (const std::string& run : runs) {
            const std::string cmd = "cd '" + dir.string() + "' && " + run + " 2> compile.log";
            if (std::system(cmd.c_str()) != 0) {
                std::ifstream log(dir / "compile.log");
                std::stringstream text;
                text << log.rdbuf();
                ADD_FAILURE() << run << "\n" << text.str();
            }
            ++compiled;
        }
    }
    EXPECT_GE(compiled, 12);
}

// Two filters exported under two names share one translation unit (C99, -Wdouble-promotion
// -Werror), and c-float's rate constant is used in float arithmetic without a promotion.
TEST_F(CompiledExport, TwoNamedFiltersShareATranslationUnit) {
    ExportSource lp = Designed(kLowPass, kButterworth, 4, 8000, 500, 0, 0);
    ExportSource bp = Designed(kBandPass, kChebyshev, 4, 8000, 500, 1500, 1.0);
    lp.name = "lp";
    bp.name = "bp";
    ExportSource hp = Designed(kHighPass, kButterworth, 2, 8000, 2000, 0, 0);
    hp.name = "hp";
    std::ofstream(dir / "lp.h") << ExportText(ExportFormat::CFloat, lp);
    std::ofstream(dir / "hp.h") << ExportText(ExportFormat::C, hp);
    std::ofstream(dir / "bp_q15.c") << ExportText(ExportFormat::CmsisQ15, bp);
    std::ofstream(dir / "both.c") << R"(#include "arm_math.h"
#include "lp.h"
#include "hp.h"
#include "bp_q15.c"
void quelba_test_run(const double *in, double *out, unsigned n);
void quelba_test_run(const double *in, double *out, unsigned n)
{
    lp_filter a;
    hp_filter b;
    q15_t x[64], z[64];
    const float period = 1.0f / LP_FS;
    unsigned i;
    lp_filter_init(&a);
    hp_filter_init(&b);
    bp_init();
    for (i = 0; i < n && i < 64; ++i)
        x[i] = (q15_t)in[i];
    bp_process(x, z, n);
    for (i = 0; i < n; ++i)
        out[i] = hp_filter_step(&b, (double)lp_filter_step(&a, (float)in[i] * period)) + z[i] / HP_FS;
}
)";
    const RunFn run = Build("cc", "-std=c99", "both.c");
    ASSERT_NE(run, nullptr);
    std::vector<double> in(64, 0.0), out(64);
    in[0] = 1000.0;
    run(in.data(), out.data(), 64);
    EXPECT_NE(out[5], 0.0);
}

} // namespace
