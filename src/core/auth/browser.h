// Opening an address in the user's default browser, with a seam so tests (and
// the browser test's WebDriver session) receive the address instead.
#pragma once

#include <functional>
#include <string>

namespace kestrova {

using BrowserOpener = std::function<void(const std::string& url)>;

// Opens `url` through the seam when one is set, else the desktop's default browser.
void open_in_browser(const std::string& url);

// Replaces the desktop browser; nullptr restores it.
void set_browser_opener(BrowserOpener opener);

}  // namespace kestrova
