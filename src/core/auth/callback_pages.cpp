/*
 * Builds the loopback callback server's three HTML pages from one template, page, which joins a
 * shared dark style with each page's own style, body and script. Each page is assembled once, on
 * its first call, into a function-local static string. The references handed out stay valid for
 * the rest of the program.
 */
#include "core/auth/callback_pages.h"

namespace kestrova {

namespace {

// Shared look of both pages: a dark card in the middle of a dark page.
constexpr const char* PAGE_STYLE = R"(
body { margin: 0; min-height: 100vh; display: flex; align-items: center; justify-content: center;
       background: #0a0a0a; color: #ddd;
       font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, Helvetica, Arial, sans-serif; }
.card { background: #1a1a1a; border: 1px solid #333; border-radius: 16px; padding: 40px 48px;
        text-align: center; max-width: 420px; }
h1 { margin: 0 0 16px; letter-spacing: 4px; font-size: 28px; }
p { margin: 0; line-height: 1.5; }
)";

// The pieces are joined without escaping, so every argument must already be valid HTML, CSS or
// script; the callers pass only constants.
std::string page(const std::string& title, const std::string& extra_style, const std::string& body,
                 const std::string& script) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           title + "</title>\n<style>" + PAGE_STYLE + extra_style + "</style>\n</head>\n<body>\n" +
           body + "\n<script>\n" + script + "\n</script>\n</body>\n</html>\n";
}

}  // namespace

// The script has four branches. A fragment with access_token is removed from the address and
// posted as a form body, and the server's reply replaces the page. A fragment without one shows
// its error. A query on any other path is sent on to /callback with the same query. A query
// already on /callback, or no data at all, shows an error, which keeps the page from redirecting
// forever. An empty reply or a failed fetch also ends in the error text.
const std::string& callback_bridge_page() {
    static const std::string text = page("Kestrova Authentication",
                                         R"(
h1 { color: #0088ff; }
.ring { width: 40px; height: 40px; margin: 24px auto 0; border: 4px solid #333;
        border-top-color: #0088ff; border-radius: 50%; animation: spin 1s linear infinite; }
@keyframes spin { to { transform: rotate(360deg); } }
)",
                                         R"(<div class="card">
<h1>KESTROVA</h1>
<p id="status">Synchronizing secure session tokens...</p>
<div class="ring" id="ring"></div>
</div>)",
                                         R"((function () {
  var fragment = window.location.hash.substring(1);
  var query = window.location.search;
  function fail(text) {
    var status = document.getElementById("status");
    status.textContent = text;
    status.style.color = "#ff4444";
    document.getElementById("ring").style.display = "none";
  }
  if (fragment) {
    // Out of the address bar and the history before anything else.
    window.history.replaceState(null, "", window.location.pathname + window.location.search);
    var given = new URLSearchParams(fragment);
    if (!given.get("access_token")) {
      var problem = given.get("error_description") || given.get("error");
      fail(problem ? "Error: " + problem : "Error: No session state detected.");
      return;
    }
    fetch("/callback", {
      method: "POST",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
      body: fragment,
      cache: "no-store",
      credentials: "omit"
    }).then(function (response) {
      return response.text();
    }).then(function (answer) {
      if (!answer) throw new Error("no page");
      document.open();
      document.write(answer);
      document.close();
    }).catch(function () {
      fail("Error: The session could not be handed to Kestrova. Start the sign-in again.");
    });
  } else if (query && window.location.pathname !== "/callback") {
    window.location.replace("/callback" + query);
  } else if (query) {
    // Back here without a session: the sign-in page reported a failure.
    var params = new URLSearchParams(query);
    var reason = params.get("error_description") || params.get("error");
    fail(reason ? "Error: " + reason : "Error: No session state detected.");
  } else {
    fail("Error: No session state detected.");
  }
})();)");
    return text;
}

// This page has no script: it only explains the refusal and stays open.
const std::string& callback_refused_page() {
    static const std::string text =
        page("Sign-in Refused", "\nh1 { color: #ff4444; }\np { color: #888; }\n",
             R"(<div class="card">
<h1>SIGN-IN REFUSED</h1>
<p>This session was not asked for by Kestrova. Start the sign-in again from the application.</p>
</div>)",
             "");
    return text;
}

const std::string& callback_success_page() {
    static const std::string text =
        page("Authentication Complete", "\nh1 { color: #00ff88; }\np { color: #888; }\n",
             R"(<div class="card">
<h1>ACCESS GRANTED</h1>
<p>Authentication complete. You can close this window.</p>
</div>)",
             "setTimeout(function () { window.close(); }, 2000);");
    return text;
}

}  // namespace kestrova
