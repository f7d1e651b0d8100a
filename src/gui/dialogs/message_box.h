// Every modal box of the interface goes through here, so that tests can answer a
// box instead of a person and read what it said.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace kestrova {

struct MessageBoxRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

class MessageBox {
public:
    static QMessageBox::StandardButton information(QWidget* parent, const QString& title,
                                                   const QString& text);
    static QMessageBox::StandardButton warning(
        QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static QMessageBox::StandardButton critical(QWidget* parent, const QString& title,
                                                const QString& text);
    static QMessageBox::StandardButton question(
        QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No);

    // Tests: while set, boxes are not shown; the handler sees each request and gives
    // the answer. Pass nullptr to show real boxes again.
    using Handler = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;
    static void set_handler(Handler handler);

private:
    static QMessageBox::StandardButton show(QWidget* parent, const MessageBoxRequest& request);
};

}  // namespace kestrova
