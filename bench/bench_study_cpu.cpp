// What a study session costs the machine: the whole process's CPU time while a
// session with eye tracking runs in the real window, read from /proc (utime + stime)
// over a stretch after a warm-up. Run it on an X server (xcb), as a user's desktop
// would draw it:
//
//   bench_study_cpu reading|recall [warm-up seconds] [measured seconds]
//
// The session studies a text and a 10-page PDF; the camera is a recorded video of a
// face looking at the screen (with a little movement and sensor noise, as a webcam
// gives), so the focus stays at its peak and the window's glow runs. Prints the
// process's share of one core, the interface thread's share and the camera frames
// the session received.
#include <unistd.h>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "core/config.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/message_box.h"
#include "gui/documents/document_content.h"
#include "gui/session/peak_glow_overlay.h"
#include "gui/session/session_panel.h"
#include "gui/shell/kestrova_application.h"
#include "gui/shell/main_window.h"
#include "gui/study_session/focus_tracker.h"
#include "gui/views/study/study_selection_view.h"
#include "gui/views/study_mode_view.h"

namespace {

using namespace kestrova;

// Seconds of CPU of one /proc stat file (the process's or one thread's).
double cpu_seconds(const std::string& stat_path) {
    std::ifstream stat(stat_path);
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) ticks += std::stol(field);
        if (index == 15) break;
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

QByteArray ten_page_pdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 0; page < 10; ++page) {
        if (page > 0) writer.newPage();
        for (int line = 0; line < 30; ++line) {
            painter.drawText(300, 400 + line * 300,
                             QStringLiteral("Page %1, line %2: the citric acid cycle oxidises "
                                            "acetyl-CoA to carbon dioxide")
                                 .arg(page + 1)
                                 .arg(line + 1));
        }
    }
    painter.end();
    return bytes;
}

std::string notes() {
    std::string text;
    while (text.size() < 8000) {
        text +=
            "Mitochondria produce ATP through oxidative phosphorylation across the inner "
            "membrane; the proton gradient drives ATP synthase. ";
        if (text.size() % 5 == 0) text += "\n\n";
    }
    return text;
}

// Ten seconds of a face looking at the screen: it sways a few pixels and every frame
// carries sensor noise, so no two frames are alike.
std::string face_video(const QString& folder) {
    const cv::Mat face =
        cv::imread(KESTROVA_SOURCE_DIR "/tests/fixtures/faces/astronaut-640x480.jpg");
    if (face.empty()) throw std::runtime_error("face fixture missing");
    const std::string path = (folder + QStringLiteral("/face.avi")).toStdString();
    cv::VideoWriter writer(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30, face.size());
    cv::RNG random(7);
    for (int frame = 0; frame < 300; ++frame) {
        const double dx = 6.0 * std::sin(frame / 15.0);
        const double dy = 3.0 * std::sin(frame / 23.0);
        const cv::Mat move = (cv::Mat_<double>(2, 3) << 1, 0, dx, 0, 1, dy);
        cv::Mat moved;
        cv::warpAffine(face, moved, move, face.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        cv::Mat noise(face.size(), CV_16SC3);
        random.fill(noise, cv::RNG::NORMAL, 0, 3);
        cv::Mat noisy;
        moved.convertTo(noisy, CV_16SC3);
        noisy += noise;
        noisy.convertTo(moved, CV_8UC3);
        writer.write(moved);
    }
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string phase = argc > 1 ? argv[1] : "reading";
    const int warm_up = argc > 2 ? std::atoi(argv[2]) : 10;
    const int measured = argc > 3 ? std::atoi(argv[3]) : 60;
    if (phase != "reading" && phase != "recall") {
        std::cerr << "usage: bench_study_cpu reading|recall [warm-up s] [measured s]\n";
        return 2;
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    qputenv("KESTROVA_NO_SIGN_IN_CHECK", "1");
    qputenv("KESTROVA_QUIET", "camera,focus,study");
    qputenv("KESTROVA_CAMERA_VIDEO", face_video(home.path()).c_str());

    KestrovaApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    GUIDatabase db(std::filesystem::path(home.path().toStdString()) / "kestrova.db");
    db.connect();
    db.create_subject("Biochemistry");
    db.create_topic("Biochemistry", "Documents");
    db.create_card("Biochemistry", "Documents", "Notes", notes(), "study_text");
    db.create_card("Biochemistry", "Documents", "Ten pages", pdf_card_content(ten_page_pdf()),
                   "pdf");

    // A box would stop the session until someone answers it; the student answers yes.
    QStringList boxes;
    MessageBox::set_handler([&boxes](const MessageBoxRequest& request) {
        boxes << request.title;
        return request.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
    });
    MainWindow window(&db, AppConfig{});
    window.resize(1400, 900);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 30000)) return 1;
    window._navigate(ScreenIndex::StudyMode);
    StudyModeView& study = *window.study_mode();
    QTest::qWait(500);
    // A start pressed while the cameras are looked for would wait for the list.
    if (!QTest::qWaitFor([&] { return !study.selection_view()->probing_cameras(); }, 30000)) {
        std::cerr << "the camera probe did not end\n";
        return 1;
    }
    study.selection_view()->eye_tracking_check()->setChecked(true);
    QListWidget* documents = study.selection_view()->docs_list();
    for (int row = 0; row < documents->count(); ++row) documents->item(row)->setSelected(true);
    study.selection_view()->start_btn()->click();
    if (!study._session_active()) {
        std::cerr << "the session did not start\n";
        return 1;
    }
    if (!QTest::qWaitFor([&] { return study.material_ready(); }, 30000)) return 1;
    if (phase == "recall") {
        // What the ready button does once the student confirms.
        window.study_session().end_reading();
        if (!QTest::qWaitFor(
                [&] { return study.stack()->currentIndex() == StudyModeView::RecallPage; },
                10000)) {
            std::cerr << "the recall page did not open\n";
            return 1;
        }
    }

    int frames = 0;
    QObject::connect(&window.study_session().tracker(), &FocusTracker::frame_ready, &window,
                     [&frames] { ++frames; });
    QTest::qWait(warm_up * 1000);
    const std::string thread_stat = "/proc/self/task/" + std::to_string(getpid()) + "/stat";
    const double process_before = cpu_seconds("/proc/self/stat");
    const double interface_before = cpu_seconds(thread_stat);
    const int frames_before = frames;
    QTest::qWait(measured * 1000);
    const double process = cpu_seconds("/proc/self/stat") - process_before;
    const double interface = cpu_seconds(thread_stat) - interface_before;
    std::cout << phase << ": process " << 100.0 * process / measured << " % of one core, "
              << "interface thread " << 100.0 * interface / measured << " %, "
              << (frames - frames_before) / static_cast<double>(measured)
              << " frames/s to the session, glow "
              << (window.peak_glow() && window.peak_glow()->isVisible() ? "on" : "off")
              << (boxes.isEmpty() ? "" : ", boxes: ") << boxes.join(", ").toStdString()
              << std::endl;
    MessageBox::set_handler(nullptr);
    return 0;
}
