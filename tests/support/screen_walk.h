// A main window over a small library, walked screen by screen: the fixture of the
// checks that look at every screen in every theme and window size.
#pragma once

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>

#include "core/config.h"
#include "gui/db/gui_database.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/shell/main_window.h"
#include "gui/views/library_view.h"
#include "support/temp_facade.h"

namespace kestrova::test {

// Subjects with documents, one title long enough to wrap or elide; the documents
// are long and studied, so their rows carry the longest meta lines.
inline void fill_small_library(GUIDatabase& db) {
    std::string words;
    for (int i = 0; i < 250; ++i) words += "membrane ";
    const struct {
        const char* subject;
        const char* title;
        const char* type;
    } documents[] = {
        {"Cell Biology", "The Cell Membrane", "study_text"},
        {"European History", "The Congress of Vienna and the Balance of Power in Europe",
         "study_text"},
        {"Classical Mechanics", "Kinematics", "study_text"},
    };
    for (const auto& document : documents) {
        db.create_subject(document.subject);
        db.create_topic(document.subject, "Documents");
        const std::int64_t id =
            db.create_card(document.subject, "Documents", document.title, words, document.type);
        db.increment_card_study_count(id);
        db.increment_card_study_count(id);
    }
}

struct ScreenWalk {
    // Long enough for the layouts of rows built during a refresh to run.
    static constexpr int LAYOUT_SETTLE_MS = 20;
    static constexpr int START_UP_MS = 150;

    explicit ScreenWalk(QSize size) {
        fill_small_library(store.db);
        window = std::make_unique<MainWindow>(&store.db, AppConfig{});
        window->resize(size);
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
        // The window loads its data 100 ms after it is built.
        QTest::qWait(START_UP_MS);
    }

    // Shows each screen in turn, with the library's first subject open, and calls
    // `look` on it once its layout has settled.
    void each_screen(const std::function<void(ScreenIndex, QWidget*)>& look) {
        for (int position = 0; position < SCREEN_COUNT; ++position) {
            const auto index = static_cast<ScreenIndex>(position);
            window->_navigate(index);
            if (index == ScreenIndex::Library) open_first_subject();
            settle();
            look(index, window->screen(index));
        }
    }

    // Rebuilt lists drop their old rows with deleteLater(); until the deletion runs,
    // the old rows are still there, laid out nowhere.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(LAYOUT_SETTLE_MS);
        QApplication::processEvents();
    }

    void open_first_subject() {
        auto* library = qobject_cast<LibraryView*>(window->screen(ScreenIndex::Library));
        QApplication::processEvents();
        const auto cards = library->subject_cards();
        if (!cards.empty()) QTest::mouseClick(cards.front(), Qt::LeftButton, {}, QPoint(100, 90));
    }

    TempFacade store;
    std::unique_ptr<MainWindow> window;
    bool exposed = false;
};

inline QString screen_name(ScreenIndex index) {
    static const char* const NAMES[SCREEN_COUNT] = {"dashboard", "library",   "study mode", "mcq",
                                                    "recall",    "analytics", "settings"};
    return QString::fromLatin1(NAMES[stack_position(index)]);
}

}  // namespace kestrova::test
