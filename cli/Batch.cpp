#include "cli/Batch.h"

#include "cli/Refusal.h"

#include "analysis/PolesZeros.h"
#include "analysis/Stability.h"
#include "chain/Commands.h"
#include "engine/Cascade.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/OrderSearch.h"
#include "engine/Request.h"
#include "engine/RequestSchema.h"
#include "platform/Error.h"
#include "exports/Biquads.h"
#include "exports/Export.h"
#include "exports/JsonText.h"
#include "exports/TargetReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// The keys beyond the request's own (engine/RequestSchema.h): what to answer with.
constexpr std::array<std::string_view, 3> kAnswerKeys{"scale", "exports", "name"};

bool IsKey(std::string_view key) {
    for (const RequestFieldInfo& f : kRequestFields)
        if (f.key == key)
            return true;
    for (std::string_view k : kAnswerKeys)
        if (k == key)
            return true;
    return false;
}

// A request line that cannot be designed, with every reason found.
struct LineErrors {
    std::vector<std::string> messages;
};

// One request as read from its line, defaults filled in from the request's schema, as the command's
// options have them.
struct BatchRequest {
    int type = FilterKindNamed(DefaultText(RequestField::Type));
    int approx = FamilyNamed(DefaultText(RequestField::Approx));
    std::optional<int> order;
    double fs = DefaultValue(RequestField::Fs), f1 = DefaultValue(RequestField::F1), f2 = DefaultValue(RequestField::F2);
    std::optional<double> ripple; // percent, from "ripple" or "ripple_db"
    bool rippleTwice = false;
    ResponseScale scale = ResponseScale::Linear;
    std::vector<ExportFormat> exports;
    std::optional<double> stopF1, stopF2, atten;
    std::string name = "quelba";
};

template <std::size_t N> int WordIndex(std::string_view word, const std::array<std::string_view, N>& words) {
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == word)
            return static_cast<int>(i);
    return -1;
}

// One error of a line's answer: the identifier scripts key on, and the text. The design's own
// messages carry the catalogue's identifiers (platform/Messages.h); the batch reader's own start
// with "batch_".
struct LineError {
    std::string code;
    std::string text;
};

MessageLanguage answerLanguage = MessageLanguage::Russian;

// A message of the reader's own in the answers' language, its values put in for %1, %2, ...
std::string Say(const char* russian, const char* english, const std::vector<std::string>& values = {}) {
    return FillArguments(answerLanguage == MessageLanguage::English ? english : russian, values);
}

// The errors of the reader's own checks.
struct ReaderErrors {
    std::vector<LineError>& list;
    void Add(const char* code, std::string text) { list.push_back({code, std::move(text)}); }
};

std::vector<LineError> FromMessages(const std::vector<Message>& messages) {
    std::vector<LineError> out;
    for (const Message& m : messages)
        out.push_back({std::string(m.Id()), TextIn(m, answerLanguage)});
    return out;
}

// Why a line is not JSON. A number beyond a double's range is JSON all the same; it is named, so
// that the line can be mended.
LineError NotJson(const std::string& line) {
    try {
        const Json parsed = Json::parse(line);
        (void)parsed;
    } catch (const Json::out_of_range& e) {
        std::string what = e.what();
        const std::size_t open = what.find('\''), close = what.rfind('\'');
        const std::string number = open != std::string::npos && close > open ? what.substr(open + 1, close - open - 1) : "";
        return {"batch_number_range", Say("число %1 выходит за пределы double (около 1.8e308)",
                                          "the number %1 is beyond the range of a double (about 1.8e308)", {number})};
    } catch (const Json::exception&) {
    }
    return {"batch_not_json", Say("строка не является значением JSON", "not a JSON value")};
}

