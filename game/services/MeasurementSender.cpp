// MeasurementSender: the queue file, the batches and the pauses between tries.
#include "game/services/MeasurementSender.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/PercentEncoding.h"
#include "engine/platform/Guid.h"
#include "engine/platform/HttpAddress.h"
#include "engine/platform/HttpClient.h"
#include "game/services/MeasurementNames.h"

namespace {

// Queues analytics events, keeps them in a file and posts them to the collector in batches, one
// request at a time. LogEvent and LogScreen turn what they get into a name and parameter text and
// put it in the queue; Update posts from the front when nothing forbids it, and Finished either
// shortens the queue or sets a pause. Changes only set a flag, and Flush writes the file when that
// flag is set, so the caller has to keep calling both Update and Flush. DropQueued empties
// everything and starts with a new client id.
constexpr const char* Owner = "[Analytics]";

std::int64_t UnixMicrosNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Writes compact JSON. Invalid UTF-8 is replaced, where the library's default would throw, so a
// badly encoded label cannot stop a post or a write of the queue.
std::string Dump(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

// A missing or refused endpoint does not stop the queue: events are still collected and stored,
// and only Update holds them back. Load runs before the id is made, so an installation keeps the
// client id from its file; a new one is needed only when no usable id was read.
MeasurementSender::MeasurementSender(Config config, std::filesystem::path queueFile, std::function<bool()> mayPost)
    : config_(std::move(config)), mayPost_(std::move(mayPost)) {
    if (config_.endpoint.empty() || config_.measurementId.empty() || config_.apiSecret.empty()) {
        refusal_ = "no collector, measurement id or secret is set";
    } else {
        refusal_ = engine::HttpAddress::Refusal(config_.endpoint);
    }
    if (!queueFile.empty()) file_.emplace(std::move(queueFile), "MeasurementSender");
    Load();
    if (clientId_.empty()) clientId_ = engine::Guid::NewGuid();
}

MeasurementSender::~MeasurementSender() {
    // What is on its way stays queued: it goes again on the next start.
    if (request_) request_->Abort();
    Flush();
}

// The parameters are turned into text here, so the queue and its file hold plain strings. An event
// without a value gets no "value" key at all. Dimension 4 becomes the key "dimension4".
void MeasurementSender::LogEvent(const AnalyticsEvent& event) {
    if (dryRun_) return;
    nlohmann::ordered_json params;
    params["action"] = MeasurementNames::ParameterValue(event.action);
    params["label"] = MeasurementNames::ParameterValue(event.label);
    if (event.value) params["value"] = *event.value;
    for (const auto& [index, text] : event.dimensions) {
        params[MeasurementNames::ParameterName("dimension" + std::to_string(index))] =
            MeasurementNames::ParameterValue(text);
    }
    Enqueue(MeasurementNames::EventName(event.category), Dump(params));
}

void MeasurementSender::LogScreen(const std::string& name) {
    if (dryRun_) return;
    // "screen_view" is the collector's own; the screen goes under a name of ours.
    nlohmann::ordered_json params{{"screen_name", MeasurementNames::ParameterValue(name)}};
    Enqueue("game_screen", Dump(params));
}

void MeasurementSender::Enqueue(std::string name, std::string paramsJson) {
    // Two times are kept: local ticks, against which DropExpired measures the age, and Unix
    // microseconds, which are sent to the collector.
    queue_.push_back({std::move(name), std::move(paramsJson), engine::LocalClock::Now().Ticks(), UnixMicrosNow()});
    if (queue_.size() > MaxQueued) {
        const std::size_t over = queue_.size() - MaxQueued;
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(over));
        engine::Log::Warning(std::string(Owner) + " Offline queue full; dropped the " + std::to_string(over) +
                             " oldest event(s)");
    }
    unwritten_ = true;
}

// Uses the same local clock that stamped the entries in Enqueue. An entry exactly at the age limit
// stays; one tick older goes.
void MeasurementSender::DropExpired() {
    const std::int64_t oldest = engine::LocalClock::Now().Ticks() - MaxAgeHours * engine::DateTime::TicksPerHour;
    const auto before = queue_.size();
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Queued& q) { return q.localTicks < oldest; }),
                 queue_.end());
    if (queue_.size() != before) {
        engine::Log::Info(std::string(Owner) + " Dropped " + std::to_string(before - queue_.size()) +
                          " queued event(s) older than 72 hours");
        unwritten_ = true;
    }
}

