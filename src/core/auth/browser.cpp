#include "core/auth/browser.h"

#include <QDesktopServices>
#include <QUrl>
#include <iostream>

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
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(url)))) {
        std::cout << "Could not open the browser; open this address yourself: " << url << std::endl;
    }
}

void set_browser_opener(BrowserOpener opener_function) { opener() = std::move(opener_function); }

}  // namespace kestrova
