/*
 * Builds the reading page's widget tree once in the constructor and afterwards only hands it out.
 * The tree is an info bar, a scroll area whose content layout holds one document widget at a time,
 * and a zoom bar that stays hidden until a holder shows it. Zoom requests leave the page only as
 * signals. They come from the two buttons, or from Ctrl with the wheel, caught by a filter on the
 * scroll area and its viewport, so whoever holds the page does the zooming. update_theme restyles
 * every child from the current palette.
 */
#include "gui/views/study/study_reading_view.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "gui/kit/styles.h"
#include "gui/kit/widgets/themed_sheet.h"

namespace kestrova {

StudyReadingView::StudyReadingView(QWidget* parent) : QWidget(parent), DepthWidgetMixin(this) {
    setObjectName(QStringLiteral("studyReadingView"));
    auto* layout = new QVBoxLayout(this);
    // The bottom margin is zero, so the zoom bar reaches the page's lower edge.
    layout->setContentsMargins(10, 10, 10, 0);
    layout->setSpacing(0);

    doc_frame_ = new QFrame(this);
    doc_frame_->setObjectName(QStringLiteral("readingDocFrame"));
    auto* frame_layout = new QVBoxLayout(doc_frame_);
    frame_layout->setContentsMargins(0, 0, 0, 0);
    frame_layout->setSpacing(0);
    // The frame stacks the info bar, the scroll area with stretch 1 and the zoom bar, so all spare
    // height goes to the document.
    frame_layout->addWidget(build_info_bar());

    scroll_area_ = new QScrollArea(doc_frame_);
    scroll_area_->setObjectName(QStringLiteral("readingScrollArea"));
    scroll_area_->setWidgetResizable(true);
    scroll_area_->setAlignment(Qt::AlignCenter);
    scroll_area_->setFrameShape(QFrame::NoFrame);
    // Created without a parent, because setWidget reparents it into the scroll area, which then
    // owns it.
    content_widget_ = new QWidget();
    content_widget_->setObjectName(QStringLiteral("readingContent"));
    content_layout_ = new QVBoxLayout(content_widget_);
    // Centred alignment keeps a narrow document in the middle of a wide area.
    content_layout_->setAlignment(Qt::AlignCenter);
    scroll_area_->setWidget(content_widget_);
    frame_layout->addWidget(scroll_area_, 1);
    // The viewport receives the wheel over the document; the area itself the rest.
    scroll_area_->installEventFilter(this);
    scroll_area_->viewport()->installEventFilter(this);

    frame_layout->addWidget(build_zoom_bar());
    layout->addWidget(doc_frame_);

    // The palettes define no "heavy" level, so this leaves the screen without a shadow.
    apply_depth(QStringLiteral("heavy"));
    // update_theme styles every widget made above, so it must come after both bars are built.
    update_theme();
}

QWidget* StudyReadingView::build_info_bar() {
    auto* bar = new QWidget(doc_frame_);
    bar->setObjectName(QStringLiteral("readingInfoBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->setSpacing(0);

    // Placeholder text, shown until the name is written through doc_name_label.
    doc_name_label_ = new QLabel(QStringLiteral("Document_Loader_Active.pdf"), bar);
    layout->addWidget(doc_name_label_);
    layout->addSpacing(20);

    study_progress_bar_ = new QProgressBar(bar);
    // QProgressBar ignores values outside 0 to 100, so writers pass a percentage.
    study_progress_bar_->setRange(0, 100);
    study_progress_bar_->setValue(0);
    study_progress_bar_->setTextVisible(false);
    study_progress_bar_->setFixedHeight(4);
    layout->addWidget(study_progress_bar_, 1);
    layout->addSpacing(20);

    // A fixed readout of the layout; nothing counts the pages of a session.
    page_counter_label_ = new QLabel(QStringLiteral("000 / 000"), bar);
    layout->addWidget(page_counter_label_);
    return bar;
}

QFrame* StudyReadingView::build_zoom_bar() {
    pdf_zoom_frame_ = new QFrame(doc_frame_);
    pdf_zoom_frame_->setObjectName(QStringLiteral("pdfZoomFrame"));
    auto* layout = new QHBoxLayout(pdf_zoom_frame_);
    layout->setContentsMargins(20, 8, 20, 8);
    layout->setSpacing(8);

    zoom_caption_ = new QLabel(QStringLiteral("Zoom:"), pdf_zoom_frame_);
    zoom_out_btn_ = new QPushButton(QStringLiteral("-"), pdf_zoom_frame_);
    pdf_zoom_label_ = new QLabel(QStringLiteral("100%"), pdf_zoom_frame_);
    pdf_zoom_label_->setAlignment(Qt::AlignCenter);
    // The minimum width keeps the buttons from shifting as the percentage text changes length.
    pdf_zoom_label_->setMinimumWidth(50);
    zoom_in_btn_ = new QPushButton(QStringLiteral("+"), pdf_zoom_frame_);
    for (QPushButton* button : {zoom_out_btn_, zoom_in_btn_}) {
        button->setFixedWidth(40);
        button->setCursor(Qt::PointingHandCursor);
    }
    page_info_label_ = new QLabel(pdf_zoom_frame_);

    layout->addWidget(zoom_caption_);
    layout->addWidget(zoom_out_btn_);
    layout->addWidget(pdf_zoom_label_);
    layout->addWidget(zoom_in_btn_);
    layout->addStretch();
    layout->addWidget(page_info_label_);

    // The buttons only re-emit as the page's own signals; the receiver applies the zoom.
    connect(zoom_out_btn_, &QPushButton::clicked, this, &StudyReadingView::zoom_out_clicked);
    connect(zoom_in_btn_, &QPushButton::clicked, this, &StudyReadingView::zoom_in_clicked);
    // Hidden at start; pdf_zoom_frame lets the holder show it for a PDF.
    pdf_zoom_frame_->hide();
    return pdf_zoom_frame_;
}

void StudyReadingView::set_doc_content(QWidget* widget) {
    // takeAt(0) until null empties the layout whatever it holds. A widget equal to the new one is
    // spared and added back, so passing the current content again keeps it.
    while (QLayoutItem* item = content_layout_->takeAt(0)) {
        QWidget* old = item->widget();
        if (old && old != widget) {
            // Hidden at once, because deleteLater frees it only when control returns to the event
            // loop, and until then it would still be drawn.
            old->hide();
            old->deleteLater();
        }
        // This deletes only the layout item; its widget was handled above.
        delete item;
    }
    // A null widget leaves the content area empty.
    if (widget) content_layout_->addWidget(widget);
}

bool StudyReadingView::eventFilter(QObject* watched, QEvent* event) {
    // Any other event, and a wheel on any other watched object, goes on to the base filter.
    if (event->type() == QEvent::Wheel &&
        (watched == scroll_area_ || watched == scroll_area_->viewport())) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // A wheel that does not turn (a touchpad's end of gesture) zooms neither way.
            const int turn = wheel->angleDelta().y();
            if (turn > 0) {
                Q_EMIT zoom_in_clicked();
            } else if (turn < 0) {
                Q_EMIT zoom_out_clicked();
            }
            // The Ctrl+wheel is consumed even when it did not turn, so the scroll area never
            // scrolls on it.
            wheel->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StudyReadingView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The backdrop is painted first and the base paint goes on top of it.
    paint_backdrop(painter, this, QStringLiteral("grid_line"), QStringLiteral("scanline"));
    QWidget::paintEvent(event);
}

void StudyReadingView::update_theme() {
    // The object-name selector limits the rule to this frame, so its children keep their own
    // styles.
    doc_frame_->setStyleSheet(themed_sheet(
        QStringLiteral("QFrame#readingDocFrame { background-color: @struct_gray; border: none;"
                       " border-radius: @radius_lg; }")));
    doc_name_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "color: @text_secondary; font-size: @size_body; background: transparent; border: none;")));
    study_progress_bar_->setStyleSheet(themed_sheet(QStringLiteral(
        "QProgressBar { background-color: @surface_1; border: none; border-radius: 2px; }"
        "QProgressBar::chunk { background-color: @accent_blue; border-radius: 2px; }")));
    page_counter_label_->setStyleSheet(themed_sheet(QStringLiteral(
        "font-family: @font_family_mono; font-size: @size_small; color: @text_secondary;"
        " background-color: @glass_tile; border: none; border-radius: @radius_sm;"
        " padding: @spacing_xs @spacing_sm;")));
    // One sheet on the area styles both the area and the content widget through their object
    // names.
    scroll_area_->setStyleSheet(themed_sheet(QStringLiteral(
        "QScrollArea#readingScrollArea { background-color: @obsidian; border: none; }"
        "QWidget#readingContent { background-color: @obsidian; }")));

