// TextMeasurer: the process-wide current measurer.
#include "engine/ui/TextMeasurer.h"

namespace engine {
namespace {
// Shared by the whole process and not owned: SetCurrent only stores the pointer, so whoever
// installs a measurer must keep it alive.
TextMeasurer* gCurrent = nullptr;
}

TextMeasurer* TextMeasurer::Current() { return gCurrent; }
std::vector<MeasuredLine> TextMeasurer::LayOutLines(std::string_view, int, std::string_view, float, float, int, bool) {
    return {};
}

void TextMeasurer::SetCurrent(TextMeasurer* measurer) { gCurrent = measurer; }

} // namespace engine