// Reads the keys of one request object; a fault of any key is collected and the others still read.
BatchRequest ReadBatchRequest(const Json& object, ReaderErrors errors) {
    BatchRequest r;
    auto word = [&](const std::string& key, const Json& v, const auto& words, int& target) {
        const int i = v.is_string() ? WordIndex(v.get_ref<const std::string&>(), words) : -1;
        if (i < 0) {
            std::string expected;
            for (std::string_view w : words)
                expected += (expected.empty() ? "\"" : ", \"") + std::string(w) + "\"";
            errors.Add("batch_bad_word", Say("«%1» должно быть одним из: %2", "\"%1\" must be one of %2", {key, expected}));
        } else {
            target = i;
        }
    };
    auto number = [&](const std::string& key, const Json& v) -> std::optional<double> {
        if (!v.is_number()) {
            errors.Add("batch_not_a_number", Say("«%1» должно быть числом", "\"%1\" must be a number", {key}));
            return std::nullopt;
        }
        return v.get<double>();
    };
    for (const auto& [key, value] : object.items()) {
        const std::optional<RequestField> field = RequestFieldOfKey(key);
        if (!IsKey(key)) {
            errors.Add("batch_unknown_key", Say("неизвестный ключ «%1»", "unknown key \"%1\"", {key}));
        } else if (field == RequestField::Type) {
            word(key, value, kFilterKindWords, r.type);
        } else if (field == RequestField::Approx) {
            word(key, value, kApproximationWords, r.approx);
        } else if (key == "scale") {
            int scale = 0;
            word(key, value, std::array<std::string_view, 2>{"lin", "db"}, scale);
            r.scale = scale == 1 ? ResponseScale::Decibel : ResponseScale::Linear;
        } else if (field == RequestField::Order) {
            const std::optional<double> v = number(key, value);
            if (v && (*v != std::floor(*v) || std::abs(*v) > std::numeric_limits<int>::max()))
                errors.Add("batch_not_an_integer", Say("«order» должно быть целым числом", "\"order\" must be an integer"));
            else if (v)
                r.order = static_cast<int>(*v);
        } else if (key == "exports") {
            bool ok = value.is_array();
            if (ok)
                for (const Json& name : value) {
                    const std::optional<ExportFormat> f =
                        name.is_string() ? ExportFormatNamed(name.get_ref<const std::string&>()) : std::nullopt;
                    if (f)
                        r.exports.push_back(*f);
                    ok = ok && f;
                }
            if (!ok)
                errors.Add("batch_bad_exports", Say("«exports» должно быть массивом названий форм (%1)",
                                                    "\"exports\" must be an array of format names (%1)",
                                                    {ExportFormatIds(", ")}));
        } else if (key == "name") {
            if (value.is_string() && IsFilterName(value.get_ref<const std::string&>()))
                r.name = value.get<std::string>();
            else
                errors.Add("batch_bad_name",
                           Say("«name» должно быть идентификатором C в нижнем регистре (буквы a-z, цифры и «_», не с "
                               "цифры и не с «_», не ключевое слово)",
                               "\"name\" must be a C identifier in lower case (letters a-z, digits and '_', not "
                               "starting with a digit or '_', no keyword)"));
        } else {
            const std::optional<double> v = number(key, value);
            if (!v)
                continue;
            switch (*field) {
            case RequestField::Fs: r.fs = *v; break;
            case RequestField::F1: r.f1 = *v; break;
            case RequestField::F2: r.f2 = *v; break;
            case RequestField::Ripple:
            case RequestField::RippleDb:
                r.rippleTwice = r.rippleTwice || r.ripple.has_value();
                r.ripple = field == RequestField::Ripple ? *v : RipplePercentFromDb(*v);
                break;
            case RequestField::StopF1: r.stopF1 = *v; break;
            case RequestField::StopF2: r.stopF2 = *v; break;
            default: r.atten = *v; break;
            }
        }
    }
    // "atten" alone is the stop band's attenuation of the families that take one.
    const bool mask = r.stopF1 || r.stopF2 || (r.atten && !UsesAttenuation(r.approx));
    const bool band = IsBandType(r.type);
    if (mask && r.order)
        errors.Add("batch_order_and_mask",
                   Say("«order» и ключи маски («stop_f1», «stop_f2», «atten») исключают друг друга",
                       "\"order\" and the mask keys (\"stop_f1\", \"stop_f2\", \"atten\") exclude each other"));
    if (mask && !band && r.stopF2)
        errors.Add("batch_stop_f2_not_band", Say("«stop_f2» — только для полосовых и режекторных фильтров",
                                                 "\"stop_f2\" is for band-pass and band-stop filters only"));
    if (mask && (!r.stopF1 || !r.atten || (band && !r.stopF2)))
        errors.Add("batch_mask_incomplete", band ? Say("для подбора порядка по маске нужны «stop_f1», «stop_f2» и «atten»",
                                                       "the order from a mask needs \"stop_f1\", \"stop_f2\" and \"atten\"")
                                                 : Say("для подбора порядка по маске нужны «stop_f1» и «atten»",
                                                       "the order from a mask needs \"stop_f1\" and \"atten\""));
    if (r.rippleTwice)
        errors.Add("batch_ripple_twice", Say("«ripple» и «ripple_db» исключают друг друга",
                                             "\"ripple\" and \"ripple_db\" exclude each other"));
    if (r.approx == kChebyshev && !r.ripple)
        errors.Add("batch_ripple_missing", Say("для запроса chebyshev нужен «ripple»", "a Chebyshev request needs \"ripple\""));
    else if (!r.ripple && (r.approx == kElliptic || (mask && !IsWindowFamily(r.approx)))) {
        const std::vector<std::string> family{std::string(r.approx == kElliptic ? "an " : "a ") +
                                                  std::string(kApproximationWords[r.approx]),
                                              std::string(kApproximationWords[r.approx])};
        errors.Add("batch_ripple_missing",
                   mask ? Say("для запроса %2 по маске нужен «ripple» или «ripple_db»",
                              "%1 request from a mask needs \"ripple\" or \"ripple_db\"", family)
                        : Say("для запроса %2 нужен «ripple» или «ripple_db»", "%1 request needs \"ripple\" or \"ripple_db\"",
                              family));
    }
    return r;
}

