/*
 * Implements the Tour toolkit and puts together the ordered list of shots. show navigates as the
 * window does and checks the result; settle runs a nested event loop; click sends a synthetic
 * press and release; and picture saves a grab and counts it. The helpers in the anonymous
 * namespace each drive one step on a view and throw Error when the widgets end up in an unexpected
 * state. tour_shots builds a base list and splices the other shot lists in at named anchors. Each
 * shot starts from the state the previous one left, so the order of the list is part of what makes
 * each step work.
 */
#include "screen_tour/tour.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <iostream>

#include "gui/db/gui_database.h"
#include "gui/kit/widgets/document_item.h"
#include "gui/kit/widgets/document_preview_widget.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/views/dashboard_view.h"
#include "gui/views/library/recall_history_panel.h"
#include "gui/views/library_view.h"
#include "gui/views/recall/recall_deck_page.h"
#include "gui/views/recall/recall_practice_page.h"
#include "gui/views/recall_view.h"

namespace kestrova::tour {

void Tour::show(ScreenIndex screen) {
    window_._navigate(screen);
    // _navigate can leave another screen shown, so the check reports both stack positions.
    if (window_.current_screen() != screen) {
        throw Error("navigation to screen " + std::to_string(stack_position(screen)) +
                    " left screen " + std::to_string(stack_position(window_.current_screen())) +
                    " shown");
    }
}

// The loop quits when the single-shot timer fires, so it blocks for about ms while timers, paints
// and queued events are handled.
void Tour::settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    // A nested event loop does not delete objects whose deleteLater was called outside it, so
    // pending deferred deletes are flushed by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Tour::click(QWidget* widget) {
    // Press and release both use the centre of the widget's own rect, in local coordinates, with
    // the matching global point.
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // On release the button that changed is LeftButton, while the set of buttons still held is
    // empty.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void Tour::picture(QWidget* window, const QString& name) {
    const QString path = output_.filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(path)) throw Error("cannot write " + path.toStdString());
    // Each saved path is printed on its own line, and pictured_ counts the files written through
    // this method.
    std::cout << path.toStdString() << std::endl;
    ++pictured_;
}

namespace {

constexpr auto FIRST_SUBJECT = "Cell Biology";
constexpr auto FLASHCARD_DECK = "Organelles";
constexpr auto HISTORY_DOCUMENT = "The Cell Membrane";

// The dashboard is taller than the window; its subjects sit below the missions.
void scroll_dashboard(Tour& tour, bool to_end) {
    // The first QScrollArea found under the dashboard is taken to be the page's main scroller.
    auto* scroll = tour.view<DashboardView>(ScreenIndex::Dashboard).findChild<QScrollArea*>();
    if (!scroll) throw Error("the dashboard has no scroll area");
    QScrollBar* bar = scroll->verticalScrollBar();
    bar->setValue(to_end ? bar->maximum() : bar->minimum());
}

// The library grid shows the subjects in the facade's order.
void open_subject(Tour& tour, const QString& name) {
    LibraryView& library = tour.view<LibraryView>(ScreenIndex::Library);
    // The card to click is found by position: the subject's index in list_subjects must match its
    // index in the library's card list.
    const auto subjects = tour.db().list_subjects();
    const auto found = std::find_if(subjects.begin(), subjects.end(), [&](const auto& subject) {
        return QString::fromStdString(subject.name) == name;
    });
    const auto cards = library.subject_cards();
    // If the name is not found, index equals the subject count, so the found == end test has to
    // come first.
    const auto index = static_cast<size_t>(found - subjects.begin());
    if (found == subjects.end() || index >= cards.size()) {
        throw Error("the library shows no subject card for " + name.toStdString());
    }
    Tour::click(cards[index]);
    if (library.selected_subject_name() != name) {
        throw Error("clicking the card of " + name.toStdString() + " selected '" +
                    library.selected_subject_name().toStdString() + "'");
    }
    if (library.document_items().empty()) {
        throw Error(name.toStdString() + " shows no documents");
    }
}

void open_pdf(Tour& tour) {
    LibraryView& library = tour.view<LibraryView>(ScreenIndex::Library);
    for (DocumentItem* item : library.document_items()) {
        // A PDF is recognised by its meta label starting with "PDF"; the first such item in the
        // list is used.
        if (!item->meta_label()->text().startsWith(QLatin1String("PDF"))) continue;
        Tour::click(item);
        if (!item->is_selected()) throw Error("clicking the PDF document did not select it");
        // A null preview pixmap means no page was rendered, so the shot would show an empty
        // preview.
        if (library.preview()->content_label()->pixmap().isNull()) {
            throw Error("the PDF preview shows no page");
        }
        return;
    }
    throw Error("the selected subject lists no PDF document");
}

// The document with the longest recall history of the sample library.
void open_recall_history(Tour& tour) {
    LibraryView& library = tour.view<LibraryView>(ScreenIndex::Library);
    for (DocumentItem* item : library.document_items()) {
        const auto labels = item->findChildren<QLabel*>();
        // The document is matched by any child label whose text equals the title exactly, because
        // DocumentItem exposes no title accessor here.
        if (std::none_of(labels.begin(), labels.end(), [](const QLabel* label) {
                return label->text() == QLatin1String(HISTORY_DOCUMENT);
            })) {
            continue;
        }
        Tour::click(item);
        if (library.recall_history()->isHidden() ||
            library.recall_history()->entries()->count() == 0) {
            throw Error("the document's recall history is not shown");
        }
        return;
    }
    throw Error(std::string("the library does not list ") + HISTORY_DOCUMENT);
}

void start_recall_deck(Tour& tour, const QString& deck) {
    RecallView& recall = tour.view<RecallView>(ScreenIndex::Recall);
    QTreeWidget* tree = recall.deck_page()->tree();
    // MatchRecursive finds the deck even when it is nested under a subject row in the tree.
    const auto rows = tree->findItems(deck, Qt::MatchExactly | Qt::MatchRecursive, 0);
    if (rows.isEmpty()) throw Error("the deck tree has no row " + deck.toStdString());
    tree->setCurrentItem(rows.first());
    recall.deck_page()->study_button()->click();
    // Both setCurrentItem and the button click act synchronously, so the stack can be checked
    // right away.
    if (recall.stack()->currentIndex() != RecallView::PracticePage) {
        throw Error("STUDY NOW on " + deck.toStdString() + " did not start a run");
    }
}

void reveal_answer(Tour& tour) {
    RecallPracticePage* page = tour.view<RecallView>(ScreenIndex::Recall).practice_page();
    page->reveal_button()->click();
    if (page->answer_frame()->isHidden()) throw Error("Reveal Answer showed no answer");
}

// One grade "Good", then "Exit", which the tour's message boxes confirm.
void finish_recall_run(Tour& tour) {
    RecallView& recall = tour.view<RecallView>(ScreenIndex::Recall);
    // Index 2 is the third grade button of the practice page.
    recall.practice_page()->grade_buttons().at(2)->click();
    recall.practice_page()->exit_button()->click();
    if (recall.stack()->currentIndex() != RecallView::ResultsPage) {
        throw Error("Exit did not show the results of the run");
    }
}

}  // namespace

