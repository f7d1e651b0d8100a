// The multiple-choice practice page's states.
#include "screen_tour/tour.h"

namespace kestrova::tour {

std::vector<Shot> mcq_shots() { return {}; }

}  // namespace kestrova::tour
