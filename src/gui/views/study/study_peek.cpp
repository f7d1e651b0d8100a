/*
 * Drives the peek through the recall page's widgets: it owns none of its own, but fills the page's
 * peek tabs, switches its stacked pages and writes its labels. reset points it at a session's
 * documents, build_tabs makes one scroll area per document, start and end switch between the
 * editor and the peek page, and cleanup closes the PDF viewers. The document vector is borrowed
 * and must stay alive until the next reset or cleanup.
 */
#include "gui/views/study/study_peek.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

#include "gui/documents/document_content.h"
#include "gui/pdf_viewer/pdf_page_widget.h"
#include "gui/views/study/study_document_widgets.h"
#include "gui/views/study/study_recall_view.h"

namespace kestrova {

StudyPeek::StudyPeek(StudyRecallView& recall_view) : recall_view_(recall_view) {}

void StudyPeek::set_binding(const QString& binding) {
    // Trimmed and lower-cased first, so " Ctrl " selects Control, and binding() returns that
    // normal form.
    binding_ = binding.trimmed().toLower();
    QString caption = QStringLiteral("ALT");
    key_ = Qt::Key_Alt;
    if (binding_ == QLatin1String("ctrl")) {
        key_ = Qt::Key_Control;
        caption = QStringLiteral("CTRL");
    } else if (binding_ == QLatin1String("shift")) {
        key_ = Qt::Key_Shift;
        caption = QStringLiteral("SHIFT");
    }
    recall_view_.recall_instructions()->setText(
        QStringLiteral("Write everything you remember.\nHold %1 to peek (penalty: 1pt/sec).")
            .arg(caption));
    recall_view_.peek_hint_label()->setText(QStringLiteral("Hold %1 to peek").arg(caption));
}

void StudyPeek::reset(const std::vector<SessionDocument>* documents, int pdf_limit_pages) {
    // The old viewers are closed and the map is emptied before the pointer changes, and the empty
    // map is what lets the next build_tabs rebuild.
    cleanup();
    documents_ = documents;
    pdf_limit_pages_ = pdf_limit_pages;
    active_ = false;
    recall_view_.peek_penalty_label()->hide();
}

void StudyPeek::build_tabs() {
    // A non-empty map means this session's tabs exist already. An empty document list leaves the
    // map empty, so each call tries again but adds nothing.
    if (!widgets_.empty() || !documents_) return;
    QTabWidget* tabs = recall_view_.peek_tabs();
    while (tabs->count() > 0) {
        QWidget* page = tabs->widget(0);
        tabs->removeTab(0);
        // The page is taken out of the tab widget before it is deleted later, so the tab widget no
        // longer refers to it.
        page->deleteLater();
    }
    for (const SessionDocument& document : *documents_) {
        const bool is_pdf = document.listing.card_type == "pdf";
        QWidget* content = nullptr;
        if (is_pdf) {
            auto* viewer = new PDFPageWidget;
            viewer->load_pdf(pdf_card_bytes(document.content), 0, pdf_limit_pages_);
            content = viewer;
        } else {
            // The peek shows the whole text, also where the reading page cut it.
            content = study::peek_text_label(QString::fromStdString(document.content));
        }
        QScrollArea* area = study::peek_scroll_area(content);
        tabs->addTab(area,
                     study::peek_tab_title(QString::fromStdString(document.listing.title), is_pdf));
        // The map is keyed by card id; two documents with one id keep only the later area here,
        // though both get a tab.
        widgets_[document.listing.id] = area;
    }
}

void StudyPeek::start() {
    // Nothing happens without documents or while already peeking, so repeated key events neither
    // rebuild nor refocus.
    if (!documents_ || documents_->empty() || active_) return;
    active_ = true;
    build_tabs();
    recall_view_.recall_stack()->setCurrentIndex(1);
    if (QWidget* tab = recall_view_.peek_tabs()->currentWidget()) tab->setFocus();
}

void StudyPeek::end(std::int64_t total_seconds) {
    if (!active_) return;
    active_ = false;
    recall_view_.recall_stack()->setCurrentIndex(0);
    QLabel* penalty = recall_view_.peek_penalty_label();
    penalty->setText(QStringLiteral("PEEK_PENALTY: -%1 POINTS").arg(total_seconds));
    penalty->show();
    // Focus goes back to the editor only while the page is visible.
    if (recall_view_.isVisible()) recall_view_.recall_text()->setFocus();
}

void StudyPeek::scroll(int angle_delta_y) {
    if (!active_) return;
    auto* area = qobject_cast<QScrollArea*>(recall_view_.peek_tabs()->currentWidget());
    if (!area) return;
    QScrollBar* bar = area->verticalScrollBar();
    // One notch is 120 units and the division truncates first: a turn of 240 with three lines per
    // notch gives six lines, upward for a positive turn, and a turn under 120 moves nothing.
    const int lines = angle_delta_y / 120 * QApplication::wheelScrollLines();
    bar->setValue(bar->value() - lines * bar->singleStep());
}

void StudyPeek::cleanup() {
    for (const auto& [card_id, area] : widgets_) {
        // The QPointer is null once Qt has deleted the area, and that area is then skipped.
        if (!area) continue;
        if (auto* viewer = qobject_cast<PDFPageWidget*>(area->widget())) viewer->cleanup();
    }
    widgets_.clear();
}

}  // namespace kestrova
