// The study-mode states of the tour: a selection made, reading a PDF, a peek held
// during recall, the recall being scored, the scored results, and a recall the AI
// service could not score.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTextEdit>
#include <chrono>
#include <map>

#include "gui/db/gui_database.h"
#include "gui/overlay/session_indicator.h"
#include "gui/session/peak_glow_overlay.h"
#include "gui/views/study/study_recall_view.h"
#include "gui/views/study/study_results_view.h"
#include "gui/views/study/study_selection_view.h"
#include "gui/views/study_mode_view.h"
#include "screen_tour/tour.h"

namespace kestrova::tour {

namespace {

constexpr auto RECALL_TEXT =
    "The mitochondria turn food into energy the cell can use. The nucleus keeps the DNA "
    "and controls the cell. Ribosomes make proteins, some of them on the rough endoplasmic "
    "reticulum...";
// The score counts up for 1.4 s before it lands.
constexpr int SCORE_ANIMATION_MS = 1700;

StudyModeView& study(Tour& tour) { return tour.view<StudyModeView>(ScreenIndex::StudyMode); }

void expect_page(StudyModeView& view, StudyModeView::Page page, const char* what) {
    if (view.stack()->currentIndex() != page) throw Error(std::string(what) + " was not shown");
}

// The camera list is filled when its probe, a job, ends; a start pressed before waits.
void wait_for_camera_list(StudyModeView& view) {
    QElapsedTimer waited;
    waited.start();
    while (view.selection_view()->probing_cameras()) {
        if (waited.elapsed() > 30000) throw Error("the camera probe did not end");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// A text and a PDF, so that the reading page shows a PDF after the text.
void select_documents(Tour& tour) {
    tour.show(ScreenIndex::StudyMode);
    wait_for_camera_list(study(tour));
    QListWidget* list = study(tour).selection_view()->docs_list();
    std::map<qint64, std::string> types;
    for (const CardListing& document : tour.db().list_documents()) {
        types[document.id] = document.card_type;
    }
    bool text = false;
    bool pdf = false;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        const std::string& type = types[item->data(Qt::UserRole).toLongLong()];
        if (type == "pdf" && !pdf) {
            item->setSelected(pdf = true);
        } else if (type == "study_text" && !text) {
            item->setSelected(text = true);
        }
    }
    if (!text || !pdf) throw Error("study mode lists no text and PDF document to select");
}

void start_reading(Tour& tour) {
    StudyModeView& view = study(tour);
    view.selection_view()->start_btn()->click();
    expect_page(view, StudyModeView::ReadingPage, "the reading page");
}

void send_peek_key(StudyModeView& view, QEvent::Type type) {
    QKeyEvent key(type, view.peek_key(), Qt::NoModifier);
    QApplication::sendEvent(view.recall_view()->recall_text(), &key);
}

void peek_during_recall(Tour& tour) {
    tour.window().update_focus_stats(80.0, 1);
    StudyModeView& view = study(tour);
    view._end_reading_early();
    expect_page(view, StudyModeView::RecallPage, "the recall page");
    view.recall_view()->recall_text()->setPlainText(QString::fromLatin1(RECALL_TEXT));
    send_peek_key(view, QEvent::KeyPress);
    if (!view._peek_active()) throw Error("the peek key showed no peek");
}

void score_recall(Tour& tour) {
    StudyModeView& view = study(tour);
    send_peek_key(view, QEvent::KeyRelease);
    view._submit_recall(view.recall_view()->recall_text()->toPlainText());
    if (!view.is_scoring()) throw Error("the recall was not handed to scoring");
}

void show_results(Tour& tour) {
    StudyModeView& view = study(tour);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (view.stack()->currentIndex() != StudyModeView::ResultsPage) {
        if (std::chrono::steady_clock::now() > deadline) throw Error("no score arrived");
        Tour::settle(100);
    }
    Tour::settle(SCORE_ANIMATION_MS);
}

// A port on this machine that nothing listens on: a service that does not answer.
QByteArray closed_port_address() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) throw Error("no free port on 127.0.0.1");
    const quint16 port = probe.serverPort();
    probe.close();
    return QByteArray("http://127.0.0.1:") + QByteArray::number(port) + "/v1";
}

// The due documents read and recalled while the AI service does not answer: the
// box says the recall could not be scored.
void score_without_service(Tour& tour) {
    StudyModeView& view = study(tour);
    start_reading(tour);
    view._end_reading_early();
    expect_page(view, StudyModeView::RecallPage, "the recall page");
    view.recall_view()->recall_text()->setPlainText(QString::fromLatin1(RECALL_TEXT));
    const QByteArray service = qgetenv("OPENAI_BASE_URL");
    qputenv("OPENAI_BASE_URL", closed_port_address());
    view._submit_recall(view.recall_view()->recall_text()->toPlainText());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (view.is_scoring() && std::chrono::steady_clock::now() < deadline) Tour::settle(100);
    qputenv("OPENAI_BASE_URL", service);
    if (view.is_scoring()) throw Error("scoring did not give up on a service that is not there");
    // The box is raised once the results are shown.
    Tour::settle(300);
}

}  // namespace

std::vector<Shot> study_shots() {
    return {
        {"study_selection", select_documents},
        {"study_reading", start_reading},
        // The warning that covers the screen while the student looks away.
        {"study_session_overlay", [](Tour& tour) { tour.window()._on_focus_changed(false); },
         [](Tour& tour) {
             auto& overlay =
                 const_cast<DistractionOverlay&>(tour.window().session_indicator()->overlay());
             const QPixmap picture = overlay.grab();
             tour.window()._on_focus_changed(true);
             return picture;
         }},
        // Peak focus: the window glows.
        {"study_session_glow",
         [](Tour& tour) {
             tour.window().update_focus_stats(99.0, 0);
             if (tour.window().peak_glow()->isHidden()) throw Error("no glow at 99 percent");
         }},
        {"study_recall_peek", peek_during_recall},
        {"study_scoring", score_recall},
        {"study_results", show_results},
        {"study_selection_after",
         [](Tour& tour) {
             study(tour).results_view()->continue_btn()->click();
             expect_page(study(tour), StudyModeView::SelectionPage, "the selection page");
         }},
        // Only what is due today, all of it selected.
        {"study_due_only",
         [](Tour& tour) {
             StudySelectionView* selection = study(tour).selection_view();
             selection->due_filter_check()->setChecked(true);
             selection->select_due_btn()->click();
             if (selection->selected_documents().empty()) throw Error("nothing is due");
         }},
        {"study_score_failed", score_without_service},
    };
}

}  // namespace kestrova::tour
