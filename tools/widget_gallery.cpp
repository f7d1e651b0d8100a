// Renders every widget of the presentation kit under every theme to PNG files, so
// that a change of the kit can be looked over without clicking through the screens.
//
//   widget_gallery [FOLDER] [THEME ...]
//
// FOLDER defaults to ./gallery; without THEME names all seven themes are drawn. For
// each theme it writes FOLDER/<theme>/<sample>.png (one widget on the theme's
// backdrop) and FOLDER/<theme>.png (all samples on one sheet); <theme> is the theme
// name in lower case with dashes ("red-cyberpunk"). Without a display it draws
// offscreen.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>

#include "gui/kit/icons.h"
#include "gui/kit/styles.h"
#include "gui/kit/widgets/asset_item_card.h"
#include "gui/kit/widgets/custom_title_bar.h"
#include "gui/kit/widgets/document_item.h"
#include "gui/kit/widgets/document_preview_widget.h"
#include "gui/kit/widgets/focus_net_graph.h"
#include "gui/kit/widgets/focus_score_card.h"
#include "gui/kit/widgets/glass_card.h"
#include "gui/kit/widgets/intel_subject_card.h"
#include "gui/kit/widgets/mission_tile.h"
#include "gui/kit/widgets/pro_confirm_dialog.h"
#include "gui/kit/widgets/pro_toggle.h"
#include "gui/kit/widgets/stat_card.h"

using namespace kestrova;

namespace {

// Space in pixels between the backdrop's edge and the sample, on all four sides.
constexpr int MARGIN = 32;

// A widget of the gallery: its file name, how to build it, and the width of the
// place a screen gives it (0: its natural width).
struct Sample {
    QString name;
    // Returns a new parentless widget; render_sample puts it in a layout, and the backdrop then
    // owns and deletes it.
    std::function<QWidget*()> build;
    int width = 0;
};

// The theme's window background with its grid and scanlines, as the screens draw it.
class Backdrop : public QWidget {
public:
    // Fills with the obsidian colour first, then paint_backdrop draws the grid and scanlines on
    // top.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette_color(COLORS["obsidian"]));
        paint_backdrop(painter, this);
    }
};

// Writes a one-page PDF into memory, so the PDF preview sample needs no file on disk.
QByteArray sample_pdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dpi a drawing unit is one point, so A5 is about 420 by 595 units; the 18 lines from y
    // 130 in steps of 22 end at y 504, above the blue bar at y 540.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    painter.setFont(QFont("DejaVu Sans", 22, QFont::Bold));
    painter.drawText(QPointF(40, 80), "Cell Biology");
    painter.setFont(QFont("DejaVu Sans", 11));
    for (int line = 0; line < 18; ++line) {
        painter.drawText(QPointF(40, 130 + line * 22), "Mitochondria turn nutrients into energy.");
    }
    painter.fillRect(QRectF(40, 540, 340, 20), QColor("#3498db"));
    return bytes;
}

QWidget* glass_card_sample() {
    auto* card = new GlassCard();
    auto* layout = new QVBoxLayout(card);
    auto* header = new QLabel("Weekly focus", card);
    // The object names give the theme's style sheet selectors it can match against these labels.
    header->setObjectName("sectionHeader");
    auto* value = new QLabel("87%", card);
    value->setObjectName("metricValue");
    layout->addWidget(header);
    layout->addWidget(value);
    // Without a minimum size the card would shrink to its two labels.
    card->setMinimumSize(240, 120);
    return card;
}

// Three items, one for each card type, with the first one marked selected so both item states
// appear in one picture.
QWidget* document_list_sample() {
    auto* list = new QWidget();
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* selected = new DocumentItem(1, "Cell Biology", "pdf", 0, 12, 2, list);
    selected->set_selected(true);
    layout->addWidget(selected);
    layout->addWidget(
        new DocumentItem(2, "Organic Chemistry Notes", "study_text", 3400, 0, 0, list));
    layout->addWidget(new DocumentItem(3, "Genetics Quiz", "mcq", 0, 0, 1, list));
    return list;
}

// Builds an empty preview and lets the caller's function put content in it; the empty sample
// passes a function that does nothing.
QWidget* preview_sample(const std::function<void(DocumentPreviewWidget*)>& fill) {
    auto* preview = new DocumentPreviewWidget();
    fill(preview);
    return preview;
}

