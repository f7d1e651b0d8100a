/*
 * Builds a JSON picture of every visible top-level window and serves it over a local socket.
 * start_if_asked creates the server only when the environment variable names a socket, and the
 * WidgetProbe it makes adopts that server; answer replies to each connection with one snapshot and
 * then disconnects. snapshot walks each visible window depth-first through add_visible, which
 * records a widget and recurses into child widgets that are not windows, while rows_of adds the
 * cells of item views and text_of picks the text that fits the widget's class.
 */
#include "gui/shell/widget_probe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <nlohmann/json.hpp>

#include "core/console.h"

namespace kestrova {
namespace {

// Enough rows for any list a journey reads; a huge list is cut, not walked.
constexpr int MAX_ROWS_PER_VIEW = 400;

// The checks run in order and the first match wins; a widget of none of these classes gives an
// empty string.
std::string text_of(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text().toStdString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text().toStdString();
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->text().toStdString();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
        return edit->toPlainText().toStdString();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return plain->toPlainText().toStdString();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->currentText().toStdString();
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
        return spin->text().toStdString();
    }
    return {};
}

nlohmann::json rect_json(const QRect& rect) {
    return {{"x", rect.x()}, {"y", rect.y()}, {"w", rect.width()}, {"h", rect.height()}};
}

// The rows a person sees in a list, a tree's top level or a table, with their place.
nlohmann::json rows_of(const QAbstractItemView* view) {
    nlohmann::json rows = nlohmann::json::array();
    const QAbstractItemModel* model = view->model();
    if (!model) return rows;
    const QWidget* viewport = view->viewport();
    // Rows are capped at MAX_ROWS_PER_VIEW but columns are not; indexes are taken without a
    // parent, so only the model's top level is read.
    const int row_count = std::min(model->rowCount(), MAX_ROWS_PER_VIEW);
    for (int row = 0; row < row_count; ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QRect local = view->visualRect(index);
            // A view without a selection model reports every cell as not selected.
            nlohmann::json item = {
                {"row", row},
                {"column", column},
                {"text", index.data(Qt::DisplayRole).toString().toStdString()},
                {"selected", view->selectionModel() && view->selectionModel()->isSelected(index)}};
            // Only cells at least partly inside the viewport get a rect, mapped from viewport to
            // global screen coordinates like every other rect here; cells scrolled out of view
            // keep their text but have no rect.
            if (local.isValid() && viewport->rect().intersects(local)) {
                item["rect"] =
                    rect_json(QRect(viewport->mapToGlobal(local.topLeft()), local.size()));
            }
            const QVariant spoken = index.data(Qt::AccessibleTextRole);
            if (spoken.isValid()) item["accessible"] = spoken.toString().toStdString();
            const QVariant check = index.data(Qt::CheckStateRole);
            // Roles the model leaves unset give invalid variants and their keys are left out; a
            // partially checked cell reports false.
            if (check.isValid()) item["checked"] = check.toInt() == Qt::Checked;
            rows.push_back(std::move(item));
        }
    }
    return rows;
}

void add_visible(const QWidget* widget, nlohmann::json& out) {
    // An invisible widget is skipped together with its whole subtree.
    if (!widget->isVisible()) return;
    nlohmann::json entry = {
        {"class", widget->metaObject()->className()},
        {"name", widget->objectName().toStdString()},
        {"accessible", widget->accessibleName().toStdString()},
        {"text", text_of(widget)},
        {"enabled", widget->isEnabled()},
        {"focus", widget->hasFocus()},
        {"rect", rect_json(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()))},
    };
    // The part a person can see: a widget scrolled away or covered by its parent's
    // edge shows less than its whole rectangle, or nothing.
    const QRect shown = widget->visibleRegion().boundingRect();
    // An empty visible region is written as a null QRect, which gives x 0, y 0, w 0, h 0.
    entry["shown"] = rect_json(
        shown.isEmpty() ? QRect() : QRect(widget->mapToGlobal(shown.topLeft()), shown.size()));
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
        button && button->isCheckable()) {
        entry["checked"] = button->isChecked();
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        entry["rows"] = rows_of(view);
    }
    out.push_back(std::move(entry));
    // Children that are windows themselves are skipped, so no window's widgets appear inside
    // another window's list.
    for (const QObject* child : widget->children()) {
        if (const auto* child_widget = qobject_cast<const QWidget*>(child);
            child_widget && !child_widget->isWindow()) {
            add_visible(child_widget, out);
        }
    }
}

}  // namespace

void WidgetProbe::start_if_asked(QObject* parent) {
    const QString name = qEnvironmentVariable("KESTROVA_JOURNEY_PROBE");
    if (name.isEmpty()) return;
    auto* server = new QLocalServer;
    // UserAccessOption limits the socket to the current user; removeServer clears a leftover
    // socket of the same name so that listen can bind.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        console::print(console::Category::App, "[Probe] Cannot listen on ",
                       server->errorString().toStdString());
        // On failure no probe is made, so nothing listens.
        delete server;
        return;
    }
    new WidgetProbe(server, parent);
}

WidgetProbe::WidgetProbe(QLocalServer* server, QObject* parent) : QObject(parent), server_(server) {
    // Reparenting makes the probe own the server, so the server goes when the probe's parent
    // deletes the probe.
    server_->setParent(this);
    connect(server_, &QLocalServer::newConnection, this, &WidgetProbe::answer);
}

nlohmann::json WidgetProbe::snapshot() {
    nlohmann::json windows = nlohmann::json::array();
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        nlohmann::json widgets = nlohmann::json::array();
        add_visible(top, widgets);
        windows.push_back({{"title", top->windowTitle().toStdString()},
                           {"class", top->metaObject()->className()},
                           {"active", top->isActiveWindow()},
                           {"modal", top == QApplication::activeModalWidget()},
                           {"widgets", std::move(widgets)}});
    }
    const QWidget* focus = QApplication::focusWidget();
    // focus is the focused widget's object name, empty when nothing has focus or the widget has no
    // name.
    return {{"pid", QCoreApplication::applicationPid()},
            {"windows", std::move(windows)},
            {"focus", focus ? focus->objectName().toStdString() : std::string()}};
}

void WidgetProbe::answer() {
    // All pending connections are drained in one call, since one newConnection may stand for
    // several. Each socket is deleted later once it disconnects, and disconnectFromServer waits
    // until the written snapshot has been sent.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->write(QByteArray::fromStdString(snapshot().dump()));
        socket->disconnectFromServer();
    }
}

}  // namespace kestrova
