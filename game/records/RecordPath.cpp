// RecordPath: rendering the path of a value.
#include "game/records/RecordPath.h"

std::string RecordPath::Render() const {
    if (!parent_) return {};
    std::string text = parent_->Render();
    if (isIndex_) return text + "[" + std::to_string(index_) + "]";
    if (!text.empty()) text += '.';
    return text.append(key_);
}