// Designs the request and writes its answer into `answer`; throws QuelbaError for a design that
// fails, returns the refused checks' messages for one that is refused.
std::vector<LineError> Design(const BatchRequest& r, const Json& request, Json& answer) {
    DesignRequest design{r.type,
                         r.approx,
                         r.order.value_or(static_cast<int>(DefaultValue(RequestField::Order))),
                         r.fs,
                         r.f1,
                         IsBandType(r.type) ? r.f2 : r.f1,
                         UsesRipple(r.approx) ? *r.ripple : 0.0,
                         UsesAttenuation(r.approx) ? r.atten.value_or(0.0) : 0.0};
    if (r.stopF1) {
        MaskRequest mask{r.type, r.approx, r.ripple.value_or(0.0), r.fs, r.f1, r.f2, *r.stopF1, r.stopF2.value_or(0.0),
                         *r.atten};
        design = DesignFromMask(mask, '.');
    }
    CommandResult result;
    RunDesignStep(design, r.scale, result);
    if (!result.refused.empty())
        return FromMessages(result.refused);

    const Cascade& cascade = result.cascade;
    const std::vector<SectionRoots> roots = CascadePolesZeros(cascade);
    const std::vector<Biquad> biquads = CascadeBiquads(cascade, roots);

    answer["request"] = request;
    answer["sections"] = SectionsJson(cascade);
    answer["biquads"] = BiquadsJson(biquads);
    answer["poles"] = RootsJson(roots, true);
    answer["zeros"] = RootsJson(roots, false);
    answer["max_pole_radius"] = MaxPoleRadius(roots);
    // The step decided stability exactly on the coefficients; the radius is only a figure.
    answer["stable"] = result.stability.stable;
    answer["marginal"] = result.stability.marginal;
    answer["order"] = design.order;
    if (r.stopF1) // the edges the mask's design took
        answer["edges"] = IsBandType(r.type) ? Json::array({design.f1, design.f2}) : Json::array({design.f1});
    Json response = Json::array();
    response.get_ref<Json::array_t&>().reserve(result.points.size());
    for (const ResponsePoint& p : result.points)
        response.push_back(Json::array({p.f, p.m}));
    answer["response"] = std::move(response);
    if (!r.exports.empty()) {
        ExportSource source{cascade, result.request, r.scale};
        source.name = r.name;
        Json texts = Json::object(), reports = Json::object();
        for (ExportFormat f : r.exports) {
            std::optional<TargetReport> report;
            texts[std::string(ExportFormatName(f))] = ExportText(f, source, &report);
            if (report)
                reports[std::string(ExportFormatName(f))] = ReportJson(*report);
        }
        answer["exports"] = std::move(texts);
        if (!reports.empty())
            answer["reports"] = std::move(reports);
    }
    return {};
}

