// A start-up that cannot open the store or find the program's resources ends with a
// box that names the file, the cause and the way out, and leaves the user's file as
// it was.
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/config.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/message_box.h"
#include "gui/shell/startup_failure.h"
#include "support/fake_openai_server.h"
#include "support/test_registry.h"

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

// Parent folders are made first so a file can be planted in a fresh temporary home. The unnamed
// ofstream is closed when the statement ends, so the bytes are on disk before the store is opened.
// In the blocked-folder row the path is the data folder itself, so only home is created and the
// file takes the folder's name.
void write_bytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file in binary, so any change in size or content shows when the result is
// compared with what was written.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

class StartupFailureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. It empties the captured boxes and installs
    // a handler that records every request and answers Ok. No real dialog blocks the run, and each
    // row starts with no boxes.
    void init() {
        boxes_.clear();
        MessageBox::set_handler([this](const MessageBoxRequest& request) {
            boxes_.push_back(request);
            return QMessageBox::Ok;
        });
    }
    // Removes the recording handler after each function, since it captures this test object.
    void cleanup() { MessageBox::set_handler(nullptr); }

    void failure_is_shown_and_the_file_kept_data();
    void failure_is_shown_and_the_file_kept();
    void healthy_store_opens_without_a_box();
    void missing_resources_are_explained();

private:
    std::vector<MessageBoxRequest> boxes_;
    // Keeps the store the opener made. The healthy case compares the returned pointer with it and
    // closes it before the temporary home goes away.
    std::unique_ptr<GUIDatabase> opened_;

    // Opens a store at the configured path, as the shared one would be.
    GUIDatabase& open_configured() {
        // The path follows HOME, which each test points at a temporary folder. Construction and
        // connect both happen inside the opener the test hands to open_store_or_explain, so any
        // failure arises within that call.
        opened_ = std::make_unique<GUIDatabase>(get_db_path());
        opened_->connect();
        return *opened_;
    }
};

// Each row names a way start-up is broken and a phrase the box must contain. The three ways are a
// store file that is not a database, an empty resource folder, and a plain file where the data
// folder should be.
void StartupFailureTest::failure_is_shown_and_the_file_kept_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("not a database") << "garbage"
                                    << "not a Kestrova data store";
    QTest::newRow("no resources") << "no resources"
                                  << "Install Kestrova again";
    QTest::newRow("data folder under a file") << "blocked folder"
                                              << "Cannot create the data folder";
}

void StartupFailureTest::failure_is_shown_and_the_file_kept() {
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir home;
    // HOME points at an empty temporary folder for this test body, so the configured store lands
    // there and the user's own data is never touched.
    test::ScopedEnvVar home_var("HOME", home.path().toStdString());
    QTemporaryDir empty;
    // Stays empty except in the "no resources" row, where emplace points KESTROVA_RESOURCE_DIR at
    // an empty folder for the rest of the test.
    std::optional<test::ScopedEnvVar> resources;
    const fs::path data = fs::path(home.path().toStdString()) / ".kestrova";
    const fs::path store = data / "kestrova.db";
    // 8192 bytes that cannot be read as a database; they are kept so the file can later be checked
    // byte for byte.
    const std::string garbage(8192, 'g');
    if (kind == "garbage") {
        write_bytes(store, garbage);
    } else if (kind == "no resources") {
        resources.emplace("KESTROVA_RESOURCE_DIR", empty.path().toStdString());
    } else {
        write_bytes(data, "a file where the data folder should be");
    }

    // On any of these failures, the call must give back no store.
    QCOMPARE(open_store_or_explain(nullptr, [this]() -> GUIDatabase& { return open_configured(); }),
             nullptr);

    QCOMPARE(boxes_.size(), std::size_t(1));
    QCOMPARE(boxes_[0].title, QStringLiteral("Kestrova Cannot Start"));
    QCOMPARE(boxes_[0].icon, QMessageBox::Critical);
    QVERIFY2(boxes_[0].text.contains(expected), qPrintable(boxes_[0].text));
    // For the corrupt store, the box must name the file's full path and the general.data_dir
    // setting as a way out. The file must still hold the same 8192 bytes.
    if (kind == "garbage") {
        QVERIFY(boxes_[0].text.contains(QString::fromStdString(store.string())));
        QVERIFY(boxes_[0].text.contains(QStringLiteral("general.data_dir")));
        QCOMPARE(read_bytes(store), garbage);
    }
    // Missing resources must stop start-up before any store file is created.
    if (kind == "no resources") QVERIFY(!fs::exists(store));
}

void StartupFailureTest::healthy_store_opens_without_a_box() {
    QTemporaryDir home;
    test::ScopedEnvVar home_var("HOME", home.path().toStdString());
    GUIDatabase* db =
        open_store_or_explain(nullptr, [this]() -> GUIDatabase& { return open_configured(); });
    QCOMPARE(db, opened_.get());
    QVERIFY(boxes_.empty());
    db->create_subject("Works");
    // The store is closed here, while the temporary home still exists; the member would otherwise
    // outlive it.
    opened_.reset();
}

void StartupFailureTest::missing_resources_are_explained() {
    // The message names a missing component, and the box must quote that path.
    explain_missing_resources(0, nullptr, "No component named 'kestrova/core/schema.sql' in /x");
    QCOMPARE(boxes_.size(), std::size_t(1));
    QCOMPARE(boxes_[0].title, QStringLiteral("Kestrova Cannot Start"));
    QVERIFY(boxes_[0].text.contains(QStringLiteral("kestrova/core/schema.sql")));
}

KESTROVA_TEST(StartupFailureTest);
#include "test_startup_failure.moc"
