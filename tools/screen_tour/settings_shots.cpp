// The settings page, one shot per tab.
#include <QPushButton>
#include <QStackedWidget>

#include "gui/kit/widgets/calibration_radar.h"
#include "gui/views/settings/calibration_card.h"
#include "gui/views/settings/eye_link_tab.h"
#include "gui/views/settings_view.h"
#include "screen_tour/tour.h"

namespace kestrova::tour {

namespace {

// Pairs a PNG file name with the settings tab that the shot opens.
struct TabShot {
    const char* name;
    SettingsView::Tab tab;
};

constexpr TabShot TABS[] = {
    {"settings_general", SettingsView::GeneralPage},
    {"settings_eyelink", SettingsView::EyeLinkPage},
    {"settings_hardcore", SettingsView::HardcorePage},
    {"settings_security", SettingsView::SecurityPage},
    {"settings_alerts", SettingsView::AlertsPage},
    {"settings_api", SettingsView::ApiPage},
};

}  // namespace

// Builds one shot per entry of TABS, in table order, so the six tabs are captured one after
// another.
std::vector<Shot> settings_shots() {
    std::vector<Shot> shots;
    for (const TabShot& tab : TABS) {
        // The lambda captures the entry by value, so each shot keeps its own tab after the loop
        // ends.
        shots.push_back({QString::fromLatin1(tab.name), [tab](Tour& tour) {
                             tour.show(ScreenIndex::Settings);
                             auto& settings = tour.view<SettingsView>(ScreenIndex::Settings);
                             Tour::click(settings.tab_button(tab.tab));
                             // The check compares the stack's page index with the Tab value, which
                             // works only while each tab's enum value equals its page index.
                             if (settings.pages()->currentIndex() != tab.tab) {
                                 throw Error(std::string(tab.name) + ": the tab did not open");
                             }
                             if (tab.tab == SettingsView::EyeLinkPage) {
                                 // No camera here: the radar shows where a face would be
                                 // locked, as a running test draws it.
                                 settings.eye_link_tab()->calibration()->radar()->update_tracking(
                                     0.13, -0.45, true);
                             }
                             // Gives the tab switch and the radar update 300 ms of event loop to
                             // draw before the capture.
                             Tour::settle(300);
                         }});
    }
    return shots;
}

}  // namespace kestrova::tour