bool IsBlankLine(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    return true;
}

// The answer to one non-blank line.
Json Answer(long long lineNumber, const std::string& line) {
    Json answer = ObjectWithRoom(14);
    answer["line"] = lineNumber;
    std::vector<LineError> errors;
    const Json request = Json::parse(line, nullptr, false);
    if (request.is_discarded()) {
        errors.push_back(NotJson(line));
    } else if (!request.is_object()) {
        errors.push_back({"batch_not_object", Say("запрос должен быть объектом JSON", "a request must be a JSON object")});
    } else {
        const BatchRequest r = ReadBatchRequest(request, ReaderErrors{errors});
        if (errors.empty()) {
            try {
                errors = Design(r, request, answer);
            } catch (const QuelbaError& e) {
                errors = FromMessages({e.message()});
            }
        }
    }
    if (!errors.empty()) {
        Json failed;
        failed["line"] = lineNumber;
        Json texts = Json::array(), codes = Json::array();
        for (const LineError& e : errors) {
            texts.push_back(e.text);
            codes.push_back(e.code);
        }
        failed["errors"] = std::move(texts);
        failed["error_codes"] = std::move(codes);
        return failed;
    }
    return answer;
}

} // namespace

namespace {

// The lines already in the input's buffer are answered together on every core; a line that has to
// be waited for is answered alone first, so a script that writes one request and waits for its
// answer gets it at once. Each answer depends on its line alone, and the answers are written in
// the order of the lines.
constexpr std::size_t kBlockLines = 64;

struct PendingLine {
    long long number;
    std::string text;
    std::string answer;
    bool failed = false;
    std::exception_ptr error; // what answering threw, thrown again where the line's answer is due
};

void AnswerLine(PendingLine& p) {
    try {
        const Json answer = Answer(p.number, p.text);
        p.failed = answer.contains("errors");
        // A message quoting a malformed byte of the input must still make a valid line.
        p.answer = answer.dump(-1, ' ', false, Json::error_handler_t::replace);
        p.answer += '\n';
    } catch (...) {
        // Never out of a worker thread (that would end the program): the lines before it are
        // written first, then the command ends with this error as it did answering one at a time.
        p.error = std::current_exception();
    }
}

void AnswerBlock(std::vector<PendingLine>& block) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min<std::size_t>(cores, block.size());
    if (workers <= 1) {
        for (PendingLine& p : block)
            AnswerLine(p);
        return;
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < block.size(); i = next++)
            AnswerLine(block[i]);
    };
    std::vector<std::jthread> helpers;
    for (std::size_t w = 1; w < workers; ++w)
        helpers.emplace_back(work);
    work();
}

} // namespace

int RunBatch(std::istream& in, std::ostream& out, MessageLanguage language) {
    answerLanguage = language;
    bool anyFailed = false;
    std::vector<PendingLine> block;
    long long number = 0;
    std::string line;
    bool more = true;
    while (more && out) {
        block.clear();
        // One line, waiting for it if need be; then only what the buffer holds already.
        while (block.size() < kBlockLines) {
            if (!block.empty() && in.rdbuf()->in_avail() <= 0)
                break;
            if (!std::getline(in, line)) {
                more = false;
                break;
            }
            ++number;
            if (!IsBlankLine(line))
                block.push_back({number, line, {}, false, nullptr});
        }
        AnswerBlock(block);
        for (const PendingLine& p : block) {
            if (p.error) {
                out.flush();
                std::rethrow_exception(p.error);
            }
            anyFailed = anyFailed || p.failed;
            errno = 0;
            out.write(p.answer.data(), static_cast<std::streamsize>(p.answer.size()));
            if (!out)
                break;
        }
        // Answers of a block are seen before the next line is waited for.
        if (out && more && in.rdbuf()->in_avail() <= 0)
            out.flush();
    }
    if (out)
        out.flush();
    if (!out)
        throw Refused{{CommandRefusal(CommandMsg::CannotWriteOutput, {std::strerror(errno != 0 ? errno : EIO)},
                                      answerLanguage)}};
    return anyFailed ? 1 : 0;
}
