// The lock screen of a user who has not signed in.
#include "screen_tour/tour.h"

namespace kestrova::tour {

std::vector<Shot> account_shots() { return {}; }

}  // namespace kestrova::tour
