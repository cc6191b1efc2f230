// TextMeasurer: the process-wide current measurer.
#include "engine/ui/TextMeasurer.h"

namespace engine {
namespace {
TextMeasurer* gCurrent = nullptr;
}

TextMeasurer* TextMeasurer::Current() { return gCurrent; }
void TextMeasurer::SetCurrent(TextMeasurer* measurer) { gCurrent = measurer; }

} // namespace engine
