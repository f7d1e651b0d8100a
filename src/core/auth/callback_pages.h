// The pages the loopback callback server answers with.
#pragma once

#include <string>

namespace kestrova {

// Hands a session given in the address's fragment (which browsers never send) to
// the server in the body of a POST to /callback, after taking it out of the
// address and the history, and shows the server's answer; shows an error instead
// of going round again when the address already is a query without a session.
const std::string& callback_bridge_page();

// "SIGN-IN REFUSED": a session without the state of the sign-in this program started.
const std::string& callback_refused_page();

// "ACCESS GRANTED"; closes its window after two seconds.
const std::string& callback_success_page();

}  // namespace kestrova
