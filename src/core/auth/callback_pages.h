// The two pages the loopback callback server answers with.
#pragma once

#include <string>

namespace kestrova {

// Turns a session handed over in the address's fragment (which browsers never
// send) into a query the server can read; shows an error instead of going round
// again when the address already is a query without a session.
const std::string& callback_bridge_page();

// "ACCESS GRANTED"; closes its window after two seconds.
const std::string& callback_success_page();

}  // namespace kestrova