std::string MeasurementSender::PostUrl() const {
    return config_.endpoint + "?measurement_id=" + engine::PercentEncode(config_.measurementId) +
           "&api_secret=" + engine::PercentEncode(config_.apiSecret);
}

// A request in progress ends the call at once, so there is never a second post beside it. The
// checks that only wait leave the queue as it is, and the next frame tries again.
void MeasurementSender::Update() {
    if (request_ || queue_.empty()) return;
    if (!refusal_.empty()) {
        if (!warnedUnconfigured_) {
            engine::Log::Warning(std::string(Owner) + " Events kept, not sent: " + refusal_);
            warnedUnconfigured_ = true;
        }
        return;
    }
    // Asked again before each post, so events collected earlier do not go out while the answer is
    // no. An empty function counts as permission.
    if (mayPost_ && !mayPost_()) return;
    if (engine::LocalClock::Now() < nextTry_) return;
    engine::HttpClient* http = engine::HttpClient::Instance();
    if (!http) return;
    DropExpired();
    // Expiry may have removed everything, and front() below needs at least one entry.
    if (queue_.empty()) return;

    const std::size_t count = std::min(queue_.size(), MaxBatch);
    nlohmann::ordered_json body;
    body["client_id"] = clientId_;
    if (!userId_.empty()) body["user_id"] = MeasurementNames::ParameterValue(userId_);
    // The batch carries the time of its oldest event, and each event below also carries its own,
    // so events that waited offline keep the time at which they happened.
    body["timestamp_micros"] = queue_.front().unixMicros;
    body["events"] = nlohmann::json::array();
    for (std::size_t i = 0; i < count; ++i) {
        nlohmann::ordered_json event{{"name", queue_[i].name},
                                     {"params", nlohmann::ordered_json::parse(queue_[i].paramsJson)},
                                     {"timestamp_micros", queue_[i].unixMicros}};
        body["events"].push_back(std::move(event));
    }
    const std::string text = Dump(body);
    request_ = http->Post(PostUrl(), std::vector<std::uint8_t>(text.begin(), text.end()),
                          {{"Content-Type", "application/json"}});
    request_->OnDone([this, count](const engine::HttpRequest& request) { Finished(request, count); });
}

// Repeats the conditions of Update that time alone does not lift and answers infinity for them.
// Otherwise it gives the rest of the pause: 30 seconds before nextTry_ the difference is -30 and
// the result 30, and once the time has passed it is 0.
double MeasurementSender::SecondsUntilDue() const {
    if (request_ || queue_.empty() || !refusal_.empty() || (mayPost_ && !mayPost_()) ||
        !engine::HttpClient::Instance()) {
        return std::numeric_limits<double>::infinity();
    }
    return std::max(0.0, -engine::LocalClock::Now().TotalSecondsSince(nextTry_));
}

void MeasurementSender::Finished(const engine::HttpRequest& request, std::size_t count) {
    request_.reset();
    if (request.Succeeded()) {
        failures_ = 0;
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(std::min(count, queue_.size())));
        unwritten_ = true;
        engine::Log::Info(std::string(Owner) + " Delivered " + std::to_string(count) + " event(s)");
        return;
    }
    ++failures_;
    // The pause doubles with each failure in a row: the first waits FirstRetrySeconds, the second
    // twice that, the third four times, up to LongestRetrySeconds. A success sets the count back
    // to 0.
    const double pause = std::min(LongestRetrySeconds, FirstRetrySeconds * std::pow(2.0, failures_ - 1));
    nextTry_ = engine::LocalClock::Now().AddMilliseconds(static_cast<std::int64_t>(pause * 1000));
    // The status only: the address carries the secret.
    engine::Log::Warning(std::string(Owner) + " Events not delivered (status " + std::to_string(request.StatusCode()) +
                         "); " + std::to_string(queue_.size()) + " kept, next try in " +
                         std::to_string(static_cast<int>(pause)) + " s");
}

