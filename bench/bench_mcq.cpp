// The multiple-choice practice page: a large question file from the upload button
// to the first question shown, and opening the page over a full history.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>

#include "core/questions/practice_question.h"
#include "gui/db/gui_database.h"
#include "gui/dialogs/file_dialogs.h"
#include "gui/views/mcq/hub_page.h"
#include "gui/views/mcq_practice_view.h"

namespace {

// `count` questions of about 150 characters each, four options, answers spread.
std::string question_file(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        if (i) text += ",\n";
        const std::string n = std::to_string(i);
        text += R"({"question": "Question )" + n +
                R"(: which of these statements about the topic is true?", "options": ["First )" +
                n + R"(", "Second )" + n + R"(", "Third )" + n + R"(", "Fourth )" + n +
                R"("], "correct": [)" + std::to_string(i % 4) + "]}";
    }
    return text + "]";
}

// From the click on "Upload Questions" to the first question on screen; the counter
// max_block_ms is the longest time the interface thread went without running its
// event loop meanwhile (a zero-interval timer notes every turn of the loop).
void BM_UploadTenThousandQuestions(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("questions.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the file");
        file.write(QByteArray::fromStdString(question_file(10000)));
    }
    kestrova::FileDialogs::set_open_files_handler(
        [path](const QString&, const QString&) { return QStringList{path}; });
    double longest_block = 0;
    for (auto _ : state) {
        kestrova::MCQPracticeView view(nullptr, nullptr);
        view.resize(1200, 900);
        view.show();
        QApplication::processEvents();

        QElapsedTimer clock;
        qint64 last_turn = 0;
        qint64 block = 0;
        QTimer beat;
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            block = std::max(block, now - last_turn);
            last_turn = now;
        });
        clock.start();
        beat.start();
        view.hub_page()->upload_button()->click();
        // The click itself ran on the interface thread before the loop turned again.
        block = std::max(block, clock.nsecsElapsed());
        last_turn = clock.nsecsElapsed();
        while (view.stack()->currentIndex() != kestrova::MCQPracticeView::QuestionPage) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (clock.elapsed() > 10000) {
                state.SkipWithError("the quiz did not start");
                break;
            }
        }
        const qint64 finished = clock.nsecsElapsed();
        beat.stop();
        block = std::max(block, finished - last_turn);
        state.SetIterationTime(static_cast<double>(finished) / 1e9);
        longest_block = std::max(longest_block, static_cast<double>(block) / 1e6);
        if (view.quiz().questions.size() != 10000) state.SkipWithError("questions were lost");
    }
    kestrova::FileDialogs::set_open_files_handler(nullptr);
    state.counters["max_block_ms"] = longest_block;
}
BENCHMARK(BM_UploadTenThousandQuestions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Building the page, which reads the history at once: 50 rows of 200 questions each.
void BM_OpenPageWithFullHistory(benchmark::State& state) {
    QTemporaryDir dir;
    kestrova::GUIDatabase db(std::filesystem::path(dir.path().toStdString()) / "kestrova.db");
    db.connect();
    const auto questions =
        kestrova::questions_to_json(kestrova::parse_question_list(question_file(200)));
    for (int i = 0; i < 50; ++i) {
        db.create_mcq_history("Session " + std::to_string(i), 200, 150, 50, questions);
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        kestrova::MCQPracticeView view(&db, nullptr);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(view.hub_page());
    }
    state.counters["history_KB"] = static_cast<double>(questions.dump().size()) * 50 / 1024;
    db.close();
}
BENCHMARK(BM_OpenPageWithFullHistory)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