std::vector<Shot> tour_shots() {
    std::vector<Shot> shots = {
        {"dashboard_overview", [](Tour& tour) { tour.show(ScreenIndex::Dashboard); }},
        {"dashboard_subjects", [](Tour& tour) { scroll_dashboard(tour, true); }},
        {"library_subjects", [](Tour& tour) { tour.show(ScreenIndex::Library); }},
        {"library_subject_open", [](Tour& tour) { open_subject(tour, FIRST_SUBJECT); }},
        {"library_pdf_preview", open_pdf},
        {"library_recall_history", open_recall_history},
        {"recall_decks", [](Tour& tour) { tour.show(ScreenIndex::Recall); }},
        {"recall_card", [](Tour& tour) { start_recall_deck(tour, FLASHCARD_DECK); }},
        {"recall_answer", reveal_answer},
        {"recall_results", finish_recall_run},
        {"analytics_overview", [](Tour& tour) { tour.show(ScreenIndex::Analytics); }},
        // Theme samples last: the theme stays for every later shot.
        {"dashboard_daylight",
         [](Tour& tour) {
             tour.window().apply_theme(QStringLiteral("Daylight"));
             tour.show(ScreenIndex::Dashboard);
             scroll_dashboard(tour, false);
         }},
    };
    // The import comes after the recall history, which shows a document list.
    std::vector<Shot> import = import_shots();
    // Import shots go straight after library_recall_history, because they open from the document
    // list that shot leaves on screen.
    const auto after_history = std::find_if(shots.begin(), shots.end(), [](const Shot& shot) {
        return shot.name == "library_recall_history";
    });
    shots.insert(after_history + 1, import.begin(), import.end());
    // Study mode comes after the library, whose documents it studies.
    std::vector<Shot> study = study_shots();
    const auto after_library = std::find_if(
        shots.begin(), shots.end(), [](const Shot& shot) { return shot.name == "recall_decks"; });
    // Study shots are inserted before recall_decks, which puts them after the library and import
    // shots.
    shots.insert(after_library, study.begin(), study.end());
    // Before the theme samples, so these pages show in the default theme.
    const auto before_themes = [&shots] {
        return std::find_if(shots.begin(), shots.end(),
                            [](const Shot& shot) { return shot.name == "dashboard_daylight"; });
    };
    // Each list goes in just before dashboard_daylight, so they end up in this order: MCQ shots,
    // then settings, then account, with the Daylight shot still last.
    for (auto&& more : {mcq_shots(), settings_shots(), account_shots()}) {
        shots.insert(before_themes(), more.begin(), more.end());
    }
    return shots;
}

}  // namespace kestrova::tour