    pdf_zoom_frame_->setStyleSheet(
        themed_sheet(QStringLiteral("QFrame#pdfZoomFrame { background: transparent; border: none;"
                                    " border-top: 1px solid @divider; }")));
    const QString label_sheet = QStringLiteral(
        "color: @text_secondary; font-size: @size_body; background: transparent; border: none;");
    zoom_caption_->setStyleSheet(themed_sheet(label_sheet));
    page_info_label_->setStyleSheet(themed_sheet(label_sheet));
    pdf_zoom_label_->setStyleSheet(themed_sheet(
        QStringLiteral("color: @text_dim; font-family: @font_family_mono; font-size: @size_body;"
                       " background: transparent; border: none;")));
    const QString button_sheet = themed_sheet(
        QStringLiteral("QPushButton { background-color: @surface_3; color: @text_main;"
                       " border: 1px solid @glass_border; border-radius: @radius_md;"
                       " font-size: @size_nav; font-weight: bold; padding: @spacing_xs; }"
                       "QPushButton:hover { background-color: @accent_cyan; color: @obsidian; }"));
    zoom_out_btn_->setStyleSheet(button_sheet);
    zoom_in_btn_->setStyleSheet(button_sheet);
    // update repaints the backdrop with the new theme.
    update();
}

}  // namespace kestrova
