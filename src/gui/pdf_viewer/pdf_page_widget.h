// A PDF held in memory shown as one column of page images, each under its page
// heading, for a scroll area to hold. Study Mode keeps one per PDF document and
// zooms them together.
#pragma once

#include <QByteArray>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace kestrova {

namespace pdf {
class Document;
}

class PDFPageWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr double MIN_ZOOM = 0.5;
    static constexpr double MAX_ZOOM = 3.0;
    static constexpr double ZOOM_STEP = 0.25;
    // Pixels per point at zoom 1.0 (86.4 pixels per inch).
    static constexpr double RENDER_SCALE = 1.2;

    explicit PDFPageWidget(QWidget* parent = nullptr);
    ~PDFPageWidget() override;

    // Opens the bytes and renders pages start_page up to, not including, end_page
    // (default and upper bound: the page count). False, with an error label, when
    // the document cannot be opened or rendered.
    bool load_pdf(const QByteArray& pdf_bytes, int start_page = 0,
                  std::optional<int> end_page = std::nullopt);

    // Clamped to MIN_ZOOM..MAX_ZOOM; renders again when a document is open.
    void set_zoom(double level);
    void zoom_in();
    void zoom_out();
    // 50 to 300 in steps of 25.
    int get_zoom_percent() const;
    double zoom_level() const { return zoom_level_; }

    // Closes the document and removes the pages.
    void cleanup();

    bool has_document() const { return document_ != nullptr; }
    int total_pages() const { return total_pages_; }
    int start_page() const { return start_page_; }
    int end_page() const { return end_page_; }

private:
    void render_pages();
    void clear_pages();
    void show_error(const QString& text);

    QVBoxLayout* layout_;
    std::unique_ptr<pdf::Document> document_;
    double zoom_level_ = 1.0;
    int total_pages_ = 0;
    int start_page_ = 0;
    int end_page_ = 0;
};

}  // namespace kestrova