QWidget* confirm_dialog_sample() {
    auto* dialog = new ProConfirmDialog(
        "ERASE_COMMAND",
        "ARE YOU SURE YOU WANT TO DELETE 'BIOLOGY'?\n\nTHIS WILL PERMANENTLY ERASE ALL "
        "DOCUMENTS, CARDS, AND STUDY SESSIONS ASSOCIATED WITH THIS SUBJECT.");
    // Drawn inside the backdrop rather than as a window of its own.
    dialog->setWindowFlags(Qt::Widget);
    return dialog;
}

QWidget* stat_cards_sample() {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new StatCard("Correct", "8", COLORS["state_success"], row));
    layout->addWidget(new StatCard("Wrong", "2", COLORS["danger"], row));
    // An empty colour string shows the card without an accent colour.
    layout->addWidget(new StatCard("Accuracy", "80%", QString(), row));
    return row;
}

// One toggle is checked and one is left unchecked, so both states are drawn side by side.
QWidget* toggles_sample() {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* on = new ProToggle(row);
    on->setChecked(true);
    layout->addWidget(on);
    layout->addWidget(new ProToggle(row));
    return row;
}

QWidget* title_bar_sample() {
    // The bar acts on the window it belongs to; a plain container stands in for it.
    auto* window = new QWidget();
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CustomTitleBar(window));
    return window;
}

QWidget* focus_graph_sample() {
    auto* graph = new FocusNetGraph();
    // The values swing between 0.25 and 0.95 with a period of about 50 samples, so 120 samples
    // give roughly two and a half waves.
    for (int i = 0; i < 120; ++i) graph->add_focus_value(0.6 + 0.35 * std::sin(i / 8.0));
    return graph;
}

// Called once per theme, so every theme renders fresh widgets; the PDF bytes are captured by value
// into the lambdas that need them.
std::vector<Sample> samples(const QByteArray& pdf) {
    return {
        {"glass_card", glass_card_sample},
        {"mission_tile", [] { return new MissionTile("Duration", "25", "min"); }, 220},
        {"asset_item_card_pdf",
         [] { return new AssetItemCard("Cell Biology", "12 pages", "4.2k words", "ready"); }, 460},
        {"asset_item_card_text",
         [] { return new AssetItemCard("Essay Draft", "text", "900 words", "new", false); }, 460},
        {"intel_subject_card",
         [] { return new IntelSubjectCard(1, "Cell Biology", 4, 12, SUBJECT_COLORS[0].color); }},
        {"document_items", document_list_sample, 380},
        {"document_preview_empty", [] { return preview_sample([](DocumentPreviewWidget*) {}); },
         320},
        {"document_preview_text",
         [] {
             return preview_sample([](DocumentPreviewWidget* preview) {
                 preview->show_text_preview(
                     "Mitochondria are the powerhouse of the cell.\nThey turn nutrients into "
                     "ATP through cellular respiration, which takes place across the inner "
                     "membrane.",
                     "Cell Biology");
             });
         },
         320},
        {"document_preview_pdf",
         [pdf] {
             return preview_sample(
                 [pdf](DocumentPreviewWidget* preview) { preview->show_pdf_preview(pdf, "Cell"); });
         },
         320},
        {"document_preview_pdf_unavailable",
         [] {
             return preview_sample([](DocumentPreviewWidget* preview) {
                 // An empty byte array is passed to get the preview's state for a PDF with no
                 // content.
                 preview->show_pdf_preview(QByteArray(), "Scanned Notes");
             });
         },
         320},
        {"pro_confirm_dialog", confirm_dialog_sample},
        {"stat_cards", stat_cards_sample},
        {"pro_toggles", toggles_sample},
        {"custom_title_bar", title_bar_sample, 600},
        {"focus_score_card", [] { return new FocusScoreCard(); }, 340},
        {"focus_net_graph", focus_graph_sample, 340},
    };
}

// The backdrop lives on the stack and owns the sample through its layout, so both are deleted when
// this function returns.
QImage render_sample(const Sample& sample) {
    Backdrop backdrop;
    auto* layout = new QVBoxLayout(&backdrop);
    layout->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    QWidget* widget = sample.build();
    if (sample.width > 0) widget->setFixedWidth(sample.width);
    layout->addWidget(widget);
    // Polishing applies the current style sheet before sizeHint is read, so the size reflects the
    // theme's fonts and padding.
    backdrop.ensurePolished();
    // The size is the sample's size hint plus MARGIN on each side; for a sample fixed at 320 wide,
    // the backdrop is 384 wide.
    backdrop.resize(backdrop.sizeHint());
    return backdrop.grab().toImage();
}

