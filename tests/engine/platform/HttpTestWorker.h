// HttpTestWorker: how the HTTP tests start their worker process, and which way a client runs its transfers.
#pragma once

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/HttpClient.h"

namespace engine::testing {

enum class HttpMode { InProcess, Worker };

inline std::string HttpModeName(const ::testing::TestParamInfo<HttpMode>& info) {
    return info.param == HttpMode::Worker ? "Worker" : "InProcess";
}

// The test worker program in one of its modes (see tests/http_worker/HttpTestWorker.cpp).
inline HttpWorkerLaunch TestWorker(const std::string& mode = "serve",
                                   std::chrono::milliseconds idle = std::chrono::milliseconds(5000)) {
    return HttpWorkerLaunch{.executable = TILIORA_HTTP_TEST_WORKER, .arguments = {mode, std::to_string(idle.count())}};
}

inline void UseMode(HttpClient& client, HttpMode mode) {
    if (mode == HttpMode::Worker) client.UseWorker(TestWorker());
}

} // namespace engine::testing
