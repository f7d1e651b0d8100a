// The practice hub: where a quiz comes from (a question file, the AI generator, a
// past session) and the table of past sessions.
#pragma once

#include <QWidget>
#include <vector>

#include "core/database/records.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace kestrova::mcq {

class HubPage : public QWidget {
    Q_OBJECT
public:
    explicit HubPage(QWidget* parent = nullptr);

    // One row per history row, in the order given.
    void set_history(const std::vector<McqHistory>& rows);

    QPushButton* help_button() const { return help_btn_; }
    QPushButton* upload_button() const { return upload_btn_; }
    QPushButton* generate_button() const { return generate_btn_; }
    QTableWidget* history_table() const { return table_; }

    void update_theme();

Q_SIGNALS:
    void help_clicked();
    void upload_clicked();
    void generate_clicked();
    // A row was double-clicked or chosen with Enter.
    void row_activated(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* title_;
    QPushButton* help_btn_;
    QLabel* subtitle_;
    QPushButton* upload_btn_;
    QPushButton* generate_btn_;
    QLabel* history_header_;
    QLabel* history_hint_;
    QTableWidget* table_;
};

}  // namespace kestrova::mcq