// All samples of a theme side by side, three to a row, each under its name.
QImage contact_sheet(const std::vector<std::pair<QString, QImage>>& images) {
    constexpr int COLUMNS = 3;
    constexpr int CAPTION = 22;
    std::vector<int> column_widths(COLUMNS, 0);
    // Rounds up, so 16 samples make 6 rows, and the last row holds one image.
    std::vector<int> row_heights((images.size() + COLUMNS - 1) / COLUMNS, 0);
    for (size_t i = 0; i < images.size(); ++i) {
        // Each column is as wide as its widest image, and each row as tall as its tallest image
        // plus the caption band.
        column_widths[i % COLUMNS] = std::max(column_widths[i % COLUMNS], images[i].second.width());
        row_heights[i / COLUMNS] =
            std::max(row_heights[i / COLUMNS], images[i].second.height() + CAPTION);
    }
    int width = 0;
    for (int w : column_widths) width += w;
    int height = 0;
    for (int h : row_heights) height += h;

    // The sheet's size is the sum of the column widths by the sum of the row heights, so gaps
    // appear where an image is smaller than its cell.
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(palette_color(COLORS["obsidian"]));
    QPainter painter(&sheet);
    painter.setPen(palette_color(COLORS["text_dim"]));
    painter.setFont(QFont("DejaVu Sans Mono", 10));
    int y = 0;
    for (size_t row = 0; row < row_heights.size(); ++row) {
        int x = 0;
        for (size_t column = 0; column < COLUMNS; ++column) {
            const size_t index = row * COLUMNS + column;
            // Stops early on the last, partly filled row.
            if (index >= images.size()) break;
            // The caption's baseline sits 15 px into the 22 px band, and the image is drawn just
            // below the band.
            painter.drawText(QPointF(x + 8, y + 15), images[index].first);
            painter.drawImage(QPoint(x, y + CAPTION), images[index].second);
            x += column_widths[column];
        }
        y += row_heights[row];
    }
    return sheet;
}

// Only spaces are replaced, so "Red Cyberpunk" becomes "red-cyberpunk".
QString folder_name(const QString& theme) { return theme.toLower().replace(' ', '-'); }

// Reports a failure instead of stopping, so the remaining files are still written and the exit
// code reflects the failure afterwards.
bool save(const QImage& image, const QString& path) {
    if (!image.save(path)) {
        std::cerr << "Cannot write " << path.toStdString() << std::endl;
        return false;
    }
    std::cout << path.toStdString() << std::endl;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A QT_QPA_PLATFORM value already in the environment is kept; otherwise the offscreen platform
    // is used, so no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Fusion draws the same way on every platform, so the pictures do not depend on the native
    // style.
    QApplication::setStyle("Fusion");

    QStringList arguments = app.arguments().mid(1);
    // The first argument, if given, is the output folder, and any arguments after it are theme
    // names.
    const QDir output(arguments.isEmpty() ? QStringLiteral("gallery") : arguments.takeFirst());
    // Every theme name is checked before anything is drawn; an unknown name exits with code 2 and
    // no files written.
    const QStringList themes = arguments.isEmpty() ? THEMES.keys() : arguments;
    for (const QString& theme : themes) {
        if (!THEMES.contains(theme)) {
            std::cerr << "Unknown theme: " << theme.toStdString() << std::endl;
            return 2;
        }
    }

    load_icon_font();
    load_extra_fonts();
    // The PDF is built once and shared by the samples of every theme.
    const QByteArray pdf = sample_pdf();
    bool written = true;
    for (const QString& theme : themes) {
        activate_theme(theme);
        // The application-wide style sheet is replaced for each theme, before any widget of that
        // theme is built.
        app.setStyleSheet(get_theme_qss(theme));
        const QString folder = output.filePath(folder_name(theme));
        // A folder that cannot be created ends the run with code 1 at once, unlike a failed image
        // save.
        if (!QDir().mkpath(folder)) {
            std::cerr << "Cannot create " << folder.toStdString() << std::endl;
            return 1;
        }
        std::vector<std::pair<QString, QImage>> images;
        for (const Sample& sample : samples(pdf)) {
            images.emplace_back(sample.name, render_sample(sample));
            // written stays true only while every save succeeds; one failure is enough to make it
            // false.
            written &= save(images.back().second, folder + "/" + sample.name + ".png");
        }
        written &= save(contact_sheet(images), output.filePath(folder_name(theme) + ".png"));
    }
    // Exits with 0 only when every sample and sheet was saved; otherwise it returns 1.
    return written ? 0 : 1;
}
