// The account service's sign-in page: one form to sign in or create an account.
#pragma once

#include <string>

namespace kestrova::account {

// The page with `message` (plain text, escaped here) above the form, the email
// field filled with `email`, and the application's `state` sent back with the form
// (so the redirect to the callback can carry it).
std::string signin_page(const std::string& message = {}, const std::string& email = {},
                        const std::string& state = {});

std::string html_escape(const std::string& text);

}  // namespace kestrova::account
