/*
 * Builds the sign-in page as one HTML string. html_escape rewrites the five characters that could
 * close an attribute value or open markup, and signin_page splices the escaped state, message and
 * email into fixed markup. The form posts to /signin with a hidden state field, and its action is
 * signin or signup depending on which button was pressed.
 */
#include "account_service/signin_page.h"

namespace kestrova::account {

// Only the five ASCII characters are matched, so "a<b" becomes "a&lt;b", and every other byte,
// including each byte of a multi-byte UTF-8 character, is copied unchanged.
std::string html_escape(const std::string& text) {
    std::string out;
    // The reservation is only the lower bound; each escaped character grows the output past it.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string signin_page(const std::string& message, const std::string& email,
                        const std::string& state) {
    // An empty message adds no paragraph at all, so the page then has no element with id
    // "message"; a non-empty message is escaped like the other inputs.
    const std::string notice =
        message.empty() ? ""
                        : "<p class=\"error\" id=\"message\">" + html_escape(message) + "</p>\n";
    // The raw strings break off inside the value attributes of the hidden state input and the
    // email input, and escaping the double quote keeps a value from closing its attribute early.
    return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Kestrova Sign-in</title>
<style>
body { margin: 0; min-height: 100vh; display: flex; align-items: center; justify-content: center;
       background: #0a0a0a; color: #ddd;
       font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, Helvetica, Arial, sans-serif; }
form { background: #1a1a1a; border: 1px solid #333; border-radius: 16px; padding: 40px 48px;
       width: 320px; display: flex; flex-direction: column; gap: 12px; }
h1 { margin: 0 0 8px; letter-spacing: 4px; font-size: 28px; color: #0088ff; text-align: center; }
label { font-size: 13px; color: #888; }
input { padding: 10px; border-radius: 8px; border: 1px solid #333; background: #0a0a0a; color: #ddd;
        font-size: 15px; }
button { padding: 12px; border: 0; border-radius: 10px; font-weight: bold; font-size: 14px;
         cursor: pointer; background: #0088ff; color: #fff; }
button.secondary { background: #333; }
.error { color: #ff4444; margin: 0; }
</style>
</head>
<body>
<form method="post" action="/signin">
<h1>KESTROVA</h1>
<input type="hidden" name="state" value=")" +
           html_escape(state) + R"(">
)" + notice +
           R"(<label for="email">Email</label>
<input id="email" name="email" type="email" autocomplete="username" required value=")" +
           html_escape(email) + R"(">
<label for="password">Password (at least 8 characters)</label>
<input id="password" name="password" type="password" autocomplete="current-password" required>
<button id="signin" type="submit" name="action" value="signin">SIGN IN</button>
<button id="signup" class="secondary" type="submit" name="action" value="signup">CREATE ACCOUNT</button>
</form>
</body>
</html>
)";
}

}  // namespace kestrova::account
