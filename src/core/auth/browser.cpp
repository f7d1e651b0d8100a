/*
 * Opens addresses through a replaceable opener held in one function-local static, falling back to
 * the desktop's default browser.
 */
#include "core/auth/browser.h"
#include "core/console.h"

#include <QDesktopServices>
#include <QUrl>

namespace kestrova {

namespace {

BrowserOpener& opener() {
    static BrowserOpener instance;
    return instance;
}

}  // namespace

void open_in_browser(const std::string& url) {
    if (opener()) {
        opener()(url);
        return;
    }
    // A failure only prints the address for the user; nothing is thrown.
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(url)))) {
        console::print(console::Category::Auth,
                       "Could not open the browser; open this address yourself: ", url);
    }
}

void set_browser_opener(BrowserOpener opener_function) { opener() = std::move(opener_function); }

}  // namespace kestrova
