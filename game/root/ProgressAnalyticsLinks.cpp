// ProgressAnalyticsLinks: a thin adapter, looked up at the moment of use so either side may be made later.
#include "game/root/ProgressAnalyticsLinks.h"

#include <memory>
#include <string>

#include "engine/core/Services.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/progress/ProgressLinks.h"
#include "game/services/AnalyticsController.h"

namespace {

class ProgressReportToAnalytics : public IProgressReport {
public:
    void RegisterCoinsSpent(int, const std::string& item) override {
        AnalyticsController::inst()->RegisterCoinsSpent(item);
    }
    void RefreshUserId() override { AnalyticsController::inst()->RefreshUserId(); }
};

} // namespace

void RegisterProgressAnalyticsLinks(engine::Services& services) {
    services.SetIfAbsent<IProgressReport>([] { return std::make_shared<ProgressReportToAnalytics>(); });
}