void MeasurementSender::Load() {
    if (!file_) return;
    const auto read = file_->Read();
    if (read.kind == engine::AtomicFile::ReadResult::Kind::Missing) return;
    if (read.kind == engine::AtomicFile::ReadResult::Kind::Broken) {
        file_->MoveAside(read.problem);
        return;
    }
    try {
        const auto doc = nlohmann::json::parse(read.text);
        // Entries are gathered apart and taken over only after the whole file has been read, so a
        // bad entry halfway through does not leave half a queue behind.
        std::deque<Queued> loaded;
        for (const auto& entry : doc.at("events")) {
            Queued q{entry.at("name").get<std::string>(), entry.at("params").get<std::string>(),
                     entry.at("at").get<std::int64_t>(), entry.at("micros").get<std::int64_t>()};
            // Refuse the file now rather than at the post.
            if (!nlohmann::json::parse(q.paramsJson).is_object()) throw std::runtime_error("parameters");
            loaded.push_back(std::move(q));
        }
        clientId_ = doc.at("client_id").get<std::string>();
        while (loaded.size() > MaxQueued) loaded.pop_front();
        queue_ = std::move(loaded);
    } catch (const std::exception&) {
        // Never quote the file: it holds the player's events.
        file_->MoveAside("it is not a queue of analytics events");
        queue_.clear();
        return;
    }
    DropExpired();
}

// However many events a frame adds, they cost one write; without a change the file is not touched.
void MeasurementSender::Flush() {
    if (!unwritten_) return;
    unwritten_ = false;
    Store();
}

void MeasurementSender::DropQueued() {
    if (request_) {
        request_->Abort();
        // Update returns early while request_ is set, so it must be cleared for later events to be
        // sent.
        request_.reset();
    }
    const std::size_t dropped = queue_.size();
    queue_.clear();
    unwritten_ = false;
    failures_ = 0;
    nextTry_ = {};
    // The client id lives in the file too: what comes after a withdrawal is not tied to
    // what came before.
    clientId_ = engine::Guid::NewGuid();
    bool removed = false;
    if (file_) {
        std::error_code error;
        // A file that does not exist gives false without an error, so a withdrawal with nothing
        // queued and nothing stored logs nothing.
        removed = std::filesystem::remove(file_->Path(), error);
        if (error) {
            engine::Log::Warning(std::string(Owner) + " Queue file not removed: " + error.message());
            // Then at least nothing of the player's stays in it.
            Store();
        }
        std::filesystem::remove(file_->TemporaryPath(), error);
    }
    if (dropped > 0 || removed) {
        engine::Log::Info(std::string(Owner) + " Statistics withdrawn; dropped " + std::to_string(dropped) +
                          " queued event(s)");
    }
}

// Writes the whole queue each time. The parameters go in as a string, not as nested JSON, which is
// how Load reads them back.
void MeasurementSender::Store() {
    if (!file_) return;
    ++queueWrites_;
    nlohmann::ordered_json doc;
    doc["version"] = 1;
    doc["client_id"] = clientId_;
    doc["events"] = nlohmann::json::array();
    for (const auto& q : queue_) {
        doc["events"].push_back(
            {{"name", q.name}, {"params", q.paramsJson}, {"at", q.localTicks}, {"micros", q.unixMicros}});
    }
    if (auto problem = file_->Write(Dump(doc)))
        engine::Log::Warning(std::string(Owner) + " Queue not stored: " + *problem);
}
