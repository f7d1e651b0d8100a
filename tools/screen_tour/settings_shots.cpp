// The settings page, one shot per tab.
#include "screen_tour/tour.h"

namespace kestrova::tour {

std::vector<Shot> settings_shots() { return {}; }

}  // namespace kestrova::tour
