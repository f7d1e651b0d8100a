// The account service's sign-in page: one form to sign in or create an account.
#pragma once

#include <string>

namespace kestrova::account {

// The page with `message` (plain text, escaped here) above the form and the
// email field filled with `email`.
std::string signin_page(const std::string& message = {}, const std::string& email = {});

std::string html_escape(const std::string& text);

}  // namespace kestrova::account
