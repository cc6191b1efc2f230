// SyncTestServer: a loopback server that plays the progress endpoint, deciphers what it gets and answers as a test says.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/testing/LocalHttpServer.h"
#include "game/sync/SyncMessage.h"

namespace synctest {

// Plays the progress endpoint for tests that need real HTTP exchanges. A posted body is deciphered
// with the syncid sent along with it, logged, and answered by the test's own Answer or, without
// one, by Reply passed through Encoded. One mutex guards the log and the answer, so a test can set
// or read them while the handler runs on another thread.
inline constexpr const char* ProgressPath = "/services/progress/reg_progress.php";

class SyncTestServer {
public:
    using Response = engine::testing::LocalHttpServer::Response;
    // Given the deciphered request; the default answers every download with `stored`.
    using Answer = std::function<Response(const progress_sync::SyncDO& request, const std::string& syncId)>;

    SyncTestServer() {
        http.HandlePost(ProgressPath, [this](const engine::testing::LocalHttpServer::Request& request) {
            const std::string syncId = request.Param("syncid");
            progress_sync::SyncDO decoded;
            try {
                if (auto record = progress_sync::SyncMessage::Decode(request.BodyBytes(), syncId)) decoded = *record;
            } catch (const std::exception&) {
                // An unreadable body is still logged and answered; the marker lets a test find it
                // through ReceivedWith.
                decoded.method = "(undecipherable)";
            }
            // The answer is copied under the lock and called after its release. An Answer that
            // itself calls Received or SetAnswer would otherwise lock the same non-recursive mutex
            // twice.
            Answer answer;
            {
                std::lock_guard lock(mutex_);
                received_.push_back(decoded);
                answer = answer_;
            }
            if (answer) return answer(decoded, syncId);
            return Encoded(Reply(decoded), syncId);
        });
    }

    void SetAnswer(Answer answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }

    // Returns a copy, so the caller can walk it while further requests are logged.
    std::vector<progress_sync::SyncDO> Received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<progress_sync::SyncDO> ReceivedWith(const std::string& method) const {
        std::vector<progress_sync::SyncDO> found;
        for (auto& record : Received()) {
            if (record.method == method) found.push_back(record);
        }
        return found;
    }

    // The progress every download answer carries.
    progress_sync::SyncProgressDO stored{};

    progress_sync::SyncDO Reply(const progress_sync::SyncDO& request) const {
        progress_sync::SyncDO reply;
        reply.method = request.method;
        // An upload gets only its method back, with the progress left empty.
        if (request.method != progress_sync::MethodUpload) reply.syncProgressDO = stored;
        return reply;
    }

    static Response Encoded(const progress_sync::SyncDO& reply, const std::string& syncId) {
        const auto bytes = progress_sync::SyncMessage::Encode(reply, syncId);
        // Enciphered bytes may include zeros, so the string is built from the range and not from a
        // C string.
        return Response{.body = std::string(bytes.begin(), bytes.end()), .contentType = "application/octet-stream"};
    }

    std::string BaseUrl() const { return http.BaseUrl(); }

    engine::testing::LocalHttpServer http;

private:
    mutable std::mutex mutex_;
    std::vector<progress_sync::SyncDO> received_;
    Answer answer_;
};

} // namespace synctest
