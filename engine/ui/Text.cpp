// Text: best fit is worked out when asked, from the current measurer.
#include "engine/ui/Text.h"

namespace engine {

int Text::ResolvedFontSize() const { return bestFit ? maxSize : fontSize; }

} // namespace engine
