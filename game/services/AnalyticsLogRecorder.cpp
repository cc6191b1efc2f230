// AnalyticsLogRecorder: JSON lines written through nlohmann's writer, so any text comes out valid.
#include "game/services/AnalyticsLogRecorder.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

AnalyticsLogRecorder::AnalyticsLogRecorder(std::filesystem::path file) {
    std::error_code error;
    // The error code keeps a failure here from throwing. If the folder is really missing, opening
    // the file fails next and that is what gets logged.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    out_.open(file, std::ios::app);
    if (!out_) engine::Log::Error("[Analytics] Cannot open the analytics log " + file.string());
}

void AnalyticsLogRecorder::LogEvent(const AnalyticsEvent& event) {
    // The ordered variant keeps the keys in this order. "value" starts as null so that it appears
    // in each line; the dimensions are not written.
    nlohmann::ordered_json line{{"type", "event"},
                                {"category", event.category},
                                {"action", event.action},
                                {"label", event.label},
                                {"value", nullptr}};
    if (event.value) line["value"] = *event.value;
    // An indent of -1 keeps the record on one line, with line breaks inside texts escaped. Invalid
    // UTF-8 is replaced; the default handler would throw.
    WriteLine(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnalyticsLogRecorder::LogScreen(const std::string& name) {
    const nlohmann::ordered_json line{{"type", "screen"}, {"name", name}};
    WriteLine(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnalyticsLogRecorder::WriteLine(const std::string& line) {
    if (!out_) return;
    out_ << line << '\n';
    out_.flush();
}
